// The Preferences dialog: what it shows, what OK writes back and what
// Cancel leaves alone.
#include <QClipboard>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGuiApplication>
#include <QSettings>
#include <QtTest>

#include "support/Accessible.h"
#include "mailstore/UserRegistry.h"
#include "prefs/SetupDialog.h"
#include "shell/StoredSettings.h"
#include "support/MailFixture.h"
#include "support/Modal.h"
#include "support/TempDir.h"
#include "widgets/Resources.h"

using prefs::TSetupDialog;
using testing_support::TempDir;
using testing_support::WhenModal;

namespace {

// BOB logged in on a Mail Directory of his own, with a password.
struct Session {
  // Order matters: MASTER.INI lists ALICE and BOB before the session opens the directory,
  // user-scope native QSettings are pointed at the config folder, and the user name is set before
  // ChangePassword, whose nonzero result ends the whole run through qFatal.
  Session() {
    testing_support::WriteFile(dir.File("MASTER.INI"), "[USERS]\r\nALICE=\r\nBOB=\r\n");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(config.path()));
    session.SetMailDir(dir.path());
    session.Mail().SetUserName("BOB");
    if (session.ChangePassword("OLD") != 0) qFatal("cannot store the password");
  }
  // Reads BOB's password through a second TMail on the same directory, so the result is what is
  // stored there, apart from the session's own copy.
  std::string StoredPassword() {
    mailstore::TMail other(ui);
    other.SetMailDir(dir.path());
    return mailstore::ReadUserPassword(other, "BOB");
  }
  // Members are built in declaration order, so dir, config, ui and settings exist before session,
  // which is built from ui and settings.
  TempDir dir, config;
  testing_support::ScriptedUi ui;
  shell::StoredSettings settings;
  shell::MailSession session{ui, settings};
  std::string chosenMailDir;  // what the dialog hands back
};

}  // namespace

class TestSetupDialog : public QObject {
  Q_OBJECT

 private slots:
  // Typed, pasted or inserted, a password goes in upper case and without
  // blanks, as the login takes it: otherwise it could never be typed there.
  void everyWayIntoThePasswordBoxFollowsItsRules() {
    testing_support::ScriptedUi ui;
    TSetupDialog dialog(ui);
    QLineEdit* box = dialog.PasswordBox;
    // A lower-case letter goes in as a capital and the blank is dropped: "ab c" ends as "ABC".
    QTest::keyClicks(box, "ab c");
    QCOMPARE(box->text(), QString("ABC"));
    box->clear();
    QGuiApplication::clipboard()->setText(QString::fromUtf8("s\xC3\xA9" "cret"));
    box->paste();
    QCOMPARE(box->text(), QString::fromUtf8("S\xC3\x89" "CRET"));
    QGuiApplication::clipboard()->setText("with blank");
    box->paste();
    QCOMPARE(box->text(), QString::fromUtf8("S\xC3\x89" "CRET"));  // refused whole
    // insert goes through the same rule as typing, so "x" lands as "X" after the pasted text.
    box->insert("x");
    QCOMPARE(box->text(), QString::fromUtf8("S\xC3\x89" "CRETX"));
  }

  void cancelEscapeAndTheCloseBoxChangeNothing() {
    // A fresh Session for each way, so nothing one dismissal writes can reach the next.
    for (const char* how : {"cancel", "escape", "close"}) {
      Session s;
      shell::Preferences before = s.session.Prefs();
      std::array<QFont, 3> fonts{QFont("Arial"), QFont("Courier New"), QFont("Courier New")};
      QStringList unnamed;
      // Registered before ExecutePreferences shows the dialog; it changes a colour, a font, the
      // password, the Mail Directory and the interval, so any of them getting past the dismissal
      // fails a check below, and it records the controls without accessible names.
      WhenModal([how, &unnamed](QWidget* modal) {
        auto* dialog = qobject_cast<TSetupDialog*>(modal);
        QVERIFY(dialog);
        unnamed = testing_support::ControlsWithoutNames(dialog);
        QTest::mouseClick(dialog->ColorGrid, Qt::LeftButton, {}, dialog->ColorGrid->CellRect(9).center());
        dialog->InBoxPreview->setFont(QFont("Courier New"));
        dialog->PasswordBox->setText("NEW");
        dialog->MailDirBox->setText("/elsewhere");
        dialog->MailInterval->setValue(50);
        if (std::string(how) == "cancel") dialog->CancelButton->click();
        else if (std::string(how) == "escape") QTest::keyClick(dialog, Qt::Key_Escape);
        else dialog->close();
      });
      // A dismissal other than OK makes ExecutePreferences return false.
      QVERIFY(!prefs::ExecutePreferences(s.session, fonts, s.chosenMailDir, nullptr));
      QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
      QCOMPARE(s.session.Prefs().colours[0].textColour, before.colours[0].textColour);
      QCOMPARE(s.session.MailDir(), s.dir.path());
      QCOMPARE(s.chosenMailDir, std::string());
      QCOMPARE(s.session.Prefs().mailCheckInterval, before.mailCheckInterval);
      QCOMPARE(fonts[0].family(), QString("Arial"));
      QCOMPARE(s.StoredPassword(), std::string("OLD"));
      QCOMPARE(s.session.Password(), std::string("OLD"));
    }
  }

  // The font dialog shows a family the machine only substitutes as the one
  // it stands for: OK there changes only what was changed there.
  void theFontDialogChangesOnlyWhatWasChanged_data() {
    QTest::addColumn<int>("change");  // 0 nothing, 1 the size, 2 the family
    QTest::newRow("nothing") << 0;
    QTest::newRow("the size") << 1;
    QTest::newRow("the family") << 2;
  }
  void theFontDialogChangesOnlyWhatWasChanged() {
    QFETCH(int, change);
    Session s;
    QFont inBox("MS Sans Serif", 8);
    inBox.setBold(true);
    const QFont viewer("Courier New", 10);
    std::array<QFont, 3> fonts{inBox, viewer, viewer};
    QString otherFamily;
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<TSetupDialog*>(modal);
      // Rows 0 and 2 of the element list; the checks below expect fonts[0] and fonts[1] to follow
      // them and fonts[2] to stay as it was.
      for (const int element : {0, 2}) {
        dialog->ElementList->setCurrentRow(element);
        // Registered before FontButton is clicked, because the font dialog opens modally from
        // within the preferences dialog.
        WhenModal([&](QWidget* fontModal) {
          auto* font = qobject_cast<QFontDialog*>(fontModal);
          QVERIFY(font);
          QFont picked = font->currentFont();
          if (change == 1) picked.setPointSize(14);
          if (change == 2) {
            const QStringList families = QFontDatabase::families();
            // The first installed family other than the one shown; this needs at least two
            // families on the machine.
            otherFamily = *std::find_if(families.begin(), families.end(),
                                        [&](const QString& f) { return f != picked.family(); });
            picked = QFont(otherFamily, picked.pointSize());
          }
          // With change 0 nothing is set, and the accept alone must leave every font as it was.
          if (change != 0) font->setCurrentFont(picked);
          font->accept();
        });
        dialog->FontButton->click();
      }
      dialog->OkButton->click();
    });
    QVERIFY(prefs::ExecutePreferences(s.session, fonts, s.chosenMailDir, nullptr));
    if (change == 2) {
      QCOMPARE(fonts[0].family(), otherFamily);
      return;
    }
    // The In Box and the viewer went through the dialog, the editor did not.
    for (const size_t k : {0, 1, 2}) {
      // Bold was never touched in the font dialog, so it must survive; a picked size of 14 reaches
      // only fonts 0 and 1.
      const QFont& before = k == 0 ? inBox : viewer;
      QCOMPARE(fonts[k].family(), before.family());
      QCOMPARE(fonts[k].pointSize(), change == 1 && k < 2 ? 14 : before.pointSize());
      QCOMPARE(fonts[k].bold(), before.bold());
      QCOMPARE(fonts[k].italic(), false);
    }
  }

  // The envelopes of the In Box preview have no olive square behind them.
  void theInBoxPreviewDrawsEnvelopesWithoutTheirBackground() {
    testing_support::ScriptedUi ui;
    TSetupDialog dialog(ui);
    dialog.resize(dialog.size());
    // Counts the pixels of the grabbed preview that are exactly that olive; a single one fails the
    // test.
    const QImage shot = dialog.InBoxPreview->grab().toImage();
    int olive = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixel(x, y) == qRgb(0x80, 0x80, 0x00)) ++olive;
    QCOMPARE(olive, 0);
  }

  void okWritesBackAndLeavesAnUnchangedPasswordAlone() {
    Session s;
    // Set to 100 before the dialog opens; the test expects the dialog to show 60 and OK to store
    // 60.
    s.session.Prefs().mailCheckInterval = 100;
    std::array<QFont, 3> fonts{QFont("Arial"), QFont("Courier New"), QFont("Courier New")};
    int shownInterval = 0;
    QString label;
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<TSetupDialog*>(modal);
      shownInterval = dialog->MailInterval->value();
      label = dialog->PasswordLabel->text();
      // Row 2 is the element checked below as kViewerNormalText: a left click on a cell sets its
      // text colour and grid position, a right click its background.
      dialog->ElementList->setCurrentRow(2);
      QTest::mouseClick(dialog->ColorGrid, Qt::LeftButton, {}, dialog->ColorGrid->CellRect(12).center());
      QTest::mouseClick(dialog->ColorGrid, Qt::RightButton, {}, dialog->ColorGrid->CellRect(11).center());
      dialog->WinFSelector->setChecked(false);
      dialog->VelFSelector->setChecked(true);
      dialog->UserDictBox->setText("/home/bob/dict");
      dialog->OkButton->click();
    });
    QVERIFY(prefs::ExecutePreferences(s.session, fonts, s.chosenMailDir, nullptr));
    QCOMPARE(shownInterval, 60);
    QCOMPARE(s.session.Prefs().mailCheckInterval, 60);
    QCOMPARE(label, QString("&Password for BOB:"));
    const shell::ColourElement& viewer = s.session.Prefs().colours[shell::kViewerNormalText];
    QCOMPARE(viewer.textColour, widgets::GridColour(12));
    QCOMPARE(viewer.textGridPosition, 12);
    QCOMPARE(viewer.backgroundColour, widgets::GridColour(11));
    QCOMPARE(viewer.backgroundGridPosition, 11);
    // Elements only looked at keep the system's colours.
    QCOMPARE(s.session.Prefs().colours[0].textColour, shell::kSystemWindowText);
    QVERIFY(!s.session.Prefs().windowsFileSelector);
    QCOMPARE(s.session.Prefs().userDictionaryPath, std::string("/home/bob/dict"));
    QCOMPARE(s.StoredPassword(), std::string("OLD"));
    // No message reached the user during the OK.
    QCOMPARE(s.ui.shown.size(), size_t(0));
  }

  void thePasswordBoxTakesCapitalsRefusesBlanksAndAClearedBoxStoresNone() {
    Session s;
    std::array<QFont, 3> fonts;
    bool closedLock = false, openLock = false;
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<TSetupDialog*>(modal);
      // The lock picture is compared before and after: clearing the box changes it, and typing a
      // password brings the closed one back.
      const QImage closed = dialog->LockImage->pixmap().toImage();
      dialog->PasswordBox->clear();
      openLock = dialog->LockImage->pixmap().toImage() != closed;
      QTest::keyClicks(dialog->PasswordBox, "se cret");
      QCOMPARE(dialog->PasswordBox->text(), QString("SECRET"));
      closedLock = dialog->LockImage->pixmap().toImage() == closed;
      // Clearing the box before OK stores an empty password, both in the file and in the session.
      dialog->PasswordBox->clear();
      dialog->OkButton->click();
    });
    QVERIFY(prefs::ExecutePreferences(s.session, fonts, s.chosenMailDir, nullptr));
    QVERIFY(openLock);
    QVERIFY(closedLock);
    QCOMPARE(s.StoredPassword(), std::string());
    QCOMPARE(s.session.Password(), std::string());

    WhenModal([](QWidget* modal) {
      auto* dialog = qobject_cast<TSetupDialog*>(modal);
      // Typed in lower case, the new password is stored as NEW1.
      QTest::keyClicks(dialog->PasswordBox, "new1");
      dialog->OkButton->click();
    });
    QVERIFY(prefs::ExecutePreferences(s.session, fonts, s.chosenMailDir, nullptr));
    QCOMPARE(s.StoredPassword(), std::string("NEW1"));
  }

  void withoutAUserTheLabelIsPlainAndPagesHaveTheirHelp() {
    testing_support::ScriptedUi ui;
    TSetupDialog dialog(ui);
    prefs::PreferencesEdit edit;
    // A default PreferencesEdit carries no user name, so the label names none; each tab page then
    // gives its own help context.
    dialog.Load(edit);
    QCOMPARE(dialog.PasswordLabel->text(), QString("&Password:"));
    QCOMPARE(dialog.HelpContext(), 208);
    dialog.TabSet->setCurrentIndex(1);
    QCOMPARE(dialog.HelpContext(), 212);
    dialog.TabSet->setCurrentIndex(2);
    QCOMPARE(dialog.HelpContext(), 209);
    QCOMPARE(dialog.size(), QSize(464, 265));
  }

  void wordsWrapGreedily() {
    // Width is measured by the lambda, here one unit a character; words are added while the line
    // fits, and "The quick brown" is exactly 15, so it stays one line.
    auto chars = [](const QString& s) { return static_cast<int>(s.size()); };
    QCOMPARE(prefs::WrapWords("The quick brown fox jumpes over the lazy dog.", 15, chars),
             (QStringList{"The quick brown", "fox jumpes over", "the lazy dog."}));
    // A word wider than the limit gets a line of its own rather than being split.
    QCOMPARE(prefs::WrapWords("Extraordinarily long", 5, chars), (QStringList{"Extraordinarily", "long"}));
  }
};

// QTEST_MAIN builds the application object and runs each private slot as a test, the _data slot
// supplying the rows for its namesake.
QTEST_MAIN(TestSetupDialog)
#include "tst_setup_dialog.moc"
