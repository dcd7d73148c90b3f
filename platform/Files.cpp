#include "platform/Files.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "platform/ErrorCode.h"
#include "platform/Text.h"

namespace platform {

bool MatchesDosPattern(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*") return true;
  // Greedy matching with one backtrack point for the last "*".
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || UpperAnsi(pattern[p]) == UpperAnsi(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

DirectoryReadingAhead::DirectoryReadingAhead(std::string directory)
    : directory_(std::move(directory)),
      reading_(std::async(std::launch::async, [directory = directory_] {
        DirectoryIndex index(directory);
        index.Read();
        return index;
      })) {}

// The largest buffer a copy takes, whatever the size of the file.
constexpr size_t kCopyBufferLimit = 65528;

int CopyFileExact(const std::string& source, const std::string& target) {
  FileInfo info;
  if (int code = StatFile(source, info)) return code;
  // A device or a pipe has no end to copy.
  if (!info.isRegular) return kNotARegularFile;
  if (source == target) return kCopyOntoItself;

  const size_t bufferSize = static_cast<size_t>(std::clamp<int64_t>(info.size, 1, kCopyBufferLimit));
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[bufferSize]);
  if (!buffer) return kNotEnoughMemory;

  PlainFile in, out;
  if (int code = in.OpenForReading(source)) return code;
  if (int code = out.Create(target, Links::kRefuse)) return code;
  int code = 0;
  int64_t copied = 0;
  for (;;) {
    size_t got = 0;
    code = in.Read(buffer.get(), bufferSize, got);
    if (code != 0 || got == 0) break;
    code = out.Write(buffer.get(), got);
    if (code != 0) break;
    copied += static_cast<int64_t>(got);
  }
  if (code == 0) code = out.Flush();
  if (code == 0) {
    if (copied == info.size) SetModifiedTime(target, info.modifiedNs);
    else code = kCopySizeMismatch;
  }
  const int closeCode = out.Close();
  if (code == 0) code = closeCode;
  if (code != 0) DeleteFile(target, /*clearAttributes=*/false);
  else if (info.readOnly) SetReadOnly(target, true);
  in.Close();
  return code;
}

}  // namespace platform
