/*
 * Implements a list box of drives, folders and files over a listing object that reads, filters and
 * sorts the entries. The widget owns a single listing_, changes its options, relists, and draws
 * each entry itself, either as an icon and name or as up to five columns. Reading and relisting go
 * through List or TryLocation, which call ShowEntries and then emit Changed. Choosing an entry by
 * double-click or Enter emits Chosen with its row. The listing's search and add-file events come
 * out as signals and the optional add-file hook.
 */
#include "fileselector/FileList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "fileselector/FileIcons.h"
#include "platform/DateText.h"
#include "platform/Environment.h"

namespace fileselector {

namespace {

platform::LocalTime Unpacked(uint32_t packed) {
  platform::LocalTime t;
  // The packed value holds the year since 1980 in the top seven bits, then month, day, hour and
  // minute, and seconds halved in the low five bits, so a low field of 29 gives 58 seconds.
  t.year = static_cast<int>(packed >> 25) + 1980;
  t.month = static_cast<int>(packed >> 21 & 15);
  t.day = static_cast<int>(packed >> 16 & 31);
  t.hour = static_cast<int>(packed >> 11 & 31);
  t.minute = static_cast<int>(packed >> 5 & 63);
  t.second = static_cast<int>(packed & 31) * 2;
  return t;
}

}  // namespace

QString Thousands(qint64 value) {
  QString digits = QString::number(value < 0 ? -value : value);
  // Commas go in every three digits counting from the right, for example 1234567 gets one at 4 and
  // then at 1, giving "1,234,567"; numbers of three digits or fewer get none.
  for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, u',');
  return value < 0 ? QStringLiteral("-") + digits : digits;
}

TFileList::TFileList(QWidget* parent) : TVelListBox(parent), dateFormat_(platform::ShortDateFormat()) {
  setObjectName("FileList");
  SetMinimumItemHeight(16);
  SetDrawItem([this](QPainter& painter, int index, const QRect& rect, bool selected) {
    DrawEntry(painter, index, rect, selected);
  });
  listing_.SetHooks({.searchBegin = [this] { emit SearchBegin(); },
                     .searchEnd = [this] { emit SearchEnd(); },
                     .addFile = [this](const FileListEntry& entry, int& code, bool& accept,
                                       const std::string& directory) {
                       // The listing always calls this forwarder, so the hook can be set, replaced
                       // or cleared with SetAddFileHook at any time after construction.
                       if (addFile_) addFile_(entry, code, accept, directory);
                     }});
  connect(this, &TVelListBox::itemSelectionChanged, this, &TFileList::Changed);
  SetSpokenText([this](int index) {
    static const char* const kKinds[] = {"new file", "drive", "root folder", "parent folder", "folder", "file"};
    const char kind = listing_.TypeOf(index);
    // Kinds 'A' to 'F' index kKinds; any other kind is read out with the name alone.
    const QString what = kind >= 'A' && kind <= 'F' ? kKinds[kind - 'A'] : "";
    return what + QStringLiteral(" ") + NameOf(index);
  });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { emit Chosen(index.row()); });
}

void TFileList::SetAddFileHook(std::function<void(const FileListEntry&, int&, bool&, const std::string&)> hook) {
  addFile_ = std::move(hook);
}

void TFileList::List(const std::string& target) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Painting stays off while the entries are read and shown, and the wait cursor is restored
  // whatever the listing found; Changed is emitted afterwards so listeners see the new directory.
  setUpdatesEnabled(false);
  listing_.List(target);
  ShowEntries(listing_.LeftDirectoryIndex());
  setUpdatesEnabled(true);
  QApplication::restoreOverrideCursor();
  emit Changed();
}

void TFileList::ShowEntries(int selected) {
  std::vector<std::string> lines;
  lines.reserve(listing_.Entries().size());
  for (const FileListEntry& entry : listing_.Entries()) lines.push_back(entry.text);
  SetLines(std::move(lines));
  UpdateExtent();
  // A negative row leaves the current row as the list box set it after SetLines.
  if (selected >= 0) {
    setCurrentRow(selected);
    scrollTo(model()->index(selected, 0));
  }
}

void TFileList::SetDirectory(const QString& directory) { List(directory.toStdString()); }

void TFileList::SetFileMask(const QString& mask) {
  // An unchanged mask does nothing; a new one relists the current directory, and only when a
  // directory has been listed.
  if (mask.toStdString() == listing_.fileMask) return;
  listing_.fileMask = mask.toStdString();
  if (!listing_.Directory().empty()) List(std::string());
}

void TFileList::SetListOrder(TFileListOrder order) { Relist(listing_.listOrder, order); }

void TFileList::SetShowSystemFiles(bool show) { Relist(listing_.showSystemFiles, show); }

void TFileList::SetTextCase(TTextCase textCase) { Relist(listing_.textCase, textCase); }

void TFileList::SetListDetails(int details) { Relist(listing_.listDetails, details); }

void TFileList::SetSearchMode(TSearchModeTypes mode) {
  if (mode == listing_.searchMode) return;
  listing_.searchMode = mode;
  if (!listing_.Directory().empty()) List(std::string());
}

void TFileList::SetSortBy(TFileListSortTypes sortBy) {
  // Sorting reorders the entries already read without reading the directory again, so no Changed
  // is emitted and no row is selected.
  listing_.SetSortBy(sortBy);
  ShowEntries(-1);
}

void TFileList::SetFileDetails(int details) {
  // The name column is always included, whatever bits are passed.
  fileDetails_ = details | fdName;
  UpdateExtent();
  viewport()->update();
}

void TFileList::Refresh() {
  // Nothing is listed before a directory is set.
  if (listing_.Directory().empty()) return;
  // The top row and the selection are kept across the relist and clamped to the new count, so
  // entries that vanished leave the view on the last row.
  const int top = RowAt(QPoint(0, 0));
  const int selected = currentRow();
  List(std::string());
  if (count() == 0) return;
  if (top >= 0) scrollTo(model()->index(std::min(top, count() - 1), 0), QAbstractItemView::PositionAtTop);
  if (selected >= 0) setCurrentRow(std::min(selected, count() - 1));
}

int TFileList::TryLocation(const QString& mask, const QString& directory) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int code = listing_.TryLocation(mask.toStdString(), directory.toStdString());
  ShowEntries(-1);
  QApplication::restoreOverrideCursor();
  emit Changed();
  return code;
}

QString TFileList::NameOf(int i) const {
  return i >= 0 && i < listing_.Count() ? QString::fromStdString(listing_.Entries()[static_cast<size_t>(i)].shown)
                                        : QString();
}

void TFileList::SetColumnWidth(int column, int width) {
  // Only columns 0 to 4 exist; column 0 is kept at least 30 px wide because its text starts 20 px
  // in, after the icon.
  if (column < 0 || column >= 5) return;
  widths_[static_cast<size_t>(column)] = std::max(column == 0 ? 30 : 0, width);
  UpdateExtent();
  viewport()->update();
}

void TFileList::SetHeader(QHeaderView* header) { header_ = header; }

void TFileList::scrollContentsBy(int dx, int dy) {
  TVelListBox::scrollContentsBy(dx, dy);
  // A header attached with SetHeader scrolls horizontally with the entries.
  if (header_ != nullptr) header_->setOffset(horizontalScrollBar()->value());
}

void TFileList::UpdateExtent() {
  int extent = 0;
  // With names only, the extent is the widest name plus 20 px for the icon. With columns it is the
  // sum of the shown columns' widths, for example bits 0 and 1 with widths 150 and 80 give 230.
  if (fileDetails_ == fdName) {
    const QFontMetrics metrics(font());
    for (const FileListEntry& entry : listing_.Entries())
      extent = std::max(extent, metrics.horizontalAdvance(QString::fromStdString(entry.shown)));
    extent += 20;
  } else {
    for (int column = 0; column < 5; ++column)
      if (fileDetails_ & (1 << column)) extent += widths_[static_cast<size_t>(column)];
  }
  SetExtent(extent);
}

void TFileList::keyPressEvent(QKeyEvent* event) {
  // Enter acts like a double-click on the current row; with no current row it goes to the list
  // box.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
    emit Chosen(currentRow());
    return;
  }
  TVelListBox::keyPressEvent(event);
}

// A letter or a digit goes to the next entry that starts with it.
void TFileList::keyboardSearch(const QString& search) {
  if (search.isEmpty()) return;
  const QChar c = search.back();
  // Only the last key typed is used, and only ASCII letters and digits, so typing never builds a
  // longer search string.
  if (!c.isLetterOrNumber() || c.unicode() > 0x7F) return;
  const int next = listing_.NextStartingWith(static_cast<char>(c.unicode()), currentRow());
  if (next < 0) return;
  setCurrentRow(next);
  scrollTo(model()->index(next, 0));
}

void TFileList::DrawEntry(QPainter& painter, int index, const QRect& rect, bool selected) {
  if (index < 0 || index >= listing_.Count()) return;
  const FileListEntry& entry = listing_.Entries()[static_cast<size_t>(index)];
  const char kind = listing_.TypeOf(index);
  const int details = listing_.listDetails;
  // The selection is highlighted only on file and folder rows when files are listed, or in a
  // drives-only list. Any other selected row is repainted in the normal colours, which includes
  // every row in the directory selector, whose details are neither.
  const bool highlight =
      selected && (((kind == 'E' || kind == 'F') && (details & ldFiles)) || details == ldDrives);
  if (selected && !highlight) {
    painter.fillRect(rect, palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
  }
  painter.drawPixmap(rect.x() + 2, rect.y() + rect.height() / 2 - 7, FileIconPixmap(entry.icon));
  const QString name = QString::fromStdString(entry.shown);
  if (fileDetails_ == fdName) {
    painter.drawText(QRect(rect.x() + 20, rect.y(), rect.width() - 20, rect.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
    return;
  }
  const QPen textPen = painter.pen();
  const QColor separator = palette().color(QPalette::Disabled, QPalette::Text);
  const bool file = kind == 'F';
  const bool directory = kind == 'E';
  // Dates that the listing reports as unknown are shown as "?" in both the date and the time
  // columns.
  const bool unknown = IsUnknownDate(entry.date);
  int x = rect.x();
  for (int column = 0; column < 5; ++column) {
    if (!(fileDetails_ & (1 << column))) continue;
    const int width = widths_[static_cast<size_t>(column)];
    const QRect cell(x, rect.y(), width, rect.height());
    // Column 0 leaves 20 px for the icon; the other columns are right-aligned with 2 px on the
    // left and 4 px on the right.
    const QRect inside = cell.adjusted(column == 0 ? 20 : 2, 0, -4, 0);
    QString text;
    // Column 0 shows the name on every row; the size column shows only for files; the date, time
    // and attribute columns show for files and folders.
    if (column == 0) text = name;
    else if (column == 1 && file) text = Thousands(entry.size);
    else if (column == 2 && (file || directory))
      text = unknown ? QStringLiteral("?")
                     : QString::fromStdString(platform::FormatShortDate(Unpacked(entry.date), dateFormat_));
    else if (column == 3 && (file || directory))
      text = unknown ? QStringLiteral("?") : QString::fromStdString(platform::FormatLongTime(Unpacked(entry.date)));
    else if (column == 4 && (file || directory))
      text = QString::fromStdString(AttributeLetters(entry.attributes));
    painter.setPen(textPen);
    painter.save();
    // Clipping to the cell keeps long text from running into the next column.
    painter.setClipRect(inside);
    painter.drawText(inside, Qt::AlignVCenter | Qt::TextSingleLine | (column == 0 ? Qt::AlignLeft : Qt::AlignRight),
                     text);
    painter.restore();
    painter.setPen(separator);
    // Each cell ends with a separator line in the disabled text colour, drawn after the saved text
    // pen is restored for the next cell.
    painter.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
    x += width;
  }
}

}  // namespace fileselector
