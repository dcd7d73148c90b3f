/*
 * Tests the profile (INI-style) text format and the file functions built on it. Profile::Parse
 * turns raw bytes into sections and keys, Value and Keys look them up, and SetValue followed by
 * Serialize writes back only the changed line. ReadProfileString, ReadProfileKeys and
 * WriteProfileString work on real files in a temporary directory. Injected faults check that a
 * failed write leaves the file as it was and leaves no other entry, and helper processes check
 * that concurrent writers lose no change.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <stdlib.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ErrorCode.h"
#include "platform/FaultInjection.h"
#include "platform/ProfileFile.h"
#include "support/SetEnv.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace {

// The bytes of a literal, zero bytes included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  // N counts the zero the compiler appends, so N - 1 drops only that one; building from the
  // pointer alone would stop at the first embedded zero, which the UTF-16 cases contain.
  return std::string(text, N - 1);
}

using platform::Profile;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// std::nullopt in value means the key must not be found at all, which differs from a key found
// with an empty value ("emptyValue" expects "").
struct LookupCase {
  const char* name;
  std::string file;
  const char* section;
  const char* key;
  std::optional<std::string> value;
};

class ProfileLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ProfileLookup, ReadsAsWindowsDoes) {
  const LookupCase& c = GetParam();
  // Each case parses its own bytes, so no state carries from one case to the next.
  EXPECT_EQ(Profile::Parse(c.file).Value(c.section, c.key), c.value);
}

// The name lambda turns each case's name into the test name, so names must be unique and usable as
// gtest identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileLookup,
    ::testing::Values(
        LookupCase{"crlf", "[USERS]\r\nBOB=1\r\n", "USERS", "BOB", "1"},
        LookupCase{"lf", "[USERS]\nBOB=1\n", "USERS", "BOB", "1"},
        LookupCase{"crOnly", "[USERS]\rBOB=1\rALICE=2", "USERS", "ALICE", "2"},
        LookupCase{"byteOrderMark", "\xEF\xBB\xBF[USERS]\r\nBOB=1\r\n", "USERS", "BOB", "1"},
        LookupCase{"caseOfSectionAndKey", "[Users]\r\nbob=1\r\n", "USERS", "BOB", "1"},
        LookupCase{"blanksTrimmed", "  [ USERS ]  \r\n\t BOB \t=\t 1 2 \r\n", "USERS", "BOB", "1 2"},
        LookupCase{"emptyValue", "[USERS]\r\nBOB=\r\n", "USERS", "BOB", ""},
        LookupCase{"semicolonComment", "[USERS]\r\n;BOB=1\r\n", "USERS", "BOB", std::nullopt},
        LookupCase{"hashIsNoComment", "[USERS]\r\n#BOB=1\r\n", "USERS", "#BOB", "1"},
        LookupCase{"lineWithoutEquals", "[USERS]\r\nBOB\r\n", "USERS", "BOB", std::nullopt},
        LookupCase{"beforeFirstSection", "BOB=1\r\n[USERS]\r\n", "USERS", "BOB", std::nullopt},
        LookupCase{"firstSectionCounts", "[USERS]\r\nA=1\r\n[users]\r\nB=2\r\n", "USERS", "B", std::nullopt},
        LookupCase{"firstKeyAnswers", "[USERS]\r\nBOB=1\r\nbob=2\r\n", "USERS", "BOB", "1"},
        LookupCase{"doubleQuotes", "[USERS]\r\nBOB=\" x \"\r\n", "USERS", "BOB", " x "},
        LookupCase{"singleQuotes", "[USERS]\r\nBOB='x'\r\n", "USERS", "BOB", "x"},
        LookupCase{"unmatchedQuotes", "[USERS]\r\nBOB=\"x'\r\n", "USERS", "BOB", "\"x'"},
        LookupCase{"highBytesKept", "[USERS]\r\nBOB=\xC3\xC6\xC9\r\n", "USERS", "BOB", "\xC3\xC6\xC9"},
        LookupCase{"equalsInValue", "[USERS]\r\nBOB=a=b\r\n", "USERS", "BOB", "a=b"},
        LookupCase{"otherSection", "[USERS]\r\n[MORE]\r\nBOB=1\r\n", "USERS", "BOB", std::nullopt},
        // "[" without "]" opens no section: the line belongs to the one before.
        LookupCase{"unclosedHeaderIsNoSection", "[USERS]\r\n[MORE\r\nBOB=1\r\n", "USERS", "BOB", "1"},
        // Unicode files are decoded and their text taken as Windows-1252.
        LookupCase{"utf8MarkDecoded", "\xEF\xBB\xBF[USERS]\r\nJOS\xC3\x89=1\r\n", "USERS", "JOS\xC9", "1"},
        LookupCase{"utf8NearestLetter", "\xEF\xBB\xBF[USERS]\r\nBOB=\xC5\x81\xC3\xB3" "d\xC5\xBA\r\n", "USERS", "BOB",
                   "L\xF3" "dz"},
        LookupCase{"utf16Le", Bytes("\xFF\xFE[\0U\0S\0E\0R\0S\0]\0\r\0\n\0B\0O\0B\0=\0\x05\x01\r\0\n\0"),
                   "USERS", "BOB", "a"},
        LookupCase{"utf16Be", Bytes("\xFE\xFF\0[\0U\0S\0E\0R\0S\0]\0\n\0B\0O\0B\0=\0\xC9"), "USERS",
                   "BOB", "\xC9"},
        LookupCase{"utf16WithoutMarkIsNotUtf16", Bytes("[\0U\0S\0E\0R\0S\0]\0\n\0B\0O\0B\0=\0\x31\0"),
                   "USERS", "BOB", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(ProfileKeys, InFileOrderEachOnce) {
  const Profile p = Profile::Parse("[USERS]\r\nZOE=\r\n;OLD=\r\nAL=x\r\nMARY ANN SMITH=1\r\nzoe=2\r\nNOKEY\r\n");
  // The lookup uses "users" yet finds [USERS]; "zoe" repeats ZOE case-insensitively and is listed
  // once with its first spelling, while ";OLD" (a comment) and "NOKEY" (no '=') give no key.
  EXPECT_EQ(p.Keys("users"), (std::vector<std::string>{"ZOE", "AL", "MARY ANN SMITH"}));
  EXPECT_TRUE(p.Keys("OTHER").empty());
}

// after is the exact byte string Serialize must return once BOB is set in USERS.
struct EditCase {
  const char* name;
  std::string before;
  std::string after;
};

class ProfileEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(ProfileEdit, ChangesOnlyWhatItMust) {
  Profile p = Profile::Parse(GetParam().before);
  // The value holds bytes above 127, so each case also checks that they pass through unchanged.
  p.SetValue("USERS", "BOB", "\xC3\xC6");
  EXPECT_EQ(p.Serialize(), GetParam().after);
}

// In "replaceKeepsOtherLines" the old line is rewritten with the caller's spelling and no blanks
// around '=', yet keeps the file's LF ending. A new key goes after the section's last key and
// before its blank line. A last line without an ending gets CRLF before anything is appended.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileEdit,
    ::testing::Values(
        EditCase{"newFile", "", "[USERS]\r\nBOB=\xC3\xC6\r\n"},
        EditCase{"replaceKeepsOtherLines", "; users\n[Users]\nalice = 1\nbob = old\n[X]\nbob=2\n",
                 "; users\n[Users]\nalice = 1\nBOB=\xC3\xC6\n[X]\nbob=2\n"},
        EditCase{"addToSection", "[USERS]\r\nALICE=1\r\n\r\n[X]\r\n", "[USERS]\r\nALICE=1\r\nBOB=\xC3\xC6\r\n\r\n[X]\r\n"},
        EditCase{"addSection", "[X]\r\nA=1", "[X]\r\nA=1\r\n\r\n[USERS]\r\nBOB=\xC3\xC6\r\n"},
        EditCase{"unterminatedLastKey", "[USERS]\nA=1", "[USERS]\nA=1\r\nBOB=\xC3\xC6\r\n"}),
    [](const auto& info) { return info.param.name; });

TEST(ProfileUnicode, AWriteKeepsTheEncodingAndTheOtherLines) {
  // UTF-16 LE: "[USERS]", "\u0141ADA=1" (a name with no Windows-1252 form).
  const std::string before("\xFF\xFE[\0U\0S\0E\0R\0S\0]\0\r\0\n\0\x41\x01\x41\0\x44\0\x41\0=\0\x31\0\r\0\n\0", 36);
  Profile p = Profile::Parse(before);
  // The key's letter has no single-byte form, so Keys reports the nearest letter, as in the
  // "utf8NearestLetter" lookup.
  EXPECT_EQ(p.Keys("USERS"), std::vector<std::string>{"LADA"});
  p.SetValue("USERS", "BOB", "\xC9");
  const std::string after = p.Serialize();
  // The original bytes come back unchanged as a prefix, so the untouched line is not re-encoded
  // through its single-byte reading.
  EXPECT_EQ(after.substr(0, before.size()), before);  // the untouched line keeps its letter
  // The new line is appended in the file's own UTF-16 LE form, with two bytes per character and a
  // CRLF ending.
  EXPECT_EQ(after.substr(before.size()), Bytes("B\0O\0B\0=\0\xC9\0\r\0\n\0"));
  EXPECT_EQ(Profile::Parse(after).Value("USERS", "BOB"), "\xC9");
}

class ProfileFileTest : public ::testing::Test {
 protected:
  ProfileFileTest() {
    // Forcing lock directories makes each write also create an OWNER and rename a lock into place,
    // and the fault counts in the tests below rely on those extra calls.
    testing_support::SetEnv("KVMAIL_LOCK_DIRECTORIES", "always");  // on this local disk too
    platform::faults::Clear();
  }
  ~ProfileFileTest() override { platform::faults::Clear(); }
  std::vector<std::string> Entries() const { return dir.Names(); }
  TempDir dir;
};

TEST_F(ProfileFileTest, AFileThatCannotBeReadGivesTheDefault) {
  // A missing file is not an error to a reader: it gives the caller's default and an empty key
  // list.
  EXPECT_EQ(platform::ReadProfileString(dir.File("MASTER.INI"), "USERS", "BOB", "dflt"), "dflt");
  EXPECT_TRUE(platform::ReadProfileKeys(dir.File("MASTER.INI"), "USERS").empty());
}

TEST_F(ProfileFileTest, WriteCreatesAndReplaces) {
  const std::string path = dir.File("MAILBOX.INI");
  ASSERT_EQ(platform::WriteProfileString(path, "USERS", "BOB", "1"), 0);
  ASSERT_EQ(platform::WriteProfileString(path, "USERS", "ALICE", "2"), 0);
  ASSERT_EQ(platform::WriteProfileString(path, "USERS", "bob", ""), 0);
  // Writing "bob" replaces the BOB line where it stands, ahead of ALICE, takes the new spelling,
  // and still writes an empty value as "bob=".
  EXPECT_EQ(ReadFile(path), "[USERS]\r\nbob=\r\nALICE=2\r\n");
}

TEST_F(ProfileFileTest, AFailedWriteLeavesTheFileAsItWas) {
  const std::string path = dir.File("MAILBOX.INI");
  WriteFile(path, "[USERS]\r\nBOB=1\r\n");
  // The second write is the profile's own, so the failure hits the new content and not the lock.
  platform::faults::Arm("write", 2, ENOSPC);  // the first is the lock directory's OWNER
  EXPECT_EQ(platform::WriteProfileString(path, "USERS", "BOB", "2"), 101);
#ifdef _WIN32
  // Rewritten in place: the file is made long enough before a byte changes.
  platform::faults::Arm("truncate", 1, ENOSPC);
  // "22" makes the file longer, so a failed extension must stop the write before any old byte is
  // overwritten.
  EXPECT_EQ(platform::WriteProfileString(path, "USERS", "BOB", "22"), 101);
#else
  platform::faults::Arm("rename", 1, EIO);
  // Here the new text goes to a temporary that a rename puts in place; the expected code is
  // whatever CodeFromErrno gives for EIO during a write.
  EXPECT_EQ(platform::WriteProfileString(path, "USERS", "BOB", "2"), platform::CodeFromErrno(EIO, platform::IoOp::kWrite));
#endif
  EXPECT_EQ(ReadFile(path), "[USERS]\r\nBOB=1\r\n");
  // Either failure must remove both the temporary and the lock directory.
  EXPECT_EQ(Entries(), std::vector<std::string>{"MAILBOX.INI"});  // no temporary, no lock left
}

// A profile file past its limit is no more written than read, on either
// system: it stays as it is.
TEST_F(ProfileFileTest, AFileTooLargeToReadIsNotRewritten) {
  const std::string path = dir.File("MAILBOX.INI");
  WriteFile(path, "[USERS]\r\nBOB=1\r\n");
  // One byte past the limit; resize_file pads the file with zero bytes.
  std::filesystem::resize_file(path, platform::kProfileSizeLimit + 1);
  EXPECT_EQ(platform::WriteProfileString(path, "USERS", "BOB", "2"), platform::kFileTooLarge);
  // The size is unchanged, so the oversized file was neither cut nor rewritten.
  EXPECT_EQ(std::filesystem::file_size(path), platform::kProfileSizeLimit + 1);
  EXPECT_EQ(Entries(), std::vector<std::string>{"MAILBOX.INI"});
}

// A share client that will not replace a file while it is open (smbnetfs
// answers EBUSY) loses no change: the move is made again with the file
// closed, and where that is refused as well, the file is written in place.
TEST_F(ProfileFileTest, AClientRefusingToReplaceAnOpenFileLosesNoChange) {
  const std::string path = dir.File("MAILBOX.INI");
  WriteFile(path, "[USERS]\r\nBOB=1\r\nALICE=a rather longer value\r\n");
  for (int err : {EBUSY, EACCES, EPERM}) {
    for (bool always : {false, true}) {
      platform::faults::Clear();
      // The first rename gives the lock its name; the second replaces the
      // file, and the third (once more, closed) is refused as well when
      // the client always refuses.
      platform::faults::Arm("rename", 2, err);
      if (always) platform::faults::Arm("rename", 3, err);
      const std::string value = std::to_string(err) + (always ? "in place" : "closed");
      ASSERT_EQ(platform::WriteProfileString(path, "USERS", "ALICE", value), 0) << value;
      // Every new value is shorter than "a rather longer value", so a write in place must also cut
      // the file, or the old value's tail would remain after the new line end.
      EXPECT_EQ(ReadFile(path), "[USERS]\r\nBOB=1\r\nALICE=" + value + "\r\n");  // cut to its length
      EXPECT_EQ(Entries(), std::vector<std::string>{"MAILBOX.INI"}) << value;
    }
  }
}

TEST_F(ProfileFileTest, ALineEndInAValueIsRefused) {
  const std::string path = dir.File("MAILBOX.INI");
  // Written as is, the value would add a line "EVE=1", so it is refused with kInvalidData.
  EXPECT_EQ(platform::WriteProfileString(path, "USERS", "BOB", "a\nEVE=1"), platform::kInvalidData);
  // EVE still gives the default, so the refused write added no line.
  EXPECT_EQ(platform::ReadProfileString(path, "USERS", "EVE", "none"), "none");
}

TEST_F(ProfileFileTest, ConcurrentWritersLoseNoChange) {
  const std::string path = dir.File("MAILBOX.INI");
  // 4 writers times 25 keys gives 100 distinct keys; a lost read-modify-write would leave fewer.
  constexpr int kWriters = 4, kKeysEach = 25;
  std::vector<std::unique_ptr<testing_support::Subprocess>> writers;
  // Each helper gets the path, its prefix and a key count; the checks below expect it to set
  // "<prefix>_k" to k.
  for (int w = 0; w < kWriters; ++w)
    writers.push_back(std::make_unique<testing_support::Subprocess>(
        KVMAIL_PROFILE_HELPER, std::vector<std::string>{path, "W" + std::to_string(w), std::to_string(kKeysEach)}));
  // All helpers start before any is waited on, so their writes can overlap.
  for (auto& writer : writers) EXPECT_EQ(writer->Wait(), 0);
  const auto keys = platform::ReadProfileKeys(path, "USERS");
  EXPECT_EQ(keys.size(), static_cast<size_t>(kWriters * kKeysEach));
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeysEach; ++k) {
      const std::string key = "W" + std::to_string(w) + "_" + std::to_string(k);
      // Each value must match its own key's number, so a change that two writers interleaved badly
      // would show here even with the count right.
      EXPECT_EQ(platform::ReadProfileString(path, "USERS", key, "missing"), std::to_string(k)) << key;
    }
}

}  // namespace
