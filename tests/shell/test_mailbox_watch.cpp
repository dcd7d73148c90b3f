// The watch on the mailbox, on a real directory and the real event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>

#include "shell/MailboxWatch.h"
#include "support/MailFixture.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "test_mailbox_watch";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// Runs the event loop until `done` or a few seconds have passed.
template <typename Done>
void RunUntil(Done done, int ms = 3000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QString Q(const std::string& path) { return QString::fromStdString(path); }

class MailboxWatchTest : public ::testing::Test {
 protected:
  MailboxWatchTest() { App(); }
  TempDir dir;
  int calls = 0;
  bool holding = false;
  shell::MailboxWatch watch{[this] { ++calls; }, [this] { return holding; }};
};

TEST_F(MailboxWatchTest, FollowsOnlyWhatExists) {
  watch.Follow(Q(dir.File("missing")), Q(dir.File("BOB.LST")));
  EXPECT_TRUE(watch.Watched().isEmpty());
  WriteFile(dir.File("BOB.LST"), "");
  watch.Follow(Q(dir.path()), Q(dir.File("BOB.LST")));
  EXPECT_EQ(watch.Watched().size(), 2);
  // Another Mail Directory: the old one is let go.
  TempDir other;
  watch.Follow(Q(other.path()), QString());
  EXPECT_EQ(watch.Watched(), QStringList{Q(other.path())});
}

TEST_F(MailboxWatchTest, ABurstOfChangesIsToldOnce) {
  WriteFile(dir.File("BOB.LST"), "");
  watch.Follow(Q(dir.path()), Q(dir.File("BOB.LST")));
  for (int i = 0; i < 5; ++i) WriteFile(dir.File("0000000" + std::to_string(i) + ".MSG"), "x");
  RunUntil([&] { return calls > 0; });
  EXPECT_EQ(calls, 1);
  // Nothing more comes of that burst.
  RunUntil([] { return false; }, 3 * shell::MailboxWatch::kSettleMs);
  EXPECT_EQ(calls, 1);
}

TEST_F(MailboxWatchTest, AChangeDuringAPauseIsToldWhenThePauseEnds) {
  watch.Follow(Q(dir.path()), QString());
  holding = true;
  WriteFile(dir.File("BOB.LST"), "");
  RunUntil([] { return false; }, 4 * shell::MailboxWatch::kSettleMs);
  EXPECT_EQ(calls, 0);
  holding = false;
  RunUntil([&] { return calls > 0; });
  EXPECT_EQ(calls, 1);
}

}  // namespace
