// A file opened with sharing rules: the mailbox files.
//
// Copies of the program on several machines open the same mailbox file.  A
// Windows copy opens it denying write access to others; the exclusion that
// holds across systems is a byte-range lock over the whole file (here an
// open-file-description lock; on Windows LockFileEx, with the share modes
// on top, see SharedFile_win.cpp):
//
//   read mode    read access, a shared lock: others may read, not write
//   update mode  read and write access, an exclusive lock
//   create       like update mode, creating the file when it is missing
//   create new   like update mode, on a file made by this open: a name
//                already taken gives 80 and opens nothing
//
// Locks are taken without waiting: a lock held by someone else gives code 32
// at once, and the caller decides whether to retry (the mail store pauses
// and asks its user).  Open-file-description locks belong to the open file,
// not to the process, so two opens within one process exclude each other as
// two copies do, and closing any other descriptor of the same file does not
// drop the lock.  They cross machines where the share supports byte-range
// locks (NFSv4, SMB).
//
// "Create" never empties an existing file: between one copy's "file not
// found" and its creation another copy may have created the file and
// appended a record, and emptying it would lose that record.
//
// The lock lives from Open() to Close(); the destructor closes.
//
// A message text is held in create-new mode from its creation until its
// record is in its mailbox: a repair of the store that finds it locked
// knows that a delivery is under way, and IsAt() tells the sender whether
// the name still leads to the file it wrote (a text moved away and its name
// taken by another copy's message must never get our record).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

enum class ShareMode { kRead, kUpdate, kCreate, kCreateNew };

class SharedFile {
 public:
  SharedFile() = default;
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;
  ~SharedFile();

  // Opens and locks.  Returns 0; 2 or 3 when the file or its directory is
  // missing (never in create mode for a missing file); 80 in create-new
  // mode when the name is taken (a file made there whose lock is then
  // refused is removed again); 32 when another open
  // holds a lock that excludes this one; 5 when access is refused; or the
  // code of another failure.  Nothing stays open on failure.
  int Open(const std::string& path, ShareMode mode);

  // Closes and unlocks.  Returns 0 or the code of the close; 0 when not open.
  int Close();

#ifdef _WIN32
  bool IsOpen() const { return handle_ != nullptr; }
#else
  bool IsOpen() const { return fd_ >= 0; }
#endif

  // Returns 0 and the size of the open file in bytes, or a code.  The size
  // is the server's, never a client's cached one: taken under the lock, it
  // includes what another machine appended just before.
  int Size(int64_t& size) const;

  // Reads exactly `count` bytes at `offset`.  Returns 0, or 100 when the
  // file ends first, or the code of the failure.
  int ReadAt(int64_t offset, void* buffer, size_t count) const;

  // Writes all `count` bytes at `offset`.  Returns 0 or the failure's code.
  int WriteAt(int64_t offset, const void* buffer, size_t count);

  // Cuts or extends the file to `size` bytes.  Returns 0 or a code.
  int Truncate(int64_t size);

  // Flushes what was written to the disk.  Returns 0 or a code.
  int Flush();

  // Whether the entry at `path` (a link itself, not what it names) is this
  // open file.  Returns 0 with `same` set (false when there is no such
  // entry), or the code of a look that failed, which tells nothing.
  int IsAt(const std::string& path, bool& same) const;

  // Closes, then removes the file at `path` when that name led to this open
  // file right before the close (a share refuses to remove a file held
  // open).  Returns 0; 2 when the name leads elsewhere or nowhere, and
  // nothing is removed; or the code of a look or removal that failed.
  int CloseAndRemove(const std::string& path, bool clearAttributes);

 private:
  // The volume and the file number of the open file.  Returns 0 or a code.
  int Identify(uint64_t& device, uint64_t& inode) const;

#ifdef _WIN32
  void* handle_ = nullptr;  // the file's HANDLE
#else
  int fd_ = -1;
#endif
};

}  // namespace platform
