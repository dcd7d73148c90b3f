// The shared file on Windows.  Only byte-range locks exclude across
// systems (a share mode does not stop a Linux copy's lock, nor the
// reverse), so the exclusion is LockFileEx over the whole file; the share
// modes Windows copies expect come on top: a reader lets others read, an
// updater lets nobody write.  Windows enforces byte-range locks: a read or
// write of a range another process holds fails with 33, a sharing
// violation to the caller, as a lock refused is.
#include "platform/Win32_win.h"

#include "platform/ErrorCode_win.h"
#include "platform/Files.h"
#include "platform/OpenFile_win.h"
#include "platform/SharedFile.h"
#include "platform/Syscall_win.h"

namespace platform {
namespace {

HANDLE AsHandle(void* handle) { return static_cast<HANDLE>(handle); }

// Opens the file; a missing one is created in create mode, exclusively, so
// that an existing file is never emptied.
HANDLE OpenShared(const std::string& path, ShareMode mode, int& code) {
  const DWORD access = mode == ShareMode::kRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  // A new message text may be removed while held (a send that failed
  // removes its own text before closing it); nobody else may write to it.
  const DWORD share = mode == ShareMode::kRead        ? FILE_SHARE_READ | FILE_SHARE_WRITE
                      : mode == ShareMode::kCreateNew ? FILE_SHARE_READ | FILE_SHARE_DELETE
                                                      : FILE_SHARE_READ;
  if (mode == ShareMode::kCreateNew) {
    HANDLE file = sys::CreateFile(path, access, share, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
    if (file == INVALID_HANDLE_VALUE) code = FailedOpenCode(path, GetLastError(), /*refuseFolders=*/true);
    return file;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    HANDLE file = sys::CreateFile(path, access, share, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE && mode == ShareMode::kCreate && GetLastError() == ERROR_FILE_NOT_FOUND) {
      file = sys::CreateFile(path, access, share, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
      if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) continue;
    }
    if (file == INVALID_HANDLE_VALUE) {
      code = FailedOpenCode(path, GetLastError(), /*refuseFolders=*/true);  // a folder is no mailbox
      return INVALID_HANDLE_VALUE;
    }
    // A mailbox is only ever a plain file: a folder, a device or a link in
    // its place is refused.
    if (!IsPlainFile(file)) {
      CloseHandle(file);
      code = kNotARegularFile;
      return INVALID_HANDLE_VALUE;
    }
    return file;
  }
  code = kSharingViolation;
  return INVALID_HANDLE_VALUE;
}

}  // namespace

SharedFile::~SharedFile() { Close(); }

int SharedFile::Open(const std::string& path, ShareMode mode) {
  Close();
  int code = kOk;
  HANDLE file = OpenShared(path, mode, code);
  if (file == INVALID_HANDLE_VALUE) return code;
  if (!sys::Lock(file, mode != ShareMode::kRead)) {
    const DWORD err = GetLastError();
    CloseHandle(file);
    // A file made by this open and never held is no reservation: it goes.
    if (mode == ShareMode::kCreateNew) sys::Delete(path);
    return CodeFromWin32(err, IoOp::kLock);
  }
  handle_ = file;
  return kOk;
}

int SharedFile::Close() {
  if (handle_ == nullptr) return kOk;
  HANDLE file = AsHandle(handle_);
  handle_ = nullptr;
  // The lock is dropped first, on its own; the close would drop it too,
  // but a share may take its time over that.
  sys::Unlock(file);
  return sys::Close(file) ? kOk : CodeFromWin32(GetLastError(), IoOp::kWrite);
}

int SharedFile::Size(int64_t& size) const {
  return sys::Size(AsHandle(handle_), &size) ? kOk : CodeFromWin32(GetLastError(), IoOp::kRead);
}

int SharedFile::Identify(uint64_t& device, uint64_t& inode) const {
  BY_HANDLE_FILE_INFORMATION held{};
  FILE_BASIC_INFO basic{};
  if (!sys::Describe(AsHandle(handle_), &held, &basic)) return CodeFromWin32(GetLastError(), IoOp::kOther);
  device = held.dwVolumeSerialNumber;
  inode = (static_cast<uint64_t>(held.nFileIndexHigh) << 32) | held.nFileIndexLow;
  return kOk;
}

int SharedFile::ReadAt(int64_t offset, void* buffer, size_t count) const {
  auto* out = static_cast<char*>(buffer);
  while (count > 0) {
    const DWORD chunk = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
    DWORD got = 0;
    if (!sys::ReadAt(AsHandle(handle_), out, chunk, offset, &got)) {
      const DWORD err = GetLastError();
      return err == ERROR_HANDLE_EOF ? kReadError : CodeFromWin32(err, IoOp::kRead);
    }
    if (got == 0) return kReadError;  // read past the end
    out += got;
    offset += got;
    count -= got;
  }
  return kOk;
}

int SharedFile::WriteAt(int64_t offset, const void* buffer, size_t count) {
  const auto* in = static_cast<const char*>(buffer);
  while (count > 0) {
    const DWORD chunk = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
    DWORD done = 0;
    if (!sys::WriteAt(AsHandle(handle_), in, chunk, offset, &done)) return CodeFromWin32(GetLastError(), IoOp::kWrite);
    if (done == 0) return kWriteError;
    in += done;
    offset += done;
    count -= done;
  }
  return kOk;
}

int SharedFile::Truncate(int64_t size) {
  return sys::SetSize(AsHandle(handle_), size) ? kOk : CodeFromWin32(GetLastError(), IoOp::kWrite);
}

int SharedFile::Flush() {
  return sys::Flush(AsHandle(handle_)) ? kOk : CodeFromWin32(GetLastError(), IoOp::kWrite);
}

}  // namespace platform
