/*
 * Drives the program's message dialogs, progress windows and pause helper through Qt Test. A test
 * registers a callback with WhenModal and then makes the blocking call, such as AskUser, ShowAlert
 * or GetInput. The callback gets the dialog once it is up, checks it and closes it the way a user
 * would. The blocking call's result is then compared with the expected answer. The balloon layout
 * is tested twice: as a pure function over measured sizes, and as the geometry a real alert takes
 * on.
 */
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "mailstore/MailError.h"
#include "support/Accessible.h"
#include "support/Modal.h"
#include "widgets/BalloonLayout.h"
#include "widgets/DialogUser.h"
#include "widgets/MessageDialogs.h"
#include "widgets/Progress.h"

using namespace widgets;

namespace {

using testing_support::WhenModal;

// Sends one press and release of `key` to `w`.
void Press(QWidget* w, Qt::Key key) { QTest::keyClick(w, key); }

}  // namespace

class TestDialogs : public QObject {
  Q_OBJECT
 private slots:
  // Runs before each test, so every dialog's title compares against "KV Mailbox".
  void init() { SetProgramTitle("KV Mailbox"); }

  void everyControlHasAName() {
    TAlertDialog alert;
    alert.SetMessage("KV Mailbox", "Hi");
    TAskUserDialog ask;
    ask.SetMessage("KV Mailbox", "Delete?");
    TGetInputDialog input;
    for (QWidget* dialog : std::initializer_list<QWidget*>{&alert, &ask, &input}) {
      const QStringList unnamed = testing_support::ControlsWithoutNames(dialog);
      // The failure message names the dialog's class and lists each control left unnamed.
      QVERIFY2(unnamed.isEmpty(), qPrintable(dialog->metaObject()->className() + QString(": ") + unnamed.join(", ")));
    }
  }

  // The layout from the measured text and picture sizes, worked out by
  // hand: a balloon lower than the picture is made as high as it; a higher
  // one centres the picture beside it; the dialog is as wide as the wider
  // of the button row and picture plus balloon.
  void balloonLayout_data() {
    QTest::addColumn<QSize>("text");
    QTest::addColumn<bool>("question");
    QTest::addColumn<QRect>("picture");
    QTest::addColumn<QRect>("balloon");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("button");  // OK, or Yes for a question
    // Here 20 + 28 = 48 wide and 14 + 16 = 30 high, which is lower than the picture, so the
    // balloon is 32 high. The button row starts 16 below it, at y = 48 + 16 = 64.
    QTest::newRow("one word") << QSize(20, 14) << false << QRect(16, 16, 32, 32) << QRect(80, 16, 48, 32)
                              << QSize(120, 108) << QRect(20, 64, 81, 28);
    // Here 200 + 28 = 228 wide and 80 + 16 = 96 high. The picture is centred beside the balloon at
    // 16 + (96 - 32) / 2 = 48. OK sits at 300 / 2 - 81 / 2 = 110.
    QTest::newRow("five lines") << QSize(200, 80) << false << QRect(16, 48, 32, 32) << QRect(80, 16, 228, 96)
                                << QSize(300, 172) << QRect(110, 128, 81, 28);
    // Yes ends 4 pixels left of the centre, so it starts at 150 - 4 - 81 = 65.
    QTest::newRow("question, long") << QSize(200, 80) << true << QRect(16, 48, 32, 32) << QRect(80, 16, 228, 96)
                                    << QSize(300, 172) << QRect(65, 128, 81, 28);
    // The two buttons with margins, 16 + 81 + 8 + 81 + 16, give 202. That is wider than picture
    // plus balloon, and Yes lands at 101 - 4 - 81 = 16.
    QTest::newRow("question, short: the buttons set the width")
        << QSize(10, 14) << true << QRect(16, 16, 32, 32) << QRect(80, 16, 38, 32) << QSize(202, 108)
        << QRect(16, 64, 81, 28);
  }
  void balloonLayout() {
    QFETCH(QSize, text);
    QFETCH(bool, question);
    const BalloonLayout l = ComputeBalloonLayout(text, QSize(32, 32), question);
    QTEST(l.picture, "picture");
    QTEST(l.balloon, "balloon");
    QTEST(l.client, "client");
    QTEST(question ? l.yes : l.ok, "button");
    // QRect::right() is the last pixel inside, so the -1 counts only the gap pixels between the
    // buttons.
    if (question) QCOMPARE(l.no.left() - l.yes.right() - 1, 8);  // 4 either side of the centre
  }

  void theAlertTakesItsLayout() {
    TAlertDialog alert;
    alert.SetMessage("KV Mailbox", "Hi");
    // The alert must take on exactly the layout it reports, in size and in each control's place.
    const BalloonLayout& l = alert.Layout();
    QCOMPARE(alert.size(), l.client);
    QCOMPARE(alert.Prompt->geometry(), l.balloon);
    QCOMPARE(alert.OkButton->geometry(), l.ok);
    QCOMPARE(alert.Image1->pos(), l.picture.topLeft());
    // The balloon holds the measured text, 8 pixels round it and the stem.
    QCOMPARE(l.balloon.width(), alert.Test->fontMetrics().horizontalAdvance("Hi") + 28);
    // Each carriage return starts a line of its own.
    alert.SetMessage("KV Mailbox", "one\rtwo\rthree\rfour\rfive");
    // Five line heights plus the same 16 of vertical padding seen in the table above.
    QCOMPARE(alert.Layout().balloon.height(), 5 * alert.Test->fontMetrics().height() + 16);
  }

  void yesAndNoSitEitherSideOfTheCentre() {
    TAskUserDialog ask;
    ask.SetMessage("KV Mailbox", "Do you want to cancel this function?");
    const int centre = ask.width() / 2;
    // right() + 1 is the first pixel after Yes; the centre is half the width, rounded down.
    QCOMPARE(ask.YesButton->geometry().right() + 1, centre - 4);
    QCOMPARE(ask.NoButton->x(), centre + 4);
    // Being the default is what makes Return answer Yes in askUserAnswers.
    QVERIFY(ask.YesButton->isDefault());
  }

  void askUserAnswers_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes button") << 0 << true;
    QTest::newRow("enter") << 1 << true;
    QTest::newRow("no button") << 2 << false;
    QTest::newRow("escape") << 3 << false;
    QTest::newRow("close box") << 4 << false;
  }
  // Each `how` value picks one switch case. Every way out other than Yes or Return must count as
  // No.
  void askUserAnswers() {
    QFETCH(int, how);
    QFETCH(bool, answer);
    // The callback is registered before AskUser, because AskUser does not return until the dialog
    // closes.
    WhenModal([how](QWidget* w) {
      auto* ask = qobject_cast<TAskUserDialog*>(w);
      QVERIFY(ask);
      switch (how) {
        case 0: ask->YesButton->click(); break;
        case 1: Press(ask, Qt::Key_Return); break;
        case 2: ask->NoButton->click(); break;
        case 3: Press(ask, Qt::Key_Escape); break;
        default: ask->close(); break;
      }
    });
    QCOMPARE(AskUser("Send Mail", "Do you want to send mail anyway?"), answer);
  }

  // While an AlertDialog is on screen, a second ShowAlert must use the box named PlainMessageBox.
  // The inner callback is set before that nested call so it can close the box. The outer alert is
  // closed only after the nested call returns.
  void anAlertFromInsideAnAlertFallsBackToThePlainBox() {
    CreateAlertWindow();
    QStringList seen;
    WhenModal([&seen](QWidget* outer) {
      seen << outer->objectName();
      WhenModal([&seen](QWidget* inner) {
        seen << inner->objectName();
        inner->close();
      });
      ShowAlert("KV Mailbox", "from a timer");  // while the first is on screen
      qobject_cast<TAlertDialog*>(outer)->OkButton->click();
    });
    ShowAlert("KV Mailbox", "first");
    QCOMPARE(seen, (QStringList{"AlertDialog", "PlainMessageBox"}));

    // One after the other, both use the dialog.
    for (int i = 0; i < 2; ++i) {
      WhenModal([&seen](QWidget* w) {
        seen << w->objectName();
        qobject_cast<TAlertDialog*>(w)->OkButton->click();
      });
      ShowAlert("KV Mailbox", "again");
    }
    // Once the nested case is over, alerts shown one after the other go back to the dialog, twice
    // running.
    QCOMPARE(seen.mid(2), (QStringList{"AlertDialog", "AlertDialog"}));
  }

  // A second notice must not open a window of its own. It changes the caption of the notice
  // already up, so only one modal ever appears, and after OK no notice is left on screen.
  void aSecondNoticeUpdatesTheFirst() {
    int shown = 0;
    WhenModal([&shown](QWidget* w) {
      ++shown;
      ShowNotice("KV Mailbox", "You have 2 new messages in your mailbox.");  // returns at once
      QCOMPARE(NoticeOnScreen(), w);
      QCOMPARE(NoticeOnScreen()->Prompt->Caption(), QString("You have 2 new messages in your mailbox."));
      qobject_cast<TNotifyDialog*>(w)->OkButton->click();
    });
    ShowNotice("KV Mailbox", "You have 1 new message in your mailbox.");
    QCOMPARE(shown, 1);
    QVERIFY(NoticeOnScreen() == nullptr);
  }

  void getInputTakesDigitsOnly() {
    WhenModal([](QWidget* w) {
      auto* input = qobject_cast<TGetInputDialog*>(w);
      QVERIFY(input);
      input->EditBox->clear();
      QTest::keyClicks(input->EditBox, "a1b2");
      // Letters are dropped as they are typed, so "a1b2" leaves "12".
      QCOMPARE(input->EditBox->text(), QString("12"));
      input->OkButton->click();
    });
    QString size = "8";
    QVERIFY(GetInput("Set Tab Size", "Tab size:", size, 0, true));
    QCOMPARE(size, QString("12"));

    WhenModal([](QWidget* w) {
      auto* input = qobject_cast<TGetInputDialog*>(w);
      input->EditBox->clear();
      input->OkButton->click();
    });
    // OK on an empty box counts as no input.
    QVERIFY(!GetInput("Set Tab Size", "Tab size:", size, 0, true));

    // What is typed replaces what was shown.
    WhenModal([](QWidget* w) {
      auto* input = qobject_cast<TGetInputDialog*>(w);
      QTest::keyClicks(input->EditBox, "4");
      input->OkButton->click();
    });
    size = "8";
    QVERIFY(GetInput("Set Tab Size", "Tab size:", size, 0, true));
    QCOMPARE(size, QString("4"));

    WhenModal([](QWidget* w) { qobject_cast<TGetInputDialog*>(w)->CancelButton->click(); });
    size = "4";
    QVERIFY(!GetInput("Set Tab Size", "Tab size:", size, 0, true));
    // Cancel leaves the caller's value as it was.
    QCOMPARE(size, QString("4"));
  }

  void theProgressWindow() {
    TProgressReport progress;
    progress.StartProgress(1);
    // With a total of 1 the bar is hidden and the window is shorter. A total of 5 shows the bar
    // and moves Cancel down by 52 pixels.
    QVERIFY(progress.ProgressPanel->isHidden());
    QCOMPARE(progress.size(), QSize(313, 80));
    QCOMPARE(progress.CancelButton->y(), 44);
    progress.StartProgress(5);
    QVERIFY(!progress.ProgressPanel->isHidden());
    QCOMPARE(progress.size(), QSize(313, 133));
    QCOMPARE(progress.CancelButton->y(), 96);
    progress.StepProgress("Decyphering Message", "Line 1", 3);
    progress.StepProgress("", "", 4);
    // The steps add up to 7 against a total of 5, and the bar stops at 5.
    QCOMPARE(progress.ProgressBar->value(), 5);  // full, not past
    // Empty title and prompt in the second step leave the first step's text in place.
    QCOMPARE(progress.windowTitle(), QString("Decyphering Message"));
    QCOMPARE(progress.Prompt->text(), QString("Line 1"));
    QVERIFY(progress.isVisible());

    // Cancel asks for confirmation first; only Yes sets Cancelled. EndProgress then clears the
    // flag and hides the window.
    WhenModal([](QWidget* w) { qobject_cast<TAskUserDialog*>(w)->YesButton->click(); });
    progress.CancelButton->click();
    QVERIFY(progress.Cancelled);
    progress.EndProgress();
    QVERIFY(!progress.Cancelled);
    QVERIFY(!progress.isVisible());
  }

  void theStoresMessagesReachTheDialogs() {
    CreateAlertWindow();
    TMailProgressReport sending;
    DialogUser user(sending);
    QString title, text;
    WhenModal([&](QWidget* w) {
      auto* alert = qobject_cast<TAlertDialog*>(w);
      title = alert->windowTitle();
      text = alert->Prompt->Caption();
      alert->OkButton->click();
    });
    // The store's I/O error 2 reaches the user as an alert with the program's title.
    user.ReportException(mailstore::MailError::InOut(2));
    QCOMPARE(title, QString("KV Mailbox"));
    QCOMPARE(text, QString("File not found!"));

    WhenModal([&](QWidget* w) {
      text = qobject_cast<TAlertDialog*>(w)->Prompt->Caption();
      qobject_cast<TAlertDialog*>(w)->OkButton->click();
    });
    user.ShowAlert("Send Mail", "\"REN\xC9\" is NOT in my list of users!");
    // The byte 0xC9 in the store's text must come out as É, as the expected UTF-8 string shows.
    QCOMPARE(text, QString::fromUtf8("\"RENÉ\" is NOT in my list of users!"));

    user.ShowSending("BOB");
    QCOMPARE(sending.UserName->text(), QString("BOB"));
    user.ShowSending("");
    // An empty name leaves the shown name in place; only ClearSending empties it.
    QCOMPARE(sending.UserName->text(), QString("BOB"));
    user.ClearSending();
    QCOMPARE(sending.UserName->text(), QString());
    user.HideSending();
    QVERIFY(!sending.isVisible());
  }

  // A long word (a name, a path) wraps: the alert and its button fit on
  // the screen, and the text is kept as it was given.
  void aLongWordWrapsInsideTheScreen() {
    TAlertDialog alert;
    // A single 300-letter word with no space to break at.
    const QString text = "\"" + QString(300, u'A') + "\" is NOT in my list of users!";
    alert.SetMessage("Send Mail", text);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(alert.width() <= screen.width() * 3 / 4, qPrintable(QString::number(alert.width())));
    QVERIFY(alert.rect().contains(alert.OkButton->geometry()));
    QVERIFY(alert.rect().contains(alert.Prompt->geometry()));
    // More than three text lines show that the word was wrapped rather than widened.
    QVERIFY(alert.Prompt->height() > 3 * alert.fontMetrics().height());  // several lines
    QCOMPARE(alert.Prompt->Caption(), text);
  }

  // A dialog of fixed size offers neither minimise nor maximise.
  void fixedDialogsOfferNeitherMinimiseNorMaximise() {
    TAlertDialog alert;
    TAskUserDialog question;
    TGetInputDialog input;
    for (const QWidget* dialog : std::initializer_list<const QWidget*>{&alert, &question, &input}) {
      const Qt::WindowFlags flags = dialog->windowFlags();
      QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
      QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
      QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    }
  }

  void pauseMsWaits() {
    QElapsedTimer timer;
    timer.start();
    PauseMs(50);
    QVERIFY(timer.elapsed() >= 49);  // the counter ticks in whole milliseconds
    PauseMs(0);  // return at once rather than wait for a wrapped counter
    // Both calls only need to return; a wait that never ended would stall the test here.
    PauseMs(-5);
  }

  // A window shown for a pause (sending, unscrambling) is painted during
  // it, and what a timer starts meanwhile can tell it is in a pause.
  void aPausePaintsTheWindows() {
    QWidget window;
    window.resize(120, 40);
    window.show();
    // The window is exposed before counting begins, so the paints counted happen during the pause.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int paints = 0;
    struct Counter : QObject {
      int& paints;
      explicit Counter(int& count) : paints(count) {}
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // Returning false passes every event on, so counting never stops a paint.
        return false;
      }
    } counter(paints);
    window.installEventFilter(&counter);
    bool pausingSeen = false;
    // The 5 ms timer can fire only if the 60 ms pause runs the event loop. It records what
    // Pausing() says at that moment.
    QTimer::singleShot(5, [&] { pausingSeen = Pausing(); });
    window.update();
    PauseMs(60);
    QVERIFY(paints > 0);
    QVERIFY(pausingSeen);
    // Outside a pause, Pausing() must be false again.
    QVERIFY(!Pausing());
  }
};

// Builds the application, runs each private slot with init before it, and the moc include supplies
// the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
