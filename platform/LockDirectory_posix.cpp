// The lock directory's calls on POSIX systems.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/ErrorCode.h"
#include "platform/Files.h"
#include "platform/LockDirectory_sys.h"
#include "platform/MountTable.h"
#include "platform/OpenFile_posix.h"
#include "platform/Syscall_posix.h"

namespace platform::lockdir {
namespace {

constexpr mode_t kLockMode = 0770;  // others of the group may break it

}  // namespace

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "unknown";
  for (char& c : name)
    if (c == ' ' || c == '\n' || c == '\r') c = '_';
  return name;
}

long ProcessId() { return static_cast<long>(::getpid()); }

bool ProcessEnded(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

int MakeLock(const std::string& path) {
  if (sys::Mkdir(path.c_str(), kLockMode) != 0) {
    const int err = errno;
    return err == EEXIST ? kFileExists : err == ENOENT ? kPathNotFound : CodeFromErrno(err, IoOp::kOpen);
  }
  // The group may break a lock of a holder that ended, whatever the umask
  // (asked of this process alone, without a call to the share).
  static const bool umaskTakesGroup = [] {
    // Read where the system tells it, never by setting it: another thread
    // may be creating a file at this moment.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("Umask:", 0) == 0) return (std::strtoul(line.c_str() + 6, nullptr, 8) & 0070) != 0;
    return true;  // not told: assume it does
  }();
  if (umaskTakesGroup) sys::Chmod(path.c_str(), kLockMode);
  return kOk;
}

int LookAtLock(const std::string& path, bool& isDirectory, int64_t& changedNs) {
  struct stat st {};
  if (sys::StatSync(path.c_str(), &st) != 0) return CodeFromErrno(errno, IoOp::kRead);
  isDirectory = S_ISDIR(st.st_mode);
  changedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return kOk;
}

int RenameEntry(const std::string& from, const std::string& to) {
  if (sys::RenameNoReplace(from.c_str(), to.c_str()) == 0) return kOk;
  const int err = errno;
  // Something stands there: a lock, or whatever else is then judged.
  if (err == ENOTEMPTY || err == EEXIST || err == ENOTDIR || err == EISDIR) return kFileExists;
  // Some share clients give a refusal for any failed rename (sshfs answers
  // "operation not permitted" when the server found the name taken): taken
  // is what a look there says.
  struct stat st {};
  if ((err == EPERM || err == EACCES) && sys::StatSync(to.c_str(), &st) == 0) return kFileExists;
  return CodeFromErrno(err, IoOp::kWrite);
}

int CreateOwner(const std::string& path, const std::string& text) {
  const int fd = sys::Open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW, kSharedFileMode);
  if (fd < 0) return CodeFromErrno(errno, IoOp::kOpen);
  const int code = WriteAll(fd, text);
  sys::Close(fd);
  return code;
}

int ReadOwner(const std::string& path, std::string& text, size_t limit) {
  text.clear();
  const int fd = sys::Open(path.c_str(), O_RDONLY | O_NOFOLLOW, 0);
  if (fd < 0) return PathErrorCode(errno, path, IoOp::kOpen);
  int code = kOk;
  char buffer[1024];
  for (;;) {
    const ssize_t n = sys::Read(fd, buffer, sizeof buffer);
    if (n < 0) code = CodeFromErrno(errno, IoOp::kRead);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > limit) {
      code = kFileTooLarge;
      break;
    }
    // A plain file gives less than was asked only at its end: no second
    // call to hear so (each is a round trip on a share).
    if (static_cast<size_t>(n) < sizeof buffer) break;
  }
  sys::Close(fd);
  if (code != kOk) text.clear();
  return code;
}

int RewriteOwner(const std::string& path, const std::string& text) {
  const int fd = sys::Open(path.c_str(), O_WRONLY | O_NOFOLLOW);
  if (fd < 0) return PathErrorCode(errno, path, IoOp::kOpen);
  int code = WriteAll(fd, text);
  if (sys::Close(fd) != 0 && code == kOk) code = CodeFromErrno(errno, IoOp::kWrite);
  return code;
}

int RemoveEntry(const std::string& path, bool directory) {
  return CodeFromErrno(RemovePatiently(path, directory), IoOp::kWrite);
}

namespace {

// By the kind of file system: every copy that changes files on a disk of
// this machine reaches them through this machine's kernel, whose
// byte-range locks and exclusive creation they all see.  Anything else
// (FUSE, SMB, NFS, a kind unknown here) may be a share reached by other
// machines.
bool LocalKind(const struct statfs& fs) {
  static constexpr unsigned long kLocalKinds[] = {
      0xEF53,      // ext2, ext3, ext4
      0x58465342,  // xfs
      0x9123683E,  // btrfs
      0x01021994,  // tmpfs
      0xF2F52010,  // f2fs
      0x2FC12FC1,  // zfs
      0x3153464A,  // jfs
      0x794C7630,  // overlayfs
      0xCA451A4E,  // bcachefs
      0x4D44,      // vfat
      0x2011BAB0,  // exfat
      0x7366746E,  // ntfs3
  };
  for (unsigned long kind : kLocalKinds)
    if (static_cast<unsigned long>(fs.f_type) == kind) return true;
  return false;
}

// FUSE file systems whose client passes byte-range locks and exclusive
// creation on to the servers that every machine's client shares, as the
// table of mounts names them.
constexpr std::string_view kLockPassingClients[] = {"fuse.glusterfs"};
constexpr unsigned long kFuseKind = 0x65735546;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the FUSE mount holding `folder` is one of those clients.
bool LockPassingClient(const std::string& folder) {
  char* real = ::realpath(folder.c_str(), nullptr);
  if (real == nullptr) return false;
  const std::string resolved = real;
  std::free(real);
  std::ifstream table("/proc/self/mountinfo");
  std::stringstream text;
  text << table.rdbuf();
  const std::string kind = MountKindOf(text.str(), resolved);
  for (std::string_view client : kLockPassingClients)
    if (kind == client) return true;
  return false;
}

// What a folder's file system gives every copy.
struct FolderKind {
  bool local = false;        // a disk of this machine
  bool locksPassed = false;  // a client that passes locks on to the servers
};

// The kind of the folder holding `path`, looked up once for the run: on a
// share every look costs a round trip, and the file system under a folder
// does not change.  A look that fails is made again next time; meanwhile
// the folder counts as a share whose client passes nothing on.
FolderKind KindOf(const std::string& path) {
  const std::string folder = FolderOf(path);
  static std::mutex mutex;
  static std::map<std::string, FolderKind> known;
  const std::lock_guard<std::mutex> guard(mutex);
  if (const auto it = known.find(folder); it != known.end()) return it->second;
  struct statfs fs {};
  if (::statfs(folder.c_str(), &fs) != 0) return {};
  FolderKind kind;
  kind.local = LocalKind(fs);
  kind.locksPassed = static_cast<unsigned long>(fs.f_type) == kFuseKind && LockPassingClient(folder);
  return known[folder] = kind;
}

}  // namespace

bool OnLocalDisk(const std::string& path) { return KindOf(path).local; }

bool LocksHoldEverywhere(const std::string& path) {
  const FolderKind kind = KindOf(path);
  return kind.local || kind.locksPassed;
}

}  // namespace platform::lockdir
