// Opening files for the platform layer's own functions (Windows).  Private
// to platform/.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/Win32_win.h"

namespace platform {

// Every file this layer opens lets others read, write, delete and rename it
// meanwhile, as a POSIX descriptor does: a reader of ours never keeps
// another copy from replacing a profile file or removing a text.  What
// excludes is the byte-range lock, never the share mode (SharedFile adds
// share modes of its own for the copies that expect them).
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens `path` for `access` (GENERIC_READ, GENERIC_WRITE or both).  With
// `create` a missing file is created; with `truncate` the file is emptied.
// With Links::kRefuse a link at the end of the path (a reparse point), a
// folder or a device is refused with kNotARegularFile.  Returns the handle,
// or INVALID_HANDLE_VALUE with `code` set.
HANDLE OpenFile(const std::string& path, DWORD access, bool create, bool truncate, Links links, int& code);

// The code of an open of `path` that failed with `err`: a folder, which
// Windows refuses to open as a file with "access denied", is
// kNotARegularFile when `refuseFolders`.
int FailedOpenCode(const std::string& path, DWORD err, bool refuseFolders);

// Whether the open `file` is a plain file on a disk: not a folder, a
// device, a pipe or a link.
bool IsPlainFile(HANDLE file);

// Writes all of `bytes` at `offset`.  Returns 0 or a code.
int WriteAll(HANDLE file, std::string_view bytes, int64_t offset);

// Reads from `offset` to the end, at most `limit` bytes, appending to
// `bytes`.  A byte-range lock of another process is mandatory on Windows:
// a read of a range it holds fails (33) while it writes.  Such a read is
// begun again from `offset`, for up to kLockedReadWaitMs.  Returns 0 or a
// code (32 when the lock stayed).
inline constexpr int kLockedReadWaitMs = 10000;
inline constexpr int kLockedReadRetryMs = 20;
int ReadAll(HANDLE file, std::string& bytes, int64_t offset, size_t limit);

// Replaces what the open file holds with `bytes`, in place: the file is
// first made long enough for them (so that a full disk fails before a byte
// changes), then written, cut to their length and flushed.  For files that
// cannot be renamed over while others hold them open.  Returns 0 or the
// first failing code.
int OverwriteInPlace(HANDLE file, std::string_view bytes);

// Removes the file (or the empty directory) at `path`; a removal refused as
// shared or denied is tried again for about half a second: a file another
// process holds open goes when it is closed.  Returns 0 (gone, or not
// there) or the code of the last attempt.
int RemovePatiently(const std::string& path, bool directory);

// Nanoseconds since 1970 of a Windows time (100 ns since 1601), and back.
int64_t NsFromFileTime(uint64_t ticks);
uint64_t FileTimeFromNs(int64_t ns);

}  // namespace platform
