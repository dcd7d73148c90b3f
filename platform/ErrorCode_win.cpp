/*
 * Turns Windows and C runtime error numbers into the program's codes, and describes the codes that
 * carry a raw system number. CodeFromWin32 maps each GetLastError value, using IoOp where one
 * number means different things during different calls. CodeFromErrno does the same for errno.
 * SystemErrorText reads a code in the system range back as a Windows number and asks
 * FormatMessageW for its text.
 */
#include "platform/ErrorCode_win.h"

#include "platform/Win32_win.h"

#include <cerrno>

#include "platform/Wide_win.h"

namespace platform {

int CodeFromWin32(unsigned long err, IoOp op) {
  switch (err) {
    case ERROR_SUCCESS:
      return kOk;
    case ERROR_FILE_NOT_FOUND:
      return kFileNotFound;
    // Malformed, overlong or unreachable names all count as a missing path.
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
      return kAccessDenied;
    case ERROR_INVALID_HANDLE:
      return kInvalidHandle;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return kNotEnoughMemory;
    case ERROR_INVALID_DATA:
      return kInvalidData;
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
      return kInvalidDrive;
    case ERROR_WRITE_PROTECT:
      return kWriteProtected;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:  // a byte range another process holds
      return kSharingViolation;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return kFileExists;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      // A full disk during a write is a failed write; during any other call, such as creating a
      // file, it is the create failure.
      return op == IoOp::kWrite ? kWriteError : kDiskFullOnCreate;
    case ERROR_READ_FAULT:
      return op == IoOp::kRead ? kReadError : kDeviceReadFault;
    case ERROR_WRITE_FAULT:
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
      // A device fault during a read is a read error; during a write it is a write fault, and
      // during anything else a read fault.
      return op == IoOp::kRead ? kReadError : op == IoOp::kWrite ? kDeviceWriteFault : kDeviceReadFault;
    case ERROR_HANDLE_EOF:
      // Reading past the end counts as a failed read.
      return kReadError;
    default:
      // Unlisted numbers below 1000 travel as the base plus the number, so 87 becomes 20087;
      // larger numbers all share 20999, which SystemErrorText describes as error 999.
      if (err > 0 && err < static_cast<unsigned long>(kSystemErrorLimit - kSystemErrorBase))
        return kSystemErrorBase + static_cast<int>(err);
      return kSystemErrorLimit - 1;
  }
}

int CodeFromErrno(int err, IoOp op) {
  switch (err) {
    case 0: return kOk;
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR: return kAccessDenied;
    case EBADF: return kInvalidHandle;
    case ENOMEM: return kNotEnoughMemory;
    case EROFS: return kWriteProtected;
    case EEXIST: return kFileExists;
    case ENOSPC:
    case EFBIG: return op == IoOp::kWrite ? kWriteError : kDiskFullOnCreate;
    case EIO: return op == IoOp::kRead ? kReadError : op == IoOp::kWrite ? kDeviceWriteFault : kDeviceReadFault;
    // Unlisted errno values give 20999 rather than the base plus their number, since
    // SystemErrorText reads any code in that range as a Windows error number.
    default: return kSystemErrorLimit - 1;
  }
}

std::string SystemErrorText(int code) {
  if (code < kSystemErrorBase || code >= kSystemErrorLimit) return {};
  const DWORD err = static_cast<DWORD>(code - kSystemErrorBase);
  wchar_t buffer[512] = {};
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, err, 0, buffer,
                           static_cast<DWORD>(std::size(buffer)), nullptr);
  // Trailing line breaks, spaces and periods are stripped so that the number can follow: code
  // 20005 gives "<text> (system error 5).".
  while (n > 0 && (buffer[n - 1] == L'\r' || buffer[n - 1] == L'\n' || buffer[n - 1] == L' ' || buffer[n - 1] == L'.'))
    --n;
  // When FormatMessageW finds no text, "System error" is used instead.
  const std::string text = n > 0 ? Narrow(std::wstring_view(buffer, n)) : std::string("System error");
  return text + " (system error " + std::to_string(err) + ").";
}

}  // namespace platform
