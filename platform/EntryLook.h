// The one look at a directory entry that a search by name makes.  Private
// to platform/; each system has its own.
#pragma once

#include <string>

#include "platform/Files.h"

namespace platform {

// Describes the entry at `path`, a link itself and not what it names.
// Returns 0; kFileNotFound when there is no such entry (without asking
// whether its folder is there, which would cost a look more per missing
// name); or the failure's code, which tells nothing about the entry.
int LookUpEntry(const std::string& path, FileInfo& info);

}  // namespace platform
