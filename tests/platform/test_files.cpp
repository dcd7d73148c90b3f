#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <cerrno>
#include <filesystem>

#include "platform/ErrorCode.h"
#include "platform/FaultInjection.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() { platform::faults::Clear(); }
  ~FilesTest() override { platform::faults::Clear(); }
#ifndef _WIN32
  // A plain file holding `text`, one of 1,001 bytes ("large"), a FIFO, a
  // link to a device ("zero") and a link to the plain file.
  void PlantOddFiles(const std::string& text) {
    WriteFile(dir.File("plain"), text);
    WriteFile(dir.File("large"), std::string(1001, 'x'));
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", dir.File("zero").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("plain").c_str(), dir.File("link").c_str()), 0);
  }
#endif
  TempDir dir;
};

struct PatternCase {
  const char* name;
  const char* file;
  const char* pattern;
  bool matches;
};

class DosPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(DosPattern, Matches) {
  EXPECT_EQ(platform::MatchesDosPattern(GetParam().file, GetParam().pattern), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DosPattern,
    ::testing::Values(PatternCase{"extension", "BOB.LST", "*.LST", true},
                      PatternCase{"lowerCase", "bob.lst", "*.LST", true},
                      PatternCase{"mixedCase", "Bob.Lst", "*.lst", true},
                      PatternCase{"otherExtension", "BOB.MSG", "*.LST", false},
                      PatternCase{"longerExtension", "BOB.LST.tmp", "*.LST", false},
                      PatternCase{"dotsInside", "A.B.LST", "*.LST", true},
                      PatternCase{"question", "BOB.LST", "B?B.LST", true},
                      PatternCase{"questionNeedsOne", "BB.LST", "B?B.LST", false},
                      PatternCase{"starDotStarNoDot", "README", "*.*", true},
                      PatternCase{"starMiddle", "99223FC2.MSG", "9*2.MSG", true},
                      PatternCase{"backtracking", "aXbXc", "a*b*c", true}),
    [](const auto& info) { return info.param.name; });

TEST_F(FilesTest, ASmallFileIsReadOnlyWhenItIsAPlainFileWithinItsLimit) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and symbolic links to devices are POSIX things";
#else
  // What someone who can write to the share may put where a registry, an
  // .INF file or a lexicon should be; none of it may block or fill memory.
  PlantOddFiles("[USERS]\r\nBOB=\r\n");
  struct Case {
    const char* name;
    int code;
    size_t size;
  };
  for (const Case& c : {Case{"plain", 0, 15}, Case{"large", platform::kFileTooLarge, 0},
                        Case{"fifo", platform::kNotARegularFile, 0}, Case{"zero", platform::kNotARegularFile, 0},
                        Case{"link", platform::kNotARegularFile, 0}, Case{".", platform::kNotARegularFile, 0},
                        Case{"missing", platform::kFileNotFound, 0}}) {
    std::string bytes = "old";
    EXPECT_EQ(platform::ReadSmallFile(dir.File(c.name), bytes, 1000), c.code) << c.name;
    EXPECT_EQ(bytes.size(), c.size) << c.name;
  }
  std::string bytes;
  EXPECT_EQ(platform::ReadSmallFile(dir.File("large"), bytes, 1001), 0);  // the limit itself is allowed
  EXPECT_EQ(bytes.size(), 1001u);
#endif
}

// A file a user names (to send, to view, to import) may be anything: a
// link to a file is read, a pipe or a device is refused without waiting,
// and a large file gives its start and says that it goes on.
TEST_F(FilesTest, AUserFileIsReadOnlyWhenItIsAPlainFileAndOnlyItsStart) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and symbolic links to devices are POSIX things";
#else
  PlantOddFiles("text\r\n");
  struct Case {
    const char* name;
    int code;
    size_t size;
    bool whole;
  };
  for (const Case& c : {Case{"plain", 0, 6, true}, Case{"link", 0, 6, true}, Case{"large", 0, 1000, false},
                        Case{"fifo", platform::kNotARegularFile, 0, false},
                        Case{"zero", platform::kNotARegularFile, 0, false}, Case{".", platform::kNotARegularFile, 0, false},
                        Case{"missing", platform::kFileNotFound, 0, false}}) {
    std::string bytes = "old";
    bool whole = true;
    EXPECT_EQ(platform::ReadUserFile(dir.File(c.name), bytes, 1000, whole), c.code) << c.name;
    EXPECT_EQ(bytes.size(), c.size) << c.name;
    EXPECT_EQ(whole, c.whole) << c.name;
  }
  std::string bytes;
  bool whole = false;
  EXPECT_EQ(platform::ReadUserFile(dir.File("large"), bytes, 1001, whole), 0);  // the limit itself is whole
  EXPECT_TRUE(whole);
  // A copy takes no pipe either: it would wait for a writer for ever.
  EXPECT_EQ(platform::CopyFileExact(dir.File("fifo"), dir.File("copy")), platform::kNotARegularFile);
  platform::PlainFile file;
  EXPECT_EQ(file.OpenForReading(dir.File("fifo")), platform::kNotARegularFile);
#endif
}

TEST(ErrorCode, SystemErrorsBecomeTheProgramsCodes) {
#ifdef _WIN32
  GTEST_SKIP() << "errno values are the POSIX build's; Windows' own errors are tested in test_windows";
#else
  using platform::IoOp;
  EXPECT_EQ(platform::CodeFromErrno(ENOENT, IoOp::kOpen), 2);
  EXPECT_EQ(platform::CodeFromErrno(ENOTDIR, IoOp::kOpen), 3);
  EXPECT_EQ(platform::CodeFromErrno(EMFILE, IoOp::kOpen), 4);
  EXPECT_EQ(platform::CodeFromErrno(EACCES, IoOp::kOpen), 5);
  EXPECT_EQ(platform::CodeFromErrno(EPERM, IoOp::kWrite), 5);
  // A lock refused is another copy holding it, whichever errno says so.
  EXPECT_EQ(platform::CodeFromErrno(EACCES, IoOp::kLock), 32);
  EXPECT_EQ(platform::CodeFromErrno(EAGAIN, IoOp::kLock), 32);
  EXPECT_EQ(platform::CodeFromErrno(ENOLCK, IoOp::kLock), platform::kSystemErrorBase + ENOLCK);
  EXPECT_EQ(platform::CodeFromErrno(ENOMEM, IoOp::kOther), 8);
  EXPECT_EQ(platform::CodeFromErrno(EROFS, IoOp::kOpen), 19);
  EXPECT_EQ(platform::CodeFromErrno(EAGAIN, IoOp::kOpen), 32);
  EXPECT_EQ(platform::CodeFromErrno(ENOSPC, IoOp::kWrite), 101);
  EXPECT_EQ(platform::CodeFromErrno(ENOSPC, IoOp::kOpen), 112);
  EXPECT_EQ(platform::CodeFromErrno(EIO, IoOp::kRead), 100);
  EXPECT_EQ(platform::CodeFromErrno(EIO, IoOp::kWrite), 160);  // a device fault, not a full disk
#endif
}

TEST(ErrorCode, ErrorsWithoutATwinStillSayWhatHappened) {
#ifdef _WIN32
  GTEST_SKIP() << "errno values are the POSIX build's; Windows' own errors are tested in test_windows";
#else
  const int code = platform::CodeFromErrno(ENOLCK, platform::IoOp::kOpen);
  EXPECT_GE(code, platform::kSystemErrorBase);
  EXPECT_NE(platform::SystemErrorText(code).find("No locks available"), std::string::npos);
  EXPECT_EQ(platform::SystemErrorText(5), "");
#endif
}

TEST(Path, JoinAndFileName) {
  EXPECT_EQ(platform::JoinPath("", "A.MSG"), "A.MSG");
  EXPECT_EQ(platform::JoinPath("/mail/", "A.MSG"), "/mail/A.MSG");
  EXPECT_EQ(platform::JoinPath("/mail", "A.MSG"), std::string("/mail") + platform::kPathSeparator + "A.MSG");
  EXPECT_EQ(platform::FileNamePart("E:\\MAIL\\0001ABCD.MSG"), "0001ABCD.MSG");
  EXPECT_EQ(platform::FileNamePart("/srv/mail/0001ABCD.MSG"), "0001ABCD.MSG");
  EXPECT_EQ(platform::FileNamePart("E:0001ABCD.MSG"), "0001ABCD.MSG");
  EXPECT_EQ(platform::FileNamePart("MAIL\\"), "");
}

TEST_F(FilesTest, NamesAreFoundWhateverTheirCase) {
  WriteFile(dir.File("bob.lst"), "x");
  EXPECT_EQ(platform::ResolveName(dir.path(), "BOB.LST"), dir.File("bob.lst"));
  EXPECT_EQ(platform::ResolveName(dir.path(), "ALICE.LST"), dir.File("ALICE.LST"));
#ifndef _WIN32  // a file system that tells case apart
  WriteFile(dir.File("BOB.LST"), "y");
  EXPECT_EQ(platform::ResolveName(dir.path(), "BOB.LST"), dir.File("BOB.LST"));  // the exact spelling first
#endif
}

// One reading of the directory answers every look, one by one or many at
// once, whatever the letter case, and a directory that cannot be read
// answers nothing.
TEST_F(FilesTest, ADirectoryIndexFindsNamesWhateverTheirCase) {
  WriteFile(dir.File("0000abcd.msg"), "");
  WriteFile(dir.File("BOB.LST"), "");
  WriteFile(dir.File("Caf\xC3\xA9.txt"), "");  // UTF-8 on disk, Windows-1252 asked
  for (int i = 0; i < 100; ++i) WriteFile(dir.File("other" + std::to_string(i)), "");
  platform::DirectoryIndex index(dir.path());
  int code = -1;
  const std::vector<std::string_view> names = {"0000ABCD.MSG", "bob.lst", "CAF\xC9.TXT", "0000ABCE.MSG", "BOB"};
  const std::vector<char> expected = {1, 1, 1, 0, 0};
  std::vector<char> present;
  index.ContainsEach(names, present, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(present, expected);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(index.Contains(names[i], code), expected[i] != 0) << names[i];
    EXPECT_EQ(index.Find(names[i], code).has_value(), expected[i] != 0) << names[i];
  }
  EXPECT_EQ(index.Find("0000ABCD.MSG", code).value(), "0000abcd.msg");  // as the directory spells it

  platform::DirectoryIndex missing(dir.File("nowhere"));
  missing.ContainsEach(names, present, code);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(present, std::vector<char>(names.size(), 0));
}


TEST_F(FilesTest, ReadingADirectoryLeavesItsAccessTimeAlone) {
#ifdef _WIN32
  GTEST_SKIP() << "access times are set through POSIX calls here";
#else
  // A changed access time is one more write of the directory at the next
  // flush of a file in it: a burst of senders would pay it once a message.
  WriteFile(dir.File("BOB.LST"), "");
  struct stat before {};
  ASSERT_EQ(stat(dir.path().c_str(), &before), 0);
  const timespec times[2] = {{before.st_mtim.tv_sec - 3600, 0}, {0, UTIME_OMIT}};  // older than the last change
  ASSERT_EQ(utimensat(AT_FDCWD, dir.path().c_str(), times, 0), 0);
  platform::DirectoryIndex index(dir.path());
  int code = -1;
  ASSERT_TRUE(index.Contains("bob.lst", code));
  std::vector<platform::FileInfo> entries;
  ASSERT_EQ(platform::FindFiles(dir.path(), "*.LST", entries), 0);
  struct stat after {};
  ASSERT_EQ(stat(dir.path().c_str(), &after), 0);
  EXPECT_EQ(after.st_atim.tv_sec, before.st_mtim.tv_sec - 3600);
#endif
}
TEST_F(FilesTest, FindFilesListsMatchesAndTellsWhatIsMissing) {
  WriteFile(dir.File("BOB.LST"), "");
  WriteFile(dir.File("alice.lst"), std::string(302, 'x'));
  WriteFile(dir.File("MASTER.INI"), "");
  std::vector<platform::FileInfo> found;
  ASSERT_EQ(platform::FindFiles(dir.path(), "*.LST", found), 0);
  ASSERT_EQ(found.size(), 2u);
  for (const auto& entry : found)
    if (entry.name == "alice.lst") {
      EXPECT_EQ(entry.size, 302);
    }

  found.clear();
  EXPECT_EQ(platform::FindFiles(dir.path(), "*.MSG", found), 2);
  EXPECT_EQ(platform::FindFiles(dir.File("nowhere"), "*.LST", found), 3);
}

TEST_F(FilesTest, StatTellsAMissingFileFromAMissingDirectory) {
  platform::FileInfo info;
  EXPECT_EQ(platform::StatFile(dir.File("none.lst"), info), 2);
  EXPECT_EQ(platform::StatFile(dir.File("nowhere/none.lst"), info), 3);
}

// A share client that keeps a failed look for a few seconds (answering
// every look with an I/O error meanwhile) does not refuse a send at once;
// a folder that is not there is said at once.
TEST_F(FilesTest, AnIoErrorOfALookThatDecidesIsAskedAgain) {
  platform::FileInfo info;
  platform::faults::Arm("stat", 1, EIO);
  platform::faults::Arm("stat", 2, EIO);
  EXPECT_EQ(platform::StatFilePatiently(dir.path(), info), 0);
  EXPECT_TRUE(info.isDirectory);
  EXPECT_EQ(platform::faults::CallCount("stat"), 3);
  platform::faults::Clear();
  EXPECT_EQ(platform::StatFilePatiently(dir.File("missing"), info), platform::kFileNotFound);
  EXPECT_LE(platform::faults::CallCount("stat"), 2);  // a second may tell which part is missing
}

TEST_F(FilesTest, ExclusiveCreationRefusesATakenName) {
  EXPECT_EQ(platform::CreateExclusive(dir.File("0001ABCD.MSG")), 0);
  EXPECT_EQ(platform::CreateExclusive(dir.File("0001ABCD.MSG")), platform::kFileExists);
  EXPECT_EQ(platform::CreateExclusive(dir.File("nowhere/0001ABCD.MSG")), 3);
}

TEST_F(FilesTest, DeleteClearsAttributesOnlyWhenAsked) {
  WriteFile(dir.File("A.MSG"), "x");
  platform::faults::Arm("unlink", 1, EACCES);
  EXPECT_EQ(platform::DeleteFile(dir.File("A.MSG"), false), 5);
  EXPECT_TRUE(platform::FileExists(dir.File("A.MSG")));
  platform::faults::Arm("unlink", 1, EACCES);
  EXPECT_EQ(platform::DeleteFile(dir.File("A.MSG"), true), 0);
  EXPECT_EQ(platform::faults::CallCount("chmod"), 1);
  EXPECT_FALSE(platform::FileExists(dir.File("A.MSG")));
}

TEST_F(FilesTest, AFailedWriteIsReported) {
  platform::faults::Arm("write", 1, ENOSPC);
  EXPECT_EQ(platform::WriteWholeFile(dir.File("A.MSG"), "text"), 101);
  platform::faults::Arm("fsync", 1, EIO);
  EXPECT_EQ(platform::WriteWholeFile(dir.File("A.MSG"), "text"), 160);  // told as a write fault
  platform::faults::Arm("create", 1, EROFS);
  EXPECT_EQ(platform::WriteWholeFile(dir.File("A.MSG"), "text"), 19);
}

TEST_F(FilesTest, CopyFileExactRefusesItselfAndMissingFiles) {
  const std::string source = dir.File("a.txt");
  WriteFile(source, "abc");
  EXPECT_EQ(platform::CopyFileExact(source, source), platform::kCopyOntoItself);
  EXPECT_EQ(testing_support::ReadFile(source), "abc");
  EXPECT_EQ(platform::CopyFileExact(dir.File("none.txt"), dir.File("b.txt")), platform::kFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(dir.File("b.txt")));
  WriteFile(dir.File("empty.txt"), "");
  EXPECT_EQ(platform::CopyFileExact(dir.File("empty.txt"), dir.File("b.txt")), 0);
  EXPECT_EQ(testing_support::ReadFile(dir.File("b.txt")), "");
  platform::faults::Arm("write", 1, ENOSPC);
  EXPECT_EQ(platform::CopyFileExact(source, dir.File("c.txt")), platform::kWriteError);
  EXPECT_FALSE(std::filesystem::exists(dir.File("c.txt")));
}

TEST_F(FilesTest, ReadWholeFileStopsAtItsLimit) {
  WriteFile(dir.File("A.MSG"), "0123456789");
  std::string bytes;
  ASSERT_EQ(platform::ReadWholeFile(dir.File("A.MSG"), bytes, 4), 0);
  EXPECT_EQ(bytes, "0123");
  ASSERT_EQ(platform::ReadWholeFile(dir.File("A.MSG"), bytes), 0);
  EXPECT_EQ(bytes, "0123456789");
}

TEST(FaultSeam, ArmsTheNthCallOrEveryCallFromIt) {
  platform::faults::Clear();
  TempDir dir;
  ASSERT_TRUE(platform::faults::ArmFromText("create:2+:EACCES"));
  EXPECT_EQ(platform::CreateExclusive(dir.File("1")), 0);
  EXPECT_EQ(platform::CreateExclusive(dir.File("2")), 5);
  EXPECT_EQ(platform::CreateExclusive(dir.File("3")), 5);
  platform::faults::Clear();
  EXPECT_EQ(platform::CreateExclusive(dir.File("3")), 0);
}

TEST(FaultSeam, RejectsMalformedListsWhole) {
  platform::faults::Clear();
  for (const char* bad : {"write", "write:0:ENOSPC", "write:x:ENOSPC", "nosuchcall:1:EIO", "write:1:EWHAT",
                          "write:1:ENOSPC,read"})
    EXPECT_FALSE(platform::faults::ArmFromText(bad)) << bad;
  EXPECT_TRUE(platform::faults::ArmFromText("write:3:ENOSPC,open:1+:13"));
  platform::faults::Clear();
}

}  // namespace
