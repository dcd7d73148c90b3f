/*
 * Wraps each POSIX call the platform layer makes so that faults::Intercept, asked first with the
 * call's name, can make it fail with a chosen errno without touching the system. Calls that can be
 * interrupted are retried on EINTR. Locks are open-file-description locks over the whole file.
 * Size and stat queries can force a fresh answer from the server through statx. Directories are
 * opened without updating their access time where that is permitted.
 */
#include "platform/Syscall_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <csignal>

#include "platform/FaultSeam.h"

namespace platform {

namespace faults {

void StopBeforeCall() { ::raise(SIGSTOP); }

}  // namespace faults

// Expands to an early return: when Intercept names an error for `call`, errno takes it and the
// wrapper returns `failure`, the value the real call gives on failure, so a caller sees a faked
// failure exactly as a real one.
#define KV_FAULT_OR(call, failure)              \
  if (int err_ = faults::Intercept(call)) {     \
    errno = err_;                               \
    return failure;                             \
  }

namespace sys {

using namespace faults;  // the names of the calls

int Open(const char* path, int flags, mode_t mode, bool mayCreate) {
  KV_FAULT_OR((mayCreate || (flags & O_CREAT)) ? kCreate : kOpen, -1);
  int fd;
  // O_CLOEXEC is added to every open so that no descriptor leaks into a child program; the call
  // counts as "create" for the seam with O_CREAT or when it is one step of an open-or-create.
  do fd = ::open(path, flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t Pread(int fd, void* buffer, size_t size, off_t offset) {
  KV_FAULT_OR(kRead, -1);
  ssize_t n;
  do n = ::pread(fd, buffer, size, offset);
  while (n < 0 && errno == EINTR);
  return n;
}

ssize_t Read(int fd, void* buffer, size_t size) {
  KV_FAULT_OR(kRead, -1);
  ssize_t n;
  do n = ::read(fd, buffer, size);
  while (n < 0 && errno == EINTR);
  return n;
}

ssize_t Pwrite(int fd, const void* buffer, size_t size, off_t offset) {
  KV_FAULT_OR(kWrite, -1);
  ssize_t n;
  do n = ::pwrite(fd, buffer, size, offset);
  while (n < 0 && errno == EINTR);
  return n;
}

ssize_t Write(int fd, const void* buffer, size_t size) {
  KV_FAULT_OR(kWrite, -1);
  ssize_t n;
  do n = ::write(fd, buffer, size);
  while (n < 0 && errno == EINTR);
  return n;
}

int Fsync(int fd) {
  KV_FAULT_OR(kFsync, -1);
  return ::fsync(fd);
}

int Close(int fd) {
  // A faked close failure still closes the real descriptor, so a caller that must not close again
  // after a failed close leaks nothing.
  if (int err = Intercept(kClose)) {
    ::close(fd);  // the descriptor is gone either way, as after a real failure
    errno = err;
    return -1;
  }
  return ::close(fd);
}

int Lock(int fd, short type) {
  KV_FAULT_OR(kLock, -1);
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file, however long it grows
  int result;
  // F_OFD_SETLK locks belong to the open file description, not the process: two opens of one file
  // in the same process exclude each other, and closing another descriptor of the file leaves this
  // lock alone. SETLK never waits; a held lock fails at once with EAGAIN or EACCES.
  do result = ::fcntl(fd, F_OFD_SETLK, &lock);
  while (result < 0 && errno == EINTR);
  return result;
}

int Unlock(int fd) {
  KV_FAULT_OR(kUnlock, -1);
  struct flock lock {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  int result;
  do result = ::fcntl(fd, F_OFD_SETLK, &lock);
  while (result < 0 && errno == EINTR);
  return result;
}

int Fstat(int fd, struct stat* st) {
  KV_FAULT_OR(kStat, -1);
  return ::fstat(fd, st);
}

int Stat(const char* path, struct stat* st) {
  KV_FAULT_OR(kStat, -1);
  return ::stat(path, st);
}

int Lstat(const char* path, struct stat* st) {
  KV_FAULT_OR(kStat, -1);
  return ::lstat(path, st);
}

int Fstatat(int dirFd, const char* name, struct stat* st) {
  KV_FAULT_OR(kStat, -1);
  return ::fstatat(dirFd, name, st, 0);
}

int Mkdir(const char* path, mode_t mode) {
  KV_FAULT_OR(kMkdir, -1);
  return ::mkdir(path, mode);
}

int Access(const char* path, int mode) {
  KV_FAULT_OR(kAccess, -1);
  return ::access(path, mode);
}

int Rmdir(const char* path) {
  KV_FAULT_OR(kRmdir, -1);
  return ::rmdir(path);
}

int FstatSize(int fd, int64_t* size) {
  KV_FAULT_OR(kStat, -1);
  // Asked of the server, not of a client's cache of attributes: another
  // machine may have grown the file a moment ago.
  struct statx stx {};
  // AT_EMPTY_PATH with an empty name makes statx describe fd itself, and AT_STATX_FORCE_SYNC asks
  // for a fresh answer; the size is taken only when stx_mask confirms it was filled.
  if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &stx) == 0 && (stx.stx_mask & STATX_SIZE)) {
    *size = static_cast<int64_t>(stx.stx_size);
    return 0;
  }
  // A kernel or file system without statx or the flag answers ENOSYS, EINVAL or EOPNOTSUPP, and
  // plain fstat then answers, possibly from a cache; other errors return -1 with errno kept.
  if (errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  *size = static_cast<int64_t>(st.st_size);
  return 0;
}

int StatSync(const char* path, struct stat* st) {
  KV_FAULT_OR(kStat, -1);
  struct statx stx {};
  if (::statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &stx) != 0) {
    if (errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return -1;
    return ::lstat(path, st);
  }
  *st = {};
  st->st_mode = stx.stx_mode;
  st->st_ino = stx.stx_ino;
  st->st_size = static_cast<off_t>(stx.stx_size);
  st->st_nlink = stx.stx_nlink;
  st->st_uid = stx.stx_uid;
  st->st_gid = stx.stx_gid;
  st->st_mtim.tv_sec = stx.stx_mtime.tv_sec;
  st->st_mtim.tv_nsec = stx.stx_mtime.tv_nsec;
  return 0;
}

int Utimensat(const char* path, const struct timespec times[2]) {
  KV_FAULT_OR(kUtime, -1);
  return ::utimensat(AT_FDCWD, path, times, 0);
}

int Unlink(const char* path) {
  KV_FAULT_OR(kUnlink, -1);
  return ::unlink(path);
}

int Rename(const char* from, const char* to) {
  KV_FAULT_OR(kRename, -1);
  return ::rename(from, to);
}

int RenameNoReplace(const char* from, const char* to) {
  KV_FAULT_OR(kRename, -1);
#ifdef RENAME_NOREPLACE
  // Once refused as not offered (the share's client), not asked again.
  static std::atomic<bool> offered{true};
  if (offered.load(std::memory_order_relaxed)) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // EINVAL or ENOSYS means no-replace is not offered here; from then on every call takes the
    // plain rename, which does replace an existing file.
    offered.store(false, std::memory_order_relaxed);
  }
#endif
  return ::rename(from, to);
}

int Ftruncate(int fd, off_t size) {
  KV_FAULT_OR(kTruncate, -1);
  int result;
  do result = ::ftruncate(fd, size);
  while (result < 0 && errno == EINTR);
  return result;
}

int Chmod(const char* path, mode_t mode) {
  KV_FAULT_OR(kChmod, -1);
  return ::chmod(path, mode);
}

int Fchmod(int fd, mode_t mode) {
  KV_FAULT_OR(kChmod, -1);
  return ::fchmod(fd, mode);
}

DIR* Opendir(const char* path) {
  KV_FAULT_OR(kOpendir, nullptr);
  // Directories are read only to find names in them, and such a reading
  // leaves the directory's access time alone where the system allows it
  // (to the owner): otherwise every reading makes the next flush of a file
  // in the directory write the directory's inode to the disk as well.
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(path, kFlags | O_NOATIME);
  // O_NOATIME is refused with EPERM unless the caller owns the directory; the open is then retried
  // without it.
  if (fd < 0 && errno == EPERM) fd = ::open(path, kFlags);
  if (fd < 0) return nullptr;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int err = errno;
    ::close(fd);
    errno = err;
  }
  return dir;
}

struct dirent* Readdir(DIR* dir) {
  KV_FAULT_OR(kReaddir, nullptr);
  // readdir leaves errno unchanged at the end of the directory, so clearing it first lets the
  // caller tell the end (errno 0) from a failure.
  errno = 0;
  return ::readdir(dir);
}

int Closedir(DIR* dir) { return ::closedir(dir); }

int ClockGettime(clockid_t clock, struct timespec* ts) {
  KV_FAULT_OR(kClock, -1);
  return ::clock_gettime(clock, ts);
}

}  // namespace sys
}  // namespace platform
