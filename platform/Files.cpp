#include "platform/Files.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <utility>

#include "platform/Clock.h"
#include "platform/EntryLook.h"
#include "platform/ErrorCode.h"
#include "platform/Path.h"
#include "platform/SharedFile.h"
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

int StatFilePatiently(const std::string& path, FileInfo& info) {
  int code = kOk;
  for (int pauseMs = 100;; pauseMs *= 2) {
    code = StatFile(path, info);
    const bool ioError = code == kDeviceReadFault || code == kReadError || code == kDeviceWriteFault;
    if (!ioError || pauseMs > 1600) return code;
    SleepMs(pauseMs);
  }
}

bool FileExists(const std::string& path) {
  FileInfo info;
  return !path.empty() && StatFile(path, info) == kOk;
}

FoundName FindName(const std::string& directory, std::string_view name, DirectoryIndex* index) {
  FoundName result;
  result.path = JoinPath(directory, DiskName(name));
  result.code = LookUpEntry(result.path, result.info);
  // A file system blind to case finds the name in any spelling: the path
  // takes the directory's.
  if (result.code == kOk && result.info.name != FileNamePart(result.path))
    result.path = JoinPath(directory, result.info.name);
  // Anything but "no such file" is no evidence of anything.
  if (result.code != kFileNotFound) return result;
  // Missing in this spelling; the reading of the directory tells whether it
  // is there in another, and whether the directory is there at all.
  std::optional<DirectoryIndex> own;
  if (index == nullptr || index->Directory() != directory) index = &own.emplace(directory);
  int code = kOk;
  const std::optional<std::string_view> spelled = index->Find(name, code);
  result.code = code == kOk ? kFileNotFound : code;
  if (!spelled) return result;
  const std::string path = JoinPath(directory, *spelled);
  FileInfo info;
  // Gone since the reading: still missing, or what kept it from being seen.
  result.code = LookUpEntry(path, info);
  if (result.code != kOk) return result;
  result.path = path;
  result.info = std::move(info);
  return result;
}

std::string ResolveName(const std::string& directory, std::string_view name, bool* exists) {
  FoundName found = FindName(directory, name);
  if (exists != nullptr) *exists = found.code == kOk;
  return std::move(found.path);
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

namespace {

// Copies the plain file `source`, which `info` describes, through `write`
// (its bytes, their count and their offset), in pieces of at most
// kCopyBufferLimit bytes; a copy of another size than the file had fails.
int CopyThrough(const std::string& source, const FileInfo& info,
                const std::function<int(const char*, size_t, int64_t)>& write) {
  const size_t bufferSize = static_cast<size_t>(std::clamp<int64_t>(info.size, 1, kCopyBufferLimit));
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[bufferSize]);
  if (!buffer) return kNotEnoughMemory;
  PlainFile in;
  if (int code = in.OpenForReading(source)) return code;
  int code = 0;
  int64_t copied = 0;
  for (;;) {
    size_t got = 0;
    code = in.Read(buffer.get(), bufferSize, got);
    if (code != 0 || got == 0) break;
    code = write(buffer.get(), got, copied);
    if (code != 0) break;
    copied += static_cast<int64_t>(got);
  }
  in.Close();
  if (code == 0 && copied != info.size) code = kCopySizeMismatch;
  return code;
}

// Describes `source` for a copy: only a plain file has an end to copy to.
int LookAtSource(const std::string& source, FileInfo& info) {
  if (int code = StatFile(source, info)) return code;
  return info.isRegular ? kOk : kNotARegularFile;
}

}  // namespace

int CopyFileExact(const std::string& source, const std::string& target) {
  FileInfo info;
  if (int code = LookAtSource(source, info)) return code;
  if (source == target) return kCopyOntoItself;
  PlainFile out;
  if (int code = out.Create(target, Links::kRefuse)) return code;
  int code = CopyThrough(source, info, [&out](const char* bytes, size_t count, int64_t) { return out.Write(bytes, count); });
  if (code == 0) code = out.Flush();
  if (code == 0) SetModifiedTime(target, info.modifiedNs);
  const int closeCode = out.Close();
  if (code == 0) code = closeCode;
  if (code != 0) DeleteFile(target, /*clearAttributes=*/false);
  else if (info.readOnly) SetReadOnly(target, true);
  return code;
}

int CopyFileInto(const std::string& source, SharedFile& target, FileInfo& info) {
  if (int code = LookAtSource(source, info)) return code;
  const int code = CopyThrough(source, info, [&target](const char* bytes, size_t count, int64_t offset) {
    return target.WriteAt(offset, bytes, count);
  });
  return code != 0 ? code : target.Flush();
}

}  // namespace platform
