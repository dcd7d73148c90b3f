// What only the Windows form of the platform layer does.
#include <gtest/gtest.h>

#include "platform/Win32_win.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/FaultInjection.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/ProfileFile.h"
#include "platform/SharedFile.h"
#include "platform/ErrorCode_win.h"
#include "platform/Wide_win.h"

namespace {

using platform::IoOp;

TEST(WindowsErrors, BecomeTheProgramsCodes) {
  struct Case {
    unsigned long err;
    IoOp op;
    int code;
  };
  for (const Case& c : {Case{ERROR_FILE_NOT_FOUND, IoOp::kOpen, platform::kFileNotFound},
                        Case{ERROR_PATH_NOT_FOUND, IoOp::kOpen, platform::kPathNotFound},
                        Case{ERROR_BAD_NETPATH, IoOp::kOpen, platform::kPathNotFound},
                        Case{ERROR_ACCESS_DENIED, IoOp::kOpen, platform::kAccessDenied},
                        Case{ERROR_SHARING_VIOLATION, IoOp::kOpen, platform::kSharingViolation},
                        // A range another process holds: a write there fails with 33.
                        Case{ERROR_LOCK_VIOLATION, IoOp::kWrite, platform::kSharingViolation},
                        Case{ERROR_LOCK_VIOLATION, IoOp::kLock, platform::kSharingViolation},
                        Case{ERROR_FILE_EXISTS, IoOp::kOpen, platform::kFileExists},
                        Case{ERROR_DISK_FULL, IoOp::kWrite, platform::kWriteError},
                        Case{ERROR_DISK_FULL, IoOp::kOpen, platform::kDiskFullOnCreate},
                        Case{ERROR_HANDLE_DISK_FULL, IoOp::kWrite, platform::kWriteError},
                        Case{ERROR_WRITE_PROTECT, IoOp::kWrite, platform::kWriteProtected},
                        Case{ERROR_NETNAME_DELETED, IoOp::kRead, platform::kSystemErrorBase + ERROR_NETNAME_DELETED}})
    EXPECT_EQ(platform::CodeFromWin32(c.err, c.op), c.code) << c.err;
  EXPECT_NE(platform::SystemErrorText(platform::kSystemErrorBase + ERROR_NETNAME_DELETED).find("(system error 64)"),
            std::string::npos);
}

// Local time follows the system's time zone (the C runtime's localtime
// under mingw-w64 does not).  Under wine the zone is the host's, which the
// test sets through TZ.
TEST(WindowsClock, LocalTimeFollowsTheTimeZone) {
  const char* zone = std::getenv("TZ");
  if (zone == nullptr || std::string(zone) != "Europe/Berlin") GTEST_SKIP() << "needs TZ=Europe/Berlin";
  const platform::LocalTime winter = platform::LocalTimeOf(0);  // 1970-01-01 00:00 UTC
  EXPECT_EQ(winter.year, 1970);
  EXPECT_EQ(winter.hour, 1);
  const platform::LocalTime summer = platform::LocalTimeOf(1782900000LL * 1000000000);  // 2026-07-01 10:00 UTC
  EXPECT_EQ(summer.month, 7);
  EXPECT_EQ(summer.hour, 12);
}

TEST(WindowsEnvironment, NamesAndTextCrossTheBoundaryWhole) {
  // A name in any case; a value outside Windows-1252 comes back whole.
  ASSERT_TRUE(SetEnvironmentVariableW(L"KVMAIL_TEST_NAME", L"Jos\u00e9 \u0141\u00f3d\u017a"));
  EXPECT_EQ(platform::GetEnv("kvmail_test_name"), "Jos\u00e9 \u0141\u00f3d\u017a");
  EXPECT_EQ(platform::GetEnv("KVMAIL_NOT_SET"), "");
  EXPECT_EQ(platform::Narrow(platform::Wide("Z:\\srv\\mail\\\u00c4RGER")), "Z:\\srv\\mail\\\u00c4RGER");
  const std::string dir = platform::ProgramDir();
  EXPECT_FALSE(dir.empty());
  EXPECT_NE(dir.back(), '\\');
  EXPECT_FALSE(platform::LoginName().empty());
  EXPECT_FALSE(platform::CurrentDirectory().empty());
  const std::string format = platform::ShortDateFormat();
  EXPECT_NE(format.find('d'), std::string::npos) << format;
  EXPECT_NE(format.find('y'), std::string::npos) << format;
}

TEST(WindowsPaths, DrivesAndSharesAreRoots) {
  struct Case {
    const char* path;
    size_t root;
    const char* clean;      // CleanPath of it, when absolute
    const char* directory;  // DirectoryPart
  };
  for (const Case& c : {Case{"Z:\\srv\\mail", 3, "Z:\\srv\\mail", "Z:\\srv"},
                        Case{"Z:/srv//mail/./x/..", 3, "Z:\\srv\\mail", "Z:/srv//mail/./x"},
                        Case{"Z:\\a", 3, "Z:\\a", "Z:\\"},
                        Case{"Z:\\..", 3, "Z:\\", "Z:\\"},
                        Case{"\\\\server\\mail\\BOB.LST", 14, "\\\\server\\mail\\BOB.LST", "\\\\server\\mail\\"},
                        Case{"\\\\server\\mail\\..\\x", 14, "\\\\server\\mail\\x", "\\\\server\\mail\\.."},
                        Case{"\\\\server\\mail", 13, "\\\\server\\mail\\", "\\\\server\\mail"},
                        Case{"\\srv\\mail", 1, "\\srv\\mail", "\\srv"},
                        Case{"mail\\BOB.LST", 0, nullptr, "mail"},
                        Case{"Z:mail", 0, nullptr, ""}}) {
    EXPECT_EQ(platform::RootLength(c.path), c.root) << c.path;
    if (c.clean != nullptr) {
      EXPECT_EQ(platform::CleanPath(c.path), c.clean) << c.path;
    }
    EXPECT_EQ(platform::DirectoryPart(c.path), c.directory) << c.path;
  }
  EXPECT_EQ(platform::JoinPath("Z:\\", "BOB.LST"), "Z:\\BOB.LST");
  EXPECT_EQ(platform::JoinPath("\\\\server\\mail", "BOB.LST"), "\\\\server\\mail\\BOB.LST");
  EXPECT_EQ(platform::AbsolutePath("Z:\\mail"), "Z:\\mail");
  EXPECT_EQ(platform::AbsolutePath("mail"), platform::JoinPath(platform::CurrentDirectory(), "mail"));
  EXPECT_EQ(platform::FileNamePart("\\\\server\\mail\\BOB.LST"), "BOB.LST");
}

// A folder of the test's own under the system's temporary folder.
class WindowsFiles : public ::testing::Test {
 protected:
  WindowsFiles() {
    dir = std::filesystem::temp_directory_path() /
          ("kvmail-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()));
    std::filesystem::create_directories(dir);
    platform::faults::Clear();
  }
  ~WindowsFiles() override {
    platform::faults::Clear();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::string File(const char* name) const { return (dir / name).string(); }
  std::filesystem::path dir;
};

TEST_F(WindowsFiles, SharedFilesExcludeAsTheModesSay) {
  const std::string mailbox = File("BOB.LST");
  platform::SharedFile first, second;
  EXPECT_EQ(first.Open(mailbox, platform::ShareMode::kRead), platform::kFileNotFound);
  EXPECT_EQ(first.Open(File("none\\BOB.LST"), platform::ShareMode::kCreate), platform::kPathNotFound);
  ASSERT_EQ(first.Open(mailbox, platform::ShareMode::kCreate), platform::kOk);
  EXPECT_EQ(second.Open(mailbox, platform::ShareMode::kUpdate), platform::kSharingViolation);
  EXPECT_EQ(second.Open(mailbox, platform::ShareMode::kRead), platform::kSharingViolation);
  ASSERT_EQ(first.WriteAt(0, "0123456789", 10), platform::kOk);
  ASSERT_EQ(first.Close(), platform::kOk);

  // Readers share; a reader keeps an updater out.
  ASSERT_EQ(first.Open(mailbox, platform::ShareMode::kRead), platform::kOk);
  ASSERT_EQ(second.Open(mailbox, platform::ShareMode::kRead), platform::kOk);
  platform::SharedFile third;
  EXPECT_EQ(third.Open(mailbox, platform::ShareMode::kUpdate), platform::kSharingViolation);
  char bytes[4] = {};
  EXPECT_EQ(second.ReadAt(6, bytes, 4), platform::kOk);
  EXPECT_EQ(std::string(bytes, 4), "6789");
  EXPECT_EQ(second.ReadAt(8, bytes, 4), platform::kReadError);  // past the end
  first.Close();
  second.Close();

  // Create never empties what is there; the size is the file's.
  ASSERT_EQ(first.Open(mailbox, platform::ShareMode::kCreate), platform::kOk);
  int64_t size = 0;
  EXPECT_EQ(first.Size(size), platform::kOk);
  EXPECT_EQ(size, 10);
  EXPECT_EQ(first.Truncate(4), platform::kOk);
  EXPECT_EQ(first.Size(size), platform::kOk);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(first.Flush(), platform::kOk);
}

TEST_F(WindowsFiles, ARangeAnotherProcessHoldsIsASharingViolation) {
  // Real Windows fails a read or write of a locked range with 33; wine
  // does not, so the seam gives it.
  platform::SharedFile file;
  ASSERT_EQ(file.Open(File("BOB.LST"), platform::ShareMode::kCreate), platform::kOk);
  ASSERT_TRUE(platform::faults::ArmFromText("write:1:ERROR_LOCK_VIOLATION,read:1:ERROR_LOCK_VIOLATION"));
  EXPECT_EQ(file.WriteAt(0, "x", 1), platform::kSharingViolation);
  char byte = 0;
  EXPECT_EQ(file.ReadAt(0, &byte, 1), platform::kSharingViolation);
  platform::faults::Clear();
  ASSERT_TRUE(platform::faults::ArmFromText("write:1:ENOSPC"));
  EXPECT_EQ(file.WriteAt(0, "x", 1), platform::kWriteError);
}

TEST_F(WindowsFiles, AFolderIsNoMailbox) {
  std::filesystem::create_directories(dir / "ALICE.LST");
  platform::SharedFile file;
  EXPECT_EQ(file.Open(File("ALICE.LST"), platform::ShareMode::kUpdate), platform::kNotARegularFile);
  EXPECT_FALSE(file.IsOpen());
}

// A profile file read while another process rewrites it under its lock:
// real Windows fails the read of the locked range (33, which wine never
// gives); the reader starts again once the lock is gone, and sees the file
// whole.
TEST_F(WindowsFiles, AProfileReadMeetingAWritersLockWaitsForIt) {
  const std::string path = File("MASTER.INI");
  ASSERT_EQ(platform::WriteProfileString(path, "USERS", "BOB", "1"), platform::kOk);
  ASSERT_TRUE(platform::faults::ArmFromText("read:1:ERROR_LOCK_VIOLATION,read:2:ERROR_LOCK_VIOLATION"));
  EXPECT_EQ(platform::ReadProfileString(path, "USERS", "BOB", "none"), "1");
  platform::faults::Clear();
  // A writer's own read meets it too.
  ASSERT_TRUE(platform::faults::ArmFromText("read:1:ERROR_LOCK_VIOLATION"));
  EXPECT_EQ(platform::WriteProfileString(path, "USERS", "ALICE", "2"), platform::kOk);
  EXPECT_EQ(platform::ReadProfileString(path, "USERS", "BOB", "none"), "1");
  EXPECT_EQ(platform::ReadProfileString(path, "USERS", "ALICE", "none"), "2");
  platform::faults::Clear();
  // A lock that stays is told, not waited on for ever.
  ASSERT_TRUE(platform::faults::ArmFromText("read:1+:ERROR_LOCK_VIOLATION"));
  int code = 0;
  EXPECT_EQ(platform::ReadProfileString(path, "USERS", "BOB", "none", &code), "none");
  EXPECT_EQ(code, platform::kSharingViolation);
}

// Windows refuses to rename over a file another process holds open
// (ERROR_SHARING_VIOLATION, which wine does not give).  The profile writer
// never renames; a whole-file replacement that is refused writes in place.
TEST_F(WindowsFiles, ARefusedRenameLosesNoChange) {
  const std::string path = File("MAILBOX.INI");
  ASSERT_TRUE(platform::faults::ArmFromText("rename:1+:ERROR_SHARING_VIOLATION"));
  ASSERT_EQ(platform::WriteProfileString(path, "USERS", "BOB", "a rather longer value"), platform::kOk);
  ASSERT_EQ(platform::WriteProfileString(path, "USERS", "BOB", "1"), platform::kOk);
  EXPECT_EQ(platform::ReadProfileString(path, "USERS", "BOB", "none"), "1");
  EXPECT_EQ(platform::faults::CallCount("rename"), 0);

  const std::string settings = File("Dashdeck.ini");
  ASSERT_EQ(platform::ReplaceWholeFile(settings, "[Mail]\r\nMailDir=Z:\\srv\\mail\r\n"), platform::kOk);
  ASSERT_EQ(platform::ReplaceWholeFile(settings, "[Mail]\r\n"), platform::kOk);
  EXPECT_EQ(platform::faults::CallCount("rename"), 1);
  std::string bytes;
  ASSERT_EQ(platform::ReadWholeFile(settings, bytes), platform::kOk);
  EXPECT_EQ(bytes, "[Mail]\r\n");  // cut to its length
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
  platform::faults::Clear();
  // Any other failure of the rename is told, and the file stays as it was.
  ASSERT_TRUE(platform::faults::ArmFromText("rename:1:EIO"));
  EXPECT_NE(platform::ReplaceWholeFile(settings, "changed"), platform::kOk);
  ASSERT_EQ(platform::ReadWholeFile(settings, bytes), platform::kOk);
  EXPECT_EQ(bytes, "[Mail]\r\n");
}

}  // namespace
