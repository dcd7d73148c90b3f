// Shows the program's dialogs and controls with sample texts, one after
// another or by name, so that anyone can look at them under an X server:
//   gallery [alert|ask|notice|input|progress|sending|controls|username|password|fileselector|icons|print]...
#include <QApplication>
#include <cstdio>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "fileselector/FileIcons.h"
#include "fileselector/FileSelectorDialog.h"
#include "mailstore/TMail.h"
#include "mainwindow/UserNameForm.h"
#include "printing/PrintDialog.h"
#include "widgets/Balloon.h"
#include "widgets/DialogUser.h"
#include "widgets/Label3D.h"
#include "widgets/MessageDialogs.h"
#include "widgets/Progress.h"
#include "widgets/Resources.h"
#include "widgets/TextViewer.h"
#include "widgets/VelImage.h"
#include "widgets/VelListBox.h"

using namespace widgets;

namespace {

// Builds a fixed 420 x 330 form and runs it modally. The form owns every control built with it as
// parent, so all of them go when the function returns.
void Controls() {
  TVelForm form;
  form.setWindowTitle("Controls");
  form.setFixedSize(420, 330);
  auto* label = new TLabel3D("Welcome to KV Mailbox", &form);
  QFont font("Arial");
  font.setPixelSize(21);
  font.setBold(true);
  font.setItalic(true);
  label->setFont(font);
  QPalette yellow = label->palette();
  yellow.setColor(QPalette::WindowText, Qt::yellow);
  label->setPalette(yellow);
  label->setGeometry(120, 10, 290, 34);
  auto* splash = new TVelImage(&form);
  splash->SetAutoSize(true);
  splash->SetPicture(Picture("Splash"));
  splash->move(8, 10);
  auto* balloon = new TBalloon(&form);
  balloon->setGeometry(120, 50, 290, 70);
  balloon->SetCaption("A speech balloon with\rtwo lines & an ampersand.");
  auto* list = new TVelListBox(&form);
  list->setGeometry(120, 130, 290, 110);
  // Each line holds fields split by '|', and the first is the date and time. A trailing period on
  // that field marks a message as read: here only the second line, "3:40p.", gets the open-mail
  // picture.
  list->SetLines({"12/7/2026 2:15p|ALICE|Lunch", "12/7/2026 3:40p.|BOB|Minutes of the meeting"});
  // The picture sits 2 pixels in, with its top 7 above the row's middle. The text starts 24 pixels
  // in, past the picture. section('|', 1) runs from the second field to the end with its pipes
  // kept, so the first row draws "ALICE|Lunch".
  list->SetDrawItem([list](QPainter& p, int index, const QRect& r, bool) {
    const QString line = QString::fromStdString(list->Line(index));
    const bool read = line.section('|', 0, 0).endsWith('.');
    p.drawPixmap(r.left() + 2, r.top() + r.height() / 2 - 7, Picture(read ? "MailOpenImage" : "MailClosedImage"));
    p.drawText(r.adjusted(24, 0, 0, 0), Qt::AlignVCenter, line.section('|', 1));
  });
  auto* ok = new QPushButton(Glyph("ok"), "OK", &form);
  ok->setGeometry(170, 290, 81, 28);
  // Accepting ends exec() below, which is the only way out besides the close box.
  QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
  form.exec();
}

// The file list's icons, each at its size and three times larger.
void Icons() {
  // The grid is seven 70-pixel columns by four rows, plus a 10-pixel margin, which gives 500 x
  // 290.
  TVelForm form;
  form.setWindowTitle("File Icons");
  form.setFixedSize(7 * 70 + 10, 4 * 70 + 10);
  for (int n = 1; n <= fileselector::kIconCount; ++n) {
    // Icon n goes in cell n-1, at column (n-1) % 7 and row (n-1) / 7. For example, n = 9 gives
    // column 1 and row 1, so x = 80 and y = 80.
    const int x = 10 + (n - 1) % 7 * 70, y = 10 + (n - 1) / 7 * 70;
    auto* small = new QLabel(&form);
    small->setPixmap(fileselector::FileIconPixmap(n));
    small->setGeometry(x, y, 16, 14);
    auto* large = new QLabel(&form);
    // At 48 x 42 the large copy is three times the 16 x 14 small one. Its label starts 18 pixels
    // right, just past the small icon.
    large->setPixmap(fileselector::FileIconPixmap(n).scaled(48, 42));
    large->setGeometry(x + 18, y, 48, 42);
    auto* number = new QLabel(QString::number(n), &form);
    number->setGeometry(x, y + 44, 40, 14);
  }
  form.exec();
}

// Opens the one window named and returns when the user closes it. A name not matched here opens
// nothing; main has already turned such names away.
void Show(const QString& name) {
  if (name == "alert") {
    ShowAlert("KV Mailbox", "The text associated with this message has been deleted.");
  } else if (name == "ask") {
    AskUser("KV Mailbox",
            "Cannot send mail to BOB.\r\rThe mailbox may have been locked by another user\ror write protected.\r\r"
            "Do you want to attempt to send the message again?");
  } else if (name == "notice") {
    ShowNotice("KV Mailbox", "You have 3 new messages in your mailbox.");
  } else if (name == "input") {
    QString size = "8";
    // The entered size is discarded; only the dialog is on show.
    GetInput("Set Tab Size", "Enter the new tab size:", size, 0, true);
  } else if (name == "progress") {
    TProgressReport progress;
    progress.StartProgress(10);
    // The loop stops early once Cancel has been confirmed. processEvents before each pause lets
    // the window repaint and see the Cancel click.
    for (int i = 0; i < 10 && !progress.Cancelled; ++i) {
      progress.StepProgress("Decyphering Message", QString("Line %1").arg(i + 1), 1);
      QApplication::processEvents();
      PauseMs(150);
    }
    progress.EndProgress();
  } else if (name == "sending") {
    TMailProgressReport sending;
    // Each name stays in the sending window for 600 ms before the next replaces it.
    for (const char* user : {"ALICE", "BOB", "MARY ANN SMITH"}) {
      sending.ShowSending(user);
      QApplication::processEvents();
      PauseMs(600);
    }
    sending.HideSending();
  } else if (name == "controls") {
    Controls();
  } else if (name == "icons") {
    Icons();
  } else if (name == "fileselector") {
    TMailProgressReport sending;
    DialogUser user(sending);
    QString directory, mask = "*.*", file;
    // The chosen path is printed only when the selector returns true.
    if (fileselector::ChooseFile("Load File", directory, mask, file, user)) std::printf("%s\n", qPrintable(file));
  } else if (name == "print") {
    printing::SystemPrinters printers;
    shell::TPrinterOptions options;
    options.name = "Mail From ALICE";
    options.printSelected = true;
    printing::ExecutePrintDialog(options, printers);
  } else if (name == "username" || name == "password") {
    TMailProgressReport sending;
    DialogUser user(sending);
    mailstore::TMail mail(user);
    mainwindow::TUserNameForm form(mail, "");
    // The sample name and password fill the password page; otherwise the form opens on the name
    // page.
    if (name == "password") form.OpenOnPasswordPage("ALICE", "SECRET");
    else form.OpenOnNamePage();
    std::string n, p;
    form.Execute(n, p);
  }
}

// The list serves twice: as the only names main accepts, and as the order shown when no name is
// given.
const QStringList kNames = {"alert",    "ask",     "notice",   "input",   "progress",
                            "sending",  "controls", "username", "password", "fileselector", "icons", "print"};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QString argument = argv[i];
    // Every argument is checked before QApplication exists, so a wrong name or a help request ends
    // without opening a display connection.
    if (argument == "--help" || argument == "-h" || !kNames.contains(argument)) {
      std::FILE* out = argument == "--help" || argument == "-h" ? stdout : stderr;
      if (out == stderr) std::fprintf(stderr, "gallery: no window is called %s\n", argv[i]);
      std::fprintf(out, "Usage: gallery [NAME...]\nShows the program's dialogs and controls one after another "
                        "(all without a NAME).\nNames: %s\n",
                   qPrintable(kNames.join(" ")));
      // Help exits with 0 on stdout; an unknown name exits with 2 after its message on stderr.
      return out == stdout ? 0 : 2;
    }
  }
  QApplication app(argc, argv);
  // The resources are loaded before any window asks for Picture or Glyph.
  InitResources();
  CreateAlertWindow();
  // By this point every argument is a known name, so the list can be taken as it stands.
  QStringList names = app.arguments().mid(1);
  if (names.isEmpty()) names = kNames;
  // A zero-delay timer runs the windows once app.exec() has started the event loop. Each Show
  // blocks in its own modal loop, and quit() ends the program after the last one.
  QTimer::singleShot(0, [names] {
    for (const QString& name : names) Show(name);
    QApplication::quit();
  });
  return app.exec();
}
