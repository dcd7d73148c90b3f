// The Windows calls of the platform layer, made through the fault seam
// under the same names as on every system (FaultInjection.h).  Private to
// platform/.
//
// Each wrapper behaves like the call it names (FALSE or
// INVALID_HANDLE_VALUE with the last error set on failure), except that an
// armed fault makes it fail without calling the system.  A fault armed with
// an errno name fails with its Windows twin (ENOSPC: ERROR_DISK_FULL,
// EACCES: ERROR_ACCESS_DENIED, ...); the names ERROR_LOCK_VIOLATION and
// ERROR_SHARING_VIOLATION give what real Windows gives and wine never does:
// a read or write of a range another process has locked, and a rename
// over a file that is open.
#pragma once

#include "platform/Win32_win.h"

#include <cstdint>
#include <string>

namespace platform::sys {

// CreateFileW; counts as "create" when it may create the file, else "open".
HANDLE CreateFile(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
// ReadFile / WriteFile at `offset`.
BOOL ReadAt(HANDLE file, void* buffer, DWORD size, int64_t offset, DWORD* done);
BOOL WriteAt(HANDLE file, const void* buffer, DWORD size, int64_t offset, DWORD* done);
BOOL Flush(HANDLE file);                       // "fsync"
BOOL Close(HANDLE file);                       // "close"
// LockFileEx over the whole file (every byte there may ever be), shared or
// exclusive, never waiting.
BOOL Lock(HANDLE file, bool exclusive);        // "lock"
// UnlockFileEx of that range, made before every close of a locked file.
BOOL Unlock(HANDLE file);                      // "unlock"
BOOL Size(HANDLE file, int64_t* size);         // "stat"
BOOL SetSize(HANDLE file, int64_t size);       // "truncate"
// GetFileInformationByHandle with the change time of FileBasicInfo.
BOOL Describe(HANDLE file, BY_HANDLE_FILE_INFORMATION* info, FILE_BASIC_INFO* basic);  // "stat"
DWORD Attributes(const std::string& path);     // "stat"; INVALID_FILE_ATTRIBUTES on failure
// FindFirstFileW on `directory`\* ("opendir"), or with `listing` false on
// the one entry `directory` names ("stat"); INVALID_HANDLE_VALUE on failure.
HANDLE FindFirst(const std::string& directory, WIN32_FIND_DATAW* found, bool listing = true);
BOOL FindNext(HANDLE find, WIN32_FIND_DATAW* found);                    // "readdir"
BOOL Delete(const std::string& path);          // "unlink"
BOOL Move(const std::string& from, const std::string& to, DWORD flags);  // "rename"
BOOL SetAttributes(const std::string& path, DWORD attributes);          // "chmod"
BOOL MakeDirectory(const std::string& path);   // "mkdir"
BOOL RemoveDirectory(const std::string& path); // "rmdir"
BOOL SetWriteTime(HANDLE file, const FILETIME& time);  // "utime"

}  // namespace platform::sys
