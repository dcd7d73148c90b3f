/*
 * A file selector dialog with a location box, a file list that has a column header, an optional
 * preview pane in a splitter, file name and file type boxes, option checkboxes and buttons. Open
 * loads the stored viewer and browser settings, sizes and lays out the window, and lists the
 * starting directory. The list's Changed and Chosen signals fill the name box, drive the preview
 * and move between directories. The location and type boxes are applied when the user moves the
 * focus out of them, through the event filter. Searching the entire drive runs inside one call
 * while a progress dialog, fed by the list's add-file hook, shows counts and can stop it;
 * ChooseFile runs the dialog and saves its settings.
 */
#include "fileselector/FileSelectorDialog.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "platform/Path.h"
#include "widgets/Colours.h"
#include "widgets/FontSetting.h"
#include "widgets/Help.h"
#include "widgets/MessageDialogs.h"
#include "widgets/Resources.h"

namespace fileselector {

namespace {

// A pixel size, so the dialog's fixed geometry does not depend on the screen's DPI.
QFont Arial9() {
  QFont font("Arial");
  font.setPixelSize(12);
  return font;
}

// Used for the split and invert buttons: checkable, flat until hovered, and 24 by 22 pixels.
QToolButton* ToolButton(QWidget* parent, const char* name, const char* glyph, const QString& tip) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(widgets::Glyph(glyph));
  button->setToolTip(tip);
  button->setAccessibleName(tip);  // a picture alone says nothing to a screen reader
  button->setCheckable(true);
  button->setAutoRaise(true);
  button->setFixedSize(24, 22);
  return button;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

constexpr int kSplitterWidth = 4;

}  // namespace

QString InvalidLocationText(const QString& location) {
  // Each "\r" starts a new line in the alert's text.
  return location + QStringLiteral("\ris not a valid location! A location must\rpoint to an existing DOS directory.");
}

TypedLocation ReadLocation(const QString& typed, const QString& listed) {
  QString location = typed;
  if (location == u'~' || location.startsWith(QStringLiteral("~/"))) location.replace(0, 1, QDir::homePath());
  const bool wildcard = location.contains(u'*') || location.contains(u'?');
  // A bare mask keeps its empty directory: the listed one stays.
  if (!location.isEmpty() && QDir::isRelativePath(location) && !listed.isEmpty() &&
      (!wildcard || location.contains(u'/')))
    location = QDir::cleanPath(QDir(listed).filePath(location));
  if (!wildcard) return {location, QString()};
  return {QString::fromStdString(platform::DirectoryPart(location.toStdString())),
          QString::fromStdString(std::string(platform::FileNamePart(location.toStdString())))};
}

// Only a focus-out counts, and not one caused by switching windows or opening a popup, so going to
// another application or a menu does not apply a box. A setFocus from code still counts.
bool LeftByTheUser(const QEvent* event) {
  if (event->type() != QEvent::FocusOut) return false;
  const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// A modeless progress window with fixed geometry, shown while a drive search runs.
TFileSearchProgressDialog::TFileSearchProgressDialog(QWidget* parent) : TVelForm(parent) {
  setObjectName("FileSearchProgressDialog");
  setWindowTitle("File Search");
  setFont(Arial9());
  setFixedSize(185, 139);
  setModal(false);
  Prompt = new QLabel("Searching entire drive...", this);
  Prompt->setGeometry(8, 8, 169, 16);
  FoundLabel = new QLabel("Files Found:", this);
  FoundLabel->setGeometry(8, 30, 80, 16);
  Counter = new QLabel("0", this);
  Counter->setObjectName("Counter");
  Counter->setGeometry(90, 30, 87, 16);
  DirectoryLabel = new QLabel(this);
  DirectoryLabel->setObjectName("DirectoryLabel");
  DirectoryLabel->setGeometry(8, 52, 169, 32);
  DirectoryLabel->setWordWrap(true);
  StopButton = GlyphButton(this, "StopButton", "Stop", "stop", 52, 100);
  connect(StopButton, &QPushButton::clicked, this,
          [this] { stopped_ = widgets::AskUser("File Search", "Do you want to stop the search?"); });
}

void TFileSearchProgressDialog::AddFound() { Counter->setText(QString::number(++found_)); }

void TFileSearchProgressDialog::ShowDirectory(const QString& directory) {
  // Long paths are shortened in the middle to the label's width, keeping both the drive and the
  // last folder visible.
  DirectoryLabel->setText(fontMetrics().elidedText(directory, Qt::ElideMiddle, DirectoryLabel->width()));
}

TFileSelectorDialog::TFileSelectorDialog(mailstore::UserInteraction& ui, QWidget* parent)
    : TVelForm(parent), ui_(ui) {
  setObjectName("FileSelectorDialog");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(Arial9());
  setSizeGripEnabled(true);
  setWindowFlags(widgets::kSizableDialogFlags);
  // The starting size; the minimum keeps all the controls of the bottom rows visible.
  resize(528, 402);
  setMinimumSize(526, 300);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(6);

  auto* top = new QHBoxLayout;
  auto* locationLabel = new QLabel("&Location:", this);
  LocationBox = new QLineEdit(this);
  LocationBox->setObjectName("LocationBox");
  locationLabel->setBuddy(LocationBox);
  SplitVButton = ToolButton(this, "SplitVButton", "splitv", "Preview beside the list");
  SplitHButton = ToolButton(this, "SplitHButton", "splith", "Preview below the list");
  // The order of the list is chosen beside the location, whether the
  // column header shows or not.
  Invert = ToolButton(this, "Invert", "invert", "Files first or folders first");
  top->addWidget(locationLabel);
  top->addWidget(LocationBox, 1);
  top->addWidget(Invert);
  top->addWidget(SplitVButton);
  top->addWidget(SplitHButton);
  layout->addLayout(top);

  SplitterPanel = new QSplitter(Qt::Horizontal, this);
  SplitterPanel->setObjectName("SplitterPanel");
  SplitterPanel->setHandleWidth(kSplitterWidth);
  SplitterPanel->setOpaqueResize(false);  // dragged as a line, placed on release
  // Neither the list nor the preview can be dragged down to nothing.
  SplitterPanel->setChildrenCollapsible(false);
  FileListPanel = new QWidget(SplitterPanel);
  FileListPanel->setObjectName("FileListPanel");
  auto* listLayout = new QVBoxLayout(FileListPanel);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(0);
  Header = new QHeaderView(Qt::Horizontal, FileListPanel);
  Header->setObjectName("Header");
  // A model with no rows, only there to give the header its five column titles.
  auto* columns = new QStandardItemModel(0, 5, Header);
  columns->setHorizontalHeaderLabels({"Name", "Size", "Date", "Time", "Attr"});
  for (const int right : {1, 2, 3})  // over values that are right-aligned
    columns->setHeaderData(right, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
  Header->setModel(columns);
  // The header only sets column widths; the order is chosen elsewhere, so clicks do nothing.
  Header->setSectionsClickable(false);
  Header->setStretchLastSection(false);
  Header->setSectionResizeMode(QHeaderView::Interactive);
  Header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  Header->setFixedHeight(22);
  listLayout->addWidget(Header);
  FileList = new TFileList(FileListPanel);
  FileList->setAccessibleName("Files");
  // Drives, root, parent, folders and files are listed; no "NEW" entry.
  FileList->SetListDetails(ldDrives | ldSystemDirectories | ldDirectories | ldFiles);
  // Names appear as the file system spells them.
  FileList->SetTextCase(tcNone);
  FileList->SetHeader(Header);
  listLayout->addWidget(FileList, 1);
  ViewerPanel = new QWidget(SplitterPanel);
  ViewerPanel->setObjectName("ViewerPanel");
  auto* viewerLayout = new QVBoxLayout(ViewerPanel);
  viewerLayout->setContentsMargins(0, 0, 0, 0);
  FileViewer = new widgets::TTextViewer(ViewerPanel);
  FileViewer->setAccessibleName("Preview of the file");
  FileViewer->setObjectName("FileViewer");
  FileViewer->ViewTextFiles();
  viewerLayout->addWidget(FileViewer);
  SplitterPanel->addWidget(FileListPanel);
  SplitterPanel->addWidget(ViewerPanel);
  layout->addWidget(SplitterPanel, 1);

  auto* bottom = new QGridLayout;
  bottom->setHorizontalSpacing(8);
  bottom->setVerticalSpacing(4);
  auto* nameLabel = new QLabel("&File Name:", this);
  FName = new QLineEdit(this);
  FName->setObjectName("FName");
  nameLabel->setBuddy(FName);
  auto* typeLabel = new QLabel("File &Type:", this);
  FilterBox = new QLineEdit(this);
  FilterBox->setObjectName("FilterBox");
  typeLabel->setBuddy(FilterBox);
  SearchAll = CheckBox(this, "SearchAll", "&Search Entire Drive");
  ShowDetail = CheckBox(this, "ShowDetail", "Show File &Details");
  Preview = CheckBox(this, "Preview", "Show &Preview");
  OkButton = GlyphButton(this, "OkButton", "OK", "ok", 0, 0);
  CancelButton = GlyphButton(this, "CancelButton", "Cancel", "cancel", 0, 0);
  HelpButton = GlyphButton(this, "HelpButton", "&Help", "help", 0, 0);
  // The three buttons share one fixed size.
  for (QPushButton* b : {OkButton, CancelButton, HelpButton}) b->setFixedSize(81, 28);
  OkButton->setDefault(true);
  // A click on OK leaves the focus where it was: OK acts on that control.
  OkButton->setFocusPolicy(Qt::TabFocus);
  bottom->addWidget(nameLabel, 0, 0);
  bottom->addWidget(FName, 0, 1);
  bottom->addWidget(typeLabel, 1, 0);
  bottom->addWidget(FilterBox, 1, 1);
  bottom->addWidget(SearchAll, 0, 2);
  bottom->addWidget(ShowDetail, 1, 2);
  bottom->addWidget(Preview, 2, 2);
  bottom->addWidget(OkButton, 0, 3);
  bottom->addWidget(CancelButton, 1, 3);
  bottom->addWidget(HelpButton, 2, 3);
  bottom->setColumnStretch(1, 1);
  layout->addLayout(bottom);

  connect(OkButton, &QPushButton::clicked, this, &TFileSelectorDialog::OkButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpButton, &QPushButton::clicked, this, [this] { ShowHelpTopic(widgets::kHelpFileSelector, this); });
  HelpOnF1(this, HelpButton);
  connect(FileList, &TFileList::Changed, this, &TFileSelectorDialog::FileListChange);
  connect(FileList, &TFileList::Chosen, this, &TFileSelectorDialog::FileListChosen);
  connect(SearchAll, &QCheckBox::clicked, this, &TFileSelectorDialog::SearchAllClick);
  connect(ShowDetail, &QCheckBox::clicked, this, &TFileSelectorDialog::ShowDetailClick);
  connect(Preview, &QCheckBox::clicked, this, &TFileSelectorDialog::PreviewClick);
  // The button's checked state is the order; SetListOrder lists again when it changes.
  connect(Invert, &QToolButton::clicked, this, [this](bool inverted) {
    FileList->SetListOrder(inverted ? flInverted : flNormal);
  });
  connect(SplitVButton, &QToolButton::clicked, this, [this] { SetSplit(false); });
  connect(SplitHButton, &QToolButton::clicked, this, [this] { SetSplit(true); });
  // A dragged split is remembered at once, so it can be saved even if the preview is hidden later.
  connect(SplitterPanel, &QSplitter::splitterMoved, this, [this](int position) { settings_.splitPos = position; });
  // The list limits widths (not below 0, Name at least 30). When it did, the header is set back:
  // dragging Name to 20 leaves it at 30. The second resize gives a width the list keeps, so this
  // ends there.
  connect(Header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    FileList->SetColumnWidth(column, width);
    if (FileList->ColumnWidth(column) != width) Header->resizeSection(column, FileList->ColumnWidth(column));
  });
  // The accept flag is left alone; the hook only counts, shows progress and may stop.
  FileList->SetAddFileHook([this](const FileListEntry& entry, int& code, bool&, const std::string& directory) {
    AddFound(entry, code, directory);
  });
  // Both boxes are applied when the focus leaves them, seen in eventFilter.
  LocationBox->installEventFilter(this);
  FilterBox->installEventFilter(this);
}

void TFileSelectorDialog::Open(const QString& title, const QString& directory, const QString& mask,
                               const QString& fileName) {
  // The viewer settings come first, and the system files setting among them reaches the list
  // before anything is listed.
  setWindowTitle(title);
  CentreOnScreen(this);
  FileViewerSettings viewer;
  // Courier New 10 is the font used unless the stored settings name another.
  viewer.font = {"Courier New", 10, 0};
  LoadFileViewerSettings(viewer, ui_);
  ApplyViewerSettings(viewer);

  // The browser settings are filled with the window's present placement, screen and the list's
  // column widths before LoadFileBrowserSettings is called.
  settings_.placement = PlacementOf(*this);
  settings_.screen = ScreenOf(*this);
  for (int column = 0; column < 5; ++column)
    settings_.columnWidths[static_cast<size_t>(column)] = FileList->ColumnWidth(column);
  // The split can be at most the window's longer side less the splitter handle: a 528 by 402
  // window gives 524.
  settings_.splitLimit = std::max(settings_.placement.width, settings_.placement.height) - kSplitterWidth;
  LoadFileBrowserSettings(settings_, ui_);
  shell::Placement placement = settings_.placement;
  // A stored placement smaller than the minimum size is enlarged to it.
  placement.width = std::max(placement.width, minimumWidth());
  placement.height = std::max(placement.height, minimumHeight());
  Place(*this, placement);
  for (int column = 0; column < 5; ++column) {
    FileList->SetColumnWidth(column, settings_.columnWidths[static_cast<size_t>(column)]);
    // The header takes the width the list kept, which may differ from the stored one.
    Header->resizeSection(column, FileList->ColumnWidth(column));
  }
  ShowDetail->setChecked(settings_.showFileDetails);
  // Applies the check box's state to the columns and the header.
  ShowDetailClick();
  Invert->setChecked(settings_.invertFileList);
  FileList->SetListOrder(settings_.invertFileList ? flInverted : flNormal);
  SplitterPanel->setOrientation(settings_.horizontalSplit ? Qt::Vertical : Qt::Horizontal);
  Preview->setChecked(settings_.preview);
  ViewerPanel->setVisible(settings_.preview);
  UpdateSplitButtons();

  // A blank mask is shown and used as "*.*". appliedFilter_ matches the box, so leaving the type
  // box unchanged does not list again.
  const QString shownMask = mask.trimmed().isEmpty() ? QStringLiteral("*.*") : mask;
  FileList->SetFileMask(shownMask);
  FilterBox->setText(shownMask);
  appliedFilter_ = shownMask;
  // The directory is set last, so the listing uses the mask, order and system file setting already
  // in place.
  FileList->SetDirectory(directory);
  FName->setText(fileName);
  FName->setFocus();
}

// Applies the preview's font, colours and tab size, and passes the system files setting on to the
// list.
void TFileSelectorDialog::ApplyViewerSettings(const FileViewerSettings& settings) {
  // A fixed font, so that columns and tabs line up: the one stored where
  // this machine has it, else the system's fixed font.
  shell::FontSetting font = settings.font;
  if (!QFontDatabase::families().contains(QString::fromStdString(font.name)))
    font.name = QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toStdString();
  QFont shown = widgets::FontOf(font);
  shown.setStyleHint(QFont::TypeWriter);
  shown.setFixedPitch(true);
  FileViewer->setFont(shown);
  QPalette palette = FileViewer->palette();
  palette.setColor(QPalette::Text, widgets::ColourFromSetting(settings.colours[0], QApplication::palette()));
  palette.setColor(QPalette::Base, widgets::ColourFromSetting(settings.colours[1], QApplication::palette()));
  FileViewer->setPalette(palette);
  // Tabs are 8 wide unless expandTabs is on with a positive size: expandTabs with a size of 4
  // gives 4, and a size of 0 gives 8.
  const int tabSize = settings.expandTabs && settings.tabSize > 0 ? settings.tabSize : 8;
  FileViewer->SetTabSize(tabSize);
  FileList->SetShowSystemFiles(settings.showSystemFiles);
}

void TFileSelectorDialog::SaveSettings() {
  settings_.placement = PlacementOf(*this);
  for (int column = 0; column < 5; ++column)
    settings_.columnWidths[static_cast<size_t>(column)] = FileList->ColumnWidth(column);
  settings_.showFileDetails = ShowDetail->isChecked();
  settings_.invertFileList = FileList->ListOrder() == flInverted;
  settings_.preview = Preview->isChecked();
  // With the preview hidden, the split last used is kept.
  if (Preview->isChecked() && !SplitterPanel->sizes().isEmpty()) {
    settings_.horizontalSplit = SplitterPanel->orientation() == Qt::Vertical;
    settings_.splitPos = SplitterPanel->sizes().front();
  }
  SaveFileBrowserSettings(settings_, ui_);
}

QString TFileSelectorDialog::ChosenFile() const {
  // A name holding "/" is used as given; any other is joined to the listed directory: "a.txt"
  // while "/srv" is listed gives "/srv/a.txt".
  const QString name = FName->text().trimmed();
  if (name.isEmpty() || name.contains(u'/')) return name;
  return QString::fromStdString(platform::JoinPath(FileList->Directory().toStdString(), name.toStdString()));
}

// What OK does depends on the focused control. It cannot take the focus itself, so this is the
// control the user was in.
void TFileSelectorDialog::OkButtonClick() {
  QWidget* focus = QApplication::focusWidget();
  if (focus == LocationBox || focus == FilterBox) {
    // setFocus gives a focus-out reason that LeftByTheUser accepts, so the event filter applies
    // the box, and the dialog stays open.
    FileList->setFocus();  // leaving the box applies it
    return;
  }
  if (focus == FileList) {
    // OK on the list acts as a double click or Enter on the current entry.
    if (FileList->currentRow() >= 0) FileListChosen(FileList->currentRow());
    return;
  }
  if (FName->text().trimmed().isEmpty()) {
    widgets::WarningBeep();
    return;
  }
  accept();
}

// The location box always follows the listed directory. Only a file row changes the name box and
// the preview, so moving over folders keeps the name typed.
void TFileSelectorDialog::FileListChange() {
  LocationBox->setText(FileList->Directory());
  const int current = FileList->currentRow();
  if (FileList->TypeOf(current) != 'F') return;
  FName->setText(FileList->PathOf(current));
  if (Preview->isChecked()) ShowPreviewOf(current);
}

void TFileSelectorDialog::FileListChosen(int index) {
  switch (FileList->TypeOf(index)) {
    case 'A':
      // "NEW" empties the name before accepting.
      FName->clear();
      accept();
      return;
    case 'F':
      FName->setText(FileList->PathOf(index));
      accept();
      return;
    case 'B':
    case 'C':
    case 'D':
    case 'E': {
      // The file name part of the name box is carried over: "/srv/a.txt" with "/srv/docs" entered
      // becomes "/srv/docs/a.txt". An empty name stays empty.
      const std::string name(platform::FileNamePart(FName->text().toStdString()));
      FileList->SetDirectory(FileList->PathOf(index));
      if (!name.empty())
        FName->setText(QString::fromStdString(platform::JoinPath(FileList->Directory().toStdString(), name)));
      return;
    }
    default: return;
  }
}

// Lists what the location box holds. It returns false and puts the focus back, with the text
// selected, when that cannot be listed. Text that is empty or equals the listed directory needs no
// listing.
bool TFileSelectorDialog::ApplyLocation() {
  const QString text = LocationBox->text().trimmed();
  if (text.isEmpty() || text == FileList->Directory()) return true;
  const TypedLocation location = ReadLocation(text, FileList->Directory());
  // A location without wildcards keeps the current mask.
  const QString mask = location.mask.isEmpty() ? FileList->FileMask() : location.mask;
  // applying_ keeps the event filter from applying the box again while listing, and again while
  // the alert takes the focus away from it.
  applying_ = true;
  const int code =
      FileList->TryLocation(mask, location.directory.isEmpty() ? FileList->Directory() : location.directory);
  applying_ = false;
  // The type box shows the mask in force, which is the old one after a failure.
  FilterBox->setText(FileList->FileMask());
  appliedFilter_ = FilterBox->text();
  if (code == 0) return true;
  applying_ = true;
  // The box shows the directory listed again, so that leaving it once more
  // (for Cancel, say) does not bring the alert back.
  widgets::ShowAlert("Invalid Location", InvalidLocationText(text));
  LocationBox->setFocus();
  LocationBox->selectAll();
  applying_ = false;
  return false;
}

// Compared with the last mask applied, so leaving the box without a change does not list again.
void TFileSelectorDialog::ApplyFilter() {
  const QString mask = FilterBox->text().trimmed();
  if (mask == appliedFilter_) return;
  appliedFilter_ = mask;
  FileList->SetFileMask(mask.isEmpty() ? QStringLiteral("*.*") : mask);
}

bool TFileSelectorDialog::eventFilter(QObject* watched, QEvent* event) {
  // The event is always passed on after the box is applied.
  if (!applying_ && LeftByTheUser(event)) {
    if (watched == LocationBox) ApplyLocation();
    else if (watched == FilterBox) ApplyFilter();
  }
  return TVelForm::eventFilter(watched, event);
}

void TFileSelectorDialog::SearchAllClick() {
  // Clearing the box goes back to listing one directory; SetSearchMode lists again when the mode
  // changes.
  if (!SearchAll->isChecked()) {
    FileList->SetSearchMode(smNormal);
    return;
  }
  // The search starts at the root of the drive holding the listed directory.
  FileList->SetDirectory(QString::fromStdString(volumeRootOf(FileList->Directory().toStdString())));
  progress_ = new TFileSearchProgressDialog(this);
  progress_->show();
  // Only the dialog's own direct child controls are disabled, not the progress window or other
  // windows, so the Stop button stays usable.
  const QList<QWidget*> controls = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (QWidget* control : controls)
    if (control != progress_ && !control->isWindow()) control->setEnabled(false);
  // The whole search runs inside this call; AddFound's event processing keeps the window painted
  // and the Stop button working.
  FileList->SetSearchMode(smSubDirectories);
  for (QWidget* control : controls) control->setEnabled(true);
  // The progress window is deleted and progress_ cleared, so outside a search AddFound does
  // nothing.
  delete progress_;
  progress_ = nullptr;
}

// Called for each entry the list offers during a listing.
void TFileSelectorDialog::AddFound(const FileListEntry& entry, int& code, const std::string& directory) {
  if (progress_ == nullptr) return;
  // Directories update the path shown but not the count of files.
  if (!(entry.attributes & kAttrDirectory)) progress_->AddFound();
  progress_->ShowDirectory(QString::fromStdString(directory));
  QCoreApplication::processEvents();
  // A confirmed stop, or the dialog closing, makes the listing end with kListingStopped.
  if (progress_->Stopped() || !isVisible()) code = kListingStopped;
}

void TFileSelectorDialog::ShowDetailClick() {
  const bool details = ShowDetail->isChecked();
  FileList->SetFileDetails(details ? kAllFileDetails : fdName);
  Header->setVisible(details);
  // The widths are given to the header again each time it shows, since it may have changed size
  // while hidden.
  for (int column = 0; column < 5 && details; ++column) Header->resizeSection(column, FileList->ColumnWidth(column));
}

void TFileSelectorDialog::PreviewClick() {
  const bool shown = Preview->isChecked();
  ViewerPanel->setVisible(shown);
  UpdateSplitButtons();
  // Hiding the preview closes the previewed file.
  if (!shown) {
    FileViewer->CloseFile();
    return;
  }
  // Showing it again splits the area in half and previews the current row, if that is a file.
  HalfSplit();
  ShowPreviewOf(FileList->currentRow());
}

void TFileSelectorDialog::ShowPreviewOf(int index) {
  // Only files are previewed; a file already open is not opened again, so moving back to it keeps
  // its view.
  if (FileList->TypeOf(index) != 'F') return;
  const QString path = FileList->PathOf(index);
  if (FileViewer->IsOpen() && FileViewer->FileName() == path) return;
  FileViewer->OpenFile(path);  // a preview
}

void TFileSelectorDialog::SetSplit(bool horizontal) {
  // A horizontal split puts the preview below the list, so the splitter's orientation is vertical.
  SplitterPanel->setOrientation(horizontal ? Qt::Vertical : Qt::Horizontal);
  settings_.horizontalSplit = horizontal;
  HalfSplit();
  UpdateSplitButtons();
}

// The split buttons show only with the preview, and the checked one matches the orientation.
void TFileSelectorDialog::UpdateSplitButtons() {
  const bool shown = Preview->isChecked();
  SplitVButton->setVisible(shown);
  SplitHButton->setVisible(shown);
  SplitVButton->setChecked(SplitterPanel->orientation() == Qt::Horizontal);
  SplitHButton->setChecked(SplitterPanel->orientation() == Qt::Vertical);
}

void TFileSelectorDialog::HalfSplit() {
  // The total is measured along the split: 501 pixels give 250 to the list and 251 to the preview.
  const int total = SplitterPanel->orientation() == Qt::Horizontal ? SplitterPanel->width() : SplitterPanel->height();
  SplitterPanel->setSizes({total / 2, total - total / 2});
  settings_.splitPos = total / 2;
}

// The stored split is placed once the window has its size.
void TFileSelectorDialog::showEvent(QShowEvent* event) {
  // Placed once only, because later shows would undo the user's split.
  TVelForm::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  const int total = SplitterPanel->orientation() == Qt::Horizontal ? SplitterPanel->width() : SplitterPanel->height();
  // The list gets at least 30 pixels and leaves 30 to the preview when it can: a stored 10 becomes
  // 30, and with a total of 40 the list still gets 30.
  const int list = std::clamp(settings_.splitPos, 30, std::max(30, total - 30));
  SplitterPanel->setSizes({list, total - list});
}

void TFileSelectorDialog::resizeEvent(QResizeEvent* event) {
  TVelForm::resizeEvent(event);
  if (!Preview->isChecked()) return;
  const QList<int> sizes = SplitterPanel->sizes();
  // A list that would cover the whole area goes back to half.
  if (sizes.size() == 2 && sizes[1] <= 0) HalfSplit();
}

bool ChooseFile(const QString& title, QString& directory, QString& mask, QString& fileName,
                mailstore::UserInteraction& ui, QWidget* parent) {
  // Returns true only when the dialog was accepted with a non-empty file name. The directory and
  // mask are written back whether or not a file was chosen, and the settings are saved after every
  // run.
  TFileSelectorDialog dialog(ui, parent);
  dialog.Open(title, directory, mask, fileName);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  if (chosen) fileName = dialog.ChosenFile();
  directory = dialog.FileList->Directory();
  mask = dialog.FileList->FileMask();
  dialog.SaveSettings();
  return chosen && !fileName.isEmpty();
}

}  // namespace fileselector
