/*
 * Prints one message through TVelPrinter: for each copy it begins a document, sets the source's
 * font, prints the To or From, Date and Subject lines and a blank line, then each line of the text
 * or selection, stepping the progress window once a line.
 */
#include "printing/PrintMessage.h"

#include "mailstore/MailError.h"
#include "printing/VelPrinter.h"

namespace printing {
namespace {

// Line `n` as printed: cut to the longest printed line and, with a
// selection, blanked before its start on the first line (so that it stays
// aligned) and ended at its end on the last.
QString PrintedLine(const PrintSource& source, int n, bool selected, const PrintSource::Range& range) {
  QString line = source.Line(n).left(kMaxPrintedLine);
  if (!selected) return line;
  if (n == range.lastLine) line.truncate(std::max(0, range.endColumn));
  if (n == range.firstLine) {
    // With the selection starting at column 6, "Hello world" prints as "      world", keeping
    // "world" under its column.
    const qsizetype blanks = std::min<qsizetype>(std::max(0, range.startColumn), line.size());
    line.replace(0, blanks, QString(blanks, u' '));
  }
  return line;
}

}  // namespace

void PrintMessageText(const PrintSource& source, const PrintedMessage& message, const shell::TPrinterOptions& options,
                      PrintDevice& device, PrintProgress& progress, const platform::Clock& clock,
                      mailstore::UserInteraction& ui) {
  TVelPrinter printer(device, clock);
  printer.Options() = options;
  // Set after copying the options so a form feed in the text always starts a new page, whatever
  // the options held.
  printer.Options().formFeedNewPage = true;

  PrintSource::Range range{0, 0, source.LineCount() - 1, 0};
  if (options.printSelected) range = source.Selection();
  // With an empty source lastLine is -1, so lines is 0 and only the address lines print.
  const int lines = std::max(0, range.lastLine - range.firstLine + 1);
  const int copies = std::clamp(options.copies, 1, 999);
  const QString prompt = QStringLiteral("Printing: ") + QString::fromStdString(options.name);

  progress.StartProgress(lines * copies);
  bool inDocument = false;
  try {
    for (int copy = 0; copy < copies && !progress.Cancelled(); ++copy) {
      printer.BeginDocument();
      inDocument = true;
      device.SetFont(source.Font());
      if (!message.to.isEmpty()) printer.PrintLine(QStringLiteral("To:      ") + message.to);
      else printer.PrintLine(QStringLiteral("From:    ") + message.from);
      printer.PrintLine(QStringLiteral("Date:    ") + message.date);
      printer.PrintLine(QStringLiteral("Subject: ") + message.subject);
      printer.PrintLine(QStringLiteral(" "));
      for (int n = range.firstLine; n <= range.lastLine && !progress.Cancelled(); ++n) {
        printer.PrintLine(PrintedLine(source, n, options.printSelected, range));
        progress.StepProgress(QString::fromUtf8(mailstore::kProgramTitle), prompt, 1);
        progress.ProcessPendingInput();
      }
      // Cleared before EndDocument, so a failure while ending the document is reported without
      // also abandoning it.
      inDocument = false;
      printer.EndDocument();
    }
  } catch (...) {
    // Taken first, while the exception is still current; the device is abandoned only with a
    // document open, and the progress window closes before the error is shown.
    const mailstore::MailError error = mailstore::MailError::FromCurrentException();
    if (inDocument) device.AbortDoc();
    progress.EndProgress();
    ui.ReportException(error);
    return;
  }
  progress.EndProgress();
}

}  // namespace printing
