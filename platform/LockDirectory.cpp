// The lock directory: the rules are the same on every system; what each
// system does for them is in LockDirectory_posix.cpp and _win.cpp.
#include "platform/LockDirectory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <set>
#include <vector>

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
constexpr int kMoveAttempts = 50;
constexpr int kMovePauseMs = 10;

// How long a lock lasts without renewal.  Test builds may shorten it, so
// that a stall past it takes seconds rather than minutes.
int64_t StaleAfterNs(bool owned) {
  int64_t seconds = owned ? LockDirectory::kStaleAfterSeconds : LockDirectory::kOwnerlessAfterSeconds;
#ifdef KVMAIL_TEST_HOOKS
  const std::string shorter = GetEnv("KVMAIL_LOCK_STALE_SECONDS");
  if (owned && !shorter.empty()) seconds = std::max(1L, std::strtol(shorter.c_str(), nullptr, 10));
#endif
  return seconds * kNsPerSecond;
}

// A holder at work renews its lock well before it could be judged stale.
int64_t RenewAfterNs() {
  return std::min(LockDirectory::kRenewAfterSeconds * kNsPerSecond, StaleAfterNs(/*owned=*/true) / 4);
}

int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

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
// and a counter so that two of one process never share one.
std::string OwnTag() {
  static std::atomic<unsigned> counter{0};
  return lockdir::HostName() + "-" + std::to_string(lockdir::ProcessId()) + "-" + std::to_string(counter++);
}

// A token no other take, here or on another machine, ever had: this take's
// own tag, the moment and 64 random bits.
std::string NewToken(const std::string& tag) {
  static std::mutex mutex;
  static std::mt19937_64 bits = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), static_cast<unsigned>(NowNs()),
                       static_cast<unsigned>(lockdir::ProcessId())};
    return std::mt19937_64(seed);
  }();
  uint64_t random = 0;
  {
    std::lock_guard lock(mutex);
    random = bits();
  }
  char text[64];
  std::snprintf(text, sizeof text, "-%llx-%016llx", static_cast<unsigned long long>(NowNs()),
                static_cast<unsigned long long>(random));
  return tag + text;
}

std::string OwnerText(const std::string& token) {
  const LocalTime now = LocalTimeOf(NowNs());
  char when[32];
  std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  return lockdir::HostName() + " " + std::to_string(lockdir::ProcessId()) + " " + when + " " + token + "\n";
}

// A share refuses to rename a directory while another copy holds a file in
// it open (a taker reading the OWNER to judge the lock), for a moment only:
// such a refusal is met with patience, as a removal is.
int MoveEntry(const std::string& from, const std::string& to) {
  int code = kOk;
  for (int attempt = 1; attempt <= kMoveAttempts; ++attempt) {
    if (attempt > 1) SleepMs(kMovePauseMs);
    code = lockdir::RenameEntry(from, to);
    if (code != kAccessDenied && code != kSharingViolation) break;
  }
  return code;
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

// What a look at a lock found: its OWNER (ownerCode kFileNotFound when it
// has none) and the time it was last dated.
struct Found {
  int ownerCode = kOk;
  std::string owner;
  int64_t datedNs = 0;
  bool Owned() const { return ownerCode == kOk && !owner.empty(); }
  bool Same(const Found& other) const {
    return ownerCode == other.ownerCode && owner == other.owner && (Owned() || datedNs == other.datedNs);
  }
};

// Looks at the lock at `path`: kFileNotFound when nothing is there (or it
// went meanwhile), kNotARegularFile when something else stands there.
int LookAt(const std::string& path, Found& found) {
  bool isDirectory = false;
  if (const int code = lockdir::LookAtLock(path, isDirectory, found.datedNs)) return code;
  if (!isDirectory) return kNotARegularFile;  // something else in its place: never removed
  found.ownerCode = lockdir::ReadOwner(path + "/OWNER", found.owner, kOwnerLimit);
  if (found.ownerCode == kPathNotFound) return kFileNotFound;  // released since the look
  // An OWNER that cannot be read is no evidence of anything: on a share it
  // is often one being removed.  The lock holds.
  if (found.ownerCode != kOk && found.ownerCode != kFileNotFound) return kSharingViolation;
  if (found.ownerCode == kOk) {
    // A lock is dated by its OWNER, which its holder writes anew to renew it.
    bool isDirectory = false;
    const int code = lockdir::LookAtLock(path + "/OWNER", isDirectory, found.datedNs);
    if (code != kOk) return code == kFileNotFound ? kFileNotFound : kSharingViolation;
  }
  return kOk;
}

// Judges a lock found at `path`.
int Judge(const std::string& path, const Found& found, LockState& state) {
  if (found.Owned() && OwnerEndedHere(path, found.owner)) {
    state = LockState::kStale;
    return kOk;
  }
  int64_t now = 0;
  if (const int code = ShareNowNs(path, now)) return code;
  const int64_t limit = StaleAfterNs(found.Owned());
  state = now - found.datedNs > limit                                               ? LockState::kStale
          : found.datedNs - now > LockDirectory::kStaleAfterSeconds * kNsPerSecond ? LockState::kDatedAhead
                                                                                     : LockState::kHeld;
  return kOk;
}

// Breaks the lock at `path` when it is stale or dated ahead.  Returns 0
// when it is gone now (broken, or released meanwhile), 32 when it holds,
// or the code of a failure.
int BreakWhenStale(const std::string& path) {
  Found judged;
  if (const int code = LookAt(path, judged)) return code == kFileNotFound ? kOk : code;
  LockState state = LockState::kHeld;
  if (const int code = Judge(path, judged, state)) return code;
  if (state == LockState::kHeld) return kSharingViolation;

  const std::string aside = path + "." + OwnTag() + ".OLD";
  if (const int code = MoveEntry(path, aside)) return code == kFileNotFound ? kOk : code;
  Found moved;
  const int movedCode = LookAt(aside, moved);
  if (movedCode != kOk || !moved.Same(judged)) {
    // Released and taken anew between the judging and the move: that
    // holder keeps it.
    if (MoveEntry(aside, path) == kOk) return kSharingViolation;
    // Taken once more meanwhile: the one moved aside has lost its lock, as
    // its holder learns before it writes.
  }
  return RemoveLockLeftover(aside);
}

// Whether this copy takes lock directories for `path`.
bool Wanted(const std::string& path) {
  if (GetEnv("KVMAIL_LOCK_DIRECTORIES") == "always") return true;
  return !lockdir::LocksHoldEverywhere(path);
}

}  // namespace

bool IsLockLeftoverName(std::string_view name) {
  const size_t lock = name.find(".LCK.");
  if (lock == std::string_view::npos || name.size() < lock + 5 + 4) return false;
  const std::string_view end = name.substr(name.size() - 4);
  return end == ".NOW" || end == ".OLD" || end == ".NEW";
}

int RemoveLockLeftover(const std::string& path) {
  // Mostly nothing but the OWNER is inside: two calls, and a listing only
  // when the directory will not go.
  int code = lockdir::RemoveEntry(path + "/OWNER", /*directory=*/false);
  if (code != kOk && code != kFileNotFound) return code;
  code = lockdir::RemoveEntry(path, /*directory=*/true);
  if (code == kOk || code == kFileNotFound) return kOk;
  std::vector<FileInfo> inside;
  const int listed = FindFiles(path, "*", inside);
  if (listed != kOk) return listed == kFileNotFound ? code : listed;
  for (const FileInfo& entry : inside) {
    if (entry.name.rfind(".fuse_hidden", 0) != 0) continue;
    const int removed = lockdir::RemoveEntry(path + "/" + entry.name, /*directory=*/false);
    if (removed != kOk && removed != kFileNotFound) return removed;
  }
  code = lockdir::RemoveEntry(path, /*directory=*/true);
  return code == kFileNotFound ? kOk : code;
}

int JudgeLock(const std::string& path, LockState& state) {
  Found found;
  const int code = LookAt(path, found);
  state = LockState::kNone;
  if (code == kFileNotFound) return kOk;
  if (code == kNotARegularFile) {
    state = LockState::kNotALock;
    return kOk;
  }
  if (code == kSharingViolation) {
    state = LockState::kHeld;
    return kOk;
  }
  return code != kOk ? code : Judge(path, found, state);
}

int BreakStaleLock(const std::string& path) { return BreakWhenStale(path); }

int LockDirectory::Take(const std::string& path) {
  Release();
  if (!Wanted(path)) return kOk;  // the byte-range lock is enough
  // Made whole under a private name, then given the lock's name in one step.
  const std::string tag = OwnTag();
  const std::string made = path + "." + tag + ".NEW";
  const std::string owner = OwnerText(NewToken(tag));
  if (const int code = lockdir::MakeLock(made)) return code;
  // The OWNER is what proves the lock: one that could not be written whole
  // (a full disk) proves nothing, and the lock is not taken.
  int code = lockdir::CreateOwner(made + "/OWNER", owner);
  for (int attempt = 1; code == kOk; ++attempt) {
    code = MoveEntry(made, path);
    if (code != kFileExists) break;
    if ((code = BreakWhenStale(path)) != kOk) break;
    if (attempt >= kTakeAttempts) code = kSharingViolation;
  }
  if (code != kOk) {
    RemoveLockLeftover(made);
    // Our private directory taken away while we stalled (a check took it
    // for a leftover): busy, as if the lock had been.
    return code == kFileNotFound ? kSharingViolation : code;
  }
  path_ = path;
  owner_ = owner;
  renewedNs_ = SteadyNs();
  std::lock_guard lock(heldMutex);
  Held().insert(path_);
  return kOk;
}

int LockDirectory::Confirm() {
  if (path_.empty()) return kOk;
  std::string owner;
  const int code = lockdir::ReadOwner(path_ + "/OWNER", owner, kOwnerLimit);
  if (code == kOk && owner != owner_) {
    // Broken while this holder stalled, and someone else's now.
    Forget();
    return kLockLost;
  }
  if (code == kFileNotFound || code == kPathNotFound) {
    Forget();
    return kLockLost;
  }
  if (code != kOk) return code;
  if (SteadyNs() - renewedNs_ > RenewAfterNs()) {
    // Written anew, the OWNER is dated by the share's clock again.
    if (const int renewed = lockdir::RewriteOwner(path_ + "/OWNER", owner_)) {
      if (renewed != kFileNotFound && renewed != kPathNotFound) return renewed;
      Forget();  // broken between the look and the renewal
      return kLockLost;
    }
    renewedNs_ = SteadyNs();
  }
  return kOk;
}

void LockDirectory::Forget() {
  std::lock_guard lock(heldMutex);
  Held().erase(path_);
  path_.clear();
  owner_.clear();
}

int LockDirectory::Release() {
  if (path_.empty()) return kOk;
  const std::string path = path_;
  const std::string owner = owner_;
  Forget();
  // Moved aside first: what is then read there cannot change under us.
  const std::string aside = path + "." + OwnTag() + ".OLD";
  if (const int code = MoveEntry(path, aside)) return code == kFileNotFound ? kLockLost : code;
  std::string found;
  const int code = lockdir::ReadOwner(aside + "/OWNER", found, kOwnerLimit);
  if (code != kOk || found != owner) {
    // Not proven ours (broken while we stalled and taken anew, or an OWNER
    // that cannot be read now): back to where it was, untouched, to be
    // judged as any other.  Should that fail, its holder finds it gone
    // before it writes.
    MoveEntry(aside, path);
    return code == kOk || code == kFileNotFound ? kLockLost : code;
  }
  return RemoveLockLeftover(aside);
}

}  // namespace platform
