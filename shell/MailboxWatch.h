// The watch on the user's mailbox: a change of the mailbox file or of the
// Mail Directory (a mailbox made, a message text added) is told once for a
// burst of changes, so that new mail shows at once where the system reports
// changes.  Polling stays for shares where none is ever reported.
//
// Qt Core only: the watch runs on the program's event loop.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QFileSystemWatcher;
class QTimer;

namespace shell {

class MailboxWatch : public QObject {
 public:
  // `changed` is called after a burst of changes has settled; while
  // `holdOff` answers true (the program is in the middle of a store
  // operation) the call waits for it to answer false.
  MailboxWatch(std::function<void()> changed, std::function<bool()> holdOff, QObject* parent = nullptr);

  // Watches `mailDir` when it is a directory and `mailbox` when it exists;
  // whatever was watched before and is not named now is let go.
  void Follow(const QString& mailDir, const QString& mailbox);

  // What is watched now, for the tests.
  QStringList Watched() const;

  // How long a burst of changes takes to settle.
  static constexpr int kSettleMs = 150;

 private:
  std::function<void()> changed_;
  std::function<bool()> holdOff_;
  QFileSystemWatcher* watcher_;
  QTimer* settle_;
};

}  // namespace shell
