// kvmailctl end to end: real processes on a real Mail Directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "mailstore/MessageRecord.h"
#include "mailstore/MessageText.h"
#include "mailstore/TMail.h"
#include "mailstore/UserRegistry.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// The kvmailctl under test: this build's, or the one KVMAILCTL_UNDER_TEST
// names (another build's, run through a wrapper).
std::string Program() {
  const char* other = std::getenv("KVMAILCTL_UNDER_TEST");
  return other != nullptr && *other != '\0' ? other : KVMAILCTL;
}

// Whether that is the Windows program (KVMAILCTL_UNDER_TEST_SYSTEM=windows),
// which sees this machine's folders below the drive Z:.
bool ProgramIsWindows() {
  const char* system = std::getenv("KVMAILCTL_UNDER_TEST_SYSTEM");
  return system != nullptr && std::string(system) == "windows";
}

// A path of this machine as the program under test names it.
std::string Shown(std::string path) {
  if (!ProgramIsWindows()) return path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return "Z:" + path;
}

struct Result {
  int status;
  std::string out;
  std::string err;
};

class Kvmailctl : public ::testing::Test {
 protected:
  Kvmailctl() {
    ::setenv("KVMAIL_LOCK_DIRECTORIES", "always", 1);  // on this local disk too
    WriteFile(dir.File("MASTER.INI"), "[USERS]\r\nALICE=\r\nBOB=\r\nCAROL=\r\nMARY ANN SMITH=\r\n");
  }

  // Runs kvmailctl in the Mail Directory with `args` (a shell fragment), the
  // text `in` on standard input and `env` before it.
  Result Run(const std::string& args, const std::string& in = "", const std::string& env = "") {
    WriteFile(work.File("in"), in);
    // Each run has a settings store of its own, empty unless a test fills it,
    // and dates in the fixed format of the C locale unless a test says.
    const std::string command = "cd '" + dir.path() + "' && LC_ALL=C XDG_CONFIG_HOME='" + work.File("config") + "' " + env +
                                " KVMAIL= '" + Program() + "' " + args + " <'" +
                                work.File("in") + "' >'" + work.File("out") + "' 2>'" + work.File("err") + "'";
    const int raw = std::system(command.c_str());
    return Result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(work.File("out")), ReadFile(work.File("err"))};
  }
  std::vector<std::string> MessageFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (mailstore::IsMessageFileName(entry.path().filename().string())) names.push_back(entry.path().string());
    return names;
  }

  TempDir dir;   // the Mail Directory, also the current directory of each run
  TempDir work;  // standard input and output of each run
};

// The user list needs no login: neither a known name nor a password.
TEST_F(Kvmailctl, TheUserListNeedsNoLogin) {
  WriteFile(dir.File("MAILBOX.INI"), "[USERS]\r\nBOB=" + mailstore::ScramblePassword("SESAME") + "\r\n");
  for (const char* who : {"--user nobody", "--user bob"}) {
    const Result r = Run(std::string(who) + " users");
    EXPECT_EQ(r.status, 0) << who << ": " << r.err;
    EXPECT_EQ(r.out, "ALICE\nBOB\nCAROL\nMARY ANN SMITH\n") << who;
  }
}

TEST_F(Kvmailctl, TwoCopiesExchangeMail) {
  ASSERT_EQ(Run("--user alice send --subject 'Lunch' BOB", "Dear Bob,\ncaf\xC3\xA9 at noon?\n").status, 0);
  ASSERT_EQ(Run("--user alice send --encrypt --subject 'Secret' bob", "the code is 42\n").status, 0);

  Result list = Run("--user bob list");
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out.substr(0, 9), "0\tunread\t");
  EXPECT_NE(list.out.find("\tALICE\tLunch\n1\tunread\t"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("\tALICE\tSecret\n"), std::string::npos) << list.out;

  Result read = Run("--user bob read 1");
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "the code is 42\n");
  EXPECT_EQ(Run("--user bob read 0").out, "Dear Bob,\ncaf\xC3\xA9 at noon?\n");
  EXPECT_EQ(Run("--user bob --raw read 0").out, "Dear Bob,\r\ncaf\xE9 at noon?\r\n");  // as stored
  EXPECT_EQ(Run("--user bob check").out, "0\n");
  list = Run("--user bob list");
  EXPECT_NE(list.out.find("0\tread\t"), std::string::npos);
  EXPECT_NE(list.out.find("1\tread\t"), std::string::npos);
  EXPECT_EQ(list.out.find("."), std::string::npos);  // the read mark is not shown

  ASSERT_EQ(MessageFiles().size(), 2u);
  EXPECT_EQ(Run("--user bob delete 0").status, 0);
  EXPECT_EQ(MessageFiles().size(), 1u);
  list = Run("--user bob list");
  EXPECT_EQ(list.out.substr(0, 7), "0\tread\t");
  EXPECT_NE(list.out.find("Secret"), std::string::npos);
  EXPECT_EQ(Run("--user bob read 5").status, 1);
}

TEST_F(Kvmailctl, AScrambledMessageToTwoUsersIsScrambledTwice) {
  ASSERT_EQ(Run("--user alice send --encrypt BOB '\"MARY ANN SMITH\"'", "secret\n").status, 0);
  const auto files = MessageFiles();
  ASSERT_EQ(files.size(), 2u);
  std::set<uint32_t> seeds;
  std::set<std::string> thirdLines;
  for (const std::string& file : files) {
    const std::string text = ReadFile(file);
    seeds.insert(mailstore::ParseScrambleHeader(text).seed);
    const size_t second = text.find("\r\n") + 2, third = text.find("\r\n", second) + 2;
    thirdLines.insert(text.substr(third, text.find("\r\n", third) - third));
    EXPECT_EQ(mailstore::PlainMessageText(text), "secret\r\n");
  }
  EXPECT_EQ(seeds.size(), 2u);
  EXPECT_EQ(thirdLines, (std::set<std::string>{"BOB", "MARY ANN SMITH"}));
  EXPECT_EQ(Run("--user 'mary ann smith' read 0").out, "secret\n");
}

TEST_F(Kvmailctl, RecipientsAndTheUserList) {
  Result r = Run("--user alice send EVE BOB BOB", "hi\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Send Mail: \"EVE\" is NOT in my list of users! You\ncannot send mail to \"EVE\".\n");
  EXPECT_EQ(Run("--user bob check").out, "2\n");  // a name given twice gets two copies

  EXPECT_EQ(Run("--user alice users").out, "ALICE\nBOB\nCAROL\nMARY ANN SMITH\n");
  ASSERT_EQ(Run("--user alice send --all", "to all\n").status, 0);
  EXPECT_EQ(Run("--user alice check").out, "1\n");  // the sender too
  EXPECT_EQ(Run("--user carol check").out, "1\n");
}

TEST_F(Kvmailctl, WithoutARegistry) {
  std::filesystem::remove(dir.File("MASTER.INI"));
  WriteFile(dir.File("BOB.LST"), "");
  WriteFile(dir.File("ALICE.LST"), "");
  EXPECT_EQ(Run("--user alice send NEWCOMER", "hi\n").status, 1);  // asked, and no one said yes
  EXPECT_FALSE(std::filesystem::exists(dir.File("NEWCOMER.LST")));
  EXPECT_EQ(Run("--user alice --yes send NEWCOMER", "hi\n").status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.File("NEWCOMER.LST")));

  ASSERT_EQ(Run("--user alice send --all", "to all\n").status, 0);
  EXPECT_EQ(Run("--user alice check").out, "0\n");  // the sender is skipped
  EXPECT_EQ(Run("--user bob check").out, "1\n");
  EXPECT_EQ(Run("--user newcomer check").out, "2\n");
  Result users = Run("--user alice users");
  EXPECT_NE(users.out.find("NEWCOMER\n"), std::string::npos);
}

TEST_F(Kvmailctl, TheUserIsIdentifiedAsAtStartUp) {
  Result r = Run("--user eve list");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\"EVE\" is not a valid user name!\n");
  EXPECT_EQ(Run("--user abcdefghijklmnopq list").err, "\"ABCDEFGHIJKLMNO\" is not a valid user name!\n");

  WriteFile(dir.File("MAILBOX.INI"), "[USERS]\r\nBOB=" + mailstore::ScramblePassword("SESAME") + "\r\n");
  WriteFile(work.File("right"), "sesame\n");
  WriteFile(work.File("wrong"), "OPEN\n");
  EXPECT_EQ(Run("--user bob --password-file '" + work.File("right") + "' check").status, 0);
  r = Run("--user bob --password-file '" + work.File("wrong") + "' check");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "That's not the correct password!\n");
  // Without a terminal and without a file nothing was typed, and that is said.
  r = Run("--user bob check");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "BOB has a password: give it with --password-file FILE, or run kvmailctl at a terminal.\n");
  r = Run("--user bob --password-file '" + work.File("missing") + "' check");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("The password file " + work.File("missing") + " cannot be read: File not found!", 0), 0u) << r.err;
  EXPECT_EQ(Run("--user alice check").status, 0);  // Bob's password is not Alice's business
}

TEST_F(Kvmailctl, FailuresAreToldAndLoseNothing) {
  ASSERT_EQ(Run("--user alice send BOB", "first\n").status, 0);
  const std::string mailbox = ReadFile(dir.File("BOB.LST"));

  Result r = Run("--user alice send BOB", "x\n", "KVMAIL_FAULTS=create:1+:EROFS");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Unable to create file in " + Shown(dir.path()) + "!\n\nMail to BOB was not sent.\n");

  r = Run("--user alice send BOB", "x\n", "KVMAIL_FAULTS=write:1+:ENOSPC");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "The disk is full!\n\nMail to BOB was not sent.\n");

  // A look at the Mail Directory that fails (a share client under load
  // answers EIO) is asked again for a few seconds, and then says so; only a
  // missing folder is "invalid".
  r = Run("--maildir '" + dir.path() + "' --user alice list", "", "KVMAIL_FAULTS=stat:1:EIO,stat:2:EIO");
  EXPECT_EQ(r.status, 0) << r.err;
  r = Run("--maildir '" + dir.path() + "' --user alice list", "", "KVMAIL_FAULTS=stat:1+:EIO");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Mail Directory " + dir.path() + ": Device read fault!\n");

  r = Run("--user alice send --file '" + work.File("missing.txt") + "' BOB");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, work.File("missing.txt") + ": File not found!\n");

  r = Run("--maildir '" + dir.File("nowhere") + "' --user alice list");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Invalid filename or directory!"), std::string::npos) << r.err;

  EXPECT_EQ(ReadFile(dir.File("BOB.LST")), mailbox);
  EXPECT_EQ(MessageFiles().size(), 1u);
}

TEST_F(Kvmailctl, OddFilesAreRefusedAndNothingIsLost) {
  if (ProgramIsWindows()) GTEST_SKIP() << "devices and FIFOs are POSIX things";
  ASSERT_EQ(Run("--user alice send BOB", "first\n").status, 0);
  const std::string mailbox = ReadFile(dir.File("BOB.LST"));
  // Something that is not a plain file is refused before anything is made.
  ASSERT_EQ(mkfifo(work.File("fifo").c_str(), 0600), 0);
  for (const std::string& odd : {std::string("/dev/zero"), work.File("fifo"), work.path()}) {
    const Result r = Run("--user alice send --file '" + odd + "' BOB");
    EXPECT_EQ(r.status, 1) << odd;
    EXPECT_EQ(r.err, odd + ": not a plain file; only a file can be sent.\n");
  }
  EXPECT_EQ(MessageFiles().size(), 1u);

  // A folder where the text should be: told, and nothing deleted.
  const std::string text = MessageFiles()[0];
  std::filesystem::remove(text);
  std::filesystem::create_directory(text);
  Result r = Run("--user bob read 0");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("A link or a folder stands where"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir.File("BOB.LST")), mailbox);
  EXPECT_TRUE(std::filesystem::is_directory(text));

  // A folder where the mailbox should be: list says why.
  std::filesystem::remove(dir.File("CAROL.LST"));
  std::filesystem::create_directory(dir.File("CAROL.LST"));
  r = Run("--user carol list");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Your mailbox could not be read fully."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("A link or a folder stands where"), std::string::npos) << r.err;
}

TEST_F(Kvmailctl, AHostileRegistryIsRefusedAtOnceAndSaysWhy) {
  // A pipe would hang every command, a link to /dev/zero fill the memory,
  // a giant file too: each is refused, and the user is told why.
  std::filesystem::remove(dir.File("MASTER.INI"));
  ASSERT_EQ(mkfifo(dir.File("MASTER.INI").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* reason;
  };
  const Case cases[] = {
      {"a pipe", [] {}, "A link or a folder stands where"},
      {"a link to /dev/zero",
       [this] {
         std::filesystem::remove(dir.File("MASTER.INI"));
         std::filesystem::create_symlink("/dev/zero", dir.File("MASTER.INI"));
       },
       "A link or a folder stands where"},
      {"a file of 17 MB",
       [this] {
         std::filesystem::remove(dir.File("MASTER.INI"));
         WriteFile(dir.File("MASTER.INI"), "[USERS]\r\nALICE=\r\nBOB=\r\n" + std::string(17u << 20, ';'));
       },
       "larger than a file of its kind may be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    for (const char* command : {"--user alice users", "--user alice send BOB", "--user alice list"}) {
      const Result r = Run(command, "hello\n");
      EXPECT_EQ(r.status, 1) << command;
      EXPECT_NE(r.err.find("MASTER.INI cannot be read."), std::string::npos) << command << ": " << r.err;
      EXPECT_NE(r.err.find(c.reason), std::string::npos) << command << ": " << r.err;
    }
    EXPECT_TRUE(MessageFiles().empty());
  }
}

TEST_F(Kvmailctl, ListIsOneLineOfFiveFieldsPerMessage) {
  ASSERT_EQ(Run("--user alice send --subject \"$(printf 'a\\tb\\033[2Jc\\a\\\\d')\" BOB", "x\n").status, 0);
  const Result list = Run("--user bob list");
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 1);
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\t'), 4);
  EXPECT_NE(list.out.find("a\\tb\\x1B[2Jc\\x07\\\\d\n"), std::string::npos) << list.out;
  EXPECT_NE(Run("--user bob --raw list").out.find("a\tb\033[2Jc\a\\d\n"), std::string::npos);

  // A dangling record removed on the way is no failure.
  ASSERT_EQ(Run("--user alice send --subject second BOB", "y\n").status, 0);
  std::filesystem::remove(MessageFiles()[0] == dir.File("BOB.LST") ? MessageFiles()[1] : MessageFiles()[0]);
  const Result after = Run("--user bob list");
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(std::count(after.out.begin(), after.out.end(), '\n'), 1);
}

// Whether `out` holds a byte a terminal takes as a command: a C0 control
// other than the line feed (and the tab, where `tabs` allows it), DEL, or a
// C1 control in UTF-8.
bool HasRawControl(const std::string& out, bool tabs) {
  for (size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (b == '\n' || (tabs && b == '\t')) continue;
    if (b < 0x20 || b == 0x7F) return true;
    if (b == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) < 0xA0) return true;
  }
  return false;
}

TEST_F(Kvmailctl, NothingSomeoneElseWroteReachesTheTerminalAsACommand) {
  if (ProgramIsWindows()) GTEST_SKIP() << "bytes that are no UTF-8, in arguments and names, reach a program under wine through its translation, not as they are";
  // Every control character, in a message's text and subject, in a mailbox
  // file's name, in a name the sender is told about: through read, list,
  // users, check --store and the alerts.  --raw keeps a text's bytes.
  std::vector<unsigned char> controls;
  for (unsigned char b = 1; b < 0x20; ++b)
    if (b != '\n' && b != '\r') controls.push_back(b);
  for (unsigned char b : {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D}) controls.push_back(b);
  for (const unsigned char b : controls) {
    const std::string c(1, static_cast<char>(b));
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", b);
    SCOPED_TRACE(hex);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.path().filename() != "MASTER.INI") std::filesystem::remove(entry.path());

    ASSERT_EQ(Run("--raw --user alice send --subject 's" + c + "t' BOB", "x" + c + "y\n").status, 0);
    Result r = Run("--user bob read 0");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(HasRawControl(r.out, true)) << r.out;
    EXPECT_EQ(r.out, b == '\t' ? "x\ty\n" : "x" + std::string(hex) + "y\n");
    EXPECT_EQ(Run("--raw --user bob read 0").out, "x" + c + "y\r\n");  // the stored bytes
    r = Run("--user bob list");
    EXPECT_FALSE(HasRawControl(r.out, true)) << r.out;
    EXPECT_NE(r.out.find(b == '\t' ? "s\\tt" : "s" + std::string(hex) + "t"), std::string::npos) << r.out;

    r = Run("--user alice send 'Q" + c + "'", "x\n");  // no such user: the alert names it
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(HasRawControl(r.err, true)) << r.err;

    // A mailbox file someone else named, torn, and no registry.
    WriteFile(dir.File("Z" + c + ".LST"), "abc");
    std::filesystem::rename(dir.File("MASTER.INI"), work.File("MASTER.INI"));
    r = Run("--user bob users");
    EXPECT_FALSE(HasRawControl(r.out, false)) << r.out;
    EXPECT_FALSE(HasRawControl(r.err, true)) << r.err;
    r = Run("check --store");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(HasRawControl(r.out, false)) << r.out;
    EXPECT_NE(r.out.find(b == '\t' ? "Z\\t.LST" : "Z" + std::string(hex) + ".LST"), std::string::npos) << r.out;
    std::filesystem::rename(work.File("MASTER.INI"), dir.File("MASTER.INI"));
  }
}

TEST_F(Kvmailctl, AFailedDeletionSaysWhetherTheMessageIsGone) {
  ASSERT_EQ(Run("--user alice send --subject Kept BOB", "kept\n").status, 0);
  // The record cannot even be unnamed: nothing changed, and it says so.
  Result r = Run("--user bob delete 0", "", "KVMAIL_FAULTS=write:2:EIO");  // after the lock's OWNER
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("Message 0 was not deleted.\n\n", 0), 0u) << r.err;
  EXPECT_EQ(Run("--user bob read 0").out, "kept\n");

  // The text goes, and the mailbox cannot be cut: the message is gone all
  // the same, and the next look tidies up.
  r = Run("--user bob delete 0", "", "KVMAIL_FAULTS=truncate:1:EIO");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("Message 0 is deleted, but its record could not be taken out of the mailbox;", 0), 0u)
      << r.err;
  r = Run("--user bob list");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadFile(dir.File("BOB.LST")), "");
}

TEST_F(Kvmailctl, SendingToAllWithNobodyElseSaysSo) {
  // No user list, and no mailbox but the sender's.
  std::filesystem::remove(dir.File("MASTER.INI"));
  const Result r = Run("--user alice send --all", "x\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "There is nobody to send the message to: the user list names nobody else.\n");
  EXPECT_TRUE(MessageFiles().empty());
}

TEST_F(Kvmailctl, AMailboxLockedForGoodFailsInBoundedTime) {
  auto holder = std::make_unique<testing_support::Subprocess>(
      KVMAIL_MAILBOX_HELPER, std::vector<std::string>{"hold", dir.path(), "BOB", "30000", work.File("ready")});
  ASSERT_TRUE(testing_support::WaitForFile(work.File("ready")));

  Result r = Run("--user alice send BOB", "x\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cannot send mail to BOB.\n\nThe mailbox may have been locked by another user\nor write protected."),
            std::string::npos) << r.err;
  EXPECT_NE(r.err.find("File is currently being used by the system.\n\nMail to BOB was not sent."), std::string::npos);

  const auto start = std::chrono::steady_clock::now();
  r = Run("--user alice --yes send BOB", "x\n");
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.status, 1);
  EXPECT_GE(seconds, 9);
  EXPECT_LE(seconds, 25);
  EXPECT_EQ(MessageFiles().size(), 0u);
}

TEST_F(Kvmailctl, ReadingABusyMailboxSaysItIsBusy) {
  ASSERT_EQ(Run("--user alice send --subject One BOB", "one\n").status, 0);
  auto holder = std::make_unique<testing_support::Subprocess>(
      KVMAIL_MAILBOX_HELPER, std::vector<std::string>{"hold", dir.path(), "BOB", "30000", work.File("ready")});
  ASSERT_TRUE(testing_support::WaitForFile(work.File("ready")));
  const Result r = Run("--user bob read 0");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "The mailbox is in use by another copy; message 0 could not be read. Try again.\n");
  holder.reset();
  EXPECT_EQ(Run("--user bob read 1").err, "There is no message 1.\n");
  EXPECT_EQ(Run("--user bob read 0").out, "one\n");
}

TEST_F(Kvmailctl, TheMailDirectoryIsFoundAsTheProgramFindsIt) {
  if (ProgramIsWindows()) GTEST_SKIP() << "on Windows the settings live in the application data folder, not below XDG_CONFIG_HOME";
  TempDir stored, configured, elsewhere;
  for (const TempDir* d : {&stored, &configured})
    WriteFile(d->File("MASTER.INI"), "[USERS]\r\nALICE=\r\nBOB=\r\n");

  // Nothing stored: the current directory.
  ASSERT_EQ(Run("--user alice send BOB", "one\n").status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.File("BOB.LST")));

  // The stored setting over it.
  std::filesystem::create_directories(work.File("config/Brenlow"));
  WriteFile(work.File("config/Brenlow/Dashdeck.conf"), "[Mail]\nMailDir=" + stored.path() + "\n");
  ASSERT_EQ(Run("--user alice send BOB", "two\n").status, 0);
  EXPECT_EQ(Run("--user bob read 0").out, "two\n");

  // The administrator's file for the user over that, once the user is known.
  WriteFile(elsewhere.File("BOB.INF"), "MAILDIR=" + configured.path() + "\r\n");
  const std::string dashdeck = "DASHDECK='" + elsewhere.path() + "'";
  EXPECT_EQ(Run("--user bob check", "", dashdeck).out, "0\n");
  EXPECT_TRUE(std::filesystem::exists(configured.File("BOB.LST")));
  ASSERT_EQ(Run("--user alice send BOB", "three\n", dashdeck).status, 0);  // ALICE has no file of her own
  EXPECT_EQ(Run("--user bob --maildir '" + stored.path() + "' check", "", dashdeck).out, "1\n");

  // Commands that need no login find the same one: they list and check
  // the office a send delivers to.
  WriteFile(configured.File("MASTER.INI"), "[USERS]\r\nALICE=\r\nBOB=\r\nCONFIGURED=\r\n");
  EXPECT_EQ(Run("--user bob users", "", dashdeck).out, "ALICE\nBOB\nCONFIGURED\n");
  EXPECT_EQ(Run("--user alice users", "", dashdeck).out, "ALICE\nBOB\n");

  // --maildir over everything.
  EXPECT_EQ(Run("--user bob --maildir '" + dir.path() + "' read 0", "", dashdeck).out, "one\n");
}

TEST_F(Kvmailctl, TheDateOfANewRecordFollowsTheLocalesShortFormat) {
  if (ProgramIsWindows()) GTEST_SKIP() << "on Windows the short date format is the user's regional setting, not LC_ALL's";
  struct Case {
    const char* locale;
    const char* shape;  // the date with its digits as 9
  };
  // The locales are compiled into a directory of the test's own.
  const std::string locales = work.File("locales");
  std::filesystem::create_directories(locales);
  for (const char* name : {"de_DE", "en_GB"}) {
    const std::string command = "localedef -i " + std::string(name) + " -f UTF-8 '" + locales + "/" + name + ".UTF-8'";
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) GTEST_SKIP() << "localedef cannot make " << name;
  }
  for (const Case& c : {Case{"C", "9/99/9999"}, Case{"de_DE.UTF-8", "99.99.9999"}, Case{"en_GB.UTF-8", "99/99/99"}}) {
    ASSERT_EQ(Run("--user alice send BOB", "x\n", "LOCPATH='" + locales + "' LC_ALL=" + c.locale).status, 0);
    const std::string list = Run("--user bob list").out;
    const std::string last = list.substr(list.rfind('\n', list.size() - 2) + 1);
    std::string date = last.substr(last.find('\t', last.find('\t') + 1) + 1);
    date = date.substr(0, date.find(' '));
    for (char& ch : date)
      if (std::isdigit(static_cast<unsigned char>(ch))) ch = '9';
    // Without leading zeros, the C locale's month and day may have one or two digits.
    const bool numericC = std::string(c.locale) == "C" && date.size() >= 8 && date.size() <= 10;
    EXPECT_TRUE(date == c.shape || numericC) << c.locale << " " << date;
  }
}

TEST_F(Kvmailctl, StandardInputIsCutIntoLinesAtLineFeeds) {
  auto Repeated = [](const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line;
    return text;
  };
  struct Case {
    std::string in, stored;
  };
  const Case cases[] = {
      {"one\ntwo\n", "one\r\ntwo\r\n"},
      {"one\r\ntwo", "one\r\ntwo\r\n"},  // a last line without its end still counts
      {"a\rb\n", "a\rb\r\n"},            // a carriage return alone ends nothing
      {"\n\n", "\r\n\r\n"},
      {"", ""},
      {std::string("x\0y\n", 4), std::string("x\0y\r\n", 5)},
      {Repeated("line of text\n", 8000), Repeated("line of text\r\n", 8000)},  // more than one read
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_EQ(Run("--user alice send BOB", cases[i].in).status, 0) << i;
    EXPECT_TRUE(Run("--raw --user bob read " + std::to_string(i)).out == cases[i].stored) << i;
  }
}

TEST_F(Kvmailctl, ALineLongerThanAMessageLineIsSplitNotCut) {
  const std::string longLine = std::string(1024, 'a') + std::string(1024, 'b') + "end";
  const Result sent = Run("--user alice send BOB", "first\n" + longLine + "\nlast\n");
  ASSERT_EQ(sent.status, 0) << sent.err;
  EXPECT_NE(sent.err.find("1 line longer than 1,024 characters went as several lines"), std::string::npos) << sent.err;
  EXPECT_TRUE(Run("--raw --user bob read 0").out == "first\r\n" + std::string(1024, 'a') + "\r\n" +
                                                      std::string(1024, 'b') + "\r\nend\r\nlast\r\n");
  // Exactly 1,024 is one line, and nothing is said.
  const Result exact = Run("--user alice send BOB", std::string(1024, 'c') + "\n");
  EXPECT_EQ(exact.err, "");
  EXPECT_TRUE(Run("--raw --user bob read 1").out == std::string(1024, 'c') + "\r\n");
}

TEST_F(Kvmailctl, WrongCommandLinesExitWithTwo) {
  for (const char* args : {"", "frob", "--user", "--bogus list", "read", "read x", "read 1 2", "list extra",
                           "--user alice send", "--user alice send --subject"})
    EXPECT_EQ(Run(args).status, 2) << args;
  Result help = Run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: kvmailctl"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(Kvmailctl, AMailDirectoryThatIsNotThereIsSaidSoAndLeftAlone) {
  TempDir empty;
  const Result r = Run("--maildir '" + empty.path() + "' --user bob list");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Mail Directory not reachable"), std::string::npos) << r.err;
  EXPECT_EQ(Run("--maildir '" + empty.File("missing") + "' --user bob list").status, 1);
  EXPECT_TRUE(std::filesystem::is_empty(empty.path()));  // no mailbox made there
}

}  // namespace

namespace {

TEST_F(Kvmailctl, TheStoreCheckerReportsRepairsAndKeepsItsCommandLine) {
  ASSERT_EQ(Run("--user alice send --subject One BOB", "one\n").status, 0);
  ASSERT_EQ(Run("--user alice send --subject Two BOB", "two\n").status, 0);
  Result r = Run("check --store");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "dangling records: 0\norphan texts: 0\ntorn mailboxes: 0\nimpossible records: 0\nunreadable files: 0\n"
            "records sharing a text: 0\ntexts named in two mailboxes: 0\nmailboxes under two spellings: 0\n"
            "lock leftovers: 0\n");
  EXPECT_EQ(Run("--user bob check").out, "2\n");  // plain check still counts unread mail

  std::filesystem::remove(MessageFiles().front());
  r = Run("check --store");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("BOB.LST record "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("dangling records: 1\n"), std::string::npos) << r.out;
  r = Run("check --repair --orphans '" + work.File("orphans") + "'");
  EXPECT_EQ(r.status, 1);  // something was found
  EXPECT_NE(r.out.find("removed: 1 dangling records and records sharing a text\n"), std::string::npos) << r.out;
  EXPECT_EQ(Run("check --store").status, 0);
  EXPECT_EQ(Run("--user bob check").out, "1\n");

  for (const char* args : {"check --orphans", "check --orphans x", "check --store extra"})
    EXPECT_EQ(Run(args).status, 2) << args;
}

// The checker takes the mailbox locks as the program does: run again and
// again while another process delivers, it never removes or moves a
// message being delivered.
TEST_F(Kvmailctl, TheStoreCheckerRunsBesideDeliveries) {
  // A mailbox the checker is reading is busy for a sender, as it is while
  // any copy scans: --yes retries as a user saying Yes would.
  WriteFile(work.File("send.sh"),
            "for i in $(seq 1 40); do echo \"m $i\" | \"$1\" --maildir \"$2\" --user alice --yes send BOB || exit 1; done\n");
  testing_support::Subprocess sender("/bin/sh", {work.File("send.sh"), Program(), dir.path()});
  int checks = 0;
  while (!sender.Exited()) {
    const Result r = Run("check --repair --orphans '" + work.File("orphans") + "'");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    ++checks;
  }
  EXPECT_EQ(sender.Wait(), 0);
  EXPECT_GT(checks, 0);
  EXPECT_EQ(Run("--user bob check").out, "40\n");
  EXPECT_EQ(MessageFiles().size(), 40u);
  EXPECT_FALSE(std::filesystem::exists(work.File("orphans")));
}

}  // namespace

namespace {

// The name of the text file the first record of a mailbox's bytes names
// (the record holds the sending program's path, a Windows one too).
std::string TextOfFirstRecord(const std::string& mailbox) {
  const std::string stored = mailstore::DecodeMessageRecord(reinterpret_cast<const unsigned char*>(mailbox.data())).textFile;
  return stored.substr(stored.find_last_of("\\/:") + 1);
}

// Whether process `pid` stands stopped (SIGSTOP), as /proc tells.
bool IsStopped(long pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
}

// A repair that runs while a sender stands between its text and its record
// never lets that record name another message: the sender stopped before it
// locked its text (the repair moves the text, and the sender writes it
// anew) or while it holds it (the repair leaves it), and then another
// message takes whatever name was freed.
TEST_F(Kvmailctl, ARepairDuringAStalledDeliveryDisclosesNothing) {
  if (ProgramIsWindows()) GTEST_SKIP() << "a process stopped between two calls is a POSIX signal";
  struct Case {
    const char* stop;
    bool textMoved;
  };
  for (const Case c : {Case{"lock:1:STOP", true}, Case{"lock:2:STOP", false}}) {
    SCOPED_TRACE(c.stop);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.path().filename() != "MASTER.INI") std::filesystem::remove_all(entry.path());
    }
    std::filesystem::remove_all(work.File("orphans"));
    for (int i = 0; i < 5; ++i)
      ASSERT_EQ(Run("--user alice send --subject d" + std::to_string(i) + " CAROL", "text of d\n").status, 0);
    WriteFile(work.File("for-bob"), "text for BOB\r\n");
    testing_support::Subprocess sender(
        Program(),
        {"--maildir", dir.path(), "--user", "alice", "--yes", "send", "--subject", "for bob", "--file",
         work.File("for-bob"), "BOB"},
        {std::string("KVMAIL_FAULTS=") + c.stop, "XDG_CONFIG_HOME=" + work.File("config"), "KVMAIL=", "LC_ALL=C"});
    bool stopped = false;
    for (int waited = 0; waited < 10000 && !(stopped = IsStopped(sender.Id())); waited += 5)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(stopped);

    const Result repair = Run("check --repair --orphans '" + work.File("orphans") + "' --orphan-age 0");
    EXPECT_EQ(std::filesystem::exists(work.File("orphans")) && !std::filesystem::is_empty(work.File("orphans")),
              c.textMoved)
        << repair.out << repair.err;
    if (!c.textMoved) {
      EXPECT_NE(repair.err.find("a delivery under way"), std::string::npos) << repair.err;
    }
    kill(static_cast<pid_t>(sender.Id()), SIGCONT);
    EXPECT_EQ(sender.Wait(), 0);
    ASSERT_EQ(Run("--user alice send --subject 'carol private' CAROL", "CAROL'S PRIVATE TEXT\n").status, 0);

    // BOB sees his own message, with its own text, and nothing of CAROL's.
    const Result list = Run("--user bob list");
    EXPECT_NE(list.out.find("\tALICE\tfor bob\n"), std::string::npos) << list.out << list.err;
    const Result read = Run("--user bob read 0");
    EXPECT_EQ(read.out, "text for BOB\n") << read.err;
    EXPECT_EQ(Run("--user carol read 5").out, "CAROL'S PRIVATE TEXT\n");
    const Result check = Run("check --store --orphan-age 0");
    EXPECT_EQ(check.status, 0) << check.out;
  }
}

// A text named by records of two mailboxes shows one of them another
// user's message: the checker says so, and the repair leaves both.
TEST_F(Kvmailctl, TheStoreCheckerReportsATextNamedInTwoMailboxes) {
  ASSERT_EQ(Run("--user alice send --subject mine BOB", "for bob\n").status, 0);
  ASSERT_EQ(Run("--user alice send --subject theirs CAROL", "for carol\n").status, 0);
  // CAROL's record made to name BOB's text, as a freed name taken again did.
  const std::string bob = ReadFile(dir.File("BOB.LST"));
  std::string carol = ReadFile(dir.File("CAROL.LST"));
  std::filesystem::remove(dir.File(TextOfFirstRecord(carol)));
  const size_t field = 71;  // the text file field, to the end of the record
  carol.replace(field, mailstore::kRecordSize - field, bob.substr(field, mailstore::kRecordSize - field));
  WriteFile(dir.File("CAROL.LST"), carol);
  Result r = Run("check --store");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(".LST record 0: its text "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" is named by record 0 of "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("texts named in two mailboxes: 1\n"), std::string::npos) << r.out;
  r = Run("check --repair --orphans '" + work.File("orphans") + "'");
  EXPECT_NE(r.err.find("left as it is"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir.File("CAROL.LST")), carol);
  EXPECT_EQ(ReadFile(dir.File("BOB.LST")), bob);
}

}  // namespace

namespace {

// `delete N` deletes the message `list` and `read` show as N, even while a
// dangling record before it stays in the file (its removal failed).
TEST_F(Kvmailctl, DeleteActsOnTheMessageListShows) {
  for (const char* subject : {"X", "A", "B"})
    ASSERT_EQ(Run(std::string("--user alice send --subject ") + subject + " BOB", std::string(subject) + "\n").status, 0);
  ASSERT_TRUE(std::filesystem::remove(dir.File(TextOfFirstRecord(ReadFile(dir.File("BOB.LST"))))));
  // The look's removal of X fails (its lock), the deletion itself does not.
  const Result r = Run("--user bob delete 1", "", "KVMAIL_FAULTS=lock:2:EIO");
  EXPECT_EQ(r.status, 0) << r.err;
  const Result list = Run("--user bob list");
  EXPECT_NE(list.out.find("\tALICE\tA\n"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find("\tALICE\tB\n"), std::string::npos) << list.out;
}

}  // namespace

namespace {

// A mailbox is made in capitals whoever makes it, so that a user whose
// login name is in small letters and a sender writing capitals never make
// two; twins made otherwise are reported.
TEST_F(Kvmailctl, AMailboxIsMadeOnceWhateverTheCaseOfItsName) {
  if (ProgramIsWindows()) GTEST_SKIP() << "names that differ only in case are one file there";
  EXPECT_EQ(Run("--user alice list").status, 0);
  ASSERT_EQ(Run("--user bob send ALICE", "hello\n").status, 0);
  ASSERT_EQ(Run("--user bob send Alice", "again\n").status, 0);
  std::set<std::string> mailboxes;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().extension() == ".LST") mailboxes.insert(entry.path().filename().string());
  EXPECT_EQ(mailboxes, std::set<std::string>{"ALICE.LST"});
  EXPECT_NE(Run("--user alice list").out.find("\tBOB\t\n1\t"), std::string::npos);

  // Twins made otherwise (another program, an older copy): reported, and
  // merged by the repair into the spelling in capitals, each message once
  // even when a merge was cut short before.
  const std::string capitals = ReadFile(dir.File("ALICE.LST"));
  ASSERT_EQ(Run("--user alice send --subject twin CAROL", "for the twin\n").status, 0);
  std::filesystem::rename(dir.File("CAROL.LST"), dir.File("alice.LST"));
  WriteFile(dir.File("alice.LST"), ReadFile(dir.File("alice.LST")) + capitals.substr(0, mailstore::kRecordSize));
  Result r = Run("check --store");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("mailboxes under two spellings: 1\n"), std::string::npos) << r.out;
  r = Run("check --repair");
  EXPECT_NE(r.out.find("merged: 1 mailboxes under two spellings\n"), std::string::npos) << r.out << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("alice.LST")));
  EXPECT_EQ(ReadFile(dir.File("ALICE.LST")).size(), 3 * mailstore::kRecordSize);
  EXPECT_NE(Run("--user alice list").out.find("\tALICE\ttwin\n"), std::string::npos);
  EXPECT_EQ(Run("check --store").status, 0);
}

}  // namespace

namespace {

// A mailbox or a text far larger than real use is refused at once with a
// clear error, never read into memory; a look that takes out many records
// says so.
TEST_F(Kvmailctl, FilesPastTheirLimitAreRefusedAndLargeCleanupsAreTold) {
  ASSERT_EQ(Run("--user alice send --subject big BOB", "small\n").status, 0);
  // BOB's text made far larger than a message text may be (a sparse file).
  const std::string text = dir.File(TextOfFirstRecord(ReadFile(dir.File("BOB.LST"))));
  std::filesystem::resize_file(text, mailstore::kMaxMessageTextSize + 1);
  Result r = Run("--user bob read 0");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("larger than a file of its kind may be"), std::string::npos) << r.err;
  EXPECT_EQ(std::filesystem::file_size(text), mailstore::kMaxMessageTextSize + 1);  // nothing removed

  const auto limit = static_cast<std::uintmax_t>(mailstore::kMaxMailboxRecords) * mailstore::kRecordSize;
  std::filesystem::resize_file(dir.File("BOB.LST"), limit + mailstore::kRecordSize);
  for (const char* args : {"--user bob list", "--user alice send BOB", "check --store"}) {
    r = Run(args, "x\n");
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_NE((r.out + r.err).find("larger than a file of its kind may be"), std::string::npos) << args << r.out << r.err;
  }
  EXPECT_EQ(std::filesystem::file_size(dir.File("BOB.LST")), limit + mailstore::kRecordSize);

  // A hundred records of zeros name no message: they go, and that is said.
  WriteFile(dir.File("BOB.LST"), std::string(100 * mailstore::kRecordSize, '\0'));
  r = Run("--user bob list");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("100 records of your mailbox named no message"), std::string::npos) << r.err;
  EXPECT_EQ(std::filesystem::file_size(dir.File("BOB.LST")), 0u);
}

}  // namespace

namespace {

// What anyone with the share can put in place of the registry or a mailbox
// is told at once and plainly, by every command.
TEST_F(Kvmailctl, ARegistryOrMailboxThatIsNoFileIsToldAtOnce) {
  if (ProgramIsWindows()) GTEST_SKIP() << "FIFOs and links to devices are POSIX things";
  // A send into a mailbox that is a pipe, a link or a folder: no retries.
  ASSERT_EQ(mkfifo(dir.File("BOB.LST").c_str(), 0600), 0);
  std::filesystem::create_symlink("/etc/hostname", dir.File("CAROL.LST"));
  std::filesystem::create_directory(dir.File("ALICE.LST"));
  for (const char* who : {"BOB", "CAROL", "ALICE"}) {
    const auto start = std::chrono::steady_clock::now();
    const Result r = Run(std::string("--user alice --yes send ") + who, "x\n");
    EXPECT_EQ(r.status, 1) << who;
    EXPECT_NE(r.err.find("A link or a folder stands where a file"), std::string::npos) << who << r.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << who;  // not retried as busy
  }

  // A registry naming nobody, or one that cannot be read.
  WriteFile(dir.File("MASTER.INI"), "garbage\r\n");
  Result r = Run("--user alice users");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("MASTER.INI does not contain any user names!"), std::string::npos) << r.err;
  std::filesystem::remove(dir.File("MASTER.INI"));
  ASSERT_EQ(mkfifo(dir.File("MASTER.INI").c_str(), 0600), 0);
  r = Run("check --store");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("MASTER.INI: MASTER.INI cannot be read."), std::string::npos) << r.out;

  // --raw gives a script the stored bytes, never a terminal.
  if (std::system("command -v script >/dev/null 2>&1") == 0) {
    std::filesystem::remove(dir.File("MASTER.INI"));
    std::filesystem::remove(dir.File("BOB.LST"));
    WriteFile(dir.File("MASTER.INI"), "[USERS]\r\nALICE=\r\nBOB=\r\n");
    ASSERT_EQ(Run("--raw --user alice send --subject \"$(printf 's\\033]52;c;eA==\\007t')\" BOB", "x\n").status, 0);
    EXPECT_NE(Run("--raw --user bob list").out.find('\033'), std::string::npos);  // into a file: as stored
    const std::string command = "cd '" + dir.path() + "' && XDG_CONFIG_HOME='" + work.File("config") +
                                "' KVMAIL= script -qec \"'" + Program() + "' --raw --user bob list\" /dev/null >'" +
                                work.File("tty") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string onTerminal = ReadFile(work.File("tty"));
    EXPECT_NE(onTerminal.find("s\\x1B]52;c;eA==\\x07t"), std::string::npos) << onTerminal;
    EXPECT_EQ(onTerminal.find('\033'), std::string::npos) << onTerminal;
  }

  // A usage error quotes what was typed, escaped.
  r = Run("--user alice \"$(printf 'x\\033]52;c;eA==\\007')\"");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("unknown command x\\x1B]52;c;eA==\\x07"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\033'), std::string::npos) << r.err;
}

}  // namespace

namespace {

// A mailbox that another copy holds while the message is read: said,
// never a silent failure.
TEST_F(Kvmailctl, AReadThatMeetsAnotherCopysLockSaysSo) {
  ASSERT_EQ(Run("--user alice send --subject hi BOB", "x\n").status, 0);
  const Result r = Run("--user bob read 0", "", "KVMAIL_FAULTS=lock:2+:EAGAIN");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "The mailbox is in use by another copy; message 0 could not be read. Try again.\n");
  EXPECT_EQ(Run("--user bob read 0").out, "x\n");
}

// A lock taker killed between making a probe of the share's clock (or
// making its lock, or moving a lock aside) and removing it leaves a
// directory that holds nothing; a holder that ended elsewhere leaves its
// lock; a clock set back leaves a lock dated ahead.  The store check
// reports each once it is old, and the repair removes them, and nothing
// else: a lock that is held stays.
TEST_F(Kvmailctl, LockLeftoversAreReportedAndRemoved) {
  using Clock = std::filesystem::file_time_type::clock;
  struct Planted {
    const char* name;
    Clock::duration age;
    bool removed;
  };
  const Planted planted[] = {
      {"MSGNAMES.LCK.otherbox-4242-0.NOW", std::chrono::hours(1), true},
      {"BOB.LST.LCK.otherbox-4242-1.OLD", std::chrono::hours(1), true},
      {"BOB.LST.LCK.otherbox-4242-2.NEW", std::chrono::hours(1), true},
      {"MSGNAMES.LCK.fresh-1-0.NOW", std::chrono::seconds(0), false},  // a taker at work
      {"CAROL.LST.LCK", std::chrono::hours(1), true},                  // its holder long gone
      {"MAILBOX.INI.LCK", -std::chrono::hours(24), true},              // dated a day ahead
      {"DAVE.LST.LCK", std::chrono::seconds(2), false},                // held
  };
  for (const Planted& p : planted) {
    std::filesystem::create_directory(dir.File(p.name));
    const std::string owner = dir.File(p.name) + "/OWNER";
    if (std::string(p.name).find(".NOW") == std::string::npos) {
      WriteFile(owner, "otherbox 4242 2026-12-13T10:00:00 otherbox-4242-1-x\n");
      std::filesystem::last_write_time(owner, Clock::now() - p.age);
    }
    std::filesystem::last_write_time(dir.File(p.name), Clock::now() - p.age);
  }
  Result r = Run("check --store --orphan-age 0");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("lock leftovers: 5\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("MAILBOX.INI.LCK: a lock dated ahead"), std::string::npos) << r.out;
  r = Run("check --repair");
  EXPECT_NE(r.out.find("removed: 5 lock leftovers\n"), std::string::npos) << r.out << r.err;
  for (const Planted& p : planted) EXPECT_EQ(std::filesystem::exists(dir.File(p.name)), !p.removed) << p.name;
}

}  // namespace
