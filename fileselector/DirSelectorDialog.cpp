/*
 * Implements the directory selector, a dialog whose file list holds only drives and directories,
 * with a location box above it that mirrors the list's directory and can be typed into. Open
 * restores the stored placement and list order, then lists the starting directory. Two paths
 * change the list: choosing an entry descends into it, and leaving the location box runs
 * ApplyLocation through the event filter. ApplyLocation can create a missing directory and close
 * the dialog. ChooseDirectory runs the whole sequence modally, reads the result from the list
 * rather than the box, and saves the settings whether or not a directory was chosen.
 */
#include "fileselector/DirSelectorDialog.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "fileselector/FileSelectorDialog.h"
#include "fileselector/SelectorSettings.h"
#include "mailstore/IoErrorText.h"
#include "platform/Files.h"
#include "widgets/Help.h"
#include "widgets/MessageDialogs.h"
#include "widgets/Resources.h"

namespace fileselector {

TDirSelectorDialog::TDirSelectorDialog(bool allowCreate, mailstore::UserInteraction& ui, QWidget* parent)
    : TVelForm(parent), ui_(ui), allowCreate_(allowCreate) {
  setObjectName("DirSelectorDialog");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  QFont arial("Arial");
  arial.setPixelSize(12);
  setFont(arial);
  setSizeGripEnabled(true);
  setWindowFlags(widgets::kSizableDialogFlags);
  resize(449, 350);
  setMinimumSize(449, 275);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* top = new QHBoxLayout;
  auto* label = new QLabel("&Location:", this);
  LocationBox = new QLineEdit(this);
  LocationBox->setObjectName("LocationBox");
  label->setBuddy(LocationBox);
  InvertButton = new QToolButton(this);
  InvertButton->setObjectName("InvertButton");
  InvertButton->setIcon(widgets::Glyph("invert"));
  InvertButton->setToolTip("Files first or folders first");
  InvertButton->setAccessibleName(InvertButton->toolTip());
  InvertButton->setCheckable(true);
  InvertButton->setAutoRaise(true);
  top->addWidget(label);
  top->addWidget(LocationBox, 1);
  top->addWidget(InvertButton);
  layout->addLayout(top);

  FileList = new TFileList(this);
  FileList->setAccessibleName("Folders");
  FileList->SetListDetails(ldDrives | ldSystemDirectories | ldDirectories);
  FileList->SetTextCase(tcNone);
  layout->addWidget(FileList, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  OkButton = GlyphButton(this, "OkButton", "OK", "ok", 0, 0);
  CancelButton = GlyphButton(this, "CancelButton", "Cancel", "cancel", 0, 0);
  HelpButton = GlyphButton(this, "HelpButton", "&Help", "help", 0, 0);
  for (QPushButton* b : {OkButton, CancelButton, HelpButton}) {
    b->setFixedSize(81, 28);
    bottom->addWidget(b);
  }
  OkButton->setDefault(true);
  // Tab-only focus means a mouse click on OK leaves the focus where it was, so OkButtonClick can
  // tell whether the list or the location box was in use.
  OkButton->setFocusPolicy(Qt::TabFocus);  // OK acts on the control that has the focus
  layout->addLayout(bottom);

  connect(OkButton, &QPushButton::clicked, this, &TDirSelectorDialog::OkButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpButton, &QPushButton::clicked, this, [this] { ShowHelpTopic(widgets::kHelpDirectorySelector, this); });
  HelpOnF1(this, HelpButton);
  // Every selection change or new listing copies the list's directory into the box, so the box
  // only differs from it while the user is typing.
  connect(FileList, &TFileList::Changed, this, [this] { LocationBox->setText(FileList->Directory()); });
  connect(FileList, &TFileList::Chosen, this, &TDirSelectorDialog::FileListChosen);
  connect(InvertButton, &QToolButton::clicked, this, [this](bool inverted) {
    FileList->SetListOrder(inverted ? flInverted : flNormal);
  });
  // The filter on the box is what applies a typed location when the focus leaves it.
  LocationBox->installEventFilter(this);
}

void TDirSelectorDialog::Open(const QString& title, const QString& directory) {
  setWindowTitle(title);
  // Centring first makes PlacementOf report a centred default, which stored settings replace when
  // there are any.
  CentreOnScreen(this);  // where it first opens
  DirectoryBrowserSettings settings;
  settings.placement = PlacementOf(*this);
  settings.screen = ScreenOf(*this);
  LoadDirectoryBrowserSettings(settings, ui_);
  FileViewerSettings viewer;
  LoadFileViewerSettings(viewer, ui_);
  shell::Placement placement = settings.placement;
  // A stored size smaller than the minimum is raised to it, for example a stored width of 300
  // becomes 449.
  placement.width = std::max(placement.width, minimumWidth());
  placement.height = std::max(placement.height, minimumHeight());
  Place(*this, placement);
  // The order is set before SetDirectory lists, so the first listing is already in the stored
  // order and the button matches it.
  InvertButton->setChecked(settings.invertFileList);
  FileList->SetListOrder(settings.invertFileList ? flInverted : flNormal);
  FileList->SetShowSystemFiles(viewer.showSystemFiles);
  FileList->SetDirectory(directory);
  FileList->setFocus();
}

void TDirSelectorDialog::SaveSettings() {
  DirectoryBrowserSettings settings;
  settings.placement = PlacementOf(*this);
  settings.invertFileList = FileList->ListOrder() == flInverted;
  SaveDirectoryBrowserSettings(settings, ui_);
}

void TDirSelectorDialog::FileListChosen(int index) {
  // Only kinds 'B' to 'E' (drive, root folder, parent folder, folder in the list's spoken names)
  // are entered; 'A' and 'F' entries, and any unknown kind, do nothing.
  const char kind = FileList->TypeOf(index);
  if (kind >= 'B' && kind <= 'E') FileList->SetDirectory(FileList->PathOf(index));
}

void TDirSelectorDialog::OkButtonClick() {
  // OK has three jobs, depending on the focus: with the list focused it enters the current entry
  // and keeps the dialog open; with the box focused it moves the focus away, which applies the
  // box; otherwise it accepts, unless the box is blank.
  QWidget* focus = QApplication::focusWidget();
  if (focus == FileList) {
    if (FileList->currentRow() >= 0) FileListChosen(FileList->currentRow());
    return;
  }
  if (focus == LocationBox) {
    FileList->setFocus();  // leaving the box applies it
    return;
  }
  if (LocationBox->text().trimmed().isEmpty()) {
    widgets::WarningBeep();
    return;
  }
  accept();
}

bool TDirSelectorDialog::ApplyLocation() {
  const QString text = LocationBox->text().trimmed();
  // Nothing to do counts as success, so an empty box or one already equal to the list's directory
  // never alerts.
  if (text.isEmpty() || text == FileList->Directory()) return true;
  const QString directory = ReadLocation(text, FileList->Directory()).directory;
  const std::string path = directory.toStdString();
  // The alerts and focus moves below would otherwise look like the user leaving the box, and the
  // filter would call this method again while it is still running.
  applying_ = true;
  bool closeAfter = false;
  bool creationFailed = false;
  // Creation is offered only when the dialog allows it and the path is missing; a declined
  // question falls through to a listing attempt, which fails and alerts.
  if (allowCreate_ && !platform::FileExists(path) &&
      ui_.AskUser(mailstore::kProgramTitle, path + "\rdoes not exist! Do you want to create it?")) {
    const int code = platform::MakeDirectories(path);
    if (code != 0) {
      widgets::ShowAlert(mailstore::kProgramTitle,
                QStringLiteral("Unable to create directory.\r\r") + QString::fromStdString(mailstore::IoErrorText(code)));
      creationFailed = true;
    } else {
      // A directory created from the box is taken as the answer, so the dialog closes once it
      // lists.
      closeAfter = true;
    }
  }
  const int code = FileList->TryLocation("*.*", directory);
  applying_ = false;
  if (code == 0) {
    if (closeAfter) accept();
    return true;
  }
  applying_ = true;
  // After a failed creation the creation alert already explained the problem, so no second alert
  // is shown.
  if (!creationFailed) widgets::ShowAlert(mailstore::kProgramTitle, InvalidLocationText(directory));
  // The focus returns to the box with its text selected, so the user can retype it at once.
  LocationBox->setFocus();
  LocationBox->selectAll();
  applying_ = false;
  return false;
}

bool TDirSelectorDialog::eventFilter(QObject* watched, QEvent* event) {
  // Any leave while applying_ is set is ignored; the base filter still sees every event.
  if (watched == LocationBox && !applying_ && LeftByTheUser(event)) ApplyLocation();
  return TVelForm::eventFilter(watched, event);
}

bool ChooseDirectory(const QString& title, QString& directory, bool allowCreate, mailstore::UserInteraction& ui,
                     QWidget* parent) {
  TDirSelectorDialog dialog(allowCreate, ui, parent);
  dialog.Open(title, directory);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  // The answer is the list's directory, not the box text, so a typed location counts only once
  // ApplyLocation has listed it.
  if (chosen) directory = dialog.FileList->Directory();
  dialog.SaveSettings();
  return chosen;
}

}  // namespace fileselector
