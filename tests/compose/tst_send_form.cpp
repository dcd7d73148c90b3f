// The send window on its own: subjects of replies, when Send is enabled,
// the tab size, the close question, its size, the switch E and the
// second keys of the editing commands.
#include <QClipboard>
#include <QSettings>
#include <QtTest>
#include <sys/stat.h>

#include "compose/SendForm.h"
#include "mailstore/MessageRecord.h"
#include "mailstore/MessageText.h"
#include "printing/PrintDialog.h"
#include "printing/SystemPrinters.h"
#include "shell/StoredSettings.h"
#include "support/Accessible.h"
#include "support/MailFixture.h"
#include "support/Modal.h"
#include "support/RecordingDevice.h"
#include "support/TempDir.h"
#include "widgets/MessageDialogs.h"
#include "widgets/Progress.h"

using compose::TSendForm;
using testing_support::TempDir;
using testing_support::WhenModal;

namespace {

// ALICE logged in on a Mail Directory of her own.
struct Fixture {
  // The user list written here names ALICE and BOB, and later cases rely on it: sending to all
  // reaches exactly these two, and BOB is the usual recipient whose mailbox is read back.
  explicit Fixture(std::vector<std::string> arguments = {"ALICE"}) {
    testing_support::WriteFile(dir.File("MASTER.INI"), "[USERS]\r\nALICE=\r\nBOB=\r\n");
    // Native user-scope settings are pointed at the config temporary directory, so values a case
    // writes, such as the stored encryption choice, are read from there.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(config.path()));
    session.SetMailDir(dir.path());
    session.ReadCommandLine(arguments);
    session.Mail().SetUserName("ALICE");
  }
  TempDir dir, config;
  testing_support::ScriptedUi ui;
  shell::StoredSettings settings;
  // Members are built in declaration order, so the session gets the already built ui and settings,
  // and the context below gets the session, printers and progress; moving these fields above those
  // members would hand out references to unbuilt objects.
  shell::MailSession session{ui, settings};
  testing_support::FakePrinters printers;
  widgets::TProgressReport progress;
  compose::SendContext context{session, printers, progress, QFont("Courier New"), QFont("Courier New"), nullptr, {}};
};

// Gives the prompt of an alert dialog; any other modal yields "(no alert)", so a comparison fails
// with a readable value instead of dereferencing a null pointer.
QString AlertText(QWidget* modal) {
  auto* alert = qobject_cast<widgets::TAlertDialog*>(modal);
  return alert ? alert->Prompt->Caption() : QString("(no alert)");
}

}  // namespace

class TestSendForm : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { widgets::CreateAlertWindow(); }

  // The failure message names every control the helper reports, so a failure says which controls
  // lack a name.
  void everyControlHasAName() {
    Fixture f;
    TSendForm form(f.context);
    form.Open("Send Mail", "", "", false, "");
    form.show();
    QVERIFY2(testing_support::ControlsWithoutNames(&form).isEmpty(), qPrintable(testing_support::ControlsWithoutNames(&form).join(", ")));
  }

  // Send needs both something to send and someone to send it to; each step below changes one of
  // the two and checks the button again.
  void sendIsEnabledByTextAndRecipients() {
    Fixture f;
    TSendForm form(f.context);
    form.Open("Send Mail", "", "", false, "");
    form.show();
    QVERIFY(!form.SendButton->isEnabled());
    form.ToBox->setText("bob");
    QVERIFY(!form.SendButton->isEnabled());  // the editor is empty
    QTest::keyClicks(form.Editor, "x");
    QVERIFY(form.SendButton->isEnabled());
    form.ToBox->clear();
    QVERIFY(!form.SendButton->isEnabled());
    // Sending to all counts as having recipients, even with an empty To box, and disables that
    // box.
    form.SendToAll->click();
    QVERIFY(form.SendButton->isEnabled());
    QVERIFY(!form.ToBox->isEnabled());
    // In text-file mode the file name counts, not the editor.
    form.SendTextFile->click();
    QVERIFY(!form.SendButton->isEnabled());
    QVERIFY(!form.EncryptMail->isEnabled());
    // Any existing file will do here; the mail directory's MASTER.INI is used because the fixture
    // made it.
    form.FNameBox->setText(QString::fromStdString(f.dir.File("MASTER.INI")));
    QVERIFY(form.SendButton->isEnabled());
    form.UseMailEditor->click();
    QVERIFY(form.EncryptMail->isEnabled());
  }

  // The cases run in order on one form: "80" is accepted first, so after each refused size the
  // editor must still report 80.
  void tabSizesFromOneToEighty() {
    Fixture f;
    TSendForm form(f.context);
    form.Open("Send Mail", "", "", false, "");
    const std::vector<std::pair<QString, QString>> cases = {{"80", ""}, {"81", "Valid tab sizes are 1 to 80."},
                                                            {"0", "Valid tab sizes are 1 to 80."}};
    for (const auto& c : cases) {
      const QString typed = c.first, alert = c.second;
      QString shown;
      // The handler copies the typed text; the alert is registered from inside the input handler
      // because it only opens once OK is clicked, while the input dialog is still up.
      WhenModal([&, typed](QWidget* modal) {
        auto* input = qobject_cast<widgets::TGetInputDialog*>(modal);
        QVERIFY(input);
        input->EditBox->clear();
        // Wrapping the digits in letters checks that the box drops letters, so only "80", "81" or
        // "0" is entered.
        QTest::keyClicks(input->EditBox, "x" + typed + "y");  // letters cannot be typed
        // The accepted case registers no handler, so an unexpected alert there leaves the shown
        // text empty and the comparison fails.
        if (!alert.isEmpty()) WhenModal([&](QWidget* next) {
            shown = AlertText(next);
            next->close();
          });
        input->OkButton->click();
      });
      form.TabSize1->trigger();
      QCOMPARE(shown, alert);
      QCOMPARE(form.Editor->TabSize(), 80);
    }
  }

  void closingAsksOnlyWhenSomethingWouldBeLost() {
    Fixture f;
    {
      // A form with only To and Subject filled in closes without asking: the check is that close
      // returns true with no handler registered.
      TSendForm form(f.context);
      form.Open("Send Mail", "bob", "Lunch", false, "");
      form.show();
      QVERIFY(form.close());  // nothing written
    }
    TSendForm form(f.context);
    form.Open("Send Mail", "", "", false, "");
    form.show();
    QTest::keyClicks(form.Editor, "a");
    QString question;
    WhenModal([&](QWidget* modal) {
      auto* ask = qobject_cast<widgets::TAskUserDialog*>(modal);
      question = ask->Prompt->Caption();
      // Answering No must cancel the close, so the form stays visible and the typed "a" is kept.
      ask->NoButton->click();
    });
    QVERIFY(!form.close());
    QCOMPARE(question, QString("Close without sending mail?"));
    QVERIFY(form.isVisible());
    QCOMPARE(form.Editor->toPlainText(), QString("a"));
    // Escape and Cancel ask the same.
    for (const bool escape : {true, false}) {
      question.clear();
      WhenModal([&](QWidget* modal) {
        auto* ask = qobject_cast<widgets::TAskUserDialog*>(modal);
        question = ask->Prompt->Caption();
        ask->NoButton->click();
      });
      if (escape) QTest::keyClick(form.Editor, Qt::Key_Escape);
      else form.CancelButton->click();
      QCOMPARE(question, QString("Close without sending mail?"));
      QVERIFY(form.isVisible());
    }
  }

  void theWindowKeepsItsSmallestSize() {
    Fixture f;
    TSendForm form(f.context);
    form.Open("Send Mail", "", "", false, "");
    // Asking for 100 by 100 leaves the window at 539 by 350, its smallest size.
    form.resize(100, 100);
    QCOMPARE(form.size(), QSize(539, 350));
  }

  void switchEHidesEncryptionAndScramblesNothing() {
    // The "/E" argument is passed on the command line read by the session.
    Fixture f({"ALICE", "/E"});
    {
      // Encryption is switched on in the stored settings first, so the checks below show that "/E"
      // overrides a saved choice.
      QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Brenlow", "Dashdeck");
      s.setValue("Mail Editor/EncryptMail", "1");
    }
    TSendForm form(f.context);
    form.Open("Send Mail", "bob", "Plain", false, "");
    QVERIFY(form.EncryptMail->isHidden());
    QVERIFY(!form.EncryptMail->isEnabled());
    QVERIFY(!form.EncryptMail->isChecked());
    // Going to text-file mode and back re-enables the encrypt box in other cases; with "/E" it
    // must stay disabled.
    form.SendTextFile->click();
    form.UseMailEditor->click();
    QVERIFY(!form.EncryptMail->isEnabled());
    QTest::keyClicks(form.Editor, "Open text");
    form.SendButton->click();
    QVERIFY(form.Sent());
    mailstore::TMail reader(f.ui);
    reader.SetMailDir(f.dir.path());
    reader.SetUserName("BOB");
    mailstore::MessageRecord record;
    // ReadMessage returns 0 when BOB's first message is read into the record.
    QCOMPARE(reader.ReadMessage(0, record), 0);
    // The stored text equals the typed text with a CR LF line end, so nothing was scrambled.
    QCOMPARE(testing_support::ReadFile(record.textFile), std::string("Open text\r\n"));
  }

  void sendToAllReachesEveryUserTheSenderToo() {
    Fixture f;
    TSendForm form(f.context);
    form.Open("Send Mail", "", "To everybody", false, "");
    form.SendToAll->click();
    QTest::keyClicks(form.Editor, "Office closed on Friday.");
    form.EncryptMail->setChecked(true);
    form.SendButton->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // The sender ALICE is among the users and gets her own copy, as BOB does.
    for (const char* user : {"ALICE", "BOB"}) {
      mailstore::TMail reader(f.ui);
      reader.SetMailDir(f.dir.path());
      reader.SetUserName(user);
      mailstore::MessageRecord record;
      QCOMPARE(reader.ReadMessage(0, record), 0);
      QCOMPARE(record.subject, std::string("To everybody"));
      const std::string stored = testing_support::ReadFile(record.textFile);
      // rfind with position 0 only matches at the start: the stored bytes must begin with this
      // prefix rather than with the typed text.
      QVERIFY(stored.rfind("KVWMB0100", 0) == 0);  // scrambled on disk
      QCOMPARE(mailstore::PlainMessageText(stored), std::string("Office closed on Friday.\r\n"));
    }
  }

  void secondKeysActOnlyWhenTheirCommandMay() {
    Fixture f;
    TSendForm form(f.context);
    form.Open("Send Mail", "", "", false, "");
    form.show();
    // Key shortcuts and the clipboard are exercised only once the window is active, so the key
    // clicks reach the editor's shortcuts.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The clipboard is primed with a known value so that a Ctrl+Insert that copies nothing can be
    // told from one that copies.
    QGuiApplication::clipboard()->setText("before");
    QTest::keyClicks(form.Editor, "hello");
    QTest::keyClick(form.Editor, Qt::Key_Insert, Qt::ControlModifier);  // nothing selected: no copy
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
    form.Editor->selectAll();
    QTest::keyClick(form.Editor, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("hello"));
    form.Editor->moveCursor(QTextCursor::End);
    QTest::keyClick(form.Editor, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(form.Editor->toPlainText(), QString("hellohello"));
    // The panel shows line and column from 1: after pasting at the end of "hellohello" the cursor
    // sits after ten characters, at column 11.
    QCOMPARE(form.CursorPosPanel->text(), QString("1:11"));
    // Delete acts on a selection; with none, Ctrl+Del deletes nothing.
    form.Editor->moveCursor(QTextCursor::Start);
    QTest::keyClick(form.Editor, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(form.Editor->toPlainText(), QString("hellohello"));
    form.SendTextFile->click();
    form.FNameBox->setFocus();
    // In text-file mode, with focus in the file name box, the second paste command is disabled.
    QVERIFY(!form.Paste2->isEnabled());
  }

  // Alt with the letter of a menu opens the menu, though a control
  // underlines the same letter.
  void altAndAMenusLetterOpensTheMenu() {
    Fixture f;
    TSendForm form(f.context);
    form.Open("Send Mail", "", "", false, "");
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // File is tried twice, so the check also covers Alt and a letter still opening its menu after
    // another menu was opened and closed.
    for (const QString title : {"&File", "&Edit", "&Help", "&File"}) {
      QMenu* menu = nullptr;
      for (QAction* a : form.MainMenu1->actions())
        if (a->text() == title) menu = a->menu();
      QVERIFY(menu);
      // mnemonic gives the Alt shortcut of the underlined letter of the title; its first key is
      // sent with Alt held.
      QTest::keyClick(&form, QKeySequence::mnemonic(title)[0].key(), Qt::AltModifier);
      // Menus open through the event loop, so the check is retried until the menu shows.
      QTRY_VERIFY2(menu->isVisible(), qPrintable(title));
      menu->close();
      QTRY_VERIFY(QTest::qWaitForWindowActive(&form));
    }
    // The mode radio buttons are unchanged, so none of the Alt keys was taken by a control sharing
    // a menu's letter.
    QVERIFY(form.UseMailEditor->isChecked());
    QVERIFY(!form.SendTextFile->isChecked());
  }

  // The text file is shown without its control characters (a tab stays),
  // with both scroll bars; what is sent is the file as it is.
  void theTextFileIsShownWithoutControlCharacters() {
    Fixture f;
    const std::string file = f.dir.File("NOTE.TXT");
    // The file holds a bell, an escape, a tab and a delete character among printable text, with CR
    // LF line ends.
    testing_support::WriteFile(file, "\x07ring\x1b[1m\tbold\x7f\r\nnext\r\n");
    TSendForm form(f.context);
    form.Open("Send Mail", "BOB", "Note", false, QString::fromStdString(file));
    // The bell, escape and delete characters are dropped while "[1m" and the tab stay.
    QCOMPARE(form.FileViewer->Line(0), QString("ring[1m\tbold"));
    QCOMPARE(form.FileViewer->Line(1), QString("next"));
    QCOMPARE(form.FileViewer->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form.FileViewer->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    form.SendButton->click();
    mailstore::TMail reader(f.ui);
    reader.SetMailDir(f.dir.path());
    reader.SetUserName("BOB");
    mailstore::MessageRecord record;
    QCOMPARE(reader.ReadMessage(0, record), 0);
    // The sent copy is compared byte for byte with the file, control characters included.
    QCOMPARE(testing_support::ReadFile(record.textFile), testing_support::ReadFile(file));
  }

  // A file name is typed a key at a time: no alert breaks into the typing.
  // What is wrong with the name is told when the mail is sent, and a
  // folder is called a folder.
  void aFileNameIsTypedFreelyAndCheckedAtSend() {
    Fixture f;
    TSendForm form(f.context);
    form.Open("Send Mail", "BOB", "Report", false, "");
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.SendTextFile->click();
    form.FNameBox->setFocus();
    QStringList alerts;
    // A timer polls for any modal other than the form every 20 ms, closes it and records its text,
    // catching alerts whenever they appear, including ones that should not appear while typing.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &form) {
        alerts << AlertText(modal);
        modal->close();
      }
    });
    closer.start(20);
    const QString folder = QString::fromStdString(f.dir.path());
    // Typing the folder path a key at a time passes through every partial name; no alert may
    // appear and the box must hold the full path.
    QTest::keyClicks(form.FNameBox, folder);
    QCOMPARE(form.FNameBox->text(), folder);
    QCOMPARE(alerts, QStringList());
    form.SendButton->click();
    QTRY_COMPARE(alerts, QStringList{"That is a folder or a device, not a text file."});
    // The failed send leaves the dialog not accepted, and no mailbox file was made for BOB.
    QVERIFY(form.result() != QDialog::Accepted);
    QVERIFY(!QFileInfo::exists(QString::fromStdString(f.dir.File("BOB.LST"))));
    // Named by a command, not typed, the problem is told at once.
    alerts.clear();
    // With focus gone, setting the text stands for naming the file by a command, and the alert
    // comes at once; QTRY waits for the timer to catch it.
    form.FNameBox->clearFocus();
    form.FNameBox->setText(folder + "/no-such-file");
    QTRY_COMPARE(alerts, QStringList{"File not found!"});
  }

  // A pipe named in the File Name box never freezes the window, and a
  // large file shows its start while the whole of it is sent.
  void aFileNamedIsPreviewedAndSentWhole() {
    Fixture f;
    TSendForm form(f.context);
    form.Open("Send Mail", "BOB", "Log", false, "");
    form.SendTextFile->click();
    const std::string fifo = f.dir.File("pipe");
    // A FIFO is a file-system entry that is neither a folder nor a regular file, and opening it
    // for reading would wait for a writer.
    QCOMPARE(mkfifo(fifo.c_str(), 0600), 0);
    QString alert;
    form.FNameBox->setFocus();
    // Focus is in the box as when typing, yet setText must return and leave the viewer closed.
    form.FNameBox->setText(QString::fromStdString(fifo));  // returns: nothing waits for a writer
    QVERIFY(!form.FileViewer->IsOpen());
    WhenModal([&](QWidget* modal) {
      alert = AlertText(modal);
      modal->close();
    });
    form.SendButton->click();
    QCOMPARE(alert, QString("That is a folder or a device, not a text file."));

    std::string large;
    // Numbered lines are appended until the file reaches at least three times the preview limit,
    // so the preview cannot hold all of it.
    for (int i = 0; large.size() < 3 * widgets::kFilePreviewLimit; ++i) large += "line " + std::to_string(i) + "\r\n";
    testing_support::WriteFile(f.dir.File("large.log"), large);
    form.FNameBox->setText(QString::fromStdString(f.dir.File("large.log")));
    QVERIFY(form.FileViewer->IsOpen());
    QVERIFY(!form.FileViewer->ShowsWholeFile());
    QVERIFY(form.FileViewer->Line(form.FileViewer->LineCount() - 1).startsWith("[The file goes on"));
    form.SendButton->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    const std::string mailbox = testing_support::ReadFile(f.dir.File("BOB.LST"));
    // The mailbox holds exactly one record, so the failed send of the pipe stored nothing.
    QCOMPARE(mailbox.size(), mailstore::kRecordSize);
    std::string stored = mailstore::DecodeMessageRecord(reinterpret_cast<const unsigned char*>(mailbox.data())).textFile;
    // Only the base name after the last slash or backslash is kept; with neither, find_last_of
    // gives npos and npos + 1 wraps to 0, keeping the whole name.
    stored = stored.substr(stored.find_last_of("\\/") + 1);
    QVERIFY(testing_support::ReadFile(f.dir.File(stored)) == large);
  }

  void printingNamesTheRecipients() {
    Fixture f;
    TSendForm form(f.context);
    form.Open("Send Mail", "bob carol", "Plans", false, "");
    QTest::keyClicks(form.Editor, "Line one");
    QString prompt;
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<printing::TPrintDialog*>(modal);
      QVERIFY(dialog);
      prompt = dialog->Prompt->text();
      dialog->OkButton->click();
    });
    form.Print1->trigger();
    // With more than one recipient, the prompt names the first followed by "...".
    QCOMPARE(prompt, QString("\"Mail To bob...\" to Office Laser"));
    QStringList body;
    for (const auto& e : f.printers.device.Body()) body << e.text;
    QCOMPARE(body.value(0), QString("To:      bob carol"));
    QCOMPARE(body.value(2), QString("Subject: Plans"));
    QCOMPARE(body.value(3), QString("Line one"));
  }
};

QTEST_MAIN(TestSendForm)
#include "tst_send_form.moc"
