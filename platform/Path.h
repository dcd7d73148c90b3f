// Paths of local files.  "/" separates the parts of a local path; on
// Windows "\" does, "/" is read as one too, and a path starts at a drive
// ("Z:\srv\mail") or a share ("\\server\mail").
#pragma once

#include <string>
#include <string_view>

namespace platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// How much of `path` is its root: "/" here; on Windows "Z:\", "\\server\share\"
// (or "\\server\share" at the end) and "\" (the current drive's).  0 for a
// relative path.
size_t RootLength(std::string_view path);

// Joins a directory and a file name: an empty directory gives the name
// alone, a directory that ends in a separator gets the name appended, any
// other directory gets a separator and then the name.
std::string JoinPath(std::string_view directory, std::string_view name);

// Returns the part of a path after its last "/", "\" or ":": the file name,
// whichever system wrote the path.
std::string_view FileNamePart(std::string_view path);

// The path made absolute against the current directory; an absolute path,
// and one that cannot be made so, is returned as it is.
std::string AbsolutePath(std::string_view path);

// An absolute path without empty, "." and ".." parts ("/a//b/../c/." is
// "/a/c"); ".." at the root stays at the root, which keeps its form.
std::string CleanPath(std::string_view absolute);

// The directory a path lies in: "/a/b" gives "/a", "/a" and "/" give "/"
// (on Windows "Z:\a" gives "Z:\").
std::string DirectoryPart(std::string_view path);

// The name with A-Z turned to a-z.
std::string LowerAscii(std::string_view name);

}  // namespace platform
