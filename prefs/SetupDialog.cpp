/*
 * Builds the three-page Preferences dialog and runs it. The tab bar and the stacked pages share
 * one index. Load fills the controls from a PreferencesEdit, and Edited reads them back. The
 * colour page edits its own copy of the colour elements: picking an element, from the list or by
 * clicking a miniature window, loads its grid positions into the colour grid. A change in the grid
 * writes back into that copy and repaints the one preview that shows the element.
 * ExecutePreferences copies the session's settings in, runs the dialog, and on OK copies the
 * results back.
 */
#include "prefs/SetupDialog.h"

#include <QDateTime>
#include <QFontDialog>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "fileselector/DirSelectorDialog.h"
#include "mailstore/IoErrorText.h"
#include "shell/AnsiText.h"
#include "shell/Login.h"
#include "widgets/Balloon.h"
#include "widgets/Colours.h"
#include "widgets/FontSetting.h"
#include "widgets/Help.h"
#include "widgets/MessageDialogs.h"
#include "widgets/Resources.h"
#include "widgets/TypedText.h"

namespace prefs {

void TPreviewBox::paintEvent(QPaintEvent*) {
  // The painter takes this box's own font, set by Load or by the font dialog, so the owner's
  // callback measures and draws text in the font being previewed.
  QPainter painter(this);
  painter.setFont(font());
  paint_(painter, rect());
}

namespace {

const QString kSentence = QStringLiteral("The quick brown fox jumpes over the lazy dog.");

// A miniature window with a title bar; a click says where it was.
class MiniWindow : public QFrame {
 public:
  // Grey frame whose click handler receives the y of the press in this window's own coordinates;
  // the owner maps that height to a colour element.
  MiniWindow(QWidget* parent, std::function<void(int y)> clicked) : QFrame(parent), clicked_(std::move(clicked)) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // A 12-pixel navy title bar across the inside of the 1-pixel frame, with a grey 8×8 square
    // near its right end.
    painter.fillRect(1, 1, width() - 2, 12, QColor(0, 0, 128));
    painter.fillRect(width() - 11, 3, 8, 8, QColor(192, 192, 192));
  }
  void mousePressEvent(QMouseEvent* event) override { clicked_(event->position().toPoint().y()); }

 private:
  std::function<void(int)> clicked_;
};

// Places a label that has no fixed geometry, so adjustSize gives it the size of its text. A buddy
// makes the label's & mnemonic move focus to that control.
QLabel* Label(QWidget* parent, const QString& text, int x, int y, QWidget* buddy = nullptr) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
  if (buddy) label->setBuddy(buddy);
  return label;
}

// `spoken`: what a screen reader says of the button, which shows a picture only.
QToolButton* BrowseButton(QWidget* parent, const char* name, const QString& spoken, int x, int y) {
  // Fixed 26×24 button showing only the folder icon, so the tooltip and accessible name carry its
  // meaning.
  auto* button = widgets::Placed(new QToolButton(parent), name, QRect(x, y, 26, 24));
  button->setIcon(widgets::Glyph("folder"));
  button->setToolTip("Browse");
  button->setAccessibleName(spoken);
  return button;
}

// Indexed by notebook page, so the order must match the order in which the constructor adds the
// tabs and pages.
constexpr int kHelpByPage[] = {widgets::kHelpPreferencesFontColours, widgets::kHelpPreferencesMailbox,
                               widgets::kHelpPreferencesMiscellaneous};

}  // namespace

// Runs of blanks are skipped, and an empty text gives no lines. A word wider than `width` still
// gets a line of its own. Example, with one unit per character and width 10: "The quick brown"
// gives "The quick" (9) and "brown", because "The quick brown" measures 15.
QStringList WrapWords(const QString& text, int width, const std::function<int(const QString&)>& measure) {
  QStringList lines;
  QString line;
  for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
    if (line.isEmpty()) {
      line = word;
    } else if (measure(line + u' ' + word) <= width) {
      line += u' ' + word;
    } else {
      lines << line;
      line = word;
    }
  }
  if (!line.isEmpty()) lines << line;
  return lines;
}

TSetupDialog::TSetupDialog(mailstore::UserInteraction& ui, QWidget* parent) : widgets::TVelForm(parent), ui_(ui) {
  setObjectName("SetupDialog");
  setWindowTitle("Preferences");
  QFont arial("Arial");
  arial.setPixelSize(12);
  setFont(arial);
  setFixedSize(464, 265);

  // The notebook is driven only by the tab bar (connected below), so each page must be added in
  // the same order as its tab.
  Notebook = widgets::Placed(new QStackedWidget(this), "Notebook", QRect(4, 4, 361, 236));
  TabSet = widgets::Placed(new QTabBar(this), "TabSet", QRect(4, 240, 361, 24));
  TabSet->setShape(QTabBar::RoundedSouth);
  for (const char* tab : {"Font/Colors", "Mailbox", "Miscellaneous"}) TabSet->addTab(tab);
  auto* line = new QFrame(this);
  line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
  line->setGeometry(370, 4, 4, 257);
  OkButton = widgets::GlyphButton(this, "OkButton", "OK", "ok", 378, 8);
  CancelButton = widgets::GlyphButton(this, "CancelButton", "Cancel", "cancel", 378, 42);
  HelpButton = widgets::GlyphButton(this, "HelpButton", "&Help", "help", 378, 76);
  OkButton->setDefault(true);

  // Font/Colors
  auto* colours = new QWidget;
  colours->setObjectName("Font/Colors");
  ElementList = widgets::Placed(new QListWidget(colours), "ElementList", QRect(8, 22, 201, 67));
  Label(colours, "Screen &Element:", 8, 6, ElementList);
  ElementList->setAccessibleName("Screen Element");  // a list does not take its label's text
  ColorGrid = widgets::Placed(new widgets::TColorGrid(colours), "ColorGrid", QRect(8, 112, 200, 56));
  Label(colours, "&Color:", 8, 96, ColorGrid);
  auto* fontGroup = widgets::Placed(new QGroupBox("Font", colours), "FontGroup", QRect(8, 174, 201, 56));
  FontButton = widgets::Placed(new QPushButton("Set &Font...", fontGroup), "FontButton", QRect(16, 20, 120, 26));
  auto* previewGroup = widgets::Placed(new QGroupBox("Preview", colours), "PreviewGroup", QRect(216, 0, 137, 233));
  auto* desktop = widgets::Placed(new QWidget(previewGroup), "Desktop", QRect(6, 18, 125, 209));
  desktop->setAutoFillBackground(true);
  QPalette teal = desktop->palette();
  teal.setColor(QPalette::Window, QColor(0, 128, 128));
  desktop->setPalette(teal);
  // In this window the In Box preview covers y 22 to 63 (22 plus its height of 42), so a press
  // above 65 selects element 0 and any lower press selects element 2.
  auto* mainPicture = new MiniWindow(desktop, [this](int y) { SelectElement(y < 65 ? 0 : 2); });
  mainPicture->setGeometry(5, 2, 114, 135);
  auto* editorPicture = new MiniWindow(desktop, [this](int) { SelectElement(4); });
  editorPicture->setGeometry(15, 139, 104, 69);
  InBoxPreview = new TPreviewBox(mainPicture, "InBoxPreview",
                                 [this](QPainter& p, const QRect& r) { PaintInBox(p, r); });
  InBoxPreview->setGeometry(5, 22, 104, 42);
  ViewerPreview = new TPreviewBox(mainPicture, "ViewerPreview",
                                  [this](QPainter& p, const QRect& r) { PaintText(p, r, shell::kViewerNormalText); });
  ViewerPreview->setGeometry(5, 84, 104, 46);
  EditorPreview = new TPreviewBox(editorPicture, "EditorPreview",
                                  [this](QPainter& p, const QRect& r) { PaintText(p, r, shell::kEditorNormalText); });
  EditorPreview->setGeometry(5, 18, 94, 46);
  // Presses fall through the previews to the MiniWindow underneath, whose handler picks the
  // element.
  for (TPreviewBox* preview : {InBoxPreview, ViewerPreview, EditorPreview})
    preview->setAttribute(Qt::WA_TransparentForMouseEvents);
  Notebook->addWidget(colours);

  // Mailbox
  auto* mailbox = new QWidget;
  mailbox->setObjectName("Mailbox");
  MailDirBox = widgets::Placed(new QLineEdit(mailbox), "MailDirBox", QRect(8, 24, 296, 22));
  Label(mailbox, "&Mail Directory:", 8, 8, MailDirBox);
  DirBrowseButton = BrowseButton(mailbox, "DirBrowseButton", "Browse for the Mail Directory", 308, 23);
  CheckMailContinuously = widgets::Placed(new QCheckBox("&Check Mailbox Continuously every", mailbox), "CheckMailContinuously",
                                QRect(8, 56, 222, 22));
  MailInterval = widgets::Placed(new QSpinBox(mailbox), "MailInterval", QRect(232, 56, 48, 22));
  // Load's setValue is held to this range of 5 to 60 seconds by the spin box.
  MailInterval->setRange(5, 60);
  MailInterval->setAccessibleName("Seconds between checks of the mailbox");
  Label(mailbox, "Seconds", 286, 59);
  NotifyWhenMailArrives =
      widgets::Placed(new QCheckBox("&Notify when Mail Arrives", mailbox), "NotifyWhenMailArrives", QRect(8, 82, 222, 22));
  PasswordBox = widgets::Placed(new QLineEdit(mailbox), "PasswordBox", QRect(8, 130, 200, 22));
  PasswordBox->setMaxLength(shell::kPasswordEntryRoom);
  PasswordLabel = widgets::Placed(new QLabel("&Password:", mailbox), "PasswordLabel", QRect(8, 112, 296, 16));
  PasswordLabel->setBuddy(PasswordBox);
  LockImage = widgets::Placed(new QLabel(mailbox), "LockImage", QRect(216, 124, 32, 32));
  auto* guard = widgets::Placed(new QLabel(mailbox), "NotePicture", QRect(8, 166, 48, 64));
  guard->setPixmap(widgets::Picture("GUARDO").scaled(44, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  auto* note = widgets::Placed(new widgets::TBalloon(mailbox), "Note", QRect(60, 162, 294, 70));
  note->SetCaption("NOTE: It is very important that the Mail Directory be the same for everyone on the network.");
  Notebook->addWidget(mailbox);

  // Miscellaneous
  auto* misc = new QWidget;
  misc->setObjectName("Miscellaneous");
  Label(misc, "File Selector:", 8, 8);
  WinFSelector = widgets::Placed(new QRadioButton("&Windows Style", misc), "WinFSelector", QRect(24, 26, 200, 20));
  VelFSelector = widgets::Placed(new QRadioButton("&Brenlow Style", misc), "VelFSelector", QRect(24, 48, 200, 20));
  VelFSelector->setChecked(true);
  Label(misc, "Spelling Checker:", 8, 84);
  UserDictBox = widgets::Placed(new QLineEdit(misc), "UserDictBox", QRect(24, 120, 284, 22));
  Label(misc, "&User Dictionary Location:", 24, 102, UserDictBox);
  UserBrowseButton = BrowseButton(misc, "UserBrowseButton", "Browse for the user dictionary", 312, 119);
  Notebook->addWidget(misc);

  // With the pages added in tab order, the tab index is the page index; HelpContext depends on
  // this.
  connect(TabSet, &QTabBar::currentChanged, Notebook, &QStackedWidget::setCurrentIndex);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpButton, &QPushButton::clicked, this, [this] { widgets::ShowHelpTopic(HelpContext(), this); });
  widgets::HelpOnF1(this, HelpButton);
  // clear() in Load signals row -1, which must not reach SelectElement.
  connect(ElementList, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) SelectElement(row);
  });
  connect(ColorGrid, &widgets::TColorGrid::Changed, this, &TSetupDialog::ColorGridChange);
  connect(FontButton, &QPushButton::clicked, this, &TSetupDialog::FontButtonClick);
  connect(PasswordBox, &QLineEdit::textChanged, this, &TSetupDialog::ShowLock);
  // A blank is refused; whatever enters goes in upper case, as at the login.
  PasswordBox->setValidator(new widgets::UpperCaseValidator(/*refuseBlanks=*/true, PasswordBox));
  // The box's current text is the starting directory, and the box changes only when the chooser
  // reports a choice.
  auto browse = [this](QLineEdit* box, const QString& title) {
    QString directory = box->text();
    if (fileselector::ChooseDirectory(title, directory, true, ui_, this)) box->setText(directory);
  };
  connect(DirBrowseButton, &QToolButton::clicked, this, [this, browse] { browse(MailDirBox, "Select a Mail Directory"); });
  connect(UserBrowseButton, &QToolButton::clicked, this, [this, browse] { browse(UserDictBox, "Select a Directory"); });
  widgets::CentreOnScreen(this);
}

// The clamp keeps the index inside the three-entry table, including -1 when no page is current.
int TSetupDialog::HelpContext() const { return kHelpByPage[std::clamp(Notebook->currentIndex(), 0, 2)]; }

void TSetupDialog::Load(const PreferencesEdit& edit) {
  // Kept so Edited can start from it: userName and dateNow have no control and pass through
  // unchanged.
  loaded_ = edit;
  TabSet->setCurrentIndex(0);
  Notebook->setCurrentIndex(0);
  InBoxPreview->setFont(edit.fonts[kInBoxFont]);
  ViewerPreview->setFont(edit.fonts[kViewerFont]);
  EditorPreview->setFont(edit.fonts[kEditorFont]);
  colours_ = edit.colours;
  ElementList->clear();
  // One list row per colour element, so a row number is an index into colours_.
  for (const shell::ColourElement& element : colours_) ElementList->addItem(QString::fromStdString(element.name));
  ElementList->setCurrentRow(0);
  SelectElement(0);
  MailDirBox->setText(QString::fromStdString(edit.mailDir));
  MailInterval->setValue(edit.mailCheckInterval);
  CheckMailContinuously->setChecked(edit.checkMailContinuously);
  NotifyWhenMailArrives->setChecked(edit.notifyWhenMailArrives);
  // With nobody logged in, the label keeps the text it had before.
  if (!edit.userName.empty())
    PasswordLabel->setText("&Password for " + shell::FromAnsi(edit.userName) + ":");
  PasswordBox->setText(shell::FromAnsi(edit.password));
  ShowLock();
  // Both radio buttons are set explicitly, so Load does not depend on the earlier state of the
  // pair.
  WinFSelector->setChecked(edit.windowsFileSelector);
  VelFSelector->setChecked(!edit.windowsFileSelector);
  UserDictBox->setText(QString::fromStdString(edit.userDictionaryPath));
}

PreferencesEdit TSetupDialog::Edited() const {
  PreferencesEdit edit = loaded_;
  edit.colours = colours_;
  // The order follows PreferencesFont: In Box, viewer, editor.
  edit.fonts = {InBoxPreview->font(), ViewerPreview->font(), EditorPreview->font()};
  edit.mailDir = MailDirBox->text().toStdString();
  edit.mailCheckInterval = MailInterval->value();
  edit.checkMailContinuously = CheckMailContinuously->isChecked();
  edit.notifyWhenMailArrives = NotifyWhenMailArrives->isChecked();
  edit.password = shell::ToAnsi(PasswordBox->text());
  edit.windowsFileSelector = WinFSelector->isChecked();
  edit.userDictionaryPath = UserDictBox->text().toStdString();
  return edit;
}

// Out-of-range input is clamped; for example, -3 becomes element 0.
void TSetupDialog::SelectElement(int element) {
  element = std::clamp(element, 0, shell::kColourElementCount - 1);
  // Setting a different row signals currentRowChanged, which calls back here once with that row
  // already current. The comparison ends the cycle there.
  if (ElementList->currentRow() != element) ElementList->setCurrentRow(element);
  // Loading an element into the grid never changes it.
  ColorGrid->SetForegroundIndex(colours_[static_cast<size_t>(element)].textGridPosition);
  ColorGrid->SetBackgroundIndex(colours_[static_cast<size_t>(element)].backgroundGridPosition);
}

// A row of -1, as in an empty list, has no element to change.
void TSetupDialog::ColorGridChange() {
  const int element = ElementList->currentRow();
  if (element < 0) return;
  shell::ColourElement& e = colours_[static_cast<size_t>(element)];
  e.textColour = ColorGrid->ForegroundColour();
  // The grid positions are stored along with the colours so that SelectElement can put the grid
  // back when this element is selected again.
  e.textGridPosition = ColorGrid->ForegroundIndex();
  e.backgroundColour = ColorGrid->BackgroundColour();
  e.backgroundGridPosition = ColorGrid->BackgroundIndex();
  (element < 2 ? InBoxPreview : element < 4 ? ViewerPreview : EditorPreview)->update();
}

void TSetupDialog::FontButtonClick() {
  // With no row selected, the font edited is element 0's, which is the In Box.
  const int element = std::max(0, ElementList->currentRow());
  TPreviewBox* preview = element < 2 ? InBoxPreview : element < 4 ? ViewerPreview : EditorPreview;
  QFontDialog dialog(this);
  dialog.setWindowTitle("Font");
  // Elements from 2 on belong to the viewer and the editor, so only fixed-pitch fonts are offered
  // for them.
  if (element >= 2) dialog.setOption(QFontDialog::MonospacedFonts);
  dialog.setCurrentFont(preview->font());
  // Read back after setCurrentFont, so FontAfterChoice can compare the font the dialog displayed
  // with the one picked.
  const QFont shown = dialog.currentFont();
  if (dialog.exec() != QDialog::Accepted) return;
  preview->setFont(widgets::FontAfterChoice(preview->font(), shown, dialog.selectedFont()));
  preview->update();
}

void TSetupDialog::ShowLock() {
  // An empty password shows the open lock.
  LockImage->setPixmap(widgets::Picture(PasswordBox->text().isEmpty() ? "LockOpen" : "LockClosed"));
}

QColor TSetupDialog::Colour(int element, bool text) const {
  // The index is not checked here; callers pass named element constants or a row from the element
  // list.
  const shell::ColourElement& e = colours_[static_cast<size_t>(element)];
  return widgets::ColourFromSetting(text ? e.textColour : e.backgroundColour, palette());
}

void TSetupDialog::PaintInBox(QPainter& painter, const QRect& area) {
  painter.fillRect(area, Colour(shell::kInBoxNormalText, false));
  const QString text = shell::FromAnsi(loaded_.dateNow);
  const QFontMetrics metrics(painter.font());
  // A row is at least 16 pixels, the height of the envelope picture. With a 14-pixel font, h is 16
  // and the envelope sits at the row's top (16/2 − 8 = 0); with a 20-pixel font it sits 2 pixels
  // down.
  const int h = std::max(16, metrics.height());
  for (int row = 0; row < 3; ++row) {
    const int top = area.top() + row * h;
    // Three sample rows, of which the middle one is drawn as the selected message.
    const bool selected = row == 1;
    const int element = selected ? shell::kInBoxSelectedText : shell::kInBoxNormalText;
    if (selected) painter.fillRect(QRect(area.left(), top, area.width(), h), Colour(element, false));
    painter.drawImage(QRect(area.left() + 2, top + h / 2 - 8, 16, 16), widgets::EnvelopePicture(selected));
    painter.setPen(Colour(element, true));
    // The baseline is placed so that the line of text is centred vertically in its row.
    painter.drawText(area.left() + 22, top + h / 2 - metrics.height() / 2 + metrics.ascent(), text);
  }
}

void TSetupDialog::PaintText(QPainter& painter, const QRect& area, int normal) {
  painter.fillRect(area, Colour(normal, false));
  // The text is inset 3 pixels at each side and 1 at top and bottom. A 104-wide viewer preview
  // therefore wraps at 98 pixels.
  const QRect text = area.adjusted(3, 1, -3, -1);
  const QFontMetrics metrics(painter.font());
  const QStringList lines =
      WrapWords(kSentence, text.width(), [&](const QString& s) { return metrics.horizontalAdvance(s); });
  painter.setClipRect(area);
  // In opaque mode, drawText fills each line's background with that line's element colour, over
  // the base fill.
  painter.setBackgroundMode(Qt::OpaqueMode);
  int y = text.top();
  // Lines stop once y reaches the bottom. The clip rectangle cuts off a last line that only partly
  // fits.
  for (int i = 0; i < lines.size() && y < area.bottom(); ++i) {
    // The second line shows element normal + 1, the element that follows `normal`, in its own
    // colours.
    const int element = i == 1 ? normal + 1 : normal;
    painter.setBackground(Colour(element, false));
    painter.setPen(Colour(element, true));
    painter.drawText(text.left(), y + metrics.ascent(), lines[i]);
    y += metrics.height();
  }
}

bool ExecutePreferences(shell::MailSession& session, std::array<QFont, 3>& fonts, std::string& mailDir,
                        QWidget* parent) {
  shell::Preferences& prefs = session.Prefs();
  PreferencesEdit edit;
  edit.colours = prefs.colours;
  edit.fonts = fonts;
  edit.mailDir = session.MailDir();
  edit.mailCheckInterval = prefs.mailCheckInterval;
  edit.checkMailContinuously = prefs.checkMailContinuously;
  edit.notifyWhenMailArrives = prefs.notifyWhenMailArrives;
  edit.windowsFileSelector = prefs.windowsFileSelector;
  edit.userDictionaryPath = prefs.userDictionaryPath;
  edit.userName = session.UserName();
  edit.password = session.Password();
  edit.dateNow = session.DateNow();

  TSetupDialog dialog(session.Ui(), parent);
  dialog.Load(edit);
  // On Cancel nothing in the session, in `fonts` or in `mailDir` is touched.
  if (dialog.exec() != QDialog::Accepted) return false;
  const PreferencesEdit done = dialog.Edited();
  prefs.colours = done.colours;
  fonts = done.fonts;
  mailDir = done.mailDir;
  prefs.mailCheckInterval = done.mailCheckInterval;
  prefs.checkMailContinuously = done.checkMailContinuously;
  prefs.notifyWhenMailArrives = done.notifyWhenMailArrives;
  // A password is sent only when it differs, and it goes to the newly chosen Mail Directory. A
  // nonzero result is shown as error text, but the remaining settings are still written and true
  // is returned.
  if (done.password != session.Password()) {
    if (const int code = session.ChangePassword(done.password, done.mailDir); code != 0)
      session.Ui().ShowErrorText(mailstore::IoErrorText(code));
  }
  prefs.windowsFileSelector = done.windowsFileSelector;
  prefs.userDictionaryPath = done.userDictionaryPath;
  return true;
}

}  // namespace prefs
