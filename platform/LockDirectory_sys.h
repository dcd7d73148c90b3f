// The system's part of the lock directory.  Private to platform/.
#pragma once

#include <cstdint>
#include <string>

namespace platform::lockdir {

// This machine's name, with no space or line end in it; "unknown" when it
// cannot be had.
std::string HostName();

// This process's number.
long ProcessId();

// Whether process `pid` of this machine is known to have ended (not merely
// out of reach).
bool ProcessEnded(long pid);

// Makes the directory `path`, which the group may remove.  Returns 0,
// kFileExists when any entry of that name is there, or the code of the
// failure (kPathNotFound when the folder it goes into is missing).
int MakeLock(const std::string& path);

// Looks at the entry `path`, asking the server (not a client's cache).
// Returns 0 and says whether it is a directory and when it last changed,
// kFileNotFound when it is gone, or the code of the failure.
int LookAtLock(const std::string& path, bool& isDirectory, int64_t& changedNs);

// Renames an entry, never over another: kFileExists then (where the share
// offers no such rename, a directory that holds nothing may be replaced),
// kFileNotFound when `from` is gone.  Returns 0 or a code.
int RenameEntry(const std::string& from, const std::string& to);

// Creates the new file `path` (never through a link, never over an entry)
// holding `text`, written and not flushed: the OWNER of a lock is a hint.
// Returns 0, or the code of the creation or of the write (the file then
// stays, empty or cut short).
int CreateOwner(const std::string& path, const std::string& text);

// Reads the OWNER `path` (never through a link), at most `limit` bytes
// (kFileTooLarge past them): kFileNotFound when it is not there,
// kPathNotFound when its lock is gone.  As few calls as can be: a holder
// makes this look before each write.  Returns 0 or a code.
int ReadOwner(const std::string& path, std::string& text, size_t limit);

// Writes the existing file `path` anew with `text` (of the length it has),
// so that the share dates it now.  Returns 0, kFileNotFound or
// kPathNotFound when it or its lock is gone, or a code.
int RewriteOwner(const std::string& path, const std::string& text);

// Removes an entry as RemovePatiently does.  Returns 0 or a code.
int RemoveEntry(const std::string& path, bool directory);

// Whether the folder holding `path` is on a disk of this machine, whose
// byte-range locks every copy that reaches it sees.
bool OnLocalDisk(const std::string& path);

// Whether every copy that reaches the folder holding `path` sees this
// copy's byte-range locks and exclusive creations there: on a disk of this
// machine, and on a file system whose own client passes both on to its
// servers on every machine (GlusterFS's).
bool LocksHoldEverywhere(const std::string& path);

}  // namespace platform::lockdir
