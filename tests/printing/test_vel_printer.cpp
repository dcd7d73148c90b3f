// The page printer and the print run, on a device that records every call.
#include <gtest/gtest.h>

#include "printing/PrintDialog.h"
#include "printing/PrintMessage.h"
#include "printing/VelPrinter.h"
#include "support/MailFixture.h"
#include "support/RecordingDevice.h"

namespace {

using printing::PrintDevice;
using testing_support::FakeClock;
using testing_support::RecordingDevice;

// ---- Header and footer macros ----

struct MacroCase {
  // Names the generated test case; the lambda at the end of the instantiation turns it into the
  // case's suffix.
  const char* label;
  const char* text;
  const char* name;
  // The page number that &P or &p is replaced by.
  int page;
  const char* expected;
};

class Macros : public ::testing::TestWithParam<MacroCase> {};

TEST_P(Macros, Expand) {
  const MacroCase& c = GetParam();
  // The date and time are fixed strings, so the &D and &t cases compare against exactly these two
  // texts.
  EXPECT_EQ(printing::ExpandMacros(c.text, c.name, c.page, "12/7/2026", "2:15:30 PM"), QString(c.expected));
}

// Per these cases, "&&" yields a literal ampersand, so three ampersands give "&" followed by the
// name. Macro letters match in either case. An ampersand before a blank or at the end stays as it
// is. A page macro inside the inserted name is still expanded, but a name macro inside it is left
// as written.
INSTANTIATE_TEST_SUITE_P(
    Templates, Macros,
    ::testing::Values(MacroCase{"DoubledAmpersandStartsNoMacro", "&&F", "Mail", 1, "&F"},
                      MacroCase{"ThreeAmpersands", "&&&F", "Mail", 1, "&Mail"},
                      MacroCase{"LowerCase", "&f", "Mail", 1, "Mail"},
                      MacroCase{"DefaultFooter", "Page &p", "Mail", 7, "Page 7"},
                      MacroCase{"NameHoldingPageMacro", "&F", "Mail From &P", 3, "Mail From 3"},
                      MacroCase{"NameHoldingNameMacroInsertedOnce", "[&F]", "A&F", 1, "[A&F]"},
                      MacroCase{"DateAndTime", "&D at &t", "Mail", 1, "12/7/2026 at 2:15:30 PM"},
                      MacroCase{"LoneAmpersand", "a & b &", "Mail", 1, "a & b &"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Page layout ----

// Options of 1-inch margins, no header, no footer; the tests change what
// they are about.
shell::TPrinterOptions Plain() {
  // Positions on the device are in hundredths of an inch, so these 1-inch margins place the body's
  // left edge at x = 100 and its top at y = 100.
  shell::TPrinterOptions options;
  options.name = "Mail From Ann";
  options.leftMargin = options.topMargin = options.rightMargin = options.bottomMargin = 1.0;
  options.header.clear();
  options.footer.clear();
  // Turned on here so that a form feed starts a new page; the form-feed test turns it off to check
  // the other case.
  options.formFeedNewPage = true;
  return options;
}

// A body 2 inches (20 characters) wide, from x = 100 to 300.
shell::TPrinterOptions Narrow() {
  shell::TPrinterOptions options = Plain();
  // The page is 850 units wide, so a 5.5-inch right margin leaves the right edge at 850 - 550 =
  // 300.
  options.rightMargin = 5.5;
  return options;
}

class PagePrinter : public ::testing::Test {
 protected:
  void Print(const shell::TPrinterOptions& options, const std::vector<QString>& lines) {
    // Each call builds a fresh printer over the fixture's shared device and clock. The options are
    // set through the reference Options() returns, and this must happen before BeginDocument.
    printing::TVelPrinter printer(device, clock);
    printer.Options() = options;
    printer.BeginDocument();
    // Events pile up on the one device across calls, so any test that prints twice clears
    // device.events in between.
    for (const QString& line : lines) printer.PrintLine(line);
    printer.EndDocument();
  }
  // The body's runs as "text@x,y" on their page.
  std::vector<std::string> Placed() const {
    std::vector<std::string> out;
    for (const auto& e : device.Body())
      out.push_back(e.text.toStdString() + "@" + std::to_string(e.rect.left) + "," + std::to_string(e.rect.top) +
                    (e.page > 1 ? " p" + std::to_string(e.page) : ""));
    return out;
  }

  RecordingDevice device;
  FakeClock clock;
};

TEST_F(PagePrinter, DocumentIsTitledWithTheNameInUpperCase) {
  Print(Plain(), {"x"});
  ASSERT_FALSE(device.events.empty());
  EXPECT_EQ(device.events.front().kind, "begin");
  // The document title is the options' name in upper case.
  EXPECT_EQ(device.events.front().text, "MAIL FROM ANN");
  EXPECT_EQ(device.events.back().kind, "end");
}

TEST_F(PagePrinter, BodyStartsAtTheTopMarginWithoutHeaderAndTwoLinesDownWithOne) {
  shell::TPrinterOptions options = Plain();
  options.topMargin = 0.1;
  Print(options, {"x"});
  // With no header the body starts right at the 10-unit top margin, and no band is drawn.
  EXPECT_EQ(Placed(), std::vector<std::string>{"x@100,10"});
  EXPECT_TRUE(device.Bands().empty());

  device.events.clear();
  options.header = "Head";
  Print(options, {"x"});
  // With a header the body starts at 40, two 20-unit lines from the page edge, because the 10-unit
  // margin leaves less room than that. The header itself fills the first line, from 0 to 20, and
  // spans x = 100 to 750.
  EXPECT_EQ(Placed(), std::vector<std::string>{"x@100,40"});
  ASSERT_EQ(device.Bands().size(), 1u);
  EXPECT_EQ(device.Bands()[0].text, "Head");
  EXPECT_EQ(device.Bands()[0].rect, (printing::PrintRect{100, 0, 750, 20}));
}

TEST_F(PagePrinter, FooterKeepsTwoLinesAndSitsInTheLastLineOfThePage) {
  shell::TPrinterOptions options = Plain();
  options.bottomMargin = 0.1;  // 10 units, less than the two lines a footer keeps
  options.footer = "Page &p";
  std::vector<QString> lines(60, "line");
  Print(options, lines);
  // The body ends at 1100 - 40: lines advance 22 from 100, so 43 fit.
  const auto body = device.Body();
  ASSERT_EQ(body.size(), 60u);
  EXPECT_EQ(body[42].page, 1);
  EXPECT_EQ(body[43].page, 2);
  const auto bands = device.Bands();
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0].text, "Page 1");
  // The footer sits in the page's last 20 units, from 1080 to 1100, whatever the margin.
  EXPECT_EQ(bands[0].rect, (printing::PrintRect{100, 1080, 750, 1100}));
  EXPECT_EQ(bands[1].text, "Page 2");
}

TEST_F(PagePrinter, MarginsLeavingLessThanTwoInchesAreWidened) {
  shell::TPrinterOptions options = Plain();
  // Each pair of margins leaves a negative width or height. The expected run shows the body
  // widened to 200 units in each direction, starting at the left and top margins.
  options.leftMargin = options.rightMargin = 5.0;  // right edge would be at 350
  options.topMargin = options.bottomMargin = 6.0;  // bottom would be at 500
  Print(options, {QString(25, u'x'), "a", "b", "c", "d", "e", "f", "g", "h", "i"});
  const auto body = device.Body();
  ASSERT_GE(body.size(), 2u);
  EXPECT_EQ(body[0].rect, (printing::PrintRect{500, 600, 700, 620}));
  // Only 20 of the 25 characters fit on the first line.
  EXPECT_EQ(body[0].text.size(), 20);
  // The body is 200 high: 600 + 22 k for as long as a line still fits.
  for (const auto& e : body) EXPECT_LE(e.rect.top + 22, 800) << e.text.toStdString();
}

TEST_F(PagePrinter, CentimetresAreConvertedBeforeRounding) {
  shell::TPrinterOptions options = Plain();
  // A unit of 1 means the margins are in centimetres and are divided by 2.54 before being rounded
  // to whole units.
  options.unitOfMeasure = 1;
  options.leftMargin = 2.54;  // 0.99998 inch: 100 units
  options.topMargin = 1.27;   // 49.999: 50 units
  Print(options, {"x"});
  EXPECT_EQ(Placed(), std::vector<std::string>{"x@100,50"});
}

TEST_F(PagePrinter, BlankLinesAreDroppedAtTheTopOfAPageOnly) {
  Print(Plain(), {"", "   ", "a", "", "b  ", "   "});
  // A printed line advances 22 (its height + 2), a blank one 20.
  EXPECT_EQ(Placed(), (std::vector<std::string>{"a@100,100", "b@100,142"}));
}

TEST_F(PagePrinter, WrapBreaksAfterTheBlankOrInsideALongWord) {
  // The first line is 23 characters in a 20-character body. It breaks after the blank, which stays
  // at the end of the first run. The 25-character word has no blank, so it breaks at exactly 20
  // characters.
  Print(Narrow(), {"aaaaaaaaaa bbbbbbbbbbbb", QString(25, u'c')});
  EXPECT_EQ(Placed(), (std::vector<std::string>{"aaaaaaaaaa @100,100", "bbbbbbbbbbbb@100,122",
                                                QString(20, u'c').toStdString() + "@100,144", "ccccc@100,166"}));
}

TEST_F(PagePrinter, WithoutWrapALongLineIsClippedAtTheRightEdge) {
  shell::TPrinterOptions options = Narrow();
  options.wrapLines = false;
  Print(options, {QString(25, u'c'), "next"});
  const auto body = device.Body();
  ASSERT_EQ(body.size(), 2u);
  EXPECT_EQ(body[0].text.size(), 25);
  // With wrapping off, the run keeps all 25 characters but its rectangle stops at the right edge.
  // The next line still advances only one step, to 122.
  EXPECT_EQ(body[0].rect.right, 300);
  EXPECT_EQ(body[1].rect.top, 122);
}

TEST_F(PagePrinter, TabStopsCountFromThePageEdgeAndOneBeyondTheRightEdgeStartsALine) {
  Print(Narrow(), {"a\tb", QString(17, u'a') + "\tz"});
  // Stops every 80 from the page edge: after "a" at 110 the next is 160.
  const auto placed = Placed();
  // The four runs are "a", "b", the 17 a's and "z".
  ASSERT_EQ(placed.size(), 4u);
  EXPECT_EQ(placed[1], "b@160,100");
  // 17 characters end at 270; the stop at 320 lies beyond 300.
  EXPECT_EQ(placed[3], "z@100,144");
}

TEST_F(PagePrinter, FormFeedStartsAPageWithItsHeaderAtOnce) {
  shell::TPrinterOptions options = Plain();
  options.header = "H";
  options.footer = "F &p";
  Print(options, {"ab\fcd", "ef"});
  // The form feed ends page 1 with its footer and draws page 2's header before "cd". The body
  // starts at 100 because the 1-inch top margin exceeds the header's two lines.
  EXPECT_EQ(Placed(), (std::vector<std::string>{"ab@100,100", "cd@100,100 p2", "ef@100,122 p2"}));
  const auto bands = device.Bands();
  ASSERT_EQ(bands.size(), 4u);
  EXPECT_EQ(bands[0].text, "H");
  EXPECT_EQ(bands[1].text, "F 1");
  EXPECT_EQ(bands[2].text, "H");
  EXPECT_EQ(bands[2].page, 2);
  EXPECT_EQ(bands[3].text, "F 2");

  device.events.clear();
  options.formFeedNewPage = false;
  Print(options, {"ab\fcd"});
  // With formFeedNewPage off, the form feed takes no room, and "cd" continues on the same line
  // right after "ab", which ends at 120.
  EXPECT_EQ(Placed(), (std::vector<std::string>{"ab@100,100", "cd@120,100"}));
}

TEST_F(PagePrinter, APageJustFilledIsFollowedByNoBlankPage) {
  shell::TPrinterOptions options = Plain();
  options.footer = "&p";
  // From 100 to 1000 in steps of 22: 40 lines to a page.
  Print(options, std::vector<QString>(40, "x"));
  // The 40th line starts at 958 and ends at 980, within the limit of 1000. A new page is begun
  // only when a further line needs one, so a full page adds no page event and only one footer.
  EXPECT_EQ(device.Count("page"), 0);
  ASSERT_EQ(device.Bands().size(), 1u);

  device.events.clear();
  Print(options, std::vector<QString>(41, "x"));
  EXPECT_EQ(device.Count("page"), 1);
  // The 41st line would end at 1002, so it opens page 2 at the top margin.
  EXPECT_EQ(Placed().back(), "x@100,100 p2");
  ASSERT_EQ(device.Bands().size(), 2u);
  EXPECT_EQ(device.Bands()[1].text, "2");
}

TEST_F(PagePrinter, EachDocumentNumbersItsPagesFromOneAndTakesTheTimeAnew) {
  shell::TPrinterOptions options = Plain();
  options.header = "&P &T";
  // One printer is reused for two documents here, unlike Print, which builds a new one for each
  // call.
  printing::TVelPrinter printer(device, clock);
  printer.Options() = options;
  printer.BeginDocument();
  printer.PrintLine("a\fb");
  printer.EndDocument();
  // The clock is moved between documents. Both bands of the first document still show :30, so the
  // time is taken once per document, at BeginDocument, not once per page.
  clock.now.second = 45;
  printer.BeginDocument();
  printer.PrintLine("c");
  printer.EndDocument();
  std::vector<QString> bands;
  for (const auto& e : device.Bands()) bands.push_back(e.text);
  // Page numbers start again at 1 in the second document.
  EXPECT_EQ(bands, (std::vector<QString>{"1 2:15:30 PM", "2 2:15:30 PM", "1 2:15:45 PM"}));
}

// ---- The print run ----

class Lines : public printing::PrintSource {
 public:
  // An in-memory text to print, one QString per line.
  std::vector<QString> lines;
  std::optional<Range> selection;
  int LineCount() const override { return static_cast<int>(lines.size()); }
  // A line number past the end reads as an empty line.
  QString Line(int n) const override { return n < LineCount() ? lines[n] : QString(); }
  bool HasSelection() const override { return selection.has_value(); }
  // With no selection this returns a default Range, but the print run is meant to call it only
  // when HasSelection is true.
  Range Selection() const override { return selection.value_or(Range{}); }
  shell::FontSetting Font() const override { return {"Courier New", 10, 0}; }
};

class ScriptedProgress : public printing::PrintProgress {
 public:
  // total is set by StartProgress and stays -1 until then. steps is the sum of every StepProgress
  // count, and ends counts EndProgress calls.
  int total = -1, steps = 0, ends = 0;
  int stopAfter = -1;  // the step after which the user has pressed Stop
  QString caption, prompt;
  void StartProgress(int n) override { total = n; }
  void StepProgress(const QString& c, const QString& p, int n) override {
    steps += n;
    caption = c;
    prompt = p;
  }
  void EndProgress() override { ++ends; }
  // Reports Stop once the summed steps reach stopAfter. With the default of -1 it never does.
  bool Cancelled() const override { return stopAfter >= 0 && steps >= stopAfter; }
  void ProcessPendingInput() override {}
};

class PrintRun : public PagePrinter {
 protected:
  void Run(const shell::TPrinterOptions& options) {
    // The record's fields are, in order, the To text, the subject, the date and the sender. An
    // empty To text makes the run print a From line instead.
    printing::PrintMessageText(source, {"", "Hello", "12/7/2026 2:15p", "Ann"}, options, device, progress, clock, ui);
  }
  std::vector<QString> BodyTexts() const {
    std::vector<QString> out;
    for (const auto& e : device.Body()) out.push_back(e.text);
    return out;
  }
  Lines source;
  ScriptedProgress progress;
  testing_support::ScriptedUi ui;
};

TEST_F(PrintRun, AddressLinesThenTheText) {
  source.lines = {"Dear Bob,", "", "see you."};
  Run(Plain());
  // The address lines come first, each label padded to nine characters. The blank source line adds
  // no run.
  EXPECT_EQ(BodyTexts(), (std::vector<QString>{"From:    Ann", "Date:    12/7/2026 2:15p", "Subject: Hello",
                                               "Dear Bob,", "see you."}));
  EXPECT_EQ(device.font.name, "Courier New");
  // The total is the source's three lines times one copy, and each printed line is one step.
  EXPECT_EQ(progress.total, 3);
  EXPECT_EQ(progress.steps, 3);
  EXPECT_EQ(progress.caption, "KV Mailbox");
  EXPECT_EQ(progress.prompt, "Printing: Mail From Ann");
  EXPECT_EQ(progress.ends, 1);
  // An empty ui.shown means no message was put up.
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(PrintRun, ToTextWinsOverFrom) {
  source.lines = {"x"};
  printing::PrintMessageText(source, {"Bob Carol", "Hi", "d", "Ann"}, Plain(), device, progress, clock, ui);
  EXPECT_EQ(BodyTexts().front(), "To:      Bob Carol");
}

TEST_F(PrintRun, CopiesAreSeparateDocumentsEachFromPageOne) {
  source.lines = {"x"};
  shell::TPrinterOptions options = Plain();
  options.footer = "Page &p";
  options.copies = 3;
  Run(options);
  EXPECT_EQ(device.Count("begin"), 3);
  EXPECT_EQ(device.Count("end"), 3);
  // Each copy is its own document, so every footer reads page 1.
  for (const auto& band : device.Bands()) EXPECT_EQ(band.text, "Page 1");
  // One line times three copies.
  EXPECT_EQ(progress.total, 3);
}

TEST_F(PrintRun, ASelectionKeepsItsColumns) {
  source.lines = {"0123456789", "abcdefghij", "klmnopqrst", "uvwxyz"};
  source.selection = printing::PrintSource::Range{1, 5, 2, 3};
  shell::TPrinterOptions options = Plain();
  options.printSelected = true;
  Run(options);
  const auto body = BodyTexts();
  // Three address lines plus the two selected lines.
  ASSERT_EQ(body.size(), 5u);
  // The first selected line keeps its place, its first 5 characters blank.
  EXPECT_EQ(body[3], "     fghij");
  EXPECT_EQ(device.Body()[3].rect.left, 100);
  EXPECT_EQ(body[4], "klm");
  // Only the two selected lines count toward the progress total.
  EXPECT_EQ(progress.total, 2);
}

TEST_F(PrintRun, ASelectionWithinOneLine) {
  source.lines = {"0123456789"};
  source.selection = printing::PrintSource::Range{0, 2, 0, 6};
  shell::TPrinterOptions options = Plain();
  options.printSelected = true;
  Run(options);
  // Columns 2 to 5 are kept and the two columns before them turn into blanks.
  EXPECT_EQ(BodyTexts().back(), "  2345");
}

TEST_F(PrintRun, LongLinesAreCut) {
  source.lines = {QString(3000, u'x')};
  shell::TPrinterOptions options = Plain();
  options.wrapLines = false;
  Run(options);
  // With wrapping off, the text is cut to kMaxPrintedLine characters before it reaches the device.
  EXPECT_EQ(BodyTexts().back().size(), printing::kMaxPrintedLine);
}

TEST_F(PrintRun, StopEndsTheDocumentNormallyAndPrintsNoMoreCopies) {
  source.lines = {"1", "2", "3", "4"};
  shell::TPrinterOptions options = Plain();
  options.footer = "F";
  options.copies = 2;
  progress.stopAfter = 2;
  Run(options);
  // Stop is seen after the second body line. At that point there are three address runs, two body
  // runs and the footer run. The document still ends with its footer and an end event, and the
  // second copy is never begun.
  EXPECT_EQ(device.Kinds(), (std::vector<QString>{"begin", "text", "text", "text", "text", "text", "text", "end"}));
  EXPECT_EQ(device.Bands().size(), 1u);
  EXPECT_EQ(progress.ends, 1);
}

TEST_F(PrintRun, APrinterFailureIsReportedAndTheDocumentAbandoned) {
  source.lines = {"one\ftwo", "three"};
  // The first new-page request fails, which here is the one the form feed causes.
  device.failNewPageAt = 1;
  Run(Plain());
  ASSERT_EQ(ui.CountOf("error"), 1);
  // The error text shown comes from the device's failure.
  EXPECT_EQ(ui.shown[0].text, "Out of paper.");
  // A failed document is aborted instead of ended, but the progress is still closed once.
  EXPECT_EQ(device.Kinds().back(), "abort");
  EXPECT_EQ(device.Count("end"), 0);
  EXPECT_EQ(progress.ends, 1);
}

// ---- The Print dialog's entries ----

TEST(PrintEntries, CopiesAreKeptWithinOneTo999) {
  // Blanks inside the entry are skipped, so " 1 2" reads as 12. Values over 999 become 999. Zero,
  // empty and non-numeric text become 1, and so does a digit string too long for an int, which
  // does not become 999.
  const std::vector<std::pair<QString, int>> cases = {
      {"0", 1}, {"1500", 999}, {"999", 999}, {" 1 2", 12}, {"", 1}, {"x", 1}, {"99999999999999999999999", 1}};
  for (const auto& [text, copies] : cases) EXPECT_EQ(printing::EntryCopies(text), copies) << text.toStdString();
}

TEST(PrintEntries, MarginsReadAndConvert) {
  // Blanks are skipped here too, and text with no digits reads as 0.
  EXPECT_DOUBLE_EQ(printing::EntryNumber("1 .5"), 1.5);
  EXPECT_DOUBLE_EQ(printing::EntryNumber("."), 0.0);
  EXPECT_DOUBLE_EQ(printing::EntryNumber(""), 0.0);
  EXPECT_EQ(printing::MarginEntry(0.75), "0.75");
  // Margins are written with two decimals.
  EXPECT_EQ(printing::MarginEntry(12.5), "12.50");
  // The second argument is true when centimetres are converted back to inches; false converts
  // inches to centimetres. Unreadable text converts as 0.
  EXPECT_EQ(printing::ConvertMarginEntry("1.00", false), "2.54");
  EXPECT_EQ(printing::ConvertMarginEntry("2.54", true), "1.00");
  EXPECT_EQ(printing::ConvertMarginEntry("..", true), "0.00");
}

}  // namespace
