/*
 * Turns file-system change reports on the Mail Directory and the mailbox into one deferred call.
 * Each fileChanged or directoryChanged report restarts one single-shot timer, so a burst of
 * reports ends in one timeout. At that timeout, holdOff can push the call back by another
 * interval; otherwise changed_ runs. Follow keeps the watcher's paths equal to those that exist
 * now.
 */
#include "shell/MailboxWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace shell {

MailboxWatch::MailboxWatch(std::function<void()> changed, std::function<bool()> holdOff, QObject* parent)
    : QObject(parent),
      changed_(std::move(changed)),
      holdOff_(std::move(holdOff)),
      watcher_(new QFileSystemWatcher(this)),
      settle_(new QTimer(this)) {
  settle_->setSingleShot(true);
  settle_->setInterval(kSettleMs);
  // While holdOff answers true the timer is restarted instead, so the call is tried again every
  // kSettleMs; a null holdOff never delays it.
  connect(settle_, &QTimer::timeout, this, [this] {
    if (holdOff_ && holdOff_()) {
      settle_->start();
      return;
    }
    changed_();
  });
  // start() on a running timer restarts it. Reports at 0, 50 and 100 ms therefore give one call,
  // at 250 ms.
  connect(watcher_, &QFileSystemWatcher::fileChanged, settle_, qOverload<>(&QTimer::start));
  connect(watcher_, &QFileSystemWatcher::directoryChanged, settle_, qOverload<>(&QTimer::start));
}

void MailboxWatch::Follow(const QString& mailDir, const QString& mailbox) {
  QStringList wanted;
  if (!mailDir.isEmpty() && QFileInfo(mailDir).isDir()) wanted << mailDir;
  if (!mailbox.isEmpty() && QFileInfo::exists(mailbox)) wanted << mailbox;
  // The old set is taken once before any change, so a path in both sets is neither removed nor
  // added again.
  const QStringList watched = Watched();
  for (const QString& path : watched)
    if (!wanted.contains(path)) watcher_->removePath(path);
  for (const QString& path : wanted)
    if (!watched.contains(path)) watcher_->addPath(path);
}

QStringList MailboxWatch::Watched() const { return watcher_->files() + watcher_->directories(); }

}  // namespace shell
