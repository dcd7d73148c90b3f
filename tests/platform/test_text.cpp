/*
 * Checks the platform text helpers: Windows-1252 to UTF-8 conversion both ways with '?' for what
 * has no form, escaping of stored text for a terminal in each TerminalForm, upper-casing and
 * case-blind comparison by the code page, and twelve-hour times and pattern-driven short dates.
 * The parameterised suite feeds every Conversion row into BothWays and names each instance by its
 * name field.
 */
#include <gtest/gtest.h>

#include "platform/DateText.h"
#include "platform/Text.h"

namespace {

using platform::Cp1252ToUtf8;
using platform::UpperAnsi;
using platform::Utf8ToCp1252;

// Bytes 1 to 255 go into one string, so a single round trip checks each of them; byte 0 is left
// out.
TEST(Cp1252, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

// One row of the parameterised suite; name becomes the instance's test-name suffix through the
// lambda below, so it must stay a valid gtest name.
struct Conversion {
  const char* name;
  std::string cp1252;
  std::string utf8;
};

class Cp1252Conversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(Cp1252Conversion, BothWays) {
  EXPECT_EQ(Cp1252ToUtf8(GetParam().cp1252), GetParam().utf8);
  EXPECT_EQ(Utf8ToCp1252(GetParam().utf8), GetParam().cp1252);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, Cp1252Conversion,
    ::testing::Values(Conversion{"ascii", "Hello", "Hello"}, Conversion{"eAcute", "caf\xE9", "caf\xC3\xA9"},
                      Conversion{"euro", "\x80", "\xE2\x82\xAC"}, Conversion{"smartQuotes", "\x93q\x94", "\xE2\x80\x9Cq\xE2\x80\x9D"},
                      Conversion{"undefinedByte", "\x81", "\xC2\x81"}, Conversion{"yDiaeresis", "\xFF", "\xC3\xBF"}),
    [](const auto& info) { return info.param.name; });

TEST(Cp1252, CharactersWithoutAFormAndBrokenUtf8BecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp1252("a\xE4\xB8\xAD" "b"), "a?b");      // a CJK character
  EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x98\x80"), "?");         // an emoji
  EXPECT_EQ(Utf8ToCp1252("x\xC3"), "x?");                   // cut short at the end
  // The lead byte whose follower is missing becomes one '?', the '(' is kept, and the follower
  // standing alone becomes a second '?'.
  EXPECT_EQ(Utf8ToCp1252("\xC3(\xA9"), "?(?");             // a lead byte without its follower
  EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "?");                 // an overlong "/"
}

TEST(ForTerminal, EachFormKeepsOnlyWhatItAllows) {
  using platform::TerminalForm;
  struct Case {
    const char* stored;
    TerminalForm form;
    const char* shown;
  };
  // kText turns CR LF and a lone CR into LF and keeps tabs, kLine turns each break into a blank,
  // kField writes CR, LF, tab and backslash as backslash escapes, and in kText and kLine control
  // bytes come out as upper-case \xNN.
  for (const Case& c : {
           Case{"a\r\nb\rc\nd\te", TerminalForm::kText, "a\nb\nc\nd\te"},
           Case{"a\r\nb\rc\nd\te", TerminalForm::kLine, "a b c d\te"},
           Case{"a\r\nb\\c\td", TerminalForm::kField, "a\\r\\nb\\\\c\\td"},
           Case{"\x1b]0;x\x07\x1b[31m", TerminalForm::kText, "\\x1B]0;x\\x07\\x1B[31m"},
           Case{"\x7f\x81\x8d\x8f\x90\x9d", TerminalForm::kLine, "\\x7F\\x81\\x8D\\x8F\\x90\\x9D"},
           Case{"caf\xe9 \x80 back\\slash", TerminalForm::kText, "caf\xc3\xa9 \xe2\x82\xac back\\slash"},
       }) {
    EXPECT_EQ(platform::ForTerminal(c.stored, c.form), c.shown) << c.stored;
  }
}

TEST(UpperAnsi, UpperCasesTheLettersOfTheCodePage) {
  EXPECT_EQ(UpperAnsi("bob smith"), "BOB SMITH");
  EXPECT_EQ(UpperAnsi("\xE9\xE0\xFE"), "\xC9\xC0\xDE");     // é à þ
  EXPECT_EQ(UpperAnsi("\x9A\x9C\x9E\xFF"), "\x8A\x8C\x8E\x9F");
  EXPECT_EQ(UpperAnsi("\xDF\xB5\xF7" "1;"), "\xDF\xB5\xF7" "1;");  // ß, µ, ÷ and the rest stay
}

TEST(UpperAnsi, EqualsIgnoreCaseUsesTheSameRule) {
  EXPECT_TRUE(platform::EqualsIgnoreCase("Users", "USERS"));
  EXPECT_TRUE(platform::EqualsIgnoreCase("ren\xE9", "REN\xC9"));
  EXPECT_FALSE(platform::EqualsIgnoreCase("USER", "USERS"));
}

// Fields run year, month, day, hour, minute, second; hour 0 shows as 12 AM and hour 12 as 12 PM,
// and the short form has no seconds and no AM or PM.
TEST(DateText, TimesAreOnTheTwelveHourClock) {
  struct Case {
    platform::LocalTime time;
    const char* shortTime;
    const char* longTime;
  };
  for (const Case& c : {Case{{2026, 1, 2, 0, 5, 9}, "12:05", "12:05:09 AM"},
                        Case{{2026, 1, 2, 9, 7, 0}, "9:07", "9:07:00 AM"},
                        Case{{2026, 1, 2, 12, 0, 0}, "12:00", "12:00:00 PM"},
                        Case{{2026, 1, 2, 23, 59, 59}, "11:59", "11:59:59 PM"}}) {
    EXPECT_EQ(platform::FormatShortTime(c.time), c.shortTime);
    EXPECT_EQ(platform::FormatLongTime(c.time), c.longTime);
  }
}

// M and d are unpadded, MM, dd and yy are two digits, quoted text is copied, and a quote never
// closed runs to the end, so "d 'open" gives "4 open".
TEST(DateText, TheShortDateFollowsThePattern) {
  const platform::LocalTime time{2026, 3, 4, 8, 0, 0};
  for (const auto& [format, text] : std::initializer_list<std::pair<const char*, const char*>>{
           {"M/d/yyyy", "3/4/2026"}, {"dd.MM.yy", "04.03.26"}, {"d 'de' M", "4 de 3"}, {"d 'open", "4 open"}})
    EXPECT_EQ(platform::FormatShortDate(time, format), text) << format;
}

}  // namespace
