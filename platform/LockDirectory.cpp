// The lock directory: the rules are the same on every system; what each
// system does for them is in LockDirectory_posix.cpp and _win.cpp.
#include "platform/LockDirectory.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/ErrorCode.h"
#include "platform/Files.h"
#include "platform/LockDirectory_sys.h"

namespace platform {
namespace {

constexpr int kTakeAttempts = 3;  // a lock released or broken meanwhile is tried again
constexpr size_t kOwnerLimit = 512;
constexpr int64_t kNsPerSecond = 1000000000;

// The locks this process holds: an OWNER naming this process for a lock
// that is not among them was left by a release that failed.
std::mutex heldMutex;
std::set<std::string>& Held() {
  static std::set<std::string> held;
  return held;
}

bool HeldHere(const std::string& path) {
  std::lock_guard lock(heldMutex);
  return Held().count(path) != 0;
}

// A name for this process's own entries beside a lock: host and process,
// and a counter so that two locks of one process never share one.
std::string OwnTag() {
  static std::atomic<unsigned> counter{0};
  return lockdir::HostName() + "-" + std::to_string(lockdir::ProcessId()) + "-" + std::to_string(counter++);
}

std::string OwnerText() {
  const LocalTime now = LocalTimeOf(NowNs());
  char when[32];
  std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  return lockdir::HostName() + " " + std::to_string(lockdir::ProcessId()) + " " + when + "\n";
}

// The share's "now": the time it gives a directory made now beside the
// lock.  Returns 0 or a code.
int ShareNowNs(const std::string& lock, int64_t& now) {
  const std::string probe = lock + "." + OwnTag() + ".NOW";
  if (const int code = lockdir::MakeLock(probe)) return code;
  bool isDirectory = false;
  const int code = lockdir::LookAtLock(probe, isDirectory, now);
  lockdir::RemoveEntry(probe, /*directory=*/true);
  return code;
}

// Whether the OWNER text of the lock `path` names a process of this host
// that has ended, or this process when it does not hold that lock.
bool OwnerEndedHere(const std::string& path, const std::string& owner) {
  const size_t space = owner.find(' ');
  if (space == std::string::npos || owner.substr(0, space) != lockdir::HostName()) return false;
  char* end = nullptr;
  const long pid = std::strtol(owner.c_str() + space + 1, &end, 10);
  if (end == owner.c_str() + space + 1 || (*end != ' ' && *end != '\n') || pid <= 0) return false;
  if (pid == lockdir::ProcessId()) return !HeldHere(path);
  return lockdir::ProcessEnded(pid);
}

// Removes a lock directory and its OWNER; leaves anything else alone.  On
// a share the OWNER stays while another copy reads it to judge the lock, so
// both removals are patient.
int RemoveLock(const std::string& path) {
  const int code = lockdir::RemoveEntry(path + "/OWNER", /*directory=*/false);
  return code == kOk ? lockdir::RemoveEntry(path, /*directory=*/true) : code;
}

// Decides whether the lock at `path`, found there, is stale, and breaks it
// when it is.  Returns 0 when it is gone now (broken, or released
// meanwhile), 32 when it holds, or the code of a failure.
int BreakWhenStale(const std::string& path) {
  bool isDirectory = false;
  int64_t changedNs = 0;
  if (const int code = lockdir::LookAtLock(path, isDirectory, changedNs))
    return code == kFileNotFound ? kOk : code;
  if (!isDirectory) return kNotARegularFile;  // something else in its place: never removed
  std::string owner;
  const int ownerCode = ReadSmallFile(path + "/OWNER", owner, kOwnerLimit);
  if (ownerCode == kPathNotFound) return kOk;  // released since the look
  // An OWNER that cannot be read is no evidence of anything: on a share it
  // is often one being removed.  The lock holds.
  if (ownerCode != kOk && ownerCode != kFileNotFound) return kSharingViolation;
  // An empty OWNER names nobody: its taker ended (or stalls) between
  // creating it and writing it, and the lock is judged as one without.
  const bool owned = ownerCode == kOk && !owner.empty();
  bool stale = owned && OwnerEndedHere(path, owner);
  if (!stale) {
    int64_t now = 0;
    if (const int code = ShareNowNs(path, now)) return code;
    const int64_t limit = (owned ? LockDirectory::kStaleAfterSeconds : LockDirectory::kOwnerlessAfterSeconds) *
                          kNsPerSecond;
    stale = now - changedNs > limit;
  }
  if (!stale) return kSharingViolation;

  const std::string aside = path + "." + OwnTag() + ".OLD";
  if (const int code = lockdir::RenameEntry(path, aside)) return code == kFileNotFound ? kOk : code;
  std::string moved;
  const int movedCode = ReadSmallFile(aside + "/OWNER", moved, kOwnerLimit);
  if (movedCode != ownerCode || moved != owner) {
    // Taken anew between the judging and the move: that holder keeps it.
    if (lockdir::RenameEntry(aside, path) == kOk) return kSharingViolation;
  }
  return RemoveLock(aside);
}

// Whether this copy takes lock directories for `path`.
bool Wanted(const std::string& path) {
  if (GetEnv("KVMAIL_LOCK_DIRECTORIES") == "always") return true;
  return !lockdir::OnLocalDisk(path);
}

}  // namespace

bool IsLockLeftoverName(std::string_view name) {
  const size_t lock = name.find(".LCK.");
  if (lock == std::string_view::npos || name.size() < lock + 5 + 4) return false;
  const std::string_view end = name.substr(name.size() - 4);
  return end == ".NOW" || end == ".OLD";
}

int RemoveLockLeftover(const std::string& path) {
  const int code = lockdir::RemoveEntry(path + "/OWNER", /*directory=*/false);
  if (code != kOk && code != kFileNotFound) return code;
  return lockdir::RemoveEntry(path, /*directory=*/true);
}

int LockDirectory::Take(const std::string& path) {
  Release();
  if (!Wanted(path)) return kOk;  // the byte-range lock is enough
  for (int attempt = 1;; ++attempt) {
    const int code = lockdir::MakeLock(path);
    if (code == kOk) break;
    if (code != kFileExists) return code;
    if (const int broken = BreakWhenStale(path)) return broken;
    if (attempt >= kTakeAttempts) return kSharingViolation;
  }
  // The OWNER is a hint for breaking: written, not flushed.  One that
  // could not be written (a full disk) would name nobody, and another copy
  // would break the lock within seconds: the lock is not taken then.
  if (const int code = lockdir::CreateOwner(path + "/OWNER", OwnerText())) {
    // An OWNER there already is another taker's: ours was broken (as stale,
    // or as owner-less) and taken anew meanwhile.  That lock is not ours to
    // remove.
    if (code == kFileExists) return kSharingViolation;
    RemoveLock(path);
    return code;
  }
  path_ = path;
  std::lock_guard lock(heldMutex);
  Held().insert(path_);
  return kOk;
}

int LockDirectory::Release() {
  if (path_.empty()) return kOk;
  const std::string path = std::move(path_);
  path_.clear();
  {
    std::lock_guard lock(heldMutex);
    Held().erase(path);
  }
  return RemoveLock(path);
}

}  // namespace platform
