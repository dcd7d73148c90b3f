#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/ErrorCode.h"
#include "platform/FaultInjection.h"
#include "platform/Files.h"
#include "platform/LockDirectory.h"
#include "platform/MountTable.h"
#include "support/Host.h"
#include "support/SetEnv.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace {

using platform::LockDirectory;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

std::string ThisHost() { return testing_support::ThisHostForLocks(); }
std::string ThisProcess() { return std::to_string(testing_support::ThisProcessForLocks()); }

// Processes of this machine to name in an OWNER: one that runs for the
// whole test, started first, and one that has certainly ended (its handle
// closed, so that nothing keeps it known to the system).  The ended one's
// id is not reused meanwhile by the running one.
struct Processes {
  std::string running;
  std::string ended;
};
const Processes& Others() {
  static const Processes processes = [] {
    static auto running = std::make_unique<testing_support::Subprocess>(KVMAIL_WAITING_HELPER,
                                                                         std::vector<std::string>{"300"});
    long ended = -1;
    {
      testing_support::Subprocess quick(KVMAIL_WAITING_HELPER, std::vector<std::string>{"0"});
      quick.Wait();
      ended = quick.Id();
    }
    return Processes{std::to_string(running->Id()), std::to_string(ended)};
  }();
  return processes;
}

class LockDirectoryTest : public ::testing::Test {
 protected:
  LockDirectoryTest() {
    testing_support::SetEnv("KVMAIL_LOCK_DIRECTORIES", "always");  // on this local disk too
    platform::faults::Clear();
  }
  ~LockDirectoryTest() override { platform::faults::Clear(); }

  std::vector<std::string> Entries() const { return dir.Names(); }

  // A lock another holder left: `owner` in its OWNER (none when null),
  // made or last renewed `age` seconds ago (ahead when negative).
  void Plant(const char* owner, int age) {
    std::filesystem::create_directory(lock);
    if (owner != nullptr) WriteFile(lock + "/OWNER", owner);
    Date(age);
  }

  // Dates the lock as one made or renewed `age` seconds ago.
  void Date(int age) {
    const int64_t when = platform::NowNs() - age * 1000000000LL;
    if (std::filesystem::exists(lock + "/OWNER")) {
      ASSERT_EQ(platform::SetModifiedTime(lock + "/OWNER", when), 0);
    }
    ASSERT_EQ(platform::SetModifiedTime(lock, when), 0);
  }

  TempDir dir;
  std::string lock = LockDirectory::For(dir.File("BOB.LST"));
};

TEST_F(LockDirectoryTest, OneHolderAtATimeAndNothingLeftAfter) {
  EXPECT_EQ(lock, dir.File("BOB.LST.LCK"));
  LockDirectory a, b;
  ASSERT_EQ(a.Take(lock), 0);
  EXPECT_TRUE(a.IsHeld());
  const std::string owner = ReadFile(lock + "/OWNER");
  EXPECT_EQ(owner.rfind(ThisHost() + " " + ThisProcess() + " ", 0), 0u) << owner;
  EXPECT_EQ(b.Take(lock), platform::kSharingViolation);
  EXPECT_FALSE(b.IsHeld());
  EXPECT_EQ(a.Release(), 0);
  EXPECT_TRUE(Entries().empty());
  ASSERT_EQ(b.Take(lock), 0);
  {
    LockDirectory scoped;
    EXPECT_EQ(scoped.Take(dir.File("MSGNAMES.LCK")), 0);
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"BOB.LST.LCK"});  // the scoped one went with it
}

struct FoundLock {
  const char* name;
  std::string owner;  // "-" for none
  int age;            // seconds, by the share's clock
  bool broken;
};

class FoundLocks : public LockDirectoryTest, public ::testing::WithParamInterface<FoundLock> {};

// A lock found in place is broken only when its holder has certainly ended.
TEST_P(FoundLocks, BrokenOnlyWhenItsHolderEnded) {
  const FoundLock& found = GetParam();
  Plant(found.owner == "-" ? nullptr : found.owner.c_str(), found.age);
  LockDirectory taker;
  EXPECT_EQ(taker.Take(lock), found.broken ? 0 : platform::kSharingViolation);
  if (found.broken) {
    // The new holder's own, and nothing of the old one's or of the clock's.
    EXPECT_EQ(ReadFile(lock + "/OWNER").rfind(ThisHost() + " " + ThisProcess(), 0), 0u);
    taker.Release();
    EXPECT_TRUE(Entries().empty());
  } else {
    EXPECT_EQ(ReadFile(lock + "/OWNER"), found.owner == "-" ? "" : found.owner);
    EXPECT_EQ(Entries(), std::vector<std::string>{"BOB.LST.LCK"});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Holders, FoundLocks,
    ::testing::Values(
        FoundLock{"otherHostFresh", "elsewhere 123 2026-12-11T10:00:00\n", 10, false},
        FoundLock{"otherHostOld", "elsewhere 123 2026-12-11T10:00:00\n", 120, true},
        FoundLock{"endedHereFresh", ThisHost() + " " + Others().ended + " x\n", 0, true},
        FoundLock{"runningHereFresh", ThisHost() + " " + Others().running + " x\n", 10, false},
        FoundLock{"runningHereOld", ThisHost() + " " + Others().running + " x\n", 120, true},
        // This very process, which holds no such lock: its release failed.
        FoundLock{"leftByThisProcess", ThisHost() + " " + ThisProcess() + " x\n", 0, true},
        FoundLock{"ownerlessJustMade", "-", 1, false},
        FoundLock{"ownerlessOld", "-", 10, true},
        // A taker that ended between creating its OWNER and writing it.
        FoundLock{"ownerEmptyJustMade", "", 1, false},
        FoundLock{"ownerEmptyOld", "", 10, true},
        FoundLock{"ownerGarbled", "\x01\x02 -5", 30, false},
        // A server clock set back, or a restored backup: a lock dated far
        // ahead would otherwise hold until that day.
        FoundLock{"otherHostSlightlyAhead", "elsewhere 123 x\n", -30, false},
        FoundLock{"otherHostFarAhead", "elsewhere 123 x\n", -120, true},
        FoundLock{"ownerlessFarAhead", "-", -3600, true}),
    [](const auto& info) { return info.param.name; });

// A holder that stalled past the lease had its lock broken and taken by
// another: it learns so before it writes, and its release leaves the other
// holder's lock where it is.
TEST_F(LockDirectoryTest, AHolderWhoseLockWasBrokenNeverActsOnIt) {
  for (const bool confirmsFirst : {true, false}) {
    LockDirectory stalled, next;
    ASSERT_EQ(stalled.Take(lock), 0);
    EXPECT_EQ(stalled.Confirm(), 0);
    Date(120);  // as if it had stalled two minutes
    ASSERT_EQ(next.Take(lock), 0);
    const std::string nextOwner = ReadFile(lock + "/OWNER");
    if (confirmsFirst) {
      EXPECT_EQ(stalled.Confirm(), platform::kLockLost);
      EXPECT_FALSE(stalled.IsHeld());
      EXPECT_EQ(stalled.Release(), 0);
    } else {
      EXPECT_EQ(stalled.Release(), platform::kLockLost);
    }
    EXPECT_EQ(ReadFile(lock + "/OWNER"), nextOwner) << confirmsFirst;
    EXPECT_EQ(Entries(), std::vector<std::string>{"BOB.LST.LCK"});
    EXPECT_EQ(next.Confirm(), 0);
    EXPECT_EQ(next.Release(), 0);
    EXPECT_TRUE(Entries().empty());
  }
  // Gone altogether (broken, and the breaker done with it) is lost as well.
  LockDirectory stalled;
  ASSERT_EQ(stalled.Take(lock), 0);
  std::filesystem::remove_all(lock);
  EXPECT_EQ(stalled.Confirm(), platform::kLockLost);
  EXPECT_TRUE(Entries().empty());
}

// A holder at work renews its lease, so that age alone never breaks it: its
// OWNER is dated anew once a quarter of the lease has passed.
TEST_F(LockDirectoryTest, AHolderAtWorkIsNeverBrokenForAge) {
  testing_support::SetEnv("KVMAIL_LOCK_STALE_SECONDS", "4");
  LockDirectory holder, other;
  ASSERT_EQ(holder.Take(lock), 0);
  const std::string owner = ReadFile(lock + "/OWNER");
  Date(3);  // nearly stale by the share's clock
  platform::SleepMs(1100);
  EXPECT_EQ(holder.Confirm(), 0);
  EXPECT_EQ(ReadFile(lock + "/OWNER"), owner);
  EXPECT_EQ(other.Take(lock), platform::kSharingViolation);
  EXPECT_EQ(holder.Confirm(), 0);
  testing_support::UnsetEnv("KVMAIL_LOCK_STALE_SECONDS");
}

// What a check of the store sees, and what it may break.
TEST_F(LockDirectoryTest, JudgedAndBrokenAsATakerWould) {
  platform::LockState state{};
  ASSERT_EQ(platform::JudgeLock(lock, state), 0);
  EXPECT_EQ(state, platform::LockState::kNone);
  EXPECT_EQ(platform::BreakStaleLock(lock), 0);
  LockDirectory holder;
  ASSERT_EQ(holder.Take(lock), 0);
  ASSERT_EQ(platform::JudgeLock(lock, state), 0);
  EXPECT_EQ(state, platform::LockState::kHeld);
  EXPECT_EQ(platform::BreakStaleLock(lock), platform::kSharingViolation);
  Date(-7200);
  ASSERT_EQ(platform::JudgeLock(lock, state), 0);
  EXPECT_EQ(state, platform::LockState::kDatedAhead);
  Date(7200);
  ASSERT_EQ(platform::JudgeLock(lock, state), 0);
  EXPECT_EQ(state, platform::LockState::kStale);
  EXPECT_EQ(platform::BreakStaleLock(lock), 0);
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(holder.Confirm(), platform::kLockLost);
  WriteFile(lock, "not a lock");
  ASSERT_EQ(platform::JudgeLock(lock, state), 0);
  EXPECT_EQ(state, platform::LockState::kNotALock);
}

// On a disk of this machine the byte-range lock is enough, and a lock
// directory would cost more than a delivery: none is made unless asked.
TEST_F(LockDirectoryTest, OnALocalDiskNoneIsMadeUnlessAsked) {
  testing_support::UnsetEnv("KVMAIL_LOCK_DIRECTORIES");
  LockDirectory a, b;
  EXPECT_EQ(a.Take(lock), 0);
  EXPECT_FALSE(a.IsHeld());
  EXPECT_EQ(b.Take(lock), 0);
  EXPECT_TRUE(Entries().empty());
  testing_support::SetEnv("KVMAIL_LOCK_DIRECTORIES", "always");
  EXPECT_EQ(a.Take(lock), 0);
  EXPECT_TRUE(a.IsHeld());
  EXPECT_EQ(b.Take(lock), platform::kSharingViolation);
}

TEST_F(LockDirectoryTest, SomethingElseInItsPlaceIsNeverRemoved) {
  WriteFile(lock, "not a lock");
  LockDirectory taker;
  EXPECT_EQ(taker.Take(lock), platform::kNotARegularFile);
  EXPECT_EQ(ReadFile(lock), "not a lock");
  EXPECT_EQ(taker.Take(dir.File("nowhere/BOB.LST.LCK")), platform::kPathNotFound);
}

// Whatever call fails on the way in, the caller learns it and nothing is
// left behind; a lock that was taken is released whole, or, when its
// release fails, stays as a lock or a leftover that a check removes.
// Which client holds a folder, from the table of mounts: FUSE is one kind
// to statfs whatever client is behind it.
TEST(MountTable, TheMountHoldingAFolderNamesItsKind) {
  const std::string table =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "40 22 0:40 / /srv/mail rw,relatime shared:20 - fuse.sshfs host:/mail rw,user_id=0\n"
      "41 22 0:41 / /srv/mail2 rw - fuse.glusterfs 127.0.0.1:mail rw\n"
      "42 40 0:42 / /srv/mail/sub rw - tmpfs tmpfs rw\n"
      "43 22 0:43 / /srv/with\\040blank rw master:3 - fuse.glusterfs server:mail rw\n"
      "44 22 0:44 / /srv/mail2 rw - nfs4 server:/mail rw\n"
      "broken line\n";
  struct Case {
    const char* folder;
    const char* kind;
  };
  for (const Case& c : {Case{"/home/bob", "ext4"}, Case{"/srv/mail", "fuse.sshfs"}, Case{"/srv/mail/sub/x", "tmpfs"},
                        Case{"/srv/mailbox", "ext4"},         // only a whole name is a leading part
                        Case{"/srv/mail2/x", "nfs4"},         // the later mount hides the earlier
                        Case{"/srv/with blank", "fuse.glusterfs"}})
    EXPECT_EQ(platform::MountKindOf(table, c.folder), c.kind) << c.folder;
  EXPECT_EQ(platform::MountKindOf("", "/srv"), "");
}

TEST_F(LockDirectoryTest, AFailureAnywhereLeavesNothingBehind) {
  for (const char* call :
       {"mkdir", "chmod", "create", "write", "close", "rename", "open", "read", "unlink", "rmdir", "stat"}) {
    for (int nth = 1; nth <= 2; ++nth) {
      platform::faults::Clear();
      platform::faults::Arm(call, nth, EIO);
      LockDirectory taker;
      const int code = taker.Take(lock);
      EXPECT_EQ(taker.IsHeld(), code == 0) << call << nth;
      const int released = taker.Release();
      EXPECT_FALSE(taker.IsHeld());
      platform::faults::Clear();
      if (released != 0) {
        for (const std::string& name : Entries()) {
          EXPECT_TRUE(name == "BOB.LST.LCK" || platform::IsLockLeftoverName(name)) << call << nth << name;
          std::filesystem::remove_all(dir.File(name));
        }
      }
      EXPECT_TRUE(Entries().empty()) << call << nth;
    }
  }
  platform::faults::Arm("mkdir", 1, EACCES);
  LockDirectory taker;
  EXPECT_EQ(taker.Take(lock), platform::kAccessDenied);
  platform::faults::Arm("create", 1, ENOSPC);
  EXPECT_NE(taker.Take(lock), 0);  // no OWNER can be made: no lock
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
