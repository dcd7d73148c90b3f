/*
 * Wraps each Windows call the platform layer makes so that faults::Intercept, asked first with the
 * call's name, can make it fail with a chosen error without touching the system. Errno-style fault
 * errors are translated into Windows errors before SetLastError. Positioned reads and writes pass
 * an OVERLAPPED carrying the offset. Locking covers the whole file and never waits.
 */
#include "platform/Syscall_win.h"

#include <cerrno>

#include "platform/FaultSeam.h"
#include "platform/Wide_win.h"

namespace platform {

namespace faults {

// GetCurrentThread returns a pseudo-handle, so only this thread stops; other threads of the
// process run on.
void StopBeforeCall() {
  // As a stopped process: this thread is suspended until another process
  // resumes it (ResumeThread, or the whole process with NtResumeProcess).
  SuspendThread(GetCurrentThread());
}

}  // namespace faults

namespace {

// The Windows twin of a fault's error.
DWORD WindowsError(int err) {
  // Errors at or above kWindowsError carry a Windows error directly, offset by kWindowsError;
  // below it an errno is mapped, and an errno without a twin becomes ERROR_GEN_FAILURE.
  if (err >= faults::kWindowsError) return static_cast<DWORD>(err - faults::kWindowsError);
  switch (err) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOSPC: return ERROR_DISK_FULL;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EIO: return ERROR_WRITE_FAULT;
    case EBUSY:
    case EAGAIN: return ERROR_SHARING_VIOLATION;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EMFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    default: return ERROR_GEN_FAILURE;
  }
}

#define KV_FAULT_OR(call, failure)                \
  if (int err_ = faults::Intercept(call)) {       \
    SetLastError(WindowsError(err_));             \
    return failure;                               \
  }

OVERLAPPED At(int64_t offset) {
  OVERLAPPED at{};
  // Splits the offset into the two 32-bit halves OVERLAPPED holds: 0x100000010 gives Offset 0x10
  // and OffsetHigh 1. On a handle opened for synchronous I/O, ReadFile and WriteFile then work at
  // that offset.
  at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return at;
}

}  // namespace

namespace sys {

using namespace faults;  // the names of the calls

HANDLE CreateFile(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  // OPEN_EXISTING and TRUNCATE_EXISTING never create a file, so they count as "open"; every other
  // disposition may create one and counts as "create".
  KV_FAULT_OR(disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING ? kOpen : kCreate,
              INVALID_HANDLE_VALUE);
  return CreateFileW(Wide(path).c_str(), access, share, nullptr, disposition, flags, nullptr);
}

BOOL ReadAt(HANDLE file, void* buffer, DWORD size, int64_t offset, DWORD* done) {
  KV_FAULT_OR(kRead, FALSE);
  OVERLAPPED at = At(offset);
  return ReadFile(file, buffer, size, done, &at);
}

BOOL WriteAt(HANDLE file, const void* buffer, DWORD size, int64_t offset, DWORD* done) {
  KV_FAULT_OR(kWrite, FALSE);
  OVERLAPPED at = At(offset);
  return WriteFile(file, buffer, size, done, &at);
}

BOOL Flush(HANDLE file) {
  KV_FAULT_OR(kFsync, FALSE);
  return FlushFileBuffers(file);
}

BOOL Close(HANDLE file) {
  if (int err = faults::Intercept(kClose)) {
    // A faked close failure still closes the real handle, so a caller that must not close again
    // after a failed close leaks nothing.
    CloseHandle(file);  // the handle is gone either way, as after a real failure
    SetLastError(WindowsError(err));
    return FALSE;
  }
  return CloseHandle(file);
}

BOOL Lock(HANDLE file, bool exclusive) {
  KV_FAULT_OR(kLock, FALSE);
  OVERLAPPED at = At(0);
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  // A length of MAXDWORD low and MAXDWORD high makes the range 2^64 - 1 bytes from offset 0, past
  // any size the file can reach; LOCKFILE_FAIL_IMMEDIATELY makes a held lock fail at once instead
  // of waiting.
  return LockFileEx(file, flags, 0, MAXDWORD, MAXDWORD, &at);
}

BOOL Unlock(HANDLE file) {
  KV_FAULT_OR(kUnlock, FALSE);
  OVERLAPPED at = At(0);
  // UnlockFileEx releases only a range that matches a lock exactly, so it repeats Lock's offset
  // and length.
  return UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &at);
}

BOOL Size(HANDLE file, int64_t* size) {
  KV_FAULT_OR(kStat, FALSE);
  LARGE_INTEGER value;
  if (!GetFileSizeEx(file, &value)) return FALSE;
  *size = value.QuadPart;
  return TRUE;
}

BOOL SetSize(HANDLE file, int64_t size) {
  KV_FAULT_OR(kTruncate, FALSE);
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = size;
  return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end);
}

BOOL Describe(HANDLE file, BY_HANDLE_FILE_INFORMATION* info, FILE_BASIC_INFO* basic) {
  KV_FAULT_OR(kStat, FALSE);
  // The && stops after a failed first call, leaving *basic untouched and the last error from that
  // first call.
  return GetFileInformationByHandle(file, info) &&
         GetFileInformationByHandleEx(file, FileBasicInfo, basic, sizeof *basic);
}

DWORD Attributes(const std::string& path) {
  KV_FAULT_OR(kStat, INVALID_FILE_ATTRIBUTES);
  return GetFileAttributesW(Wide(path).c_str());
}

HANDLE FindFirst(const std::string& directory, WIN32_FIND_DATAW* found, bool listing) {
  KV_FAULT_OR(listing ? kOpendir : kStat, INVALID_HANDLE_VALUE);
  // An empty directory means the current one. When listing, a separator is added unless the path
  // already ends in one or in a drive colon: "mail" gives "mail\*", "C:" gives "C:*".
  std::wstring pattern = Wide(directory.empty() ? "." : directory);
  if (listing) {
    if (pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':') pattern += L'\\';
    pattern += L'*';
  }
  return FindFirstFileExW(pattern.c_str(), FindExInfoBasic, found, FindExSearchNameMatch, nullptr,
                          FIND_FIRST_EX_LARGE_FETCH);
}

BOOL FindNext(HANDLE find, WIN32_FIND_DATAW* found) {
  KV_FAULT_OR(kReaddir, FALSE);
  return FindNextFileW(find, found);
}

BOOL Delete(const std::string& path) {
  KV_FAULT_OR(kUnlink, FALSE);
  return DeleteFileW(Wide(path).c_str());
}

BOOL Move(const std::string& from, const std::string& to, DWORD flags) {
  KV_FAULT_OR(kRename, FALSE);
  return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), flags);
}

BOOL SetAttributes(const std::string& path, DWORD attributes) {
  KV_FAULT_OR(kChmod, FALSE);
  return SetFileAttributesW(Wide(path).c_str(), attributes);
}

BOOL MakeDirectory(const std::string& path) {
  KV_FAULT_OR(kMkdir, FALSE);
  return CreateDirectoryW(Wide(path).c_str(), nullptr);
}

BOOL RemoveDirectory(const std::string& path) {
  KV_FAULT_OR(kRmdir, FALSE);
  return RemoveDirectoryW(Wide(path).c_str());
}

BOOL SetWriteTime(HANDLE file, const FILETIME& time) {
  KV_FAULT_OR(kUtime, FALSE);
  return SetFileTime(file, nullptr, nullptr, &time);
}

}  // namespace sys
}  // namespace platform
