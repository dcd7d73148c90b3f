// The directory selector: creating a missing directory, refusing a wrong
// one, OK on an empty box, and the inversion it shares with the file
// selector.
#include <QSettings>
#include <QtTest>
#include <sys/stat.h>

#include "fileselector/DirSelectorDialog.h"
#include "fileselector/FileSelectorDialog.h"
#include "platform/Files.h"
#include "support/Accessible.h"
#include "support/MailFixture.h"
#include "support/Modal.h"
#include "support/TempDir.h"
#include "widgets/MessageDialogs.h"

using testing_support::TempDir;
using testing_support::WhenModal;
using fileselector::TDirSelectorDialog;

// Before every test, init() makes a fresh temporary tree holding an empty mail directory and a
// fresh settings directory, so settings saved in one test reach only later dialogs of that same
// test.
class TestDirSelector : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> tree, config;

  // Absolute path of `name` inside the temporary tree, given as a QString as the dialog expects
  // it.
  QString Path(const std::string& name) const { return QString::fromStdString(tree->File(name)); }
  // Types a location and leaves the box with Enter (OK moves to the list).
  static void EnterLocation(TDirSelectorDialog& dialog, const QString& text) {
    dialog.LocationBox->setFocus();
    // setText replaces the whole box at once, so the Return key press is the only key event the
    // box receives.
    dialog.LocationBox->setText(text);
    QTest::keyClick(dialog.LocationBox, Qt::Key_Return);
  }
  // A widget that is not an alert gives a marker text instead of a null dereference, so the test's
  // comparison shows what came up instead.
  static QString AlertText(QWidget* modal) {
    auto* alert = qobject_cast<widgets::TAlertDialog*>(modal);
    return alert ? alert->Prompt->Caption() : QString("(no alert)");
  }

  // The alert after a missing directory is typed into the box; `answer`
  // is given to the question whether to create it (when it comes).
  QString AlertForMissing(bool allowCreate, bool answer, testing_support::ScriptedUi& ui, TDirSelectorDialog*& out) {
    ui.answers = {answer};
    // The dialog is made with new and handed out before any early return, so the caller owns it
    // and can wrap it in a unique_ptr even when activation fails.
    out = new TDirSelectorDialog(allowCreate, ui);
    out->Open("Select a Mail Directory", Path("mail"));
    out->show();
    // QVERIFY works only in functions returning void, so a failure here is reported as a marker
    // text that the caller's comparison will reject.
    if (!QTest::qWaitForWindowActive(out)) return "(not active)";
    QString text;
    // The creation question is answered by the scripted ui, so the first real modal is the
    // invalid-location alert. The handler must be armed before Enter, because the alert's modal
    // loop runs inside the key press.
    WhenModal([&](QWidget* modal) {
      text = AlertText(modal);
      modal->close();
    });
    EnterLocation(*out, Path("missing"));
    return text;
  }

 private slots:
  // QtTest calls init before every test function.
  void init() {
    tree = std::make_unique<TempDir>();
    config = std::make_unique<TempDir>();
    // Points native user-scope settings at the per-test directory, so saved dialog state starts
    // empty each time.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(config->path()));
    mkdir(tree->File("mail").c_str(), 0755);
    widgets::CreateAlertWindow();
  }

  void everyControlHasAName() {
    testing_support::ScriptedUi ui;
    TDirSelectorDialog dialog(true, ui);
    dialog.Open("Select a Mail Directory", Path("mail"));
    dialog.show();
    QVERIFY2(testing_support::ControlsWithoutNames(&dialog).isEmpty(), qPrintable(testing_support::ControlsWithoutNames(&dialog).join(", ")));
  }

  // One Yes creates the target and both of its missing parents, and the dialog then closes
  // accepted on the new directory.
  void aMissingDirectoryIsCreatedWithItsParentsAfterYes() {
    testing_support::ScriptedUi ui;
    ui.answers = {true};
    TDirSelectorDialog dialog(true, ui);
    dialog.Open("Select a Mail Directory", Path("mail"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    EnterLocation(dialog, Path("new/office/mail"));
    QCOMPARE(ui.CountOf("ask"), 1);
    // The question is the full path and the message, joined by a carriage return.
    QCOMPARE(QString::fromStdString(ui.shown[0].text),
             Path("new/office/mail") + "\rdoes not exist! Do you want to create it?");
    QVERIFY(platform::FileExists(tree->File("new/office/mail")));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.FileList->Directory(), Path("new/office/mail"));
  }

  // A relative name is taken against the directory listed, for the check,
  // the creation and the result alike; what is made is the group's, with
  // the setgid bit of its parent, so that every account can deliver.
  void aRelativeNameIsMadeInTheListedDirectoryForTheGroup() {
    // Mode 02770 is setgid plus read, write and search for owner and group, and nothing for
    // others; the new directory must end up with exactly these bits.
    chmod(tree->File("mail").c_str(), 02770);
    testing_support::ScriptedUi ui;
    ui.answers = {true};
    TDirSelectorDialog dialog(true, ui);
    dialog.Open("Select a Mail Directory", Path("mail"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Under umask 022 a plain creation would lose group write, so the mode check below shows the
    // bits are set whatever the umask is. The old umask is restored at once.
    const mode_t umaskWas = umask(022);
    EnterLocation(dialog, "office/new");
    umask(umaskWas);
    QCOMPARE(QString::fromStdString(ui.shown.at(0).text), Path("mail/office/new") + "\rdoes not exist! Do you want to create it?");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.FileList->Directory(), Path("mail/office/new"));
    struct stat st {};
    QCOMPARE(stat(tree->File("mail/office/new").c_str(), &st), 0);
    // Masking with 07777 drops the file-type bits and keeps the permission bits together with
    // setuid, setgid and sticky.
    QCOMPARE(st.st_mode & 07777, mode_t{02770});
  }

  // Answering No creates nothing, keeps the dialog open with focus back in the box, and leaves the
  // listed directory as it was.
  void noGivesTheInvalidLocationMessage() {
    testing_support::ScriptedUi ui;
    TDirSelectorDialog* raw = nullptr;
    const QString text = AlertForMissing(true, false, ui, raw);
    // Taking ownership here frees the dialog even when a check below returns early.
    std::unique_ptr<TDirSelectorDialog> dialog(raw);
    QCOMPARE(ui.CountOf("ask"), 1);
    QCOMPARE(text, fileselector::InvalidLocationText(Path("missing")));
    QVERIFY(!platform::FileExists(tree->File("missing")));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->focusWidget(), dialog->LocationBox);
    QCOMPARE(dialog->FileList->Directory(), Path("mail"));
  }

  // With creation off no question is asked, so the scripted Yes is never used and the alert comes
  // straight away.
  void withoutCreationTheMessageComesAtOnce() {
    testing_support::ScriptedUi ui;
    TDirSelectorDialog* raw = nullptr;
    const QString text = AlertForMissing(false, true, ui, raw);
    std::unique_ptr<TDirSelectorDialog> dialog(raw);
    QCOMPARE(ui.CountOf("ask"), 0);
    QCOMPARE(text, fileselector::InvalidLocationText(Path("missing")));
  }

  void okOnAnEmptyBoxStaysAndOkOnADirectoryReturnsIt() {
    testing_support::ScriptedUi ui;
    TDirSelectorDialog dialog(false, ui);
    dialog.Open("Select a Directory", Path("mail"));
    dialog.show();
    dialog.CancelButton->setFocus();
    dialog.LocationBox->clear();
    // An empty box is not accepted: the dialog stays open, and result() still holds QDialog's
    // initial Rejected.
    dialog.OkButton->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    QString directory = Path("mail");
    // The callback picks the last 'D' row, taken here as the entry one level up, and chooses it.
    // Only the OK click then closes the dialog, which returns the parent of mail.
    WhenModal([](QWidget* modal) {
      auto* selector = qobject_cast<TDirSelectorDialog*>(modal);
      QVERIFY(selector);
      int up = -1;
      for (int i = 0; i < selector->FileList->count(); ++i)
        if (selector->FileList->TypeOf(i) == 'D') up = i;
      selector->FileListChosen(up);  // nothing closes the dialog but OK
      selector->CancelButton->setFocus();
      selector->OkButton->click();
    });
    QVERIFY(fileselector::ChooseDirectory("Select a Directory", directory, false, ui));
    QCOMPARE(directory, QString::fromStdString(tree->path()));
  }

  // The dialog is destroyed at the end of the block after saving. A file selector opened
  // afterwards reads the inverted order and shows its Invert box checked.
  void invertingHereInvertsTheFileSelectorNextTime() {
    testing_support::ScriptedUi ui;
    {
      TDirSelectorDialog dialog(false, ui);
      dialog.Open("Select a Directory", Path("mail"));
      dialog.InvertButton->click();
      QCOMPARE(dialog.FileList->ListOrder(), fileselector::flInverted);
      dialog.SaveSettings();
    }
    fileselector::TFileSelectorDialog selector(ui);
    selector.Open("Load File", Path("mail"), "*.*", "");
    QCOMPARE(selector.FileList->ListOrder(), fileselector::flInverted);
    QVERIFY(selector.Invert->isChecked());
  }
};

QTEST_MAIN(TestDirSelector)
#include "tst_dir_selector.moc"
