/*
 * Tests how the start-up reads its arguments, logs a user in and checks a password. MASTER.INI
 * lists the user names and MAILBOX.INI holds scrambled passwords; each login test writes both into
 * the fixture's mail folder before running MailSession::StartUp. ScriptedForm stands in for the
 * login form: it records how often it ran and which page it opened on, and answers with a typed
 * name, a typed password or giving up. Tests that rewrite either file must do so before calling
 * LogIn, because the session reads them during StartUp.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "mailstore/UserRegistry.h"
#include "platform/ProfileFile.h"
#include "shell/Login.h"
#include "shell/MailSession.h"
#include "support/MailFixture.h"
#include "tests/shell/MemorySettings.h"
#include "tests/shell/ScriptedForm.h"

namespace {

using namespace shell;
using testing_support::ScriptedForm;
using testing_support::WriteFile;

struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string user;
  // Compared below with askForName, noEncryption, hidePreferences and showChangeUser, in that
  // order.
  bool a, e, p, u;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, Reads) {
  const CommandLineCase& c = GetParam();
  const CommandLine line = ReadCommandLine(c.arguments);
  EXPECT_EQ(line.userName, c.user);
  EXPECT_EQ(line.askForName, c.a);
  EXPECT_EQ(line.noEncryption, c.e);
  EXPECT_EQ(line.hidePreferences, c.p);
  EXPECT_EQ(line.showChangeUser, c.u);
}

// Per these cases, switches begin with "/" or "-" and match in either case, and only the letter
// after the sign counts. A single letter or a lone dash is a name, not a switch. Names are
// upper-cased, the last name wins, and a name is cut to 15 characters. An accented letter is
// upper-cased too.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(CommandLineCase{"nothing", {}, "", false, false, false, false},
                      CommandLineCase{"slashLowerA", {"/a"}, "", true, false, false, false},
                      CommandLineCase{"switches", {"-E", "-P", "/u"}, "", false, true, true, true},
                      CommandLineCase{"unknownSwitchIgnored", {"-x"}, "", false, false, false, false},
                      CommandLineCase{"singleLetterIsAName", {"x"}, "X", false, false, false, false},
                      CommandLineCase{"singleDashIsAName", {"-"}, "-", false, false, false, false},
                      CommandLineCase{"laterNameWins", {"bob", "-A", "alice"}, "ALICE", true, false, false, false},
                      CommandLineCase{"longNameCut", {"abcdefghijklmnopq"}, "ABCDEFGHIJKLMNO", false, false, false, false},
                      CommandLineCase{"switchRestIgnored", {"-Everything"}, "", false, true, false, false},
                      CommandLineCase{"accentedName", {"ren\xE9"}, "REN\xC9", false, false, false, false}),
    [](const auto& info) { return info.param.name; });

class LoginTest : public testing_support::MailFixture {
 protected:
  LoginTest() {
    // Users listed with empty values; the 15-character entry is the one that a cut 16-character
    // name matches.
    WriteFile(MailFile("MASTER.INI"), "[USERS]\r\nBOB=\r\nALICE=\r\nABCDEFGHIJKLMNO=\r\n");
    // Only one user has a password, stored scrambled the way the session expects to read it.
    WriteFile(MailFile("MAILBOX.INI"), "[USERS]\r\nALICE=" + mailstore::ScramblePassword("SECRET") + "\r\n");
    // The session is pointed at the fixture's folder before any test logs in.
    session.SetMailDir(dir.path());
  }
  // The start-up's login, through the session as the program runs it.
  bool LogIn(const std::vector<std::string>& arguments) {
    MailSession::StartUpSteps steps;
    steps.arguments = arguments;
    steps.mailDir = dir.path();
    // Only the kLoggedIn outcome counts as success.
    return session.StartUp(steps, form) == MailSession::Started::kLoggedIn;
  }
  ScriptedForm form;
  testing_support::MemorySettings settings;
  // Declared after form and settings, so the settings exist when the session is built with a
  // reference to them; ui and clock come from the fixture.
  MailSession session{ui, settings, clock};
};

TEST_F(LoginTest, AKnownUserWithoutAPasswordIsLoggedInWithoutTheForm) {
  ASSERT_TRUE(LogIn({"bob"}));
  // A listed user with no password needs no form at all.
  EXPECT_EQ(form.executions, 0);
  EXPECT_EQ(session.UserName(), "BOB");
  EXPECT_EQ(session.Password(), "");
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(LoginTest, AnUnknownNameIsRefusedAndTheNamePageOpens) {
  form.typedName = "BOB";
  // The refused name is followed by the name page, where the form answers with a listed user.
  ASSERT_TRUE(LogIn({"eve"}));
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].title, "KV Mailbox");
  EXPECT_EQ(ui.shown[0].text, "\"EVE\" is not a valid user name!");
  EXPECT_EQ(form.openedOn, "name");
  EXPECT_EQ(session.UserName(), "BOB");
}

TEST_F(LoginTest, AKnownNameWithAPasswordOpensThePasswordPage) {
  form.typedPassword = "SECRET";
  ASSERT_TRUE(LogIn({"alice"}));
  EXPECT_EQ(form.openedOn, "password");
  EXPECT_EQ(form.proposedName, "ALICE");
  // The form is handed the stored password in plain text, and the session keeps the one typed.
  EXPECT_EQ(form.storedPassword, "SECRET");
  EXPECT_EQ(session.Password(), "SECRET");
}

// A MAILBOX.INI that is there but cannot be read says nothing about who
// has a password: nobody is let in on it, and the user is told why.  Only
// a missing file means that nobody has one.
TEST_F(LoginTest, APasswordFileThatCannotBeReadLetsNobodyIn) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
#ifndef _WIN32
      {"link", [](const std::string& path) { std::filesystem::create_symlink("/etc/hostname", path); }},
#endif
      {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
      {"tooLarge",
       [](const std::string& path) {
         WriteFile(path, "[USERS]\r\nALICE=" + mailstore::ScramblePassword("SECRET") + "\r\n");
         std::filesystem::resize_file(path, platform::kProfileSizeLimit + 1);
       }},
  };
  // Each case removes what the previous case left behind, builds its own kind of unreadable file,
  // and resets the messages and the form.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(MailFile("MAILBOX.INI"));
    c.make(MailFile("MAILBOX.INI"));
    ui.shown.clear();
    form = ScriptedForm{};
    // The user gives up on the form, so the login fails after the message.
    form.answer = false;
    EXPECT_FALSE(LogIn({"alice"}));
    ASSERT_EQ(ui.shown.size(), 1u);
    // rfind from position 0 checks that the message starts with this text; anything after it may
    // vary.
    EXPECT_EQ(ui.shown[0].text.rfind("The password of ALICE cannot be checked: MAILBOX.INI cannot be read.", 0), 0u)
        << ui.shown[0].text;
    EXPECT_EQ(form.openedOn, "name");
  }
  std::filesystem::remove_all(MailFile("MAILBOX.INI"));
  ui.shown.clear();
  // With the file gone, the same user is let in with no form and no message.
  EXPECT_TRUE(LogIn({"alice"}));  // no file: no password
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(LoginTest, GivingUpEndsTheLogin) {
  form.answer = false;
  EXPECT_FALSE(LogIn({"/a"}));
  EXPECT_EQ(form.openedOn, "name");
  EXPECT_EQ(session.UserName(), "");
}

TEST_F(LoginTest, TheNetworkNameIsTriedOnlyWithoutANameAndWithoutA) {
  const std::string network = NetworkUserName();
  // The test needs the machine's user name to be non-empty and to fit kUserNameRoom.
  ASSERT_FALSE(network.empty());
  EXPECT_LE(network.size(), kUserNameRoom);
  // The network name is listed as written, so the lookup has to match it without upper-casing.
  WriteFile(MailFile("MASTER.INI"), "[USERS]\r\n" + network + "=\r\nBOB=\r\n");
  ASSERT_TRUE(LogIn({}));
  EXPECT_EQ(form.executions, 0);
  EXPECT_EQ(session.UserName(), network);  // not upper-cased

  form.typedName = "BOB";
  // -A opens the name page even though the network name would have matched.
  ASSERT_TRUE(LogIn({"-A"}));
  EXPECT_EQ(form.openedOn, "name");
  EXPECT_EQ(session.UserName(), "BOB");
}

TEST_F(LoginTest, ASixteenCharacterNameIsCutBeforeItIsLookedUp) {
  // The sixteenth character is dropped before the lookup, so the cut name matches the listed
  // 15-character user.
  ASSERT_TRUE(LogIn({"abcdefghijklmnop"}));
  EXPECT_EQ(form.executions, 0);
  EXPECT_EQ(session.UserName(), "ABCDEFGHIJKLMNO");
}

TEST_F(LoginTest, ThePasswordKeepsTwelveCharacters) {
  WriteFile(MailFile("MAILBOX.INI"), "[USERS]\r\nALICE=" + mailstore::ScramblePassword("ABCDEFGHIJKLMNOPQRST") + "\r\n");
  form.typedPassword = "ABCDEFGHIJKLMNOPQRST";
  ASSERT_TRUE(LogIn({"alice"}));
  // The typed password is kept only to its first twelve characters.
  EXPECT_EQ(session.Password(), "ABCDEFGHIJKL");
}

TEST(PasswordAcceptedTest, OwnOrSupervisor) {
  EXPECT_TRUE(PasswordAccepted("SECRET", "SECRET", ""));
  // The comparison is case-sensitive.
  EXPECT_FALSE(PasswordAccepted("secret", "SECRET", ""));
  // A non-empty supervisor password is accepted in place of the user's own.
  EXPECT_TRUE(PasswordAccepted("BOSS", "SECRET", "BOSS"));
  // An empty entry is refused, even though the supervisor password is also empty.
  EXPECT_FALSE(PasswordAccepted("", "SECRET", ""));
}

}  // namespace
