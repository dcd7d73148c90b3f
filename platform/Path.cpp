/*
 * Reads, joins and normalizes local paths. On Windows IsSeparator accepts both slashes, and drive
 * letters and shares count as roots. Every other function builds on RootLength: AbsolutePath
 * leaves a rooted path alone, and CleanPath and DirectoryPart never cut into a root.
 */
#include "platform/Path.h"

#include <vector>

#include "platform/Environment.h"

namespace platform {
namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

}  // namespace

size_t RootLength(std::string_view path) {
#ifdef _WIN32
  // Trace "\\srv\mail\x": part 0 stops at the "\" at 5 and steps to 6, part 1 stops at 10, and the
  // result is 11. With "\\srv\mail" part 1 runs to the end and the result is 10.
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // \\server\share\: the server and the share belong to the root.
    size_t at = 2;
    for (int part = 0; part < 2; ++part) {
      while (at < path.size() && !IsSeparator(path[at])) ++at;
      if (at < path.size() && part == 0) ++at;
    }
    return at < path.size() ? at + 1 : at;
  }
  // A bare "Z:" or "Z:a" has no separator after the colon, so it falls through to 0 and counts as
  // relative.
  if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) return 3;
  if (!path.empty() && IsSeparator(path[0])) return 1;
  return 0;
#else
  return !path.empty() && path[0] == '/' ? 1 : 0;
#endif
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string path;
  path.reserve(directory.size() + 1 + name.size());
  path = directory;
  // A directory that ends in a separator of either system takes the name
  // as it is; on Windows "Z:" names the drive's current folder.
  const bool ended = !path.empty() && (path.back() == '/' || path.back() == '\\' ||
                                       (kPathSeparator == '\\' && path.size() == 2 && path[1] == ':'));
  // Without the check, "/" plus "a" would become "//a", and on Windows "Z:" plus "a" would become
  // "Z:\a" instead of "Z:a".
  if (!path.empty() && !ended) path += kPathSeparator;
  path += name;
  return path;
}

std::string_view FileNamePart(std::string_view path) {
  // Read from the end: a scan asks this of every record.
  for (size_t i = path.size(); i > 0; --i) {
    const char c = path[i - 1];
    // A colon ends the scan too, so "Z:name" gives "name".
    if (c == '/' || c == '\\' || c == ':') return path.substr(i);
  }
  return path;
}

std::string AbsolutePath(std::string_view path) {
  if (RootLength(path) > 0) return std::string(path);
  const std::string current = CurrentDirectory();
  if (current.empty()) return std::string(path);
  if (path.empty() || path == ".") return current;
  // Only a leading "./" is dropped. "../x" and other relative forms are joined unchanged.
  if (path.size() >= 2 && path[0] == '.' && IsSeparator(path[1])) path.remove_prefix(2);
  return JoinPath(current, path);
}

std::string CleanPath(std::string_view absolute) {
  const size_t rootLength = RootLength(absolute);
  std::string root(absolute.substr(0, rootLength));
  for (char& c : root)
    if (IsSeparator(c)) c = kPathSeparator;
  // A relative input has no root, so it gets a single separator. A share root read without its
  // final separator gets one, so the parts never run into the share name.
  if (root.empty()) root = std::string(1, kPathSeparator);
  else if (!IsSeparator(root.back())) root += kPathSeparator;  // "\\server\share"
  std::vector<std::string_view> parts;
  size_t start = rootLength;
  // Using "<=" reads the part after the last separator too. The loop ends once end + 1 passes the
  // size. Trace "/a//b/../c/.": a, an empty part, b, then ".." pops b, then c, and "." is skipped,
  // giving "/a/c".
  while (start <= absolute.size()) {
    size_t end = start;
    while (end < absolute.size() && !IsSeparator(absolute[end])) ++end;
    const std::string_view part = absolute.substr(start, end - start);
    if (part == "..") {
      // A ".." with nothing left to pop is dropped, so the path stays at the root.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out = root;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += kPathSeparator;
    out += parts[i];
  }
  return out;
}

std::string DirectoryPart(std::string_view path) {
  const size_t rootLength = RootLength(path);
  size_t last = path.size();
  while (last > rootLength && !IsSeparator(path[last - 1])) --last;
  // Trace "/a/b": last stops at 3, past the final "/", which gives "/a". For "/a", last reaches
  // the root length 1, so the root "/" is returned.
  if (last <= rootLength) return std::string(path.substr(0, rootLength));
  return std::string(path.substr(0, last - 1));
}

std::string LowerAscii(std::string_view name) {
  std::string out(name);
  // Only ASCII letters change; the bytes of other encodings pass through unchanged.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace platform
