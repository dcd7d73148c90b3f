/*
 * Checks the fixed-size message record and the helpers built on it. EncodeMessageRecord writes
 * each field as a length byte followed by its text, padded with zeros to a fixed room, and
 * DecodeMessageRecord reads the fields back, clamping each length to its room. The other tests
 * cover the read mark kept at the end of the date, reply subjects and date formatting. They also
 * cover how a text file's eight-hex-digit name is recognized, turned into a number and compared
 * across the records of one mailbox.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "mailstore/MessageRecord.h"
#include "platform/Path.h"

namespace {

using namespace mailstore;

// Returns the raw bytes of one field, length byte included, so a test can compare the exact
// layout.
std::string FieldBytes(const RecordBytes& bytes, size_t offset, size_t size) {
  return std::string(reinterpret_cast<const char*>(bytes.data()) + offset, size);
}

TEST(MessageRecord, FieldsSitAtTheirOffsetsWithZerosBehind) {
  const RecordBytes bytes = EncodeMessageRecord("Hello", "BOB", "12/7/2026 2:15p", "E:\\MAIL\\99223FC2.MSG");
  // Each field starts with its length byte: 5 for "Hello", 3 for "BOB", 15 for the date and 20 for
  // the path. The zeros checked after the subject and the path show that unused room is cleared.
  EXPECT_EQ(FieldBytes(bytes, 0, 6), std::string("\x05" "Hello"));
  EXPECT_EQ(FieldBytes(bytes, 6, 35), std::string(35, '\0'));
  EXPECT_EQ(FieldBytes(bytes, 41, 4), std::string("\x03" "BOB"));
  EXPECT_EQ(FieldBytes(bytes, 50, 16), std::string("\x0F" "12/7/2026 2:15p"));
  EXPECT_EQ(FieldBytes(bytes, 71, 21), std::string("\x14" "E:\\MAIL\\99223FC2.MSG"));
  EXPECT_EQ(FieldBytes(bytes, 92, 59), std::string(59, '\0'));

  const MessageRecord back = DecodeMessageRecord(bytes);
  EXPECT_EQ(back.subject, "Hello");
  EXPECT_EQ(back.sender, "BOB");
  EXPECT_EQ(back.date, "12/7/2026 2:15p");
  EXPECT_EQ(back.textFile, "E:\\MAIL\\99223FC2.MSG");
}

TEST(MessageRecord, LongValuesAreCutToTheirRoom) {
  const MessageRecord back = DecodeMessageRecord(
      EncodeMessageRecord(std::string(60, 's'), "JOHNSMITHSON", std::string(25, 'd'), "/m/0001ABCD.MSG"));
  // Subject, sender and date keep only their first 40, 8 and 20 characters.
  EXPECT_EQ(back.subject, std::string(40, 's'));
  EXPECT_EQ(back.sender, "JOHNSMIT");
  EXPECT_EQ(back.date, std::string(20, 'd'));
}

TEST(MessageRecord, TextFilePathIsStoredWithBackslashesAndKeepsItsEnd) {
  EXPECT_EQ(DecodeMessageRecord(EncodeMessageRecord("", "", "", "/srv/mail/99223FC2.MSG")).textFile,
            "\\srv\\mail\\99223FC2.MSG");
  // A 90-letter folder makes the path longer than its room, so its start is dropped and the file
  // name at the end survives; forward slashes are stored as backslashes.
  const std::string deep = "/" + std::string(90, 'd') + "/99223FC2.MSG";
  const std::string stored = DecodeMessageRecord(EncodeMessageRecord("", "", "", deep)).textFile;
  EXPECT_EQ(stored.size(), kTextFileRoom);
  EXPECT_EQ(stored.substr(stored.size() - 13), "\\99223FC2.MSG");
}

TEST(MessageRecord, LengthBytesLargerThanTheRoomAreClamped) {
  // Every byte is 'x', so each field's text fills its whole room and only the length byte decides
  // how much is read.
  RecordBytes bytes{};
  bytes.fill('x');
  // Each length byte claims more than its field can hold (21 against the date's 20, for one), and
  // decoding stops at the room instead of reading into the next field.
  bytes[0] = 255;
  bytes[41] = 200;
  bytes[50] = 21;
  bytes[71] = 80;
  const MessageRecord record = DecodeMessageRecord(bytes);
  EXPECT_EQ(record.subject.size(), kSubjectRoom);
  EXPECT_EQ(record.sender.size(), kSenderRoom);
  EXPECT_EQ(record.date.size(), kDateRoom);
  EXPECT_EQ(record.textFile.size(), kTextFileRoom);
}

// A message counts as read when its date ends in a ".".
TEST(MessageRecord, ReadMark) {
  EXPECT_FALSE(IsRead(MessageRecord{"", "", "", ""}));
  EXPECT_FALSE(IsRead(MessageRecord{"", "", "12/7/2026 2:15p", ""}));
  EXPECT_TRUE(IsRead(MessageRecord{"", "", "12/7/2026 2:15p.", ""}));

  struct Case {
    std::string date;
    std::string after;
  };
  // The cases trace AddReadMark. A bare date gains the dot and reports a change. A marked date, an
  // empty date and a 20-character date that already fills its room keep every byte and report
  // none. A 19-character date still leaves room for the dot.
  for (const Case& c : {Case{"12/7/2026 2:15p", "12/7/2026 2:15p."}, Case{"12/7/2026 2:15p.", "12/7/2026 2:15p."},
                        Case{"", ""}, Case{std::string(19, '9'), std::string(19, '9') + "."},
                        Case{std::string(20, '9'), std::string(20, '9')}}) {
    RecordBytes bytes = EncodeMessageRecord("s", "BOB", c.date, "0001ABCD.MSG");
    const RecordBytes before = bytes;
    EXPECT_EQ(AddReadMark(bytes), c.after != c.date) << c.date;
    EXPECT_EQ(DecodeMessageRecord(bytes).date, c.after);
    if (c.after == c.date) {
      EXPECT_EQ(bytes, before);
    }
  }
}

TEST(MessageRecord, ReplySubjects) {
  struct Case {
    std::string subject, reply;
  };
  // "REPLY: " is added only when the subject does not already hold it, in exactly those letters
  // and anywhere in the text: "Re your REPLY: Lunch" stays, while "reply: Lunch" gains it. A
  // 40-character subject keeps 7 + 33 = 40 characters, and bytes above 127 pass through untouched.
  for (const Case& c : {Case{"Lunch", "REPLY: Lunch"}, Case{"REPLY: Lunch", "REPLY: Lunch"},
                        Case{"Re your REPLY: Lunch", "Re your REPLY: Lunch"},
                        Case{"reply: Lunch", "REPLY: reply: Lunch"},
                        Case{std::string(40, 'x'), "REPLY: " + std::string(33, 'x')},
                        Case{"Gr\xFC\xDF" "e", "REPLY: Gr\xFC\xDF" "e"}})
    EXPECT_EQ(ReplySubject(c.subject), c.reply) << c.subject;
}

// One row of the date table; name becomes the test's suffix through the lambda given to
// INSTANTIATE_TEST_SUITE_P.
struct DateCase {
  const char* name;
  platform::LocalTime time;
  const char* format;
  const char* text;
};

class MessageDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(MessageDate, Formats) {
  EXPECT_EQ(FormatMessageDate(GetParam().time, GetParam().format), GetParam().text);
}

// The date follows the given pattern, and the time is written as an hour without a leading zero,
// two-digit minutes and "a" or "p". Hour 0 shows as 12a, hour 12 as 12p and hour 23 as 11p, and
// seconds are dropped. Quoted text such as 'de' is copied as it stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageDate,
    ::testing::Values(DateCase{"afternoon", {2026, 12, 7, 14, 15, 30}, "M/d/yyyy", "12/7/2026 2:15p"},
                      DateCase{"midnight", {2026, 1, 2, 0, 5, 0}, "M/d/yyyy", "1/2/2026 12:05a"},
                      DateCase{"noon", {2026, 1, 2, 12, 0, 0}, "M/d/yyyy", "1/2/2026 12:00p"},
                      DateCase{"morning", {2026, 1, 2, 9, 7, 0}, "M/d/yyyy", "1/2/2026 9:07a"},
                      DateCase{"beforeMidnight", {2026, 1, 2, 23, 59, 59}, "M/d/yyyy", "1/2/2026 11:59p"},
                      DateCase{"german", {2026, 3, 4, 8, 0, 0}, "dd.MM.yy", "04.03.26 8:00a"},
                      DateCase{"iso", {2026, 3, 4, 8, 0, 0}, "yyyy-MM-dd", "2026-03-04 8:00a"},
                      DateCase{"quoted", {2026, 3, 4, 8, 0, 0}, "d 'de' M", "4 de 3 8:00a"}),
    [](const auto& info) { return info.param.name; });

TEST(MessageRecord, OnlyMessageTextFileNamesQualify) {
  // A name qualifies with exactly eight hexadecimal digits and ".MSG" in any letter case. A
  // seven-digit name, a G, an extra suffix or any path part fails.
  for (const char* good : {"99223FC2.MSG", "0000abcd.msg", "ABCDEF01.Msg"}) EXPECT_TRUE(IsMessageFileName(good)) << good;
  for (const char* bad : {"", ".", "..", "MASTER.INI", "MAILBOX.INI", "BOB.LST", "99223FC2.LST", "9922FC2.MSG",
                          "99223FCG.MSG", "99223FC2.MSG.bak", "../99223FC2.MSG"})
    EXPECT_FALSE(IsMessageFileName(bad)) << bad;
}

TEST(MessageRecord, ATextFilesNumberIsReadFromItsNameAlone) {
  struct Case {
    const char* stored;
    std::optional<uint32_t> number;
  };
  // With lastPart set, only what follows the last backslash, slash or drive colon is parsed, so
  // "9922\\3FC2.MSG" leaves just "3FC2.MSG" and fails. The eight digits are read as hexadecimal,
  // and FFFFFFFF gives the largest value.
  for (const Case& c : {Case{"E:\\MAIL\\99223FC2.MSG", 0x99223FC2u}, Case{"99223fc2.msg", 0x99223FC2u},
                        Case{"E:99223Fc2.Msg", 0x99223FC2u}, Case{"/srv/mail/FFFFFFFF.MSG", 0xFFFFFFFFu},
                        Case{"E:\\MAIL\\X99223FC2.MSG", std::nullopt}, Case{"99223FC2.MSGX", std::nullopt},
                        Case{"99223FCG.MSG", std::nullopt}, Case{"9922\\3FC2.MSG", std::nullopt},
                        Case{"E:\\MAIL\\MASTER.INI", std::nullopt}, Case{"", std::nullopt}}) {
    EXPECT_EQ(MessageFileNumber(c.stored, /*lastPart=*/true), c.number) << c.stored;
    // The same as the name after the last separator, checked on its own.
    const std::string_view name = platform::FileNamePart(c.stored);
    EXPECT_EQ(IsMessageFileName(name), c.number.has_value()) << c.stored;
    EXPECT_EQ(MessageFileNumber(name), c.number) << c.stored;
  }
}

TEST(MessageRecord, ARecordRepeatingAnEarlierOnesTextIsFound) {
  std::string records;
  // Record 3 repeats record 0, because only the file's number counts and not its folder or letter
  // case, and record 6 repeats record 1. Records 2 and 5 are empty and records 7 and 8 name
  // MASTER.INI, so all four are skipped, and the two MASTER.INI records are no repeat of each
  // other.
  for (const char* text : {"E:\\MAIL\\0000000A.MSG", "E:\\MAIL\\0000000B.MSG", "", "F:\\0000000a.msg",
                           "E:\\MAIL\\0000000C.MSG", "", "E:\\MAIL\\0000000B.MSG", "E:\\MAIL\\MASTER.INI",
                           "E:\\MAIL\\MASTER.INI"}) {
    const RecordBytes bytes = EncodeMessageRecord("s", "ALICE", "d", text);
    records.append(bytes.begin(), bytes.end());
  }
  // Texts named in other letters are one text; records naming nothing,
  // or no message text, repeat nothing.
  EXPECT_EQ(RepeatedRecords(reinterpret_cast<const unsigned char*>(records.data()), 9), (std::vector<int>{3, 6}));
  // A null pointer with a count of zero yields no repeats.
  EXPECT_TRUE(RepeatedRecords(nullptr, 0).empty());
}

TEST(MessageRecord, AForgottenTextLeavesAPossibleRecordThatNamesNothing) {
  // ForgetTextFile zeroes only the text file field, from byte 71 to the record's end, so subject,
  // sender and the read-marked date survive. Such a record counts as possible, unlike one naming a
  // file that is not a message text.
  RecordBytes bytes = EncodeMessageRecord("Lunch", "ALICE", "12/7/2026 2:15p.", "E:\\MAIL\\99223FC2.MSG");
  const RecordBytes before = bytes;
  ForgetTextFile(bytes);
  const MessageRecord record = DecodeMessageRecord(bytes);
  EXPECT_EQ(record.textFile, "");
  EXPECT_EQ(record.subject, "Lunch");
  EXPECT_EQ(record.date, "12/7/2026 2:15p.");
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 71, before.begin()));
  EXPECT_TRUE(std::all_of(bytes.begin() + 71, bytes.end(), [](unsigned char b) { return b == 0; }));
  EXPECT_EQ(ImpossibleRecordField(bytes.data()), nullptr);
  EXPECT_NE(ImpossibleRecordField(EncodeMessageRecord("x", "ALICE", "d", "E:\\MAIL\\MASTER.INI").data()), nullptr);
}

}  // namespace
