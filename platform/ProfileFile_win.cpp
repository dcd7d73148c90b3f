// Writing a profile file on Windows.  Windows refuses to rename over a file
// that another process holds open (the program of another copy reading the
// user registry, say), and a byte-range lock is mandatory there: so the
// writer takes the lock on the file itself, reads and rewrites it in place
// through that one handle, and never renames.  The file is made long
// enough for the new text before a byte of it changes, so that a full disk
// leaves it as it was.
#include "platform/Clock.h"
#include "platform/ErrorCode_win.h"
#include "platform/OpenFile_win.h"
#include "platform/ProfileFile.h"
#include "platform/ProfileRewrite.h"
#include "platform/Syscall_win.h"

namespace platform {

int RewriteLocked(const std::string& path, Links links, const std::function<std::string(std::string_view)>& change,
                  const std::function<int()>& confirm) {
  int code = kOk;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int waited = 0;; waited += kProfileLockRetryMs) {
    file = OpenFile(path, GENERIC_READ | GENERIC_WRITE, /*create=*/true, /*truncate=*/false, links, code);
    if (file == INVALID_HANDLE_VALUE) return code;
    if (sys::Lock(file, /*exclusive=*/true)) break;
    code = CodeFromWin32(GetLastError(), IoOp::kLock);
    CloseHandle(file);
    if (code != kSharingViolation) return code;
    if (waited >= kProfileLockWaitMs) return kSharingViolation;
    SleepMs(kProfileLockRetryMs);
  }
  std::string bytes;
  code = ProfileReadCode(ReadAll(file, bytes, 0, kProfileRewriteReadLimit), bytes);
  if (code == kOk && confirm) code = confirm();
  if (code == kOk) code = OverwriteInPlace(file, change(bytes));
  sys::Unlock(file);  // before the close, as for every lock
  if (!sys::Close(file) && code == kOk) code = CodeFromWin32(GetLastError(), IoOp::kWrite);
  return code;
}

}  // namespace platform
