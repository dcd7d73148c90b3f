/*
 * The main mailbox window. It builds the menu bar, the button bar, the In Box (a column header
 * over a list it draws itself), a draggable bar and the reading pane, and it hands every command
 * to the session (session_). It also serves as the session's view: once SetView has run, the
 * session calls back into SetInboxRecords, SetMailboxState, SetCaption and the other view methods.
 * Start-up goes through FirstShow, which runs the session's start-up steps and login. After that a
 * timer and a file watch trigger scans, and a notification-area icon can stand in for the
 * minimized window. Dragging a selected message's envelope onto a command button runs that
 * command. A file dropped on the window opens a send window with that file.
 */
#include "mainwindow/MainForm.h"

#include <QApplication>
#include <QHash>
#include <QCloseEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QRubberBand>
#include <QScreen>
#include <QStandardItemModel>
#include <QUrl>
#include <QVBoxLayout>

#include "compose/SendForm.h"
#include "fileselector/FileCommands.h"
#include "mailstore/MessageText.h"
#include "mailstore/UserRegistry.h"
#include "mainwindow/UserNameForm.h"
#include "prefs/SetupDialog.h"
#include "printing/PrintAdapters.h"
#include "printing/PrintDialog.h"
#include "shell/AnsiText.h"
#include "widgets/AboutBox.h"
#include "widgets/ClipboardViewer.h"
#include "widgets/Colours.h"
#include "widgets/FontSetting.h"
#include "widgets/Help.h"
#include "widgets/MenuKeys.h"
#include "widgets/MessageDialogs.h"
#include "widgets/Resources.h"

namespace mainwindow {

using shell::FromAnsi;
using shell::ToAnsi;

namespace {

// The drag format for a message from the In Box. Its data is the shown line's number as text. The
// button filter accepts only this format, so no other drag can trigger a command.
constexpr const char* kMessageMime = "application/x-kvmail-message";
// The window's smallest size. ApplyLayout also raises a stored placement to at least this size.
constexpr int kMinimumWidth = 537;
constexpr int kMinimumHeight = 398;
// A press or hover whose x in the list's viewport is at most this value counts as being on the
// envelope. InBoxDrawItem draws the envelope at left + 2 and starts the first column's text 20
// pixels further in.
constexpr int kEnvelopeWidth = 18;

// The size is set in pixels, not points.
QFont Arial(int pixels) {
  QFont font("Arial");
  font.setPixelSize(pixels);
  return font;
}

// The question closeEvent asks unless the close is forced. Its lines are broken with \r, as in the
// program's other alert texts.
QString CloseQuestion() {
  return "If you close the mailbox you will not be able to\rsend or receive messages. If you merely want\r"
         "to remove the mailbox from your screen, choose\rminimize instead.\r\rDo you still want to close the mailbox?";
}

}  // namespace

// The black bar between the In Box and the reading pane.  Dragging it sets
// the In Box pane's height; a line follows the pointer meanwhile.
class SplitterBar : public QWidget {
 public:
  // The bar is 4 pixels high. `moved` receives the release point's y in the bar's own coordinates,
  // so it is negative above the bar and positive below it.
  SplitterBar(QWidget* parent, std::function<void(int)> moved) : QWidget(parent), moved_(std::move(moved)) {
    setObjectName("SplitterPanel");
    setFixedHeight(4);
    setCursor(Qt::SizeVerCursor);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // The line exists only while a drag is under way. The move and release handlers test for it,
    // so moves or a release with no press on the bar do nothing.
    line_ = std::make_unique<QRubberBand>(QRubberBand::Line, parentWidget());
    Follow(event->position().toPoint());
    line_->show();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (line_) Follow(event->position().toPoint());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!line_) return;
    // The line goes away before the callback changes the layout.
    line_.reset();
    moved_(event->position().toPoint().y());
  }

 private:
  // Keeps the line inside the parent: the pointer's y is mapped to the parent and clamped to its
  // rectangle, and the line is drawn 4 pixels tall, centred on that y.
  void Follow(QPoint at) {
    const QRect area = parentWidget()->rect();
    const int y = std::clamp(mapToParent(at).y(), area.top(), area.bottom());
    line_->setGeometry(x(), y - 2, width(), 4);
  }
  std::function<void(int)> moved_;
  std::unique_ptr<QRubberBand> line_;
};

TMainForm::TMainForm(std::vector<std::string> arguments, widgets::TProgressReport& progress,
                     widgets::TMailProgressReport& sending, QWidget* parent)
    : widgets::TVelForm(parent),
      arguments_(std::move(arguments)),
      progress_(progress),
      user_(sending),
      session_(user_, settings_),
      printers_(std::make_unique<printing::SystemPrinters>()) {
  // The object names given throughout are the ones findChild and the layout code look up, such as
  // "Panel3".
  setObjectName("MainForm");
  // Printing to a file asks for it as the user chose to be asked for files.
  static_cast<printing::SystemPrinters&>(*printers_).SetPdfFileChooser([this](QWidget* parent, const QString& suggested) {
    QString file;
    return fileselector::ChooseFileToSave(file, QStringLiteral("Print to a PDF File"), suggested, Prefs(), user_, parent)
               ? file
               : QString();
  });
  widgets::SetProgramTitle(mailstore::kProgramTitle);
  setWindowFlags(Qt::Window);
  setWindowTitle(mailstore::kProgramTitle);
  setFont(Arial(12));
  // The initial size comes before the minimum. A stored placement later replaces both through
  // ApplyLayout.
  resize(537, 397);
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  widgets::CentreOnScreen(this);  // where it first opens
  // Accepts dropped files for dragEnterEvent and dropEvent.
  setAcceptDrops(true);

  // Top to bottom: menu bar, button bar, then the main panel, which alone takes spare height
  // (stretch 1).
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  MainMenu1 = new QMenuBar(this);
  layout->setMenuBar(MainMenu1);
  BuildButtonBar();
  layout->addWidget(ButtonBar);
  auto* mainPanel = new QWidget(this);
  mainPanel->setObjectName("MainPanel");
  layout->addWidget(mainPanel, 1);
  // BuildPanes must run before the pane layout below, because it creates ListPanel, SplitterPanel
  // and "Panel3". Panel3 is then found by its name.
  BuildPanes();
  auto* paneLayout = new QVBoxLayout(mainPanel);
  paneLayout->setContentsMargins(0, 0, 0, 0);
  paneLayout->setSpacing(0);
  paneLayout->addWidget(ListPanel);
  paneLayout->addWidget(SplitterPanel);
  paneLayout->addWidget(findChild<QWidget*>("Panel3"), 1);
  // The menus come after the buttons and panes, because BuildMenus connects the buttons to their
  // actions and the Edit items to MailViewer.
  BuildMenus();
  widgets::GiveMenusTheirKeys(MainMenu1);
  // The icon must exist before BuildTrayMenu's retry timer and before SetMailboxState further
  // down, since both use TrayIcon.
  SetTrayHost(SystemTrayHost());
  BuildTrayMenu();

  MailTimer = new QTimer(this);
  MailTimer->setObjectName("MailTimer");
  // A pause may come in the middle of sending or of a store operation: the
  // poll waits for the next tick, a change seen meanwhile for the pause's end.
  connect(MailTimer, &QTimer::timeout, this, [this] {  // MailTimerTimer
    if (!widgets::Pausing()) session_.ScanMailbox();
  });
  // New mail at once: a change of the mailbox file or of the Mail
  // Directory scans, once the pause of a store operation is over.
  watch_ = new shell::MailboxWatch(
      [this] {
        WatchMailbox();
        if (!session_.UserName().empty()) session_.ScanMailbox();
      },
      &widgets::Pausing, this);
  // The editor panel is never shown. It only holds the editor font, which Preferences edits, send
  // windows take (OpenSendWindow) and Layout stores.
  EditorPanel = new QWidget(this);
  EditorPanel->hide();
  QFont editor("Courier New");
  editor.setPixelSize(13);
  EditorPanel->setFont(editor);
  // Starts with the empty-mailbox icon on the window, the application and the notification-area
  // icon.
  SetMailboxState(false);
  connect(MailViewer, &widgets::TTextViewer::StatusChanged, this, &TMainForm::MailViewer1ShowStatus);
  // The message commands stay disabled until a message is open. The status call then sets Copy
  // from the viewer's selection.
  SetMessageCommandsEnabled(false);
  MailViewer1ShowStatus();
  // Last, once every widget exists, because the session then calls the view methods of this
  // window.
  session_.SetView(this);
}

TMainForm::~TMainForm() = default;

// --- the notification area ------------------------------------------------------

void TMainForm::WatchMailbox() {
  // Called whenever the directory or mailbox file may have changed: after preferences, a change of
  // user, a change in reachability, each watch event, and once after start-up.
  watch_->Follow(QString::fromStdString(session_.MailDir()), QString::fromStdString(session_.MailboxFile()));
}

void TMainForm::SetTrayHost(std::unique_ptr<TrayHost> host) {
  // Deleting the old icon also ends its connections, so the signals below are connected exactly
  // once per icon.
  delete TrayIcon;
  TrayIcon = new TVelTrayIcon(std::move(host), this);
  TrayIcon->SetToolTip("Dashdeck Mailbox");
  TrayIcon->SetIcon(windowIcon(), "program");
  connect(TrayIcon, &TVelTrayIcon::Click, this, &TMainForm::TrayIconClick);
  connect(TrayIcon, &TVelTrayIcon::DblClick, this, &TMainForm::TrayIconDblClick);
  connect(TrayIcon, &TVelTrayIcon::RightClick, this, &TMainForm::TrayIconRightClick);
}

void TMainForm::BuildTrayMenu() {
  TrayMenu = new QMenu(this);
  TrayMenu->setObjectName("TrayMenu");
  // Goes through TrayIconDblClick, which restores the window and beeps instead when a send window
  // is open or a pause runs.
  connect(TrayMenu->addAction("Send Mail..."), &QAction::triggered, this, &TMainForm::TrayIconDblClick);
  connect(TrayMenu->addAction("Check Mailbox Now"), &QAction::triggered, this, &TMainForm::CheckMailboxNow1Click);
  TrayMenu->addSeparator();
  // Closing from here still passes through closeEvent, so the close question is still asked.
  connect(TrayMenu->addAction("Close Mailbox"), &QAction::triggered, this, &QWidget::close);
  // The notification area may come after the program: the icon follows.
  trayWait_ = new QTimer(this);
  trayWait_->setInterval(1000);
  // Tries once a second until the icon is active, then stops.
  connect(trayWait_, &QTimer::timeout, this, [this] {
    TrayIcon->SetActive(true);
    if (TrayIcon->Active()) trayWait_->stop();
  });
}

// Returns whether the icon is active right now. When it is not, the retry timer keeps trying, so
// the icon can still appear after a false return.
bool TMainForm::EnterTrayMode() {
  TrayIcon->SetActive(true);
  if (!TrayIcon->Active()) trayWait_->start();
  return TrayIcon->Active();
}

void TMainForm::MinimizeToTray() {
  // Hides only while the icon is active, so the window never vanishes without an icon to bring it
  // back.
  if (TrayIcon->Active()) hide();
}

void TMainForm::TrayIconClick() {
  // Brings the window back from minimized or hidden state and to the front.
  showNormal();
  raise();
  activateWindow();
}

void TMainForm::TrayIconDblClick() {
  TrayIconClick();
  // Only one send window at a time, and none during a pause. The click still restores the window
  // before it beeps.
  if (sendWindowOpen_ || widgets::Pausing()) {
    widgets::WarningBeep();
    return;
  }
  SendMail1Click();
}

void TMainForm::TrayIconRightClick(const QPoint& screen) { TrayMenu->popup(screen); }

void TMainForm::changeEvent(QEvent* event) {
  widgets::TVelForm::changeEvent(event);
  // Minimized with an icon in the notification area, the window leaves the
  // task bar: only the icon remains.
  if (event->type() == QEvent::WindowStateChange && isMinimized() && TrayIcon->Active())
    QTimer::singleShot(0, this, &TMainForm::MinimizeToTray);
  // The desktop changed its colour scheme: the colour elements that stand
  // for system colours follow it.
  if (event->type() == QEvent::PaletteChange) ApplyColours();
}

void TMainForm::BuildButtonBar() {
  ButtonBar = new QWidget(this);
  ButtonBar->setObjectName("ButtonBar");
  // The buttons use fixed geometry in a bar of fixed height. They take no focus, so keyboard focus
  // stays in the list or the viewer.
  ButtonBar->setFixedHeight(43);
  auto button = [this](const char* name, const QString& caption, const char* glyph, int x, int width) {
    auto* b = new QPushButton(widgets::Glyph(glyph), caption, ButtonBar);
    b->setObjectName(name);
    b->setGeometry(x, 8, width, 28);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  SendButton = button("SendButton", "&Send Mail", "send", 8, 97);
  auto* divider = new QFrame(ButtonBar);
  divider->setFrameShape(QFrame::VLine);
  divider->setFrameShadow(QFrame::Sunken);
  divider->setGeometry(111, 6, 2, 32);
  ReplyButton = button("ReplyButton", "&Reply", "reply", 120, 81);
  ForwardButton = button("ForwardButton", "&Forward", "forward", 200, 81);
  SaveButton = button("SaveButton", "S&ave", "save", 280, 81);
  PrintButton = button("PrintButton", "&Print", "print", 360, 81);
  DeleteButton = button("DeleteButton", "&Delete", "delete", 440, 81);
  // The five message buttons start disabled. They accept drops, and this window filters their
  // events so eventFilter can treat a dropped In Box message as a click.
  for (QPushButton* b : {ReplyButton, ForwardButton, SaveButton, PrintButton, DeleteButton}) {
    b->setEnabled(false);
    b->setAcceptDrops(true);  // a message dragged from the In Box
    b->installEventFilter(this);
  }
}

void TMainForm::BuildPanes() {
  ListPanel = new QWidget(this);
  ListPanel->setObjectName("ListPanel");
  ListPanel->setFixedHeight(125);
  auto* listLayout = new QVBoxLayout(ListPanel);
  listLayout->setContentsMargins(4, 4, 4, 4);
  listLayout->setSpacing(0);
  // A standalone header over an empty three-column model. The model supplies only the labels;
  // InBoxDrawItem paints the columns from the section sizes.
  Header = new QHeaderView(Qt::Horizontal, ListPanel);
  Header->setObjectName("Header");
  Header->setAccessibleName("In Box columns");
  auto* model = new QStandardItemModel(0, 3, Header);
  model->setHorizontalHeaderLabels({"Date", "From", "Subject"});
  Header->setModel(model);
  Header->setFixedHeight(18);
  // Not clickable, so clicking a column does not sort.
  Header->setSectionsClickable(false);
  Header->setSectionResizeMode(QHeaderView::Interactive);
  // The last section stretches. ColumnWidths takes the Subject width as whatever is left over.
  Header->setStretchLastSection(true);
  Header->resizeSection(0, 140);
  Header->resizeSection(1, 99);
  // Any change of a column's width repaints the list so the painted columns follow.
  connect(Header, &QHeaderView::sectionResized, this, &TMainForm::HeaderSized);
  InBox = new widgets::TVelListBox(ListPanel);
  InBox->setObjectName("InBox");
  QFont inboxFont("MS Sans Serif");
  inboxFont.setPixelSize(11);
  inboxFont.setBold(true);
  InBox->setFont(inboxFont);
  InBox->SetDrawItem([this](QPainter& p, int index, const QRect& r, bool selected) { InBoxDrawItem(p, index, r, selected); });
  InBox->setAccessibleName("In Box");
  // Screen readers hear SpokenInboxLine for each row instead of the raw line.
  InBox->SetSpokenText([this](int index) { return SpokenInboxLine(InBox->Line(index)); });
  InBox->viewport()->setCursor(widgets::ProgramCursor(widgets::kCursorHandPoint));
  // Tracking sends moves with no button held, which lets the cursor change over the selected
  // envelope.
  InBox->viewport()->setMouseTracking(true);
  InBox->viewport()->installEventFilter(this);
  InBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Selecting a row opens its message. Selections made by code use SelectLine, which blocks this
  // signal.
  connect(InBox, &widgets::TVelListBox::itemSelectionChanged, this, &TMainForm::InBoxClick);
  listLayout->addWidget(Header);
  listLayout->addWidget(InBox, 1);

  // Example: the list pane is 125 high, the bar 4, and the release is 20 pixels above the bar's
  // top (y = -20). The new height is 125 - 20 - 4 = 101. Anything below 0 becomes 0.
  SplitterPanel = new SplitterBar(this, [this](int y) {
    // The pane's height follows the pointer; below 0 it is 0.
    SetInBoxPaneHeight(std::max(0, ListPanel->height() + y - SplitterPanel->height()));
  });

  // The reading pane: a 46-pixel strip with the picture, labels and read-only From, Date and
  // Subject boxes, with the viewer stretching below it.
  auto* panel3 = new QWidget(this);
  panel3->setObjectName("Panel3");
  auto* readingLayout = new QVBoxLayout(panel3);
  readingLayout->setContentsMargins(4, 4, 4, 4);
  readingLayout->setSpacing(0);
  auto* panel4 = new QWidget(panel3);
  panel4->setObjectName("Panel4");
  panel4->setFixedHeight(46);
  auto* picture = new QLabel(panel4);
  picture->setPixmap(widgets::Picture("MailFullIcon"));
  picture->setGeometry(2, 6, 32, 32);
  auto label = [panel4](const char* name, const QString& text, int x, int y) {
    auto* l = new QLabel(text, panel4);
    l->setObjectName(name);
    l->setGeometry(x, y, 44, 20);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  auto box = [panel4](const char* name, int x, int y, int w) {
    auto* b = new QLineEdit(panel4);
    b->setObjectName(name);
    b->setReadOnly(true);
    b->setFrame(false);
    b->setFont(Arial(12));
    b->setGeometry(x, y, w, 20);
    return b;
  };
  FromLabel = label("FromLabel", "From:", 36, 0);
  DateLabel = label("DateLabel", "Date:", 243, 0);
  SubjectLabel = label("SubjectLabel", "Subject:", 36, 22);
  MsgFrom = box("MsgFrom", 82, 0, 159);
  MsgDate = box("MsgDate", 289, 0, 136);
  MsgSubject = box("MsgSubject", 82, 22, 343);
  MsgFrom->setAccessibleName("From");
  MsgDate->setAccessibleName("Date");
  MsgSubject->setAccessibleName("Subject");
  MailViewer = new widgets::TTextViewer(panel3);
  MailViewer->setAccessibleName("Message text");
  MailViewer->setObjectName("MailViewer");
  QFont viewerFont("Courier New");
  viewerFont.setPointSize(10);
  MailViewer->setFont(viewerFont);
  MailViewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MailViewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MailViewer->document()->setDocumentMargin(8);
  readingLayout->addWidget(panel4);
  readingLayout->addWidget(MailViewer, 1);
  // The labels stay greyed until ShowMessage enables them.
  for (QLabel* l : {FromLabel, DateLabel, SubjectLabel}) l->setEnabled(false);
}

void TMainForm::BuildMenus() {
  // An empty key leaves the action with no shortcut.
  auto add = [](QMenu* menu, const char* name, const QString& text, QKeySequence key = {}) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    if (!key.isEmpty()) action->setShortcut(key);
    return action;
  };
  QMenu* file = MainMenu1->addMenu("&File");
  Exit1 = add(file, "Exit1", "&Close Mailbox");
  connect(Exit1, &QAction::triggered, this, &QWidget::close);

  QMenu* edit = MainMenu1->addMenu("&Edit");
  Copy1 = add(edit, "Copy1", "&Copy", QKeySequence("Ctrl+C"));
  // Hidden, only to carry a second shortcut; it works whenever it is enabled.
  CopyHidden = new QAction("&Copy", this);
  CopyHidden->setObjectName("CopyHidden");
  CopyHidden->setShortcut(QKeySequence("Ctrl+Ins"));
  addAction(CopyHidden);
  SelectAll1 = add(edit, "SelectAll1", "&Select All");
  edit->addSeparator();
  ShowClipboard1 = add(edit, "ShowClipboard1", "Sho&w Clipboard");
  // Both Copy actions copy the viewer's selection. MailViewer1ShowStatus enables them only while
  // there is a selection.
  for (QAction* a : {Copy1, CopyHidden}) connect(a, &QAction::triggered, MailViewer, &widgets::TTextViewer::CopySelection);
  connect(SelectAll1, &QAction::triggered, MailViewer, &widgets::TTextViewer::SelectEverything);
  connect(ShowClipboard1, &QAction::triggered, this, &TMainForm::ShowClipboard1Click);

  QMenu* mail = MainMenu1->addMenu("&Mail");
  SendMail1 = add(mail, "SendMail1", "&Send Mail...");
  mail->addSeparator();
  Reply1 = add(mail, "Reply1", "&Reply...");
  Forward1 = add(mail, "Forward1", "&Forward...");
  SavetoFile1 = add(mail, "SavetoFile1", "S&ave to File...");
  Print1 = add(mail, "Print1", "&Print...");
  Delete1 = add(mail, "Delete1", "&Delete");
  mail->addSeparator();
  CheckMailboxNow1 = add(mail, "CheckMailboxNow1", "&Check Mailbox Now", QKeySequence(Qt::Key_F8));
  connect(SendMail1, &QAction::triggered, this, &TMainForm::SendMail1Click);
  connect(Reply1, &QAction::triggered, this, &TMainForm::Reply1Click);
  connect(Forward1, &QAction::triggered, this, &TMainForm::Forward1Click);
  connect(SavetoFile1, &QAction::triggered, this, &TMainForm::SavetoFile1Click);
  connect(Print1, &QAction::triggered, this, &TMainForm::Print1Click);
  connect(Delete1, &QAction::triggered, this, &TMainForm::Delete1Click);
  connect(CheckMailboxNow1, &QAction::triggered, this, &TMainForm::CheckMailboxNow1Click);
  // The buttons do what their menu items do.
  connect(SendButton, &QPushButton::clicked, SendMail1, &QAction::trigger);
  connect(ReplyButton, &QPushButton::clicked, Reply1, &QAction::trigger);
  connect(ForwardButton, &QPushButton::clicked, Forward1, &QAction::trigger);
  connect(SaveButton, &QPushButton::clicked, SavetoFile1, &QAction::trigger);
  connect(PrintButton, &QPushButton::clicked, Print1, &QAction::trigger);
  connect(DeleteButton, &QPushButton::clicked, Delete1, &QAction::trigger);

  // The Change User items start hidden. settingsRead in FirstShow shows them, or hides
  // Preferences, as the command line asks.
  QMenu* options = MainMenu1->addMenu("&Options");
  ShowButtonBar1 = add(options, "ShowButtonBar1", "Show &Button Bar");
  ShowButtonBar1->setCheckable(true);
  ShowButtonBar1->setChecked(true);
  ChangeUserDivider = options->addSeparator();
  ChangeUserName1 = add(options, "ChangeUserName1", "Change User &Name...");
  PreferencesDivider = options->addSeparator();
  Preferences1 = add(options, "Preferences1", "Set &Preferences...");
  ChangeUserDivider->setVisible(false);
  ChangeUserName1->setVisible(false);
  connect(ShowButtonBar1, &QAction::triggered, this, &TMainForm::ShowButtonBar1Click);
  connect(ChangeUserName1, &QAction::triggered, this, &TMainForm::ChangeUserName1Click);
  connect(Preferences1, &QAction::triggered, this, &TMainForm::Preferences1Click);

  QMenu* help = MainMenu1->addMenu("&Help");
  Contents1 = add(help, "Contents1", "&Contents");
  SearchForHelp1 = add(help, "SearchForHelp1", "&Search for Help On...");
  HowToUseHelp1 = add(help, "HowToUseHelp1", "&How to Use Help");
  // Never in the menu, only to carry F1: an action hidden in a menu would
  // lose its shortcut, so it lives on the window alone.
  UsingTheMailBox1 = new QAction("&Using the MailBox", this);
  UsingTheMailBox1->setObjectName("UsingTheMailBox1");
  UsingTheMailBox1->setShortcut(QKeySequence(Qt::Key_F1));
  UsingTheMailBox1->setShortcutContext(Qt::WindowShortcut);
  addAction(UsingTheMailBox1);
  help->addSeparator();
  About1 = add(help, "About1", "&About...", QKeySequence(Qt::Key_F2));
  // About, Check Mailbox Now and Copy are also added to the window itself, as UsingTheMailBox1 is.
  addAction(About1);
  addAction(CheckMailboxNow1);
  addAction(Copy1);
  connect(Contents1, &QAction::triggered, this, [this] { widgets::ShowHelp(widgets::HelpRequest::kContents, this); });
  connect(SearchForHelp1, &QAction::triggered, this, [this] { widgets::ShowHelp(widgets::HelpRequest::kSearch, this); });
  connect(HowToUseHelp1, &QAction::triggered, this,
          [this] { widgets::ShowHelp(widgets::HelpRequest::kUsingHelp, this); });
  connect(UsingTheMailBox1, &QAction::triggered, this,
          [this] { widgets::ShowHelpTopic(widgets::kHelpUsingTheMailbox, this); });
  connect(About1, &QAction::triggered, this, [this] { widgets::ShowAboutBox(this); });
}

void TMainForm::SavetoFile1Click() {
  // Beeps when no message is open. The dialog title names the sender shown in the From box.
  if (!MailViewer->IsOpen()) {
    widgets::WarningBeep();
    return;
  }
  fileselector::SaveTextAs(*MailViewer, "Save \"Mail From " + MsgFrom->text() + "\" As", Prefs(), user_, this);
}

void TMainForm::Preferences1Click() {
  // The dialog edits copies of the three fonts and fills mailDir. On cancel nothing is changed or
  // saved.
  std::array<QFont, 3> fonts{InBox->font(), MailViewer->font(), EditorPanel->font()};
  std::string mailDir;
  if (!prefs::ExecutePreferences(session_, fonts, mailDir, this)) return;
  // The fonts go onto the widgets before Layout() below, because Layout reads the fonts back from
  // these widgets to save them.
  InBox->setFont(fonts[prefs::kInBoxFont]);
  MailViewer->setFont(fonts[prefs::kViewerFont]);
  EditorPanel->setFont(fonts[prefs::kEditorFont]);
  ApplyColours();
  // The session takes the new mail directory. The watch then follows the new paths, and the
  // settings are saved with the current layout.
  session_.ApplyPreferences(mailDir, *this);
  WatchMailbox();
  const shell::MainWindowLayout layout = Layout();
  session_.SaveSettings(&layout);
}

void TMainForm::ShowClipboard1Click() { widgets::ShowClipboardViewer(this); }

void TMainForm::SetPrinters(std::unique_ptr<printing::PrinterAccess> printers) { printers_ = std::move(printers); }

void TMainForm::Print1Click() {
  // printing_ makes a second Print during a running print only beep, as it does when no message is
  // open.
  if (printing_ || !MailViewer->IsOpen()) {
    widgets::WarningBeep();
    return;
  }
  // The message as Print found it: while the dialog is open and the copies
  // print, new mail or another copy may change what the pane shows.
  const printing::TextSnapshot text(*MailViewer);
  const printing::PrintedMessage message{QString(), MsgSubject->text(), MsgDate->text(), MsgFrom->text()};
  shell::TPrinterOptions& options = Prefs().printOptions;
  // The "selection only" option follows whether the viewer has a selection. The options live in
  // the preferences, so the other choices persist.
  options.printSelected = text.HasSelection();
  options.name = ("Mail From " + message.from).toStdString();
  // The dialog may change the options in place, the printer name among them. Cancel stops here,
  // and so does a printer that cannot be opened.
  if (!printing::ExecutePrintDialog(options, *printers_, this)) return;
  std::unique_ptr<printing::PrintDevice> device = printers_->OpenPrinter(QString::fromStdString(options.name), this);
  if (!device) return;
  printing_ = true;
  printing::WindowPrintProgress progress(progress_);
  printing::PrintMessageText(text, message, options, *device, progress, session_.Clock(), user_);
  printing_ = false;
}

bool TMainForm::OpenSendWindow(const QString& caption, const QString& to, const QString& subject, bool forward,
                               const QString& fileName) {
  // Only one send window at a time. Reply, Forward, Send and file drops all come through here.
  if (sendWindowOpen_) {
    widgets::WarningBeep();
    return false;
  }
  compose::SendContext context{session_, *printers_, progress_, EditorPanel->font(), MailViewer->font(), nullptr, {}};
  // The send window gets a way to open preferences only while the main window's Preferences item
  // is visible, so a command line that hides it hides it there too.
  if (!Preferences1->isVisible()) context.preferences = nullptr;
  else context.preferences = [this] { Preferences1Click(); };
  // Forwarding takes the viewer's lines as they are shown.
  if (forward)
    for (int n = 0; n < MailViewer->LineCount(); ++n) context.forwardText << MailViewer->Line(n);
  // The flag covers the whole modal send window. TrayIconDblClick reads it.
  sendWindowOpen_ = true;
  const bool sent = compose::ShowSendWindow(context, caption, to, subject, forward, fileName, this);
  sendWindowOpen_ = false;
  return sent;
}

void TMainForm::SendMail1Click() {
  OpenSendWindow("Send Mail", QString(), QString(), false, QString());
  // The In Box is scanned again once the send window closes, whether or not anything was sent.
  ScanMailbox();
}

void TMainForm::Reply1Click() {
  // Only with a message open. The subject is read from the pane, not from the list line.
  if (!MailViewer->IsOpen()) return;
  const QString subject = MsgSubject->text();
  // The record carries the sender's mailbox key; the reply goes to the user
  // it belongs to, by the name the registry knows.
  const QString to = shell::FromAnsi(mailstore::ReplyAddress(session_.Mail(), shell::ToAnsi(MsgFrom->text())));
  // ReplySubject derives the reply's subject from the shown subject. The caption quotes the
  // original subject.
  OpenSendWindow("Reply to: '" + subject + "'", to, shell::FromAnsi(mailstore::ReplySubject(shell::ToAnsi(subject))), false, QString());
  ScanMailbox();
}

void TMainForm::Forward1Click() {
  if (!MailViewer->IsOpen()) return;
  const QString subject = MsgSubject->text();
  OpenSendWindow("Forward: '" + subject + "'", QString(), subject, true, QString());
  ScanMailbox();
}

bool TMainForm::FirstShow() {
  // Called before the window shows, the step shows it before its first
  // dialog (the login, an alert, the announcement of new mail), so that no
  // dialog stands alone; otherwise the window appears afterwards, once,
  // with its In Box built.
  const auto showWindow = [this] {
    if (!isVisible()) show();
  };
  // Before every dialog of the start-up, the window is shown if it is not yet visible.
  user_.SetBeforeDialog(showWindow);
  // Resets the before-dialog step on every way out of FirstShow, early return included.
  const struct DialogsDone {
    widgets::DialogUser& user;
    ~DialogsDone() { user.SetBeforeDialog({}); }
  } dialogsDone{user_};
  // The layout starts from the window as it is. StartUp fills it from the stored settings, and
  // settingsRead then applies it.
  shell::MainWindowLayout layout = Layout();
  shell::MailSession::StartUpSteps steps;
  steps.arguments = arguments_;
  steps.window = &layout;
  steps.timer = this;
  // Captures `layout` by reference, which is valid only while StartUp runs. Its true result lets
  // the start-up continue.
  steps.settingsRead = [&] {
    ApplyLayout(layout);
    ApplyColours();
    const shell::CommandLine& commandLine = session_.Command();
    ChangeUserDivider->setVisible(commandLine.showChangeUser);
    ChangeUserName1->setVisible(commandLine.showChangeUser);
    PreferencesDivider->setVisible(!commandLine.hidePreferences);
    Preferences1->setVisible(!commandLine.hidePreferences);
    return true;
  };
  // At start-up no supervisor password is known yet.
  UserNameFormWhenShown form(session_.Mail(), "", this, showWindow);
  // Any outcome other than a login ends the program's start through GiveUp.
  if (session_.StartUp(steps, form) != shell::MailSession::Started::kLoggedIn) {
    GiveUp();
    return false;
  }
  // The watch comes once the window is up with its In Box, and one more
  // look after it is set, so that mail delivered in between is not left
  // to the next poll.
  QTimer::singleShot(0, this, [this] {
    WatchMailbox();
    ScanMailbox();
  });
  return true;
}

void TMainForm::GiveUp() {
  // Nobody is logged in: nothing is saved and nothing is asked on the way out.
  givenUp_ = true;
  MailTimer->stop();
  emit LoginGivenUp();
}

void TMainForm::ApplyColours() {
  // Each colour element holds a setting that ColourFromSetting resolves against the application
  // palette. Calling this again after a palette change (changeEvent) lets the settings that stand
  // for system colours follow the desktop.
  const QPalette base = QApplication::palette();
  auto colour = [&](int element, bool text) {
    const shell::ColourElement& e = session_.Prefs().colours[element];
    return widgets::ColourFromSetting(text ? e.textColour : e.backgroundColour, base);
  };
  QPalette list = InBox->palette();
  list.setColor(QPalette::Base, colour(shell::kInBoxNormalText, false));
  list.setColor(QPalette::Text, colour(shell::kInBoxNormalText, true));
  list.setColor(QPalette::Highlight, colour(shell::kInBoxSelectedText, false));
  list.setColor(QPalette::HighlightedText, colour(shell::kInBoxSelectedText, true));
  InBox->setPalette(list);
  QPalette viewer = MailViewer->palette();
  viewer.setColor(QPalette::Base, colour(shell::kViewerNormalText, false));
  viewer.setColor(QPalette::Text, colour(shell::kViewerNormalText, true));
  viewer.setColor(QPalette::Highlight, colour(shell::kViewerSelectedText, false));
  viewer.setColor(QPalette::HighlightedText, colour(shell::kViewerSelectedText, true));
  MailViewer->setPalette(viewer);
}

// The order differs from the drawn columns: read state, sender, subject, then date, e.g. "unread,
// from a sender, a subject, a date".
QString SpokenInboxLine(const std::string& line) {
  const mailstore::InboxFields fields = mailstore::SplitInboxLine(line);
  return QStringLiteral("%1, from %2, %3, %4")
      .arg(fields.read ? "read" : "unread", FromAnsi(fields.sender), FromAnsi(fields.subject), FromAnsi(fields.date));
}

// --- the In Box -------------------------------------------------------------

void TMainForm::SetInboxRecords(const mailstore::InboxRecords& records) {
  // One change of the list, whatever the number of lines.
  const QSignalBlocker quiet(InBox);
  // The lambda holds its own copy of the records, so lines can be fetched after the caller's
  // records are gone.
  InBox->SetLines(records.size(), [records](int row) { return records.Line(row); });
}

void TMainForm::SetMailboxState(bool full) {
  // The one picture serves the window, the application and the notification-area icon. The state
  // is also kept as the window's "mailboxFull" property.
  const QString name = full ? "MailFullIcon" : "MailEmptyIcon";
  const QIcon icon(widgets::Picture(name));
  setWindowIcon(icon);
  QApplication::setWindowIcon(icon);
  TrayIcon->SetIcon(icon, name);
  setProperty("mailboxFull", full);
}

void TMainForm::SetCaption(const std::string& caption) { setWindowTitle(FromAnsi(caption)); }

void TMainForm::SetMailDirectoryReachable(bool reachable) {
  // Unreachable, the tooltip adds the session's not-reachable text.
  TrayIcon->SetToolTip(reachable ? QStringLiteral("Dashdeck Mailbox")
                                 : QStringLiteral("Dashdeck Mailbox: ") + mailstore::kNotReachableText);
  // The watch follows the directory away and back.
  WatchMailbox();
}

void TMainForm::InBoxDrawItem(QPainter& painter, int index, const QRect& rect, bool selected) {
  // The list has already set brush and pen for the row's state, selected or not, so `selected` is
  // not needed here.
  const QBrush brush = painter.brush();  // the list set the colours of the state
  const QColor textColour = painter.pen().color();
  const mailstore::InboxFields fields = mailstore::SplitInboxLine(InBox->Line(index));
  painter.fillRect(rect, brush);
  const bool read = fields.read;
  const int lineHeight = rect.height();
  // The envelope is centred vertically, its top at half the row height minus 7, and shows read or
  // unread.
  painter.drawImage(rect.left() + 2, rect.top() + lineHeight / 2 - 7, widgets::EnvelopePicture(read));
  const QFontMetrics metrics(InBox->font());
  // The text is centred vertically by the height of "My", then placed on its baseline by the
  // ascent.
  const int textTop = rect.top() + lineHeight / 2 - metrics.boundingRect("My").height() / 2 - 1;
  const QPen divider(widgets::ColourFromSetting(shell::SystemColour(shell::kColourGrayText), QApplication::palette()));
  int x = rect.left();
  const QString texts[3] = {FromAnsi(fields.date), FromAnsi(fields.sender), FromAnsi(fields.subject)};
  const std::array<int, 3> widths = ColumnWidths();
  // The columns follow the header's widths. Each text is clipped 2 pixels short of its column's
  // end, where a grey divider goes. Example: with widths 140 and 99, the date text runs from left
  // + 22 to left + 138 with a divider at 138, and the sender runs from 142 to 237 with a divider
  // at 237.
  for (int i = 0; i < 3; ++i) {
    const int start = x + 2 + (i == 0 ? 20 : 0);
    const QRect clip(start, rect.top(), std::max(0, x + widths[i] - 2 - start), lineHeight);
    painter.save();
    painter.setClipRect(clip);
    painter.setPen(textColour);
    painter.drawText(QPoint(start, textTop + metrics.ascent()), texts[i]);
    painter.restore();
    x += widths[i];
    painter.setPen(divider);
    painter.drawLine(x - 2, rect.top(), x - 2, rect.bottom());
  }
  (void)selected;
}

void TMainForm::HeaderSized() { InBox->viewport()->update(); }

bool TMainForm::OnSelectedEnvelope(const QPoint& at) const {
  // True only for an existing row that is selected, with the pointer within kEnvelopeWidth pixels
  // of the viewport's left edge.
  const int row = InBox->RowAt(at);
  return at.x() <= kEnvelopeWidth && row >= 0 && InBox->IsSelected(row);
}

void TMainForm::InBoxMouseMove(const QPoint& at) {
  // The grab hand shows while a press on the envelope is pending, or when hovering over the
  // selected envelope with no button held. The property remembers the current shape, so the cursor
  // is only set when the shape changes.
  const bool grab = dragPressed_ || (QApplication::mouseButtons() == Qt::NoButton && OnSelectedEnvelope(at));
  const int shape = grab ? widgets::kCursorHandGrab : widgets::kCursorHandPoint;
  if (InBox->viewport()->property("programCursor").toInt() != shape) {
    InBox->viewport()->setCursor(widgets::ProgramCursor(shape));
    InBox->viewport()->setProperty("programCursor", shape);
  }
}

void TMainForm::StartMessageDrag() {
  // The drag carries the shown message's line number. exec blocks until the drop. A drop on an
  // enabled command button leads to that button's click, which acts on the shown message.
  auto* drag = new QDrag(InBox);
  auto* data = new QMimeData;
  data->setData(kMessageMime, QByteArray::number(session_.ShownLine()));
  drag->setMimeData(data);
  drag->setPixmap(widgets::Picture("MailClosedImage"));
  drag->setDragCursor(widgets::ProgramCursor(widgets::kCursorDragMail).pixmap(), Qt::MoveAction);
  drag->exec(Qt::MoveAction);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == InBox->viewport()) {
    // A press on the selected line's envelope starts a drag of that
    // message, however the pointer then moves; it never selects.
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        dragStart_ = mouse->position().toPoint();
        // A press is taken over only with the left button, on the selected line's envelope, and
        // with a message shown. It is then swallowed, so the list never changes its selection.
        dragPressed_ = mouse->button() == Qt::LeftButton && OnSelectedEnvelope(dragStart_) && session_.Shown();
        if (dragPressed_) return true;
        break;
      }
      case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        InBoxMouseMove(mouse->position().toPoint());
        if (!dragPressed_) break;
        // The drag starts once the pointer has moved the system's drag distance (Manhattan length)
        // with the left button still down. Until then every move is swallowed.
        if ((mouse->buttons() & Qt::LeftButton) &&
            (mouse->position().toPoint() - dragStart_).manhattanLength() >= QApplication::startDragDistance()) {
          dragPressed_ = false;
          StartMessageDrag();
        }
        return true;
      }
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        // A release or double click before the drag starts ends the pending press, and the event
        // is swallowed so it selects nothing.
        if (dragPressed_) {
          dragPressed_ = false;
          return true;
        }
        break;
      default: break;
    }
  } else if (auto* button = qobject_cast<QPushButton*>(watched)) {
    // ButtonDragOver and ButtonDragDrop: only a message from the In Box.
    if (event->type() == QEvent::DragEnter) {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      // Only an In Box message, and only onto an enabled button. Everything else is refused.
      if (drag->mimeData()->hasFormat(kMessageMime) && button->isEnabled()) drag->acceptProposedAction();
      else drag->ignore();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      if (drop->mimeData()->hasFormat(kMessageMime)) {
        drop->acceptProposedAction();
        // The click is queued, so the command runs after the drag's exec has returned.
        QTimer::singleShot(0, button, &QPushButton::click);
      }
      return true;
    }
  }
  return widgets::TVelForm::eventFilter(watched, event);
}

// --- reading ------------------------------------------------------------------

void TMainForm::ClearReadingPane() {
  // Empties the reading pane: greyed labels, empty boxes, no open file. The viewer's status change
  // then disables the message commands.
  for (QLabel* l : {FromLabel, DateLabel, SubjectLabel}) l->setEnabled(false);
  for (QLineEdit* b : {MsgFrom, MsgDate, MsgSubject}) b->clear();
  MailViewer->CloseFile();
}

void TMainForm::SelectLine(int index) {
  // The signal is blocked, so selecting a line from code does not open its message through
  // InBoxClick.
  const QSignalBlocker quiet(InBox);
  InBox->setCurrentRow(index);
}

void TMainForm::SetInboxLine(int line, const std::string& text) {
  InBox->SetLine(line, text);
}

void TMainForm::SelectInboxLine(int line) { SelectLine(line); }

void TMainForm::InBoxClick() {
  // While a message is being unscrambled the list takes no input; a scan
  // may still rebuild it, and the session selects the shown line again.
  if (unscrambling_) return;
  // Nothing happens without a selected current row.
  const int k = InBox->currentRow();
  if (k < 0 || !InBox->IsSelected(k)) return;
  bool stepped = false;
  // The progress window appears only on the first step, so a message that needs no unscrambling
  // opens with no progress shown. During unscrambling the window is application-modal.
  const shell::MailSession::OpenedMessage opened = session_.OpenMessage(k, [&](int done, int total) {
    if (!stepped) {
      stepped = true;
      unscrambling_ = true;
      progress_.setWindowModality(Qt::ApplicationModal);
      progress_.Cancelled = false;
      progress_.StartProgress(total);
    }
    return UnscrambleStep(done, total);
  });
  if (stepped) {
    // The progress stays up 200 ms after the last step, then modality is lifted and the list takes
    // input again.
    widgets::PauseMs(200);
    progress_.EndProgress();
    progress_.setWindowModality(Qt::NonModal);
    unscrambling_ = false;
  }
  // Only a message the session reports as shown reaches the pane. Any other outcome leaves the
  // pane as the session left it.
  if (opened.outcome == shell::MailSession::Opened::kShown) ShowMessage(opened);
  // The selection follows the message shown, whatever happened meanwhile.
  SelectLine(session_.ShownLine());
}

bool TMainForm::UnscrambleStep(int, int) {
  // Each call advances the progress by one step. done and total are not used here.
  progress_.StepProgress(mailstore::kProgramTitle, "Decyphering Message", 1);
  // Keeps the progress window and its Cancel button responsive. Returning false asks the session
  // to stop unscrambling.
  QApplication::processEvents();
  return !progress_.Cancelled;
}

void TMainForm::ShowMessage(const shell::MailSession::OpenedMessage& opened) {
  for (QLabel* l : {FromLabel, DateLabel, SubjectLabel}) l->setEnabled(true);
  MsgFrom->setText(FromAnsi(opened.record.sender));
  MsgDate->setText(FromAnsi(opened.record.date));
  MsgSubject->setText(FromAnsi(opened.record.subject));
  // The viewer gets the message's text file, its text, and whether that text is as stored. The
  // caret then moves to the top.
  MailViewer->ShowText(QString::fromStdString(opened.record.textFile), FromAnsi(opened.text), opened.asStored);
  MailViewer->MoveCaretToLine(0);
}

void TMainForm::Delete1Click() {
  // The command acts on the message the pane shows, wherever its line is now.
  if (!session_.Shown() || !MailViewer->IsOpen()) return;
  // Asks first. Declining changes nothing.
  if (!widgets::AskUser("Delete Mail", "Delete \"Mail From " + MsgFrom->text() + "?\"")) return;
  int next = -1;
  // The session deletes the shown message and says which line to show next. A negative value means
  // none.
  const int code = session_.DeleteShown(next);
  if (next >= 0) {
    SelectLine(next);
    InBoxClick();
  }
  // An error is reported only after the next message has been opened.
  if (code != 0) session_.Mail().ShowIoError(code);
}

void TMainForm::SetMessageCommandsEnabled(bool enabled) {
  // Each state is set only where it differs from the current one. Select All follows the message
  // commands.
  for (QPushButton* b : {ReplyButton, ForwardButton, SaveButton, PrintButton, DeleteButton})
    if (b->isEnabled() != enabled) b->setEnabled(enabled);
  for (QAction* a : {Reply1, Forward1, SavetoFile1, Print1, Delete1, SelectAll1})
    if (a->isEnabled() != enabled) a->setEnabled(enabled);
}

void TMainForm::MailViewer1ShowStatus() {
  // Runs on every status change of the viewer: an open file enables the message commands, and a
  // selection enables Copy.
  SetMessageCommandsEnabled(MailViewer->IsOpen());
  const bool selection = MailViewer->HasSelection();
  for (QAction* a : {Copy1, CopyHidden})
    if (a->isEnabled() != selection) a->setEnabled(selection);
}

void TMainForm::CheckMailboxNow1Click() {
  // The notification area's menu is heard even during a pause.
  if (widgets::Pausing()) widgets::WarningBeep();
  else session_.Scanner().CheckMailboxNow();
}

// Toggles the bar and its menu check together.
void TMainForm::ShowButtonBar1Click() { SetButtonBarVisible(ButtonBar->isHidden()); }

void TMainForm::ChangeUserName1Click() {
  TUserNameForm form(session_.Mail(), session_.SupervisorPassword(), this);
  // A failed change of user leaves nobody logged in, so the program gives up. Otherwise the watch
  // follows the new user's mailbox.
  if (!session_.ChangeUser(form, *this)) GiveUp();
  else WatchMailbox();
}

void TMainForm::FilesDropped(const QStringList& files) {
  // One file opens a send window with it. Several files get an alert. No local file at all (only
  // non-local URLs were dropped) does nothing.
  if (files.size() == 1) {
    if (isMinimized()) showNormal();
    else raise();
    OpenSendWindow("Send Mail", QString(), QString(), false, files.front());
  } else if (files.size() > 1) {
    widgets::ShowAlert(mailstore::kProgramTitle, "Sorry, I can only accept one file at\ra time. Try again.");
  }
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  // Any URL drag is accepted here. dropEvent keeps only local files.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  event->acceptProposedAction();
  FilesDropped(files);
}

// --- closing ------------------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* event) {
  // After GiveUp the window closes at once, with no question and no saving.
  if (givenUp_) {
    event->accept();
    return;
  }
  // Closing is refused during a pause, which can happen in the middle of sending.
  if (widgets::Pausing()) {  // from the notification area, in the middle of sending
    event->ignore();
    widgets::WarningBeep();
    return;
  }
  const shell::MainWindowLayout layout = Layout();
  session_.SaveSettings(&layout);  // saved even when the user then keeps the mailbox open
  // With shutdownFlag_ set, the close is not questioned. The flag is cleared either way, so the
  // next close asks again.
  const bool close = shutdownFlag_ || widgets::AskUser("Close Mailbox", CloseQuestion());
  shutdownFlag_ = false;
  if (!close) {
    event->ignore();
    return;
  }
  // The retry timer stops and the icon leaves the notification area before the window closes.
  // Closed follows the accept.
  trayWait_->stop();
  TrayIcon->SetActive(false);
  event->accept();
  emit Closed();
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return;  // Escape does not close the mailbox
  widgets::TVelForm::keyPressEvent(event);
}

// --- stored state -------------------------------------------------------------

namespace {

QWidget* FontHolder(const TMainForm& form, int role) {
  // Maps a font role to the widget that holds that font. Any role other than the In Box or viewer
  // font maps to the hidden editor panel.
  return role == shell::MainWindowLayout::kInBoxFont    ? static_cast<QWidget*>(form.InBox)
         : role == shell::MainWindowLayout::kViewerFont ? static_cast<QWidget*>(form.MailViewer)
                                                        : form.EditorPanel;
}

}  // namespace

shell::MainWindowLayout TMainForm::Layout() const {
  shell::MainWindowLayout layout;
  // Gathers the window state that the session saves: placement and screen, pane height, column
  // widths, button bar and the three fonts.
  layout.placement = widgets::PlacementOf(*this);
  layout.screen = widgets::ScreenOf(*this);
  layout.paneHeight = InBoxPaneHeight();
  layout.widths = ColumnWidths();
  layout.buttonBar = !ButtonBar->isHidden();
  for (int role = 0; role < 3; ++role) {
    layout.fonts[role] = widgets::FontSettingOf(FontHolder(*this, role)->font());
  }
  return layout;
}

void TMainForm::ApplyLayout(const shell::MainWindowLayout& layout) {
  const shell::Placement& p = layout.placement;
  // A stored size below the minimum is raised to it. The position is kept as stored.
  widgets::Place(*this, {p.left, p.top, std::max(p.width, kMinimumWidth), std::max(p.height, kMinimumHeight)});
  SetInBoxPaneHeight(layout.paneHeight);
  // Only Date and From are stored widths. Subject takes the rest of the header's width.
  Header->resizeSection(0, layout.widths[0]);
  Header->resizeSection(1, layout.widths[1]);
  SetButtonBarVisible(layout.buttonBar);
  for (int role = 0; role < 3; ++role) {
    FontHolder(*this, role)->setFont(widgets::FontOf(layout.fonts[role]));
  }
}

// A negative height becomes 0, which hides the list pane but keeps the bar to drag it back.
void TMainForm::SetInBoxPaneHeight(int height) { ListPanel->setFixedHeight(std::max(0, height)); }

std::array<int, 3> TMainForm::ColumnWidths() const {
  const int date = Header->sectionSize(0), from = Header->sectionSize(1);
  // Subject gets the header width minus Date and From, or 0 when those two fill the header.
  // Example: a header 529 wide with 140 and 99 gives Subject 290.
  return {date, from, std::max(0, Header->width() - date - from)};
}

void TMainForm::SetButtonBarVisible(bool visible) {
  // The menu check follows, so the bar and its menu item never disagree.
  ButtonBar->setVisible(visible);
  ShowButtonBar1->setChecked(visible);
}

}  // namespace mainwindow
