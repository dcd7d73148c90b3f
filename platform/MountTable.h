// Which file system holds a folder, read from the system's table of mounts
// (Linux's /proc/self/mountinfo): statfs names FUSE as one kind, whatever
// client is behind it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The kind ("ext4", "fuse.glusterfs", ...) of the mount that holds `folder`,
// an absolute path without links, in the table `mountinfo`: the entry whose
// mount point is the longest leading part of it, the last of equals (a
// later mount hides an earlier one).  Empty when none matches.
std::string MountKindOf(std::string_view mountinfo, std::string_view folder);

}  // namespace platform
