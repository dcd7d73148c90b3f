// Every page of the help describes the program as it is: each control,
// command or window a page names in bold is there under that caption.
#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QTabBar>
#include <QtTest>

#include "compose/SendForm.h"
#include "compose/SpellChecker.h"
#include "compose/UserListDialog.h"
#include "fileselector/DirSelectorDialog.h"
#include "fileselector/FileSelectorDialog.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/UserNameForm.h"
#include "prefs/SetupDialog.h"
#include "printing/PrintDialog.h"
#include "shell/StoredSettings.h"
#include "support/MailFixture.h"
#include "support/RecordingDevice.h"
#include "support/TempDir.h"
#include "widgets/Help.h"
#include "widgets/MailEditor.h"
#include "widgets/MessageDialogs.h"
#include "widgets/Progress.h"

namespace {

// A caption as the help names it: no underlined letter, no "..." or ":".
QString Named(QString caption) {
  // "&&" stands for a literal ampersand, so it is parked as \x01 while every remaining '&' (the
  // underline marker) is dropped, then put back: "Save && &Exit" becomes "Save & Exit".
  caption.replace("&&", "\x01").remove(u'&').replace(u'\x01', u'&');
  caption = caption.trimmed();
  // Each ending is chopped at most once, "..." before ":", so "&Find..." gives "Find", "File
  // &name:" gives "File name", and "Go:..." loses both endings.
  for (const QString end : {"...", ":"})
    if (caption.endsWith(end)) caption.chop(end.size());
  // Trimmed again because the chopped ending may have had spaces before it: "Search ..." gives
  // "Search".
  return caption.trimmed();
}

}  // namespace

// QtTest runs initTestCase once to fill captions_ from every window, then the check slot compares
// each help page against that set; Collect is not a slot, so it is never run as a test.
class TestHelpPages : public QObject {
  Q_OBJECT

  QSet<QString> captions_;

  // Every caption a person sees in `window`: its title, its controls,
  // its menus and commands, the names read out for its lists.
  void Collect(QWidget& window) {
    // Every caption passes through Named so it compares equal to help text written without
    // underline markers or trailing punctuation; the set drops duplicates across windows.
    captions_ << Named(window.windowTitle());
    // findChildren searches recursively, so controls nested in panels and group boxes are reached,
    // not only direct children.
    for (QWidget* w : window.findChildren<QWidget*>()) {
      // Accessible names count too, so a list or other control with no visible caption can still
      // be named in the help.
      if (!w->accessibleName().isEmpty()) captions_ << Named(w->accessibleName());
      if (auto* b = qobject_cast<QAbstractButton*>(w)) captions_ << Named(b->text());
      if (auto* l = qobject_cast<QLabel*>(w)) captions_ << Named(l->text());
      if (auto* g = qobject_cast<QGroupBox*>(w)) captions_ << Named(g->title());
      if (auto* m = qobject_cast<QMenu*>(w)) captions_ << Named(m->title());
      if (auto* t = qobject_cast<QTabBar*>(w))
        for (int i = 0; i < t->count(); ++i) captions_ << Named(t->tabText(i));
    }
    // Actions are not widgets, so menu and bar commands are gathered in a second pass over the
    // QAction children.
    for (QAction* a : window.findChildren<QAction*>()) captions_ << Named(a->text());
  }

 private slots:
  // The windows built here are locals, destroyed when this returns; only captions_ survives for
  // the check.
  void initTestCase() {
    testing_support::TempDir dir, config;
    testing_support::WriteFile(dir.File("MASTER.INI"), "[USERS]\r\nALICE=\r\nBOB=\r\n");
    // User-scope settings go into a scratch directory, so building the windows touches no real
    // user settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(config.path()));
    testing_support::ScriptedUi ui;
    shell::StoredSettings settings;
    shell::MailSession session(ui, settings);
    session.SetMailDir(dir.path());
    session.Mail().SetUserName("ALICE");
    widgets::TProgressReport progress;
    widgets::TMailProgressReport sending;
    testing_support::FakePrinters printers;

    mainwindow::TMainForm main({"ALICE"}, progress, sending);
    Collect(main);
    compose::SendContext context{session, printers, progress, QFont("Courier New"), QFont("Courier New"), nullptr, {}};
    compose::TSendForm send(context);
    Collect(send);
    prefs::TSetupDialog setup(ui);
    Collect(setup);
    printing::TPrintDialog print(printers);
    Collect(print);
    widgets::TMailEditor editor;
    compose::TSpellCheckerDialog spelling(editor, {dir.path(), dir.path(), QFont("Courier New"), {}}, ui);
    Collect(spelling);
    compose::TUserListDialog picker(session.Mail());
    Collect(picker);
    fileselector::TFileSelectorDialog files(ui);
    Collect(files);
    fileselector::TDirSelectorDialog directories(true, ui);
    Collect(directories);
    mainwindow::TUserNameForm login(session.Mail(), "");
    Collect(login);
    // The help window is opened through the contents request and must exist, so its own controls
    // count as well; it is closed once collected.
    progress.StartProgress(2);  // its controls are made when first used
    Collect(progress);
    fileselector::TFileSearchProgressDialog search;
    Collect(search);
    widgets::TGetInputDialog input;
    Collect(input);
    widgets::TAskUserDialog question;
    Collect(question);
    widgets::ShowHelp(widgets::HelpRequest::kContents);
    QVERIFY(widgets::HelpWindow());
    Collect(*widgets::HelpWindow());
    widgets::HelpWindow()->close();
    // With this variable set, every collected caption is printed sorted and joined by " | ", to
    // compare a failing bold name against what the screen offers.
    if (qEnvironmentVariableIsSet("KVMAIL_LIST_CAPTIONS")) {
      QStringList all(captions_.begin(), captions_.end());
      all.sort();
      qInfo().noquote() << all.join(" | ");
    }
  }

  void everyNameInBoldIsOnTheScreen() {
    const QDir pages(KVMAIL_HELP_DIR);
    const QStringList files = pages.entryList({"*.html"});
    // A floor on the page count keeps the test from passing with nothing checked when the
    // directory is wrong or empty.
    QVERIFY(files.size() >= 14);
    // Non-greedy, with '.' also matching line breaks, so each bold pair is taken separately even
    // when its text wraps.
    const QRegularExpression bold("<b>(.*?)</b>", QRegularExpression::DotMatchesEverythingOption);
    QStringList missing;
    for (const QString& file : files) {
      QFile page(pages.filePath(file));
      QVERIFY(page.open(QIODevice::ReadOnly));
      const QString html = QString::fromUtf8(page.readAll());
      for (auto match = bold.globalMatch(html); match.hasNext();) {
        // Runs of whitespace, line breaks included, collapse to single spaces; only "&amp;" is
        // decoded, so any other entity stays as written and will not match.
        const QString name = match.next().captured(1).simplified().replace("&amp;", "&");
        // A bold name must equal a caption exactly, case included; misses from every page are
        // gathered with their file so one run reports them all.
        if (!captions_.contains(name)) missing << file + ": " + name;
      }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join("; ")));
  }
};

QTEST_MAIN(TestHelpPages)
#include "tst_help_pages.moc"
