/*
 * Adapts the program's windows for printing. The text adapter copies a text view's lines,
 * selection and font once, on construction, so a print run reads fixed data. The progress adapter
 * forwards to the progress window and lets pending events run so its Stop button works.
 */
#include "printing/PrintAdapters.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "widgets/FontSetting.h"

namespace printing {

TextSnapshot::TextSnapshot(const QPlainTextEdit& view) : font_(widgets::FontSettingOf(view.font())) {
  const QTextDocument* document = view.document();
  lines_.reserve(static_cast<size_t>(document->blockCount()));
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) lines_.push_back(block.text());
  const QTextCursor cursor = view.textCursor();
  hasSelection_ = cursor.hasSelection();
  if (hasSelection_) {
    const QTextBlock first = document->findBlock(cursor.selectionStart());
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    // The selection ends become line and column pairs: a start at position 12 in a block beginning
    // at 10 is column 2.
    selection_ = {first.blockNumber(), cursor.selectionStart() - first.position(), last.blockNumber(),
                  cursor.selectionEnd() - last.position()};
  }
}

QString TextSnapshot::Line(int n) const {
  // A line number out of range gives an empty string.
  return n >= 0 && n < LineCount() ? lines_[static_cast<size_t>(n)] : QString();
}

void WindowPrintProgress::ProcessPendingInput() { QCoreApplication::processEvents(); }

}  // namespace printing
