/*
 * Shows a file or a message read-only in a plain text edit with no wrapping. OpenFile reads at
 * most `limit` bytes and converts them with shell::FromAnsi. When the file is longer, it appends a
 * note saying so, then hands the text to ShowText. ShowText normalises line ends, may strip
 * control characters, fills the document and records open_, asStored_ and fileName_. Text, caret
 * and selection changes emit StatusChanged. Tab stops are recomputed whenever the font changes.
 */
#include "widgets/TextViewer.h"

#include <QLocale>
#include <QTextBlock>
#include <algorithm>

#include "platform/Files.h"
#include "shell/AnsiText.h"
#include "widgets/FontSetting.h"

namespace widgets {

TTextViewer::TTextViewer(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TTextViewer::StatusChanged);
  connect(this, &QPlainTextEdit::selectionChanged, this, &TTextViewer::StatusChanged);
  SetTabSize(tabSize_);
}

void TTextViewer::ViewTextFiles() {
  textFiles_ = true;
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TTextViewer::SetTabSize(int size) {
  // Sizes below 1 are clamped to 1.
  tabSize_ = std::max(1, size);
  setTabStopDistance(TabDistance(font(), tabSize_));
}

void TTextViewer::changeEvent(QEvent* event) {
  // A new font changes the width of a space, so the tab distance is recomputed to keep stops
  // tabSize_ spaces apart.
  if (event->type() == QEvent::FontChange) SetTabSize(tabSize_);
  QPlainTextEdit::changeEvent(event);
}

int TTextViewer::OpenFile(const QString& path, size_t limit) {
  std::string bytes;
  bool whole = false;
  const int code = platform::ReadUserFile(path.toStdString(), bytes, limit, whole);
  if (code != 0) {
    CloseFile();
    return code;
  }
  QString text = shell::FromAnsi(bytes);
  if (!whole)
    text += QString("\n[The file goes on: only its first %1 KB are shown here.]").arg(QLocale().toString(qulonglong(limit / 1024)));
  ShowText(path, text, true);
  // Set after ShowText, which resets whole_ to true.
  whole_ = whole;
  return 0;
}

void TTextViewer::ShowText(const QString& path, QString text, bool asStored) {
  whole_ = true;
  // CR LF is replaced first; otherwise the CR rule would turn each CR LF into two line ends.
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  if (textFiles_)
    text.removeIf([](QChar c) { return (c < u' ' && c != u'\t' && c != u'\n') || c == u'\x7f'; });
  // Without this, "a\nb\n" would show three lines, the last one empty.
  if (text.endsWith('\n')) text.chop(1);  // the last line's end starts no new line
  setPlainText(text);
  open_ = true;
  asStored_ = asStored;
  fileName_ = path;
  emit StatusChanged();
}

void TTextViewer::CloseFile() {
  clear();
  open_ = false;
  fileName_.clear();
  emit StatusChanged();
}

int TTextViewer::LineCount() const { return open_ ? document()->blockCount() : 0; }

QString TTextViewer::Line(int n) const {
  const QTextBlock block = document()->findBlockByNumber(n);
  // A closed viewer reports only empty lines.
  return block.isValid() && open_ ? block.text() : QString();
}

void TTextViewer::SetLine(int n, const QString& text) {
  const QTextBlock block = document()->findBlockByNumber(n);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  // Selects to the block's end, so the line end itself is kept.
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(text);
  emit StatusChanged();
}

void TTextViewer::RemoveFirstLines(int count) {
  if (count <= 0) return;
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::Start);
  cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, count);
  if (cursor.blockNumber() < count) cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  emit StatusChanged();
}

QString TTextViewer::SelectedText() const {
  // selectedText marks line breaks with U+2029.
  return textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n');
}

void TTextViewer::CopySelection() { copy(); }

void TTextViewer::SelectEverything() { selectAll(); }

void TTextViewer::MoveCaretToLine(int n) {
  const QTextBlock block = document()->findBlockByNumber(n);
  // An out-of-range n leaves the caret where it was.
  if (block.isValid()) setTextCursor(QTextCursor(block));
}

}  // namespace widgets
