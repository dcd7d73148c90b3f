// A lock that holds on every share, and that a holder can prove is still
// its own: a directory beside the file it guards.
//
// Why a directory.  Byte-range locks cross machines only where the share
// passes them on: the kernel's SMB and NFSv4 clients do, many clients in
// user space (smbnetfs, sshfs) hold them only within one mount, and an
// exclusive creation of a file is not atomic through every client either.
// Renaming a directory onto a name that holds a directory with something in
// it fails on every client tried, and of many copies renaming onto one free
// name exactly one keeps it.  So every copy that changes a shared file
// first places
//
//   <file>.LCK/          the lock
//   <file>.LCK/OWNER     "host pid time token": who holds it, and a token
//                        made for this one take and never used again
//
// The byte-range lock stays as well: copies that know nothing of the
// directory still see it, and they never look at the directory (its name
// matches none of their patterns).
//
// Taking.  The taker makes a directory of a private name beside the lock
// ("<file>.LCK.<host>-<pid>-<n>.NEW"), writes its OWNER inside it, and
// renames it to "<file>.LCK".  The lock is whole the moment it has its name:
// no other copy ever sees a lock without an OWNER that a live taker is still
// filling in, so nobody needs a rule for how long such a taker may stall.
// (A lock without an OWNER is one of a copy that made its locks another
// way, or what a removal cut short left; it is judged by the age of the
// directory, and broken after kOwnerlessAfterSeconds.)  A rename that finds
// the name taken fails: the lock is judged (below), and taking is tried
// again a few times before the caller hears "sharing violation".  The
// private directory goes on every way out.
//
// Holding.  Everything the holder does to the guarded file it does only
// after Confirm(): the OWNER under the lock's name is read and its token
// compared with the holder's own.  A holder whose lock was broken (it
// stalled longer than a lock lasts: a suspended laptop, a hung share) finds
// another token or none, and writes nothing; the caller hears kLockLost.
// Confirm() also renews the lock once it is kRenewAfterSeconds old, by
// writing the OWNER again, so that the share's clock dates it anew: a
// holder at work is never broken for age.  The one stall this cannot cover
// is one longer than a lock lasts between Confirm() and the write that
// follows it, a single call apart.
//
// Releasing.  The holder renames the lock to a private name ("... .OLD"),
// then reads the token there.  Its own: the OWNER and the directory go.
// Another's (the lock was broken and taken anew while the holder stalled
// just before its release): it is renamed back, untouched.  A copy never
// removes a lock it has not proven its own.
//
// Breaking.  A lock is stale when
//  - its OWNER names this host and a process that no longer runs: at once;
//  - it is older than kStaleAfterSeconds (kOwnerlessAfterSeconds without an
//    OWNER), measured from the OWNER's last change, or the directory's when
//    there is no OWNER;
//  - it is dated more than kStaleAfterSeconds ahead (the server's clock was
//    set back, a backup restored).
// Ages are measured by the share's own clock: a directory made beside the
// lock gives the share's "now" ("... .NOW"), so a machine whose clock is off
// never breaks a live lock.  The breaker renames the stale lock to a name
// of its own, so that of two breakers exactly one moves it, and then reads
// what it moved: when the token differs from the one it judged (or an
// OWNER stands where it judged none, or the directory is not the one it
// judged), the lock was released and taken anew in between, and goes back.
// Tokens decide; two locks without OWNER are told apart by their times.
// Whatever the breaker moved aside is removed: the OWNER, and the names a
// FUSE client gives a file removed while open (".fuse_hidden..."), and the
// directory.
//
// What may stay.  A copy killed between two of these steps leaves its
// private ".NEW", ".NOW" or ".OLD" directory; none of them is a lock, none
// holds anything, and `check --repair` removes them, as it breaks locks that
// are stale or dated ahead.
//
// On a disk of this machine (ext4, xfs, btrfs, tmpfs and the like) every
// copy goes through one kernel, whose byte-range locks hold, and on a
// GlusterFS volume mounted with its own client every copy's locks and
// exclusive creations reach the volume's servers; making and renaming
// directories would cost more than the delivery itself (and a replicated
// volume heals one name made and removed again and again worst): there
// Take() makes nothing and succeeds, unless the environment variable
// KVMAIL_LOCK_DIRECTORIES is "always" (for a copy on the file server's own
// disk while other machines reach it through such clients, and for tests).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Whether `name` is one a lock taker makes beside a lock for a moment: a
// lock being made ("NAME.LCK.<host>-<pid>-<n>.NEW"), a look at the share's
// clock (".NOW") or a lock moved aside to be removed (".OLD").  A taker
// killed in between leaves it behind; it holds nothing.
bool IsLockLeftoverName(std::string_view name);

// Removes such a leftover: its OWNER and what a FUSE client left of files
// removed while open, then the directory itself; anything else inside
// stays, and then the directory with it.  Returns 0 or the first failing
// code.
int RemoveLockLeftover(const std::string& path);

// What a look at the lock `path` finds, for a check of the store.
enum class LockState { kNone, kHeld, kStale, kDatedAhead, kNotALock };
// Looks at the lock `path` as a taker judges it.  Returns 0 and the state,
// or the code of a failure.
int JudgeLock(const std::string& path, LockState& state);

// Breaks the lock `path` when it is stale or dated ahead, as a taker would.
// Returns 0 when none stands now, kSharingViolation when it holds, or a code.
int BreakStaleLock(const std::string& path);

class LockDirectory {
 public:
  static constexpr int64_t kStaleAfterSeconds = 60;
  static constexpr int64_t kOwnerlessAfterSeconds = 5;
  static constexpr int64_t kRenewAfterSeconds = 15;

  LockDirectory() = default;
  LockDirectory(const LockDirectory&) = delete;
  LockDirectory& operator=(const LockDirectory&) = delete;
  ~LockDirectory() { Release(); }

  // The lock directory that guards `file`.
  static std::string For(const std::string& file) { return file + ".LCK"; }

  // Takes the lock `path` without waiting.  Returns 0 when taken (or not
  // needed where `path` lies); 32 when another holder has it; or the code
  // of the failure, with nothing made.
  int Take(const std::string& path);

  // Proves the lock is still this holder's, right before a write under it,
  // and renews it when it is getting old.  Returns 0 (also when no lock was
  // needed); kLockLost when another copy broke it (the lock is then
  // forgotten, never removed); or the code of a failure to read it.
  int Confirm();

  // Removes the lock once proven its own; 0 when not held.  Returns 0,
  // kLockLost when it was no longer this holder's (it stays), or the first
  // failing code (the directory may then stay, and is broken as stale
  // later).
  int Release();

  // Whether a lock directory of ours stands now, as far as we know.
  bool IsHeld() const { return !path_.empty(); }

 private:
  void Forget();

  std::string path_;
  std::string owner_;      // the OWNER text we wrote, token and all
  int64_t renewedNs_ = 0;  // by this machine's steady clock
};

}  // namespace platform
