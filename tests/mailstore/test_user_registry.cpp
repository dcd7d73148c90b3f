/*
 * Tests how user names become eight-character mailbox keys, how passwords are scrambled, and how
 * the registry in MASTER.INI and the passwords in MAILBOX.INI are found and read. They also cover
 * how mailbox names come from the list files, what the user list reports for each state of the
 * Mail Directory, and how a reply's key turns back into an address. Each registry test works on
 * the fixture's `mail`, whose directory `dir` starts empty, with `programDir` as the fallback
 * location.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "mailstore/Delivery.h"
#include "mailstore/IoErrorText.h"
#include "mailstore/UserRegistry.h"
#include "support/MailFixture.h"

namespace {

using namespace mailstore;
using testing_support::ReadFile;
using testing_support::WriteFile;

// `name` only labels the instantiated test; `user` is the input and `key` the expected result.
struct KeyCase {
  const char* name;
  const char* user;
  const char* key;
};

class MailboxKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MailboxKeyTest, Derives) { EXPECT_EQ(MailboxKey(GetParam().user), GetParam().key); }

// Blanks are dropped before the cut to eight characters, so "MARY ANN SMITH" becomes
// "MARYANNSMITH" and then "MARYANNS"; two different users can share "JOHNSMIT"; case and
// punctuation are kept.
INSTANTIATE_TEST_SUITE_P(Cases, MailboxKeyTest,
                         ::testing::Values(KeyCase{"short", "BOB", "BOB"}, KeyCase{"blanks", "MARY ANN SMITH", "MARYANNS"},
                                           KeyCase{"trailingBlank", "AL ", "AL"},
                                           KeyCase{"sharedKeyA", "JOHN SMITHSON", "JOHNSMIT"},
                                           KeyCase{"sharedKeyB", "JOHNSMITHERS", "JOHNSMIT"},
                                           KeyCase{"caseKept", "Bob Lee", "BobLee"},
                                           KeyCase{"eight", "ABCDEFGH", "ABCDEFGH"},
                                           KeyCase{"nine", "ABCDEFGHI", "ABCDEFGH"},
                                           KeyCase{"otherCharactersKept", "O'HARA-J.", "O'HARA-J"}),
                         [](const auto& info) { return info.param.name; });

// Scrambling round-trips for plain text up to twenty characters and maps empty to empty; a byte
// above 127 does not survive the round trip.
TEST(Passwords, ScrambleAsStored) {
  EXPECT_EQ(ScramblePassword("abc"), "\xC3\xC6\xC9");
  EXPECT_EQ(UnscramblePassword("\xC3\xC6\xC9"), "abc");
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  EXPECT_EQ(UnscramblePassword(ScramblePassword(twenty)), twenty);
  EXPECT_EQ(UnscramblePassword(ScramblePassword("\xC8")), "H");  // 200 comes back as 200 - 128
  EXPECT_EQ(ScramblePassword(""), "");
}

class RegistryTest : public testing_support::MailFixture {};

// With no MASTER.INI there is no registry, so every name passes and the name list is empty.
TEST_F(RegistryTest, WithoutMasterIniAnyNameIsKnown) {
  EXPECT_FALSE(HasUserRegistry(mail));
  EXPECT_TRUE(IsKnownUser(mail, "NOBODY AT ALL"));
  EXPECT_TRUE(ReadUserNames(mail).empty());
}

// The program directory's MASTER.INI counts only while the Mail Directory has none; the Mail
// Directory's copy is found whatever the case of its file and section names, and its names keep
// their file order and spelling.
TEST_F(RegistryTest, TheMailDirectorysMasterIniWinsOverTheProgramsOwn) {
  WriteFile(programDir.File("MASTER.INI"), "[USERS]\r\nPROG=\r\n");
  EXPECT_EQ(MasterIniPath(mail), programDir.File("MASTER.INI"));
  EXPECT_TRUE(IsKnownUser(mail, "PROG"));
  EXPECT_FALSE(IsKnownUser(mail, "BOB"));

  WriteFile(dir.File("master.ini"), "[Users]\r\nBOB=\r\nAlice=x\r\n");  // spelt by another system
  EXPECT_EQ(MasterIniPath(mail), dir.File("master.ini"));
  EXPECT_FALSE(IsKnownUser(mail, "PROG"));
  EXPECT_EQ(ReadUserNames(mail), (std::vector<std::string>{"BOB", "Alice"}));
}

// A user is known by the key's presence, looked up without regard to case and whatever its value,
// except for the one value treated as marking no user.
TEST_F(RegistryTest, AKeyIsKnownWhateverItsValueUnlessItIsTheSentinel) {
  WriteFile(dir.File("MASTER.INI"), "[USERS]\r\nBOB=\r\nALICE=1\r\nEVE=@#$!$%%@*&#\r\n");
  EXPECT_TRUE(IsKnownUser(mail, "BOB"));
  EXPECT_TRUE(IsKnownUser(mail, "bob"));
  EXPECT_TRUE(IsKnownUser(mail, "ALICE"));
  EXPECT_FALSE(IsKnownUser(mail, "EVE"));
  EXPECT_FALSE(IsKnownUser(mail, "MALLORY"));
}

// A MASTER.INI that exists but cannot be read still counts as a registry, so it admits nobody
// rather than everybody.
TEST_F(RegistryTest, AMasterIniThatCannotBeReadKnowsNoOne) {
  std::filesystem::create_directory(dir.File("MASTER.INI"));  // exists, but no file can be read there
  EXPECT_TRUE(HasUserRegistry(mail));
  EXPECT_FALSE(IsKnownUser(mail, "BOB"));
  EXPECT_TRUE(ReadUserNames(mail).empty());
}

// The code is 2 when there are no list files and 3 when the directory itself is missing. Names are
// the .LST base names as spelled, .MSG files are ignored, and the sort is there because the
// listing order is not fixed.
TEST_F(RegistryTest, MailboxNamesComeFromTheListFiles) {
  int code = -1;
  EXPECT_TRUE(ListMailboxNames(mail, code).empty());
  EXPECT_EQ(code, 2);
  WriteFile(dir.File("BOB.LST"), "");
  WriteFile(dir.File("alice.lst"), "");
  WriteFile(dir.File("0001ABCD.MSG"), "");
  auto names = ListMailboxNames(mail, code);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(code, 0);
  EXPECT_EQ(names, (std::vector<std::string>{"BOB", "alice"}));
  mail.SetMailDir(dir.File("nowhere"));
  ListMailboxNames(mail, code);
  EXPECT_EQ(code, 3);
}

// The one user list of the picker, "all users" and kvmailctl: what it
// names and what it says, for each state of the Mail Directory.
TEST_F(RegistryTest, TheUserListSaysWhatItHoldsAndWhyNot) {
  // `problem` is the expected message; when it is empty and the list still carries a code, the
  // expected text is built from that code instead.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool fromRegistry;
    std::vector<std::string> names;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"nothing at all", [] {}, false, {}, kUserListError + IoErrorText(2)},
      {"mailbox files, upper-cased",
       [&] {
         WriteFile(dir.File("alice.lst"), "");
         WriteFile(dir.File("0001ABCD.MSG"), "");
       },
       false, {"alice"}, ""},
      {"a registry, as written", [&] { WriteFile(dir.File("MASTER.INI"), "[USERS]\r\nBob=\r\nALICE=\r\n"); }, true,
       {"Bob", "ALICE"}, ""},
      {"a registry naming nobody", [&] { WriteFile(dir.File("MASTER.INI"), "[USERS]\r\n"); }, true, {}, kUserListEmpty},
      {"a registry that cannot be read",
       [&] { std::filesystem::create_directory(dir.File("MASTER.INI")); }, true, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all is used because one case turns MASTER.INI into a directory.
    std::filesystem::remove_all(dir.File("MASTER.INI"));
    std::filesystem::remove(dir.File("alice.lst"));
    c.arrange();
    const UserList list = ReadUserList(mail);
    EXPECT_EQ(list.fromRegistry, c.fromRegistry);
    EXPECT_EQ(list.names, c.names);
    // Names taken from mailbox files are shown upper-cased while `names` keeps their spelling.
    if (!list.fromRegistry && !list.names.empty()) {
      EXPECT_EQ(list.Shown(), std::vector<std::string>{"ALICE"});
    }
    if (c.problem.empty() && list.code != 0) {
      EXPECT_EQ(list.problem, kUserListError + RegistryProblemText(list.code));
    } else {
      EXPECT_EQ(list.problem, c.problem);
    }
  }
}

// The password goes under the current user's key (BOB here), in a [USERS] section with CRLF line
// ends; writing an empty password keeps the key with an empty value.
TEST_F(RegistryTest, PasswordsAreStoredScrambledUnderTheCurrentUser) {
  EXPECT_EQ(ReadUserPassword(mail, "BOB"), "");
  ASSERT_EQ(WriteUserPassword(mail, "SECRET"), 0);
  EXPECT_EQ(ReadFile(dir.File("MAILBOX.INI")), "[USERS]\r\nBOB=" + ScramblePassword("SECRET") + "\r\n");
  EXPECT_EQ(ReadUserPassword(mail, "BOB"), "SECRET");
  EXPECT_EQ(ReadUserPassword(mail, "ALICE"), "");

  ASSERT_EQ(WriteUserPassword(mail, ""), 0);  // no password any more; the key stays
  EXPECT_EQ(ReadFile(dir.File("MAILBOX.INI")), "[USERS]\r\nBOB=\r\n");
  EXPECT_EQ(ReadUserPassword(mail, "BOB"), "");
}

// An existing mailbox.ini in any case is read and rewritten under its own spelling, so no second
// file appears.
TEST_F(RegistryTest, MailboxIniIsFoundWhateverItsCase) {
  WriteFile(dir.File("mailbox.ini"), "[users]\r\nbob=" + ScramblePassword("PW") + "\r\n");
  EXPECT_EQ(ReadUserPassword(mail, "BOB"), "PW");
  ASSERT_EQ(WriteUserPassword(mail, "NEW"), 0);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"mailbox.ini"});  // written as it is spelled, no twin
  EXPECT_EQ(ReadUserPassword(mail, "BOB"), "NEW");
}

}  // namespace

namespace {

// A reply goes to the user whose mailbox key the record carries, by the
// name the registry knows (quoted when it holds a blank), so that the To
// box's check finds the user; a key no user has stays as it is.
TEST_F(RegistryTest, AReplyGoesToTheUserTheSendersKeyBelongsTo) {
  testing_support::WriteFile(MailFile("MASTER.INI"),
                             "[USERS]\r\nALICE=\r\nMARY ANN SMITH=\r\nJOHNATHANSON=\r\nBOB=\r\n");
  // Keys match without regard to case ("bob" gives BOB), a name holding a blank is quoted, and a
  // key no user has comes back unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"ALICE", "ALICE"},
      {"MARYANNS", "\"MARY ANN SMITH\""},
      {"JOHNATHA", "JOHNATHANSON"},
      {"bob", "BOB"},
      {"EVE", "EVE"},
  };
  for (const auto& [key, address] : cases) EXPECT_EQ(ReplyAddress(mail, key), address) << key;
  // The address goes through the To box whole, and to the right mailbox.
  EXPECT_EQ(SplitRecipients(ReplyAddress(mail, "MARYANNS")), std::vector<std::string>{"MARY ANN SMITH"});
  EXPECT_EQ(MailboxKey("MARY ANN SMITH"), "MARYANNS");
}

}  // namespace
