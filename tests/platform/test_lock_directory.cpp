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
  // made `age` seconds ago.
  void Plant(const char* owner, int age) {
    std::filesystem::create_directory(lock);
    if (owner != nullptr) WriteFile(lock + "/OWNER", owner);
    ASSERT_EQ(platform::SetModifiedTime(lock, platform::NowNs() - age * 1000000000LL), 0);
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
        FoundLock{"ownerGarbled", "\x01\x02 -5", 30, false}),
    [](const auto& info) { return info.param.name; });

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
// left behind; a lock that was taken is released whole.
TEST_F(LockDirectoryTest, AFailureAnywhereLeavesNothingBehind) {
  for (const char* call : {"mkdir", "chmod", "create", "write", "close", "unlink", "rmdir", "stat"}) {
    for (int nth = 1; nth <= 2; ++nth) {
      platform::faults::Clear();
      platform::faults::Arm(call, nth, EIO);
      LockDirectory taker;
      const int code = taker.Take(lock);
      EXPECT_EQ(taker.IsHeld(), code == 0) << call << nth;
      const int released = taker.Release();
      EXPECT_FALSE(taker.IsHeld());
      platform::faults::Clear();
      // Only a release that failed leaves its lock, to be broken later as
      // any lock of a holder gone; no name of the taker's stays otherwise.
      const std::string removal(call);
      if (released != 0 && (removal == "unlink" || removal == "rmdir")) {
        EXPECT_EQ(Entries(), std::vector<std::string>{"BOB.LST.LCK"}) << call << nth;
        std::filesystem::remove_all(lock);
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
