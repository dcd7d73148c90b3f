/*
 * Tests how a typed recipient list is split into names and how a message is delivered to
 * mailboxes. The split cases run as one parameterised test over a table. DeliveryTest builds a
 * Delivery from the fixture's mail object and a request, writes a MASTER.INI registry when a test
 * needs one, and sends with SendMessage. It then reads each mailbox back through a second TMail
 * acting as that mailbox's owner. The scripted ui records alerts, questions, beeps, pauses and
 * progress text, and armed platform faults make file creation, writes and locks fail on demand.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "mailstore/Delivery.h"
#include "mailstore/IoErrorText.h"
#include "mailstore/MessageText.h"
#include "mailstore/UserRegistry.h"
#include "platform/Files.h"
#include "support/MailFixture.h"
#include "support/SetEnv.h"

namespace {

using namespace mailstore;
using testing_support::ReadFile;
using testing_support::WriteFile;

// The name becomes the test's suffix; toBox is the raw input, and names is the expected list in
// order.
struct SplitCase {
  const char* name;
  std::string toBox;
  std::vector<std::string> names;
};

class SplitRecipientsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitRecipientsTest, Splits) { EXPECT_EQ(SplitRecipients(GetParam().toBox), GetParam().names); }

// Blanks and commas separate names. A quote groups text that may hold blanks and commas, continues
// a name when it opens inside one, runs to the end when unclosed, and yields nothing when empty.
// Case and repeats are kept, and a 300-character name is cut to 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitRecipientsTest,
    ::testing::Values(SplitCase{"blanks", "BOB ALICE", {"BOB", "ALICE"}},
                      SplitCase{"commasAndRuns", " BOB,, ALICE ,", {"BOB", "ALICE"}},
                      SplitCase{"quotedName", "\"MARY ANN SMITH\" BOB", {"MARY ANN SMITH", "BOB"}},
                      SplitCase{"commaInsideQuotes", "\"SMITH, MARY\"", {"SMITH, MARY"}},
                      SplitCase{"openingQuoteContinuesAName", "AB\"C D\"E", {"ABC D", "E"}},
                      SplitCase{"unterminatedQuote", "BOB \"MARY ANN", {"BOB", "MARY ANN"}},
                      SplitCase{"emptyQuotes", "\"\" BOB", {"BOB"}},
                      SplitCase{"onlySeparators", " , ,", {}},
                      SplitCase{"twice", "BOB BOB", {"BOB", "BOB"}},
                      SplitCase{"caseKept", "bob", {"bob"}},
                      SplitCase{"longNameCut", std::string(300, 'x'), {std::string(255, 'x')}},
                      SplitCase{"quotedBetweenCommas", "john,\"mary ann\" ,bob", {"john", "mary ann", "bob"}},
                      SplitCase{"quotedThenName", "\"mary ann\"bob", {"mary ann", "bob"}},
                      SplitCase{"nameThenQuoted", "ann\"bob\"", {"annbob"}}),
    [](const auto& info) { return info.param.name; });

// The sender is fixed, and the request carries a subject and two lines, which each test may change
// before sending.
class DeliveryTest : public testing_support::MailFixture {
 protected:
  DeliveryTest() {
    mail.SetUserName("ALICE");
    request.subject = "Lunch";
    request.lines = {"Dear Bob,", "see you at noon."};
  }
  // The given lines follow a [USERS] header, all with CRLF endings.
  void Registry(const std::string& users) { WriteFile(MailFile("MASTER.INI"), "[USERS]\r\n" + users); }
  bool Send(const std::string& toBox) { return SendMessage(delivery, toBox); }

  // The records of a mailbox, read as its owner would.
  std::vector<MessageRecord> Mailbox(const std::string& user) {
    // A separate scripted ui keeps the owner's reading out of the sender's record, and the shared
    // clock keeps dates consistent.
    testing_support::ScriptedUi ownerUi;
    TMail owner(ownerUi, clock);
    owner.SetMailDir(dir.path());
    owner.SetUserName(user);
    std::vector<MessageRecord> records;
    owner.ReadMessages(0, records);
    return records;
  }
  int MessageFiles() {
    int n = 0;
    // Only names that IsMessageFileName accepts are counted, so mailbox and registry files are
    // skipped.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      n += IsMessageFileName(entry.path().filename().string());
    return n;
  }

  SendRequest request;
  // request is declared before delivery, so it is constructed before delivery is built from it.
  Delivery delivery{mail, request};
};

TEST_F(DeliveryTest, ACopyIsATextFileAndARecord) {
  Registry("ALICE=\r\nBOB=\r\n");
  ASSERT_TRUE(Send("BOB"));
  const auto records = Mailbox("BOB");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].subject, "Lunch");
  EXPECT_EQ(records[0].sender, "ALICE");
  EXPECT_EQ(records[0].date, "12/7/2026 2:15p");
  // Each line of the message is written with a CRLF ending.
  EXPECT_EQ(ReadFile(records[0].textFile), "Dear Bob,\r\nsee you at noon.\r\n");
  EXPECT_EQ(ui.pauses, std::vector<int>{500});
  // The progress text starts empty, names each recipient, and ends with the hidden marker.
  EXPECT_EQ(ui.sending, (std::vector<std::string>{"", "BOB", "<hidden>"}));
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(DeliveryTest, ScrambledCopiesDifferAndNameTheirRecipient) {
  Registry("ALICE=\r\nBOB=\r\nCAROL=\r\n");
  request.scramble = true;
  // Even with the clock not advancing, the two copies get different seeds, and each scrambled text
  // holds its recipient's name on a line of its own.
  clock.utcStep = 0;  // both copies written within one millisecond
  ASSERT_TRUE(Send("BOB CAROL"));
  const auto bob = Mailbox("BOB"), carol = Mailbox("CAROL");
  ASSERT_EQ(bob.size(), 1u);
  ASSERT_EQ(carol.size(), 1u);
  const std::string bobText = ReadFile(bob[0].textFile), carolText = ReadFile(carol[0].textFile);
  EXPECT_NE(ReadScrambleHeader(bob[0].textFile).seed, ReadScrambleHeader(carol[0].textFile).seed);
  EXPECT_NE(bobText.find("\r\nBOB\r\n"), std::string::npos);
  EXPECT_NE(carolText.find("\r\nCAROL\r\n"), std::string::npos);
  EXPECT_EQ(PlainMessageText(bobText), "Dear Bob,\r\nsee you at noon.\r\n");
  EXPECT_EQ(PlainMessageText(carolText), "Dear Bob,\r\nsee you at noon.\r\n");
}

TEST_F(DeliveryTest, AnUnknownRecipientIsSkippedAndTheOthersServed) {
  Registry("ALICE=\r\nBOB=\r\n");
  // With a registry, an unknown name only gets an alert and no mailbox file; the other names still
  // get copies, and the send counts as done.
  EXPECT_TRUE(Send("EVE BOB"));
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].kind, "alert");
  EXPECT_EQ(ui.shown[0].title, "Send Mail");
  EXPECT_EQ(ui.shown[0].text, "\"EVE\" is NOT in my list of users! You\rcannot send mail to \"EVE\".");
  EXPECT_EQ(Mailbox("BOB").size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(MailFile("EVE.LST")));
}

TEST_F(DeliveryTest, WithoutARegistryAnUnknownMailboxIsAskedFor) {
  WriteFile(MailFile("BOB.LST"), "");
  // With no registry, a name with an existing mailbox file goes through without a question, and
  // each other name is asked about in order. No skips the first unknown name, and Yes creates the
  // mailbox of the second.
  ui.answers = {false, true};
  EXPECT_TRUE(Send("BOB EVE DAVE"));
  ASSERT_EQ(ui.CountOf("ask"), 2);
  EXPECT_EQ(ui.shown[0].title, "Send Mail");
  EXPECT_EQ(ui.shown[0].text, "\"EVE\" is NOT in my list of users!\rDo you want to send mail anyway?");
  EXPECT_EQ(Mailbox("BOB").size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(MailFile("EVE.LST")));
  EXPECT_EQ(Mailbox("DAVE").size(), 1u);
}

TEST_F(DeliveryTest, NamesSharingAKeyAndNamesGivenTwiceEachGetACopy) {
  Registry("ALICE=\r\nJOHN SMITHSON=\r\nJOHNSMITHERS=\r\n");
  EXPECT_TRUE(Send("\"JOHN SMITHSON\" JOHNSMITHERS JOHNSMITHERS"));
  // Both spellings lead to the mailbox JOHNSMIT, yet each of the three names gets its own record
  // and its own text file.
  EXPECT_EQ(Mailbox("JOHNSMIT").size(), 3u);
  EXPECT_EQ(MessageFiles(), 3);
}

TEST_F(DeliveryTest, SendingToAllWithARegistryIncludesTheSender) {
  Registry("BOB=\r\nALICE=\r\nCAROL=\r\n");
  request.sendToAll = true;
  EXPECT_TRUE(Send(""));
  // Every registry user, the sender included, gets one copy, in registry order.
  for (const char* user : {"BOB", "ALICE", "CAROL"}) EXPECT_EQ(Mailbox(user).size(), 1u) << user;
  EXPECT_EQ(ui.sending, (std::vector<std::string>{"", "BOB", "ALICE", "CAROL", "<hidden>"}));
}

TEST_F(DeliveryTest, SendingToAllWithAnEmptyRegistrySendsAndSaysNothing) {
  // A [USERS] section with no entries and a file without that section both count as empty: nothing
  // is sent and nothing is said.
  for (const std::string& file : {std::string("[USERS]\r\n"), std::string("[OTHER]\r\nBOB=\r\n")}) {
    WriteFile(MailFile("MASTER.INI"), file);
    request.sendToAll = true;
    EXPECT_FALSE(Send(""));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(MessageFiles(), 0);
  }
}

TEST_F(DeliveryTest, SendingToAllWithoutARegistryWalksTheMailboxesButTheSenders) {
  // Without a registry, every .LST file is a recipient except the sender's, whose mailbox stays
  // empty.
  for (const char* file : {"BOB.LST", "ALICE.LST", "CAROL.LST"}) WriteFile(MailFile(file), "");
  request.sendToAll = true;
  EXPECT_TRUE(Send(""));
  EXPECT_EQ(Mailbox("BOB").size(), 1u);
  EXPECT_EQ(Mailbox("CAROL").size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(MailFile("ALICE.LST")), 0u);

#ifndef _WIN32  // a file system that tells case apart
  // The sender's own mailbox is recognised by its exact spelling only.
  std::filesystem::rename(MailFile("ALICE.LST"), MailFile("alice.lst"));
  // Once renamed to lower case, the sender's file is no longer matched, so it receives one record
  // of kRecordSize bytes.
  EXPECT_TRUE(Send(""));
  EXPECT_EQ(std::filesystem::file_size(MailFile("alice.lst")), kRecordSize);
#endif
}

TEST_F(DeliveryTest, AnEmptyToBoxBeepsAndSendsNothing) {
  // An empty box beeps once and clears continueFlag. A box holding only separators returns false
  // without a second beep.
  EXPECT_FALSE(Send(""));
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_FALSE(delivery.continueFlag);
  EXPECT_FALSE(Send(" , "));  // only separators: nothing sent, no beep
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(DeliveryTest, AFileThatCannotBeCreatedStopsTheSend) {
  Registry("ALICE=\r\nBOB=\r\nCAROL=\r\n");
  // The sticky fault makes every creation fail, so the first recipient's alert is the only one and
  // the second recipient is never tried.
  platform::faults::Arm("create", 1, EROFS, /*sticky=*/true);
  EXPECT_FALSE(Send("BOB CAROL"));
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, "Unable to create file in " + dir.path() + "!\r\rMail to BOB was not sent.");
  EXPECT_FALSE(delivery.sentFlag);
}

// Busy is told apart from a directory that refuses files: another copy
// holding the names' lock past the wait, and a share that locks every new
// file at once.
TEST_F(DeliveryTest, ABusyNameChoiceIsNotCalledARefusal) {
  Registry("ALICE=\r\nBOB=\r\n");
  // The environment forces directory locks. A lock directory whose OWNER names another process
  // stays held past the wait, which gives the busy text instead of a refusal.
  testing_support::SetEnv("KVMAIL_LOCK_DIRECTORIES", "always");
  ASSERT_TRUE(std::filesystem::create_directory(MailFile("MSGNAMES.LCK")));
  WriteFile(MailFile("MSGNAMES.LCK") + "/OWNER", "otherbox 4242 2026-12-07T14:15:30 otherbox-4242-0-1\n");
  EXPECT_FALSE(Send("BOB"));
  testing_support::UnsetEnv("KVMAIL_LOCK_DIRECTORIES");
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, "Another copy has been choosing a message file name in " + dir.path() +
                                  " for too long (its lock MSGNAMES.LCK is busy). Try again later.\r\r"
                                  "Mail to BOB was not sent.");
  // The lock is removed so the second case starts with it free.
  std::filesystem::remove_all(MailFile("MSGNAMES.LCK"));
#ifndef _WIN32  // a refused lock is armed by its errno name
  ui.shown.clear();
  // A lock refused at once with EAGAIN is reported with the kNewTextsLocked text.
  platform::faults::Arm("lock", 1, EAGAIN, /*sticky=*/true);
  EXPECT_FALSE(Send("BOB"));
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, IoErrorText(kNewTextsLocked) + "\r\rMail to BOB was not sent.");
#endif
  EXPECT_FALSE(delivery.sentFlag);
}

TEST_F(DeliveryTest, AFailedWriteOrAppendLeavesNoTextFileBehind) {
  Registry("ALICE=\r\nBOB=\r\nCAROL=\r\n");
  // The text file is created before its write fails, so a message-file count of zero shows it was
  // removed again.
  platform::faults::Arm("write", 2, ENOSPC);  // the text's write, after the names lock's OWNER
  EXPECT_FALSE(Send("BOB CAROL"));
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, "The disk is full!\r\rMail to BOB was not sent.");
  EXPECT_EQ(MessageFiles(), 0);
  EXPECT_TRUE(Mailbox("BOB").empty());
  EXPECT_TRUE(Mailbox("CAROL").empty());  // the send stopped at the first failure

  testing_support::ScriptedUi holderUi;
  TMail holder(holderUi, clock);
  holder.SetMailDir(dir.path());
  // Holding the recipient's mailbox open for update makes the append fail after the text is
  // written. That text is removed again, so no message file stays behind.
  ASSERT_EQ(holder.OpenMailbox("BOB", TMail::Mode::kUpdate), 0);
  ui.shown.clear();
  EXPECT_FALSE(Send("BOB"));
  EXPECT_EQ(ui.shown.back().text, "File is currently being used by the system.\r\rMail to BOB was not sent.");
  EXPECT_EQ(MessageFiles(), 0);
}

TEST_F(DeliveryTest, ATextFileIsSentUnchanged) {
  Registry("ALICE=\r\nBOB=\r\n");
  const std::string source = programDir.File("report.txt");
  // The 13 bytes include a NUL and 0xFF, which checks a byte-for-byte copy; making the source
  // read-only checks that this attribute is carried over.
  WriteFile(source, std::string("line\n\0binary\xFF", 13));
  ASSERT_EQ(platform::SetReadOnly(source, true), 0);
  request.source = SendRequest::Source::kTextFile;
  request.textFile = source;
  request.scramble = true;  // applies to editor text only
  ASSERT_TRUE(Send("BOB"));
  const auto records = Mailbox("BOB");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(ReadFile(records[0].textFile), ReadFile(source));
  platform::FileInfo copy, original;
  ASSERT_EQ(platform::StatFile(records[0].textFile, copy), 0);
  ASSERT_EQ(platform::StatFile(source, original), 0);
  EXPECT_TRUE(copy.readOnly);
  // The copy keeps the source's modification time in nanoseconds.
  EXPECT_EQ(copy.modifiedNs, original.modifiedNs);

  // A missing source gives the not-found alert and leaves only the first send's file.
  request.textFile = programDir.File("missing.txt");
  EXPECT_FALSE(Send("BOB"));
  EXPECT_EQ(ui.shown.back().text, "File not found!\r\rMail to BOB was not sent.");
  EXPECT_EQ(MessageFiles(), 1);
}

}  // namespace
