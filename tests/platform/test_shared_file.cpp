#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/ErrorCode.h"
#include "platform/FaultInjection.h"
#include "platform/SharedFile.h"
#include "support/TempDir.h"

#ifndef ESTALE
#define ESTALE 116  // a stale handle on a share: on Windows an error without a twin
#endif

namespace {

using platform::ShareMode;
using platform::SharedFile;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

class SharedFileTest : public ::testing::Test {
 protected:
  SharedFileTest() {
    platform::faults::Clear();
    WriteFile(path, "abcdef");
  }
  ~SharedFileTest() override { platform::faults::Clear(); }
  TempDir dir;
  std::string path = dir.File("BOB.LST");
};

struct ShareCase {
  const char* name;
  ShareMode first;
  ShareMode second;
  int code;
};

class SharingRules : public SharedFileTest, public ::testing::WithParamInterface<ShareCase> {};

// Two opens within one process exclude each other as two copies do.
TEST_P(SharingRules, SecondOpenMeetsTheFirst) {
  SharedFile a, b;
  ASSERT_EQ(a.Open(path, GetParam().first), 0);
  EXPECT_EQ(b.Open(path, GetParam().second), GetParam().code);
  EXPECT_EQ(b.IsOpen(), GetParam().code == 0);
  a.Close();
  EXPECT_EQ(b.Open(path, GetParam().second), 0);  // the lock went with the close
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SharingRules,
    ::testing::Values(ShareCase{"readersShare", ShareMode::kRead, ShareMode::kRead, 0},
                      ShareCase{"readerHoldsOffWriter", ShareMode::kRead, ShareMode::kUpdate, 32},
                      ShareCase{"writerHoldsOffReader", ShareMode::kUpdate, ShareMode::kRead, 32},
                      ShareCase{"writerHoldsOffWriter", ShareMode::kUpdate, ShareMode::kUpdate, 32},
                      ShareCase{"writerHoldsOffCreator", ShareMode::kUpdate, ShareMode::kCreate, 32}),
    [](const auto& info) { return info.param.name; });

TEST_F(SharedFileTest, CreateNeverEmptiesAnExistingFile) {
  SharedFile f;
  ASSERT_EQ(f.Open(path, ShareMode::kCreate), 0);
  f.Close();
  EXPECT_EQ(ReadFile(path), "abcdef");
}

// A new message text is made, written and held through one open: another
// open can neither make it again nor lock it while it is held, a reader
// still reads it, and IsAt tells whether its name still leads to it.
TEST_F(SharedFileTest, ANewFileIsHeldFromItsCreationAndKnowsWhereItIs) {
  const std::string text = dir.File("0001ABCD.MSG");
  SharedFile held, other;
  ASSERT_EQ(held.Open(text, ShareMode::kCreateNew), 0);
  EXPECT_EQ(other.Open(text, ShareMode::kCreateNew), platform::kFileExists);
  EXPECT_EQ(other.Open(path, ShareMode::kCreateNew), platform::kFileExists);  // never an existing file
  ASSERT_EQ(held.WriteAt(0, "hello", 5), 0);
  ASSERT_EQ(held.Flush(), 0);
  EXPECT_EQ(other.Open(text, ShareMode::kRead), platform::kSharingViolation);  // a repair finds it held
#ifndef _WIN32
  // (Windows enforces the lock: a reader there waits until it goes.)
  EXPECT_EQ(ReadFile(text), "hello");
#endif
  bool same = false;
  EXPECT_EQ(held.IsAt(text, same), 0);
  EXPECT_TRUE(same);
  EXPECT_EQ(held.IsAt(path, same), 0);
  EXPECT_FALSE(same);
  // Moved away, and the name taken by another file: not ours any more.
  std::filesystem::rename(text, dir.File("moved"));
  EXPECT_EQ(held.IsAt(text, same), 0);
  EXPECT_FALSE(same);
  WriteFile(text, "another message");
  EXPECT_EQ(held.IsAt(text, same), 0);
  EXPECT_FALSE(same);
  held.Close();
  EXPECT_EQ(other.Open(dir.File("moved"), ShareMode::kRead), 0);  // let go with the close
}

TEST_F(SharedFileTest, MissingFileAndMissingDirectoryAreToldApart) {
  SharedFile f;
  EXPECT_EQ(f.Open(dir.File("NONE.LST"), ShareMode::kUpdate), 2);
  EXPECT_EQ(f.Open(dir.File("nowhere/NONE.LST"), ShareMode::kRead), 3);
  EXPECT_EQ(f.Open(dir.File("nowhere/NONE.LST"), ShareMode::kCreate), 3);
  EXPECT_FALSE(f.IsOpen());
}

TEST_F(SharedFileTest, ReadsAndWritesAtPositions) {
  SharedFile f;
  ASSERT_EQ(f.Open(path, ShareMode::kUpdate), 0);
  char buffer[3];
  ASSERT_EQ(f.ReadAt(2, buffer, 3), 0);
  EXPECT_EQ(std::string(buffer, 3), "cde");
  EXPECT_EQ(f.ReadAt(4, buffer, 3), platform::kReadError);  // past the end
  ASSERT_EQ(f.WriteAt(6, "gh", 2), 0);
  ASSERT_EQ(f.Truncate(7), 0);
  int64_t size = 0;
  ASSERT_EQ(f.Size(size), 0);
  EXPECT_EQ(size, 7);
  f.Close();
  EXPECT_EQ(ReadFile(path), "abcdefg");
}

#ifndef _WIN32
// A holder stopped right at its close has let go of the file already: some
// share clients keep a lock that goes only with the close for a while after
// the close, so the lock is dropped on its own first.
TEST_F(SharedFileTest, TheLockIsDroppedBeforeTheClose) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SharedFile held;
    if (held.Open(path, ShareMode::kUpdate) != 0) _exit(2);
    platform::faults::Arm("close", 1, platform::faults::kStop);
    _exit(held.Close() == 0 ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the holder ended before its close: " << status;
  SharedFile next;
  const int code = next.Open(path, ShareMode::kUpdate);
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(code, 0) << "the stopped holder still held the lock";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
#endif

TEST_F(SharedFileTest, FailuresComeBackAsCodes) {
  SharedFile f;
  platform::faults::Arm("open", 1, EACCES);
  EXPECT_EQ(f.Open(path, ShareMode::kUpdate), 5);
#ifndef _WIN32  // errno values without a twin are the POSIX build's
  platform::faults::Arm("lock", 1, ENOLCK);
  EXPECT_EQ(f.Open(path, ShareMode::kUpdate), platform::kSystemErrorBase + ENOLCK);
#endif
  EXPECT_FALSE(f.IsOpen());
  ASSERT_EQ(f.Open(path, ShareMode::kUpdate), 0);
  platform::faults::Arm("write", 1, ENOSPC);
  EXPECT_EQ(f.WriteAt(0, "x", 1), 101);
  platform::faults::Arm("fsync", 1, EIO);
  EXPECT_EQ(f.Flush(), 160);  // a device fault, not a full disk
  platform::faults::Arm("stat", 1, EIO);  // the size is asked of the server, through the seam
  int64_t size = 0;
  EXPECT_EQ(f.Size(size), 100);
}

}  // namespace
