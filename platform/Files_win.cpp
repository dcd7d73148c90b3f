// Files and directories on Windows.  Names cross the API in UTF-16 and are
// UTF-8 inside, as on every system; a link is a reparse point.
#include <algorithm>
#include <string>

#include "platform/Clock.h"
#include "platform/EntryLook.h"
#include "platform/ErrorCode_win.h"
#include "platform/Files.h"
#include "platform/OpenFile_win.h"
#include "platform/Path.h"
#include "platform/Syscall_win.h"
#include "platform/Text.h"
#include "platform/Wide_win.h"

namespace platform {
namespace {

// 100-nanosecond ticks from 1601 to 1970.
constexpr int64_t kTicksTo1970 = 116444736000000000;
constexpr DWORD kChunk = 1u << 30;

uint64_t Ticks(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

int LastCode(IoOp op) { return CodeFromWin32(GetLastError(), op); }

bool IsHiddenName(std::string_view name, DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_HIDDEN) != 0 || (!name.empty() && name.front() == '.');
}

void FillFromAttributes(std::string_view name, DWORD attributes, FileInfo& info) {
  info.name = std::string(name);
  info.isDirectory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.isLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  info.isRegular = !info.isDirectory && !info.isLink && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
  info.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  info.hidden = IsHiddenName(name, attributes);
}

// The entries of `directory`, one call of `each` per name ("." and ".."
// left out).  Returns 0 at the end of the listing, kFileNotFound for a
// folder with nothing in it, kPathNotFound for a missing one, or the code
// of the failure that stopped it.
template <typename Each>
int ListDirectory(const std::string& directory, Each each) {
  WIN32_FIND_DATAW found{};
  HANDLE find = sys::FindFirst(directory, &found);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_NO_MORE_FILES ? kFileNotFound : CodeFromWin32(err, IoOp::kOpen);
  }
  int code = kOk;
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") each(Narrow(name), found);
    if (!sys::FindNext(find, &found)) {
      const DWORD err = GetLastError();
      if (err != ERROR_NO_MORE_FILES) code = CodeFromWin32(err, IoOp::kRead);
      break;
    }
  } while (true);
  FindClose(find);
  return code;
}

// Opens an entry only to look at it (no access to its data), following a
// final link or not.
HANDLE OpenToLook(const std::string& path, Links links, DWORD access = FILE_READ_ATTRIBUTES) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (links == Links::kRefuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  return CreateFileW(Wide(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
}

int SetSize(HANDLE file, int64_t size) { return sys::SetSize(file, size) ? kOk : LastCode(IoOp::kWrite); }

int FlushAndClose(HANDLE file, int code) {
  if (code == kOk && !sys::Flush(file)) code = LastCode(IoOp::kWrite);
  if (!sys::Close(file) && code == kOk) code = LastCode(IoOp::kWrite);
  return code;
}

// Creates `path` new (never over an entry, a link included), writes
// `bytes`, flushes and closes; removes it again on any failure.
int WriteNew(const std::string& path, std::string_view bytes, DWORD flags) {
  HANDLE file = sys::CreateFile(path, GENERIC_WRITE, kShareAll, CREATE_NEW, flags);
  if (file == INVALID_HANDLE_VALUE) return LastCode(IoOp::kOpen);
  const int code = FlushAndClose(file, WriteAll(file, bytes, 0));
  if (code != kOk) RemovePatiently(path, /*directory=*/false);
  return code;
}

}  // namespace

int64_t NsFromFileTime(uint64_t ticks) { return (static_cast<int64_t>(ticks) - kTicksTo1970) * 100; }

uint64_t FileTimeFromNs(int64_t ns) { return static_cast<uint64_t>(ns / 100 + kTicksTo1970); }

int FailedOpenCode(const std::string& path, DWORD err, bool refuseFolders) {
  const DWORD attributes = err == ERROR_ACCESS_DENIED && refuseFolders ? GetFileAttributesW(Wide(path).c_str()) : 0;
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
             ? kNotARegularFile
             : CodeFromWin32(err, IoOp::kOpen);
}

bool IsPlainFile(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
         (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

HANDLE OpenFile(const std::string& path, DWORD access, bool create, bool truncate, Links links, int& code) {
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (links == Links::kRefuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  const DWORD disposition = create ? (truncate ? CREATE_ALWAYS : OPEN_ALWAYS) : OPEN_EXISTING;
  HANDLE file = sys::CreateFile(path, access, kShareAll, disposition, flags);
  if (file == INVALID_HANDLE_VALUE) {
    code = FailedOpenCode(path, GetLastError(), links == Links::kRefuse);
    return INVALID_HANDLE_VALUE;
  }
  if (links == Links::kRefuse && !IsPlainFile(file)) {
    CloseHandle(file);
    code = kNotARegularFile;
    return INVALID_HANDLE_VALUE;
  }
  if (truncate && !create && !sys::SetSize(file, 0)) {
    code = LastCode(IoOp::kWrite);
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

int WriteAll(HANDLE file, std::string_view bytes, int64_t offset) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), kChunk));
    DWORD done = 0;
    if (!sys::WriteAt(file, bytes.data(), chunk, offset, &done)) return LastCode(IoOp::kWrite);
    if (done == 0) return kWriteError;
    bytes.remove_prefix(done);
    offset += done;
  }
  return kOk;
}

int ReadAll(HANDLE file, std::string& bytes, int64_t offset, size_t limit) {
  char buffer[65536];
  const size_t start = bytes.size();
  int waited = 0;
  for (size_t taken = 0; taken < limit;) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min(sizeof buffer, limit - taken));
    if (!sys::ReadAt(file, buffer, want, offset + static_cast<int64_t>(taken), &got)) {
      const DWORD err = GetLastError();
      if (err == ERROR_HANDLE_EOF) return kOk;
      // Another process holds a lock over the file while it rewrites it:
      // once it is done, the whole file is read again, so that nothing of
      // the old text is joined to the new.
      if (err == ERROR_LOCK_VIOLATION && waited < kLockedReadWaitMs) {
        SleepMs(kLockedReadRetryMs);
        waited += kLockedReadRetryMs;
        bytes.resize(start);
        taken = 0;
        continue;
      }
      return CodeFromWin32(err, IoOp::kRead);
    }
    if (got == 0) return kOk;
    bytes.append(buffer, got);
    taken += got;
  }
  return kOk;
}

int OverwriteInPlace(HANDLE file, std::string_view bytes) {
  int64_t size = 0;
  if (!sys::Size(file, &size)) return LastCode(IoOp::kRead);
  const int64_t wanted = static_cast<int64_t>(bytes.size());
  int code = wanted > size ? SetSize(file, wanted) : kOk;
  if (code == kOk) code = WriteAll(file, bytes, 0);
  if (code == kOk && wanted < size) code = SetSize(file, wanted);
  if (code == kOk && !sys::Flush(file)) code = LastCode(IoOp::kWrite);
  return code;
}

int RemovePatiently(const std::string& path, bool directory) {
  DWORD err = 0;
  for (int attempt = 1; attempt <= 50; ++attempt) {
    if (attempt > 1) SleepMs(10);
    const BOOL done = directory ? sys::RemoveDirectory(path) : sys::Delete(path);
    err = done ? 0 : GetLastError();
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) err = 0;
    if (err != ERROR_SHARING_VIOLATION && err != ERROR_ACCESS_DENIED && err != ERROR_DIR_NOT_EMPTY) break;
  }
  return err == 0 ? kOk : CodeFromWin32(err, IoOp::kWrite);
}

bool EntryExists(const std::string& path) { return sys::Attributes(path) != INVALID_FILE_ATTRIBUTES; }

int StatFile(const std::string& path, FileInfo& info, Links links) {
  HANDLE file = OpenToLook(path, links);
  if (file == INVALID_HANDLE_VALUE) return LastCode(IoOp::kOther);
  BY_HANDLE_FILE_INFORMATION held{};
  FILE_BASIC_INFO basic{};
  const bool described = sys::Describe(file, &held, &basic);
  const DWORD err = GetLastError();
  const DWORD type = GetFileType(file);
  CloseHandle(file);
  if (!described) return CodeFromWin32(err, IoOp::kOther);
  FillFromAttributes(FileNamePart(path), held.dwFileAttributes, info);
  if (links == Links::kFollow) info.isLink = false;  // followed: what it names is described
  if (type != FILE_TYPE_DISK) info.isRegular = false;
  info.size = static_cast<int64_t>((static_cast<uint64_t>(held.nFileSizeHigh) << 32) | held.nFileSizeLow);
  info.modifiedNs = NsFromFileTime(Ticks(held.ftLastWriteTime));
  info.changedNs = NsFromFileTime(static_cast<uint64_t>(basic.ChangeTime.QuadPart));
  info.device = held.dwVolumeSerialNumber;
  info.inode = (static_cast<uint64_t>(held.nFileIndexHigh) << 32) | held.nFileIndexLow;
  return kOk;
}

int LookUpEntry(const std::string& path, FileInfo& info) {
  // The listing of the one name gives it as the directory spells it, which
  // the look of a file system blind to case does not.  A name with a
  // wildcard in it can be no name of a file here.
  if (FileNamePart(path).find_first_of("*?") != std::string_view::npos) return kFileNotFound;
  WIN32_FIND_DATAW found{};
  HANDLE find = sys::FindFirst(path, &found, /*listing=*/false);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? kFileNotFound : CodeFromWin32(err, IoOp::kOther);
  }
  FindClose(find);
  const std::string name = Narrow(found.cFileName);
  FillFromAttributes(name, found.dwFileAttributes, info);
  info.size = static_cast<int64_t>((static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow);
  info.modifiedNs = NsFromFileTime(Ticks(found.ftLastWriteTime));
  info.changedNs = NsFromFileTime(Ticks(found.ftCreationTime));
  return kOk;
}

int FindFiles(const std::string& directory, std::string_view pattern, std::vector<FileInfo>& entries) {
  bool matched = false;
  const int code = ListDirectory(directory, [&](const std::string& name, const WIN32_FIND_DATAW& found) {
    if (!MatchesDosPattern(name, pattern)) return;
    FileInfo info;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      // A link: what it names, as on every system, and that it is one.
      const int lookCode = StatFile(JoinPath(directory, name), info, Links::kFollow);
      if (lookCode == kFileNotFound) return;  // vanished meanwhile
      if (lookCode != kOk) {
        info = FileInfo{};
        info.name = name;
        info.lookCode = lookCode;
        info.hidden = IsHiddenName(name, found.dwFileAttributes);
      }
      info.isLink = true;
    } else {
      FillFromAttributes(name, found.dwFileAttributes, info);
      info.size = static_cast<int64_t>((static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow);
      info.modifiedNs = NsFromFileTime(Ticks(found.ftLastWriteTime));
      // A listing gives no time of the last change of the entry itself; its
      // creation here is when it came to be in this folder, which a copy
      // that sets its time of last change back does not move.
      info.changedNs = NsFromFileTime(Ticks(found.ftCreationTime));
    }
    entries.push_back(std::move(info));
    matched = true;
  });
  if (code == kOk && !matched) return kFileNotFound;
  return code;
}

int DirectoryIndex::ReadNames() {
  starts_.push_back(0);
  const int code = ListDirectory(directory_, [&](const std::string& name, const WIN32_FIND_DATAW&) {
    names_ += name;
    starts_.push_back(static_cast<uint32_t>(names_.size()));
  });
  return code == kFileNotFound ? kOk : code;
}

int CreateExclusive(const std::string& path) {
  HANDLE file = sys::CreateFile(path, GENERIC_WRITE, kShareAll, CREATE_NEW, FILE_FLAG_WRITE_THROUGH);
  if (file == INVALID_HANDLE_VALUE) return LastCode(IoOp::kOpen);
  if (!sys::Close(file)) {
    // A file whose creation did not end well is no reservation.
    const int code = LastCode(IoOp::kWrite);
    DeleteFileW(Wide(path).c_str());
    return code;
  }
  return kOk;
}

int WriteNewFile(const std::string& path, std::string_view bytes) { return WriteNew(path, bytes, FILE_ATTRIBUTE_NORMAL); }

int WriteWholeFile(const std::string& path, std::string_view bytes, Links links) {
  int code = kOk;
  HANDLE file = OpenFile(path, GENERIC_WRITE, /*create=*/true, /*truncate=*/true, links, code);
  if (file == INVALID_HANDLE_VALUE) return code;
  return FlushAndClose(file, WriteAll(file, bytes, 0));
}

int ReplaceWholeFile(const std::string& path, std::string_view bytes) {
  FileInfo info;
  const int statCode = StatFile(path, info);
  if (statCode == kFileNotFound) return WriteWholeFile(path, bytes);
  if (statCode != kOk) return statCode;
  if (!info.isRegular) return kNotARegularFile;
  const std::string temporary = path + "." + std::to_string(GetCurrentProcessId()) + ".tmp";
  int code = WriteNew(temporary, bytes, FILE_ATTRIBUTE_NORMAL);
  if (code != kOk) return code;
  if (sys::Move(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return kOk;
  const DWORD err = GetLastError();
  RemovePatiently(temporary, /*directory=*/false);
  // Windows refuses to replace a file that another process holds open
  // without letting it be deleted: written in place instead.
  if (err != ERROR_SHARING_VIOLATION && err != ERROR_ACCESS_DENIED) return CodeFromWin32(err, IoOp::kWrite);
  HANDLE file = OpenFile(path, GENERIC_READ | GENERIC_WRITE, /*create=*/false, /*truncate=*/false, Links::kFollow, code);
  if (file == INVALID_HANDLE_VALUE) return code;
  code = OverwriteInPlace(file, bytes);
  if (!sys::Close(file) && code == kOk) code = LastCode(IoOp::kWrite);
  return code;
}

int ReadWholeFile(const std::string& path, std::string& bytes, size_t limit, Links links) {
  bytes.clear();
  int code = kOk;
  HANDLE file = OpenFile(path, GENERIC_READ, /*create=*/false, /*truncate=*/false, links, code);
  if (file == INVALID_HANDLE_VALUE) return code;
  code = ReadAll(file, bytes, 0, limit);
  CloseHandle(file);
  return code;
}

int ReadUserFile(const std::string& path, std::string& bytes, size_t limit, bool& whole) {
  bytes.clear();
  whole = false;
  int code = kOk;
  HANDLE file = OpenFile(path, GENERIC_READ, /*create=*/false, /*truncate=*/false, Links::kFollow, code);
  if (file == INVALID_HANDLE_VALUE) return code;
  if (!IsPlainFile(file)) code = kNotARegularFile;
  // One byte more than asked tells whether the file goes on.
  if (code == kOk) code = ReadAll(file, bytes, 0, limit == SIZE_MAX ? limit : limit + 1);
  CloseHandle(file);
  whole = bytes.size() <= limit;
  if (!whole) bytes.resize(limit);
  if (code != kOk) bytes.clear();
  return code;
}

int ReadSmallFile(const std::string& path, std::string& bytes, size_t maxSize) {
  bytes.clear();
  int code = kOk;
  HANDLE file = OpenFile(path, GENERIC_READ, /*create=*/false, /*truncate=*/false, Links::kRefuse, code);
  if (file == INVALID_HANDLE_VALUE) return code;
  int64_t size = 0;
  if (!sys::Size(file, &size)) code = LastCode(IoOp::kRead);
  else if (static_cast<uint64_t>(size) > maxSize) code = kFileTooLarge;
  else bytes.reserve(static_cast<size_t>(size) + 1);  // held once, not grown in steps
  // One byte more than allowed tells a file that grew meanwhile.
  if (code == kOk) code = ReadAll(file, bytes, 0, maxSize + 1);
  if (code == kOk && bytes.size() > maxSize) code = kFileTooLarge;
  CloseHandle(file);
  if (code != kOk) bytes.clear();
  return code;
}

int DeleteFile(const std::string& path, bool clearAttributes) {
  if (sys::Delete(path)) return kOk;
  int code = LastCode(IoOp::kOther);
  // A read-only file is refused with "access denied" until the attribute goes.
  if (code == kAccessDenied && clearAttributes && SetReadOnly(path, false, Links::kRefuse) == kOk)
    code = sys::Delete(path) ? kOk : LastCode(IoOp::kOther);
  return code;
}

int SetReadOnly(const std::string& path, bool readOnly, Links links) {
  FileInfo info;
  if (const int code = StatFile(path, info, links)) return code;
  if (links == Links::kRefuse && (info.isLink || !info.isRegular)) return kNotARegularFile;
  DWORD attributes = sys::Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastCode(IoOp::kOther);
  attributes = readOnly ? (attributes | FILE_ATTRIBUTE_READONLY) : (attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  // Nothing else left: the attributes of a plain file.
  if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
  return sys::SetAttributes(path, attributes) ? kOk : LastCode(IoOp::kOther);
}

int SetModifiedTime(const std::string& path, int64_t modifiedNs) {
  HANDLE file = OpenToLook(path, Links::kFollow, FILE_WRITE_ATTRIBUTES);
  if (file == INVALID_HANDLE_VALUE) return LastCode(IoOp::kOther);
  const uint64_t ticks = FileTimeFromNs(modifiedNs);
  FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  const int code = sys::SetWriteTime(file, time) ? kOk : LastCode(IoOp::kOther);
  CloseHandle(file);
  return code;
}

PlainFile::~PlainFile() { Close(); }

int PlainFile::OpenForReading(const std::string& path) {
  Close();
  int code = kOk;
  HANDLE file = OpenFile(path, GENERIC_READ, /*create=*/false, /*truncate=*/false, Links::kFollow, code);
  if (file == INVALID_HANDLE_VALUE) return code;
  if (!IsPlainFile(file)) {
    CloseHandle(file);
    return kNotARegularFile;
  }
  handle_ = file;
  position_ = 0;
  return kOk;
}

int PlainFile::Create(const std::string& path, Links links) {
  Close();
  int code = kOk;
  HANDLE file = OpenFile(path, GENERIC_WRITE, /*create=*/true, /*truncate=*/true, links, code);
  if (file == INVALID_HANDLE_VALUE) return code;
  handle_ = file;
  position_ = 0;
  return kOk;
}

int PlainFile::Read(void* buffer, size_t capacity, size_t& got) {
  got = 0;
  DWORD done = 0;
  const DWORD want = static_cast<DWORD>(std::min<size_t>(capacity, kChunk));
  if (!sys::ReadAt(static_cast<HANDLE>(handle_), buffer, want, position_, &done)) {
    const DWORD err = GetLastError();
    return err == ERROR_HANDLE_EOF ? kOk : CodeFromWin32(err, IoOp::kRead);
  }
  got = done;
  position_ += done;
  return kOk;
}

int PlainFile::Write(const void* buffer, size_t count) {
  const int code = WriteAll(static_cast<HANDLE>(handle_), std::string_view(static_cast<const char*>(buffer), count),
                            position_);
  if (code == kOk) position_ += static_cast<int64_t>(count);
  return code;
}

int PlainFile::Flush() { return sys::Flush(static_cast<HANDLE>(handle_)) ? kOk : LastCode(IoOp::kWrite); }

int PlainFile::Close() {
  if (handle_ == nullptr) return kOk;
  HANDLE file = static_cast<HANDLE>(handle_);
  handle_ = nullptr;
  return sys::Close(file) ? kOk : LastCode(IoOp::kWrite);
}

bool CanWriteInto(const std::string& path) {
  // Windows has no question for it that shares answer truly: a file made
  // and gone at once tells.
  const std::string probe = JoinPath(path, ".kvmail-" + std::to_string(GetCurrentProcessId()) + ".probe");
  HANDLE file = CreateFileW(Wide(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

int MakeDirectories(const std::string& path) {
  if (path.empty()) return kOk;
  const size_t root = RootLength(path);
  for (size_t end = path.find_first_of("\\/", root == 0 ? 1 : root);; end = path.find_first_of("\\/", end + 1)) {
    const std::string part = path.substr(0, end);
    if (part.size() > root && !sys::MakeDirectory(part)) {
      const DWORD err = GetLastError();
      const DWORD attributes = GetFileAttributesW(Wide(part).c_str());
      if (err != ERROR_ALREADY_EXISTS &&
          (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0))
        return CodeFromWin32(err, IoOp::kOther);
    }
    if (end == std::string::npos) break;
  }
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? kOk : kPathNotFound;
}

}  // namespace platform
