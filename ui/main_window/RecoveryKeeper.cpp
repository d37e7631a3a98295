#include "ui/main_window/RecoveryKeeper.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <utility>

#include "model/file/RecoveryFile.h"
#include "model/file/TextFile.h"

namespace tamble {

RecoveryKeeper::RecoveryKeeper(QString path, std::function<std::optional<Snapshot>()> snapshot,
                               QObject* parent)
    : QObject(parent),
      path_(std::move(path)),
      snapshot_(std::move(snapshot)),
      due_(new QTimer(this)) {
  due_->setSingleShot(true);
  connect(due_, &QTimer::timeout, this, [this] { KeepNow(); });
}

void RecoveryKeeper::Changed() {
  if (due_->isActive()) return;  // the copy already due takes this edit too
  const qint64 interval_ms = std::chrono::milliseconds(kInterval).count();
  const qint64 wait_ms =
      since_copy_.isValid() ? std::max<qint64>(0, interval_ms - since_copy_.elapsed()) : 0;
  due_->start(static_cast<int>(wait_ms));
}

void RecoveryKeeper::KeepNow() {
  due_->stop();
  const std::optional<Snapshot> snapshot = snapshot_();
  if (!snapshot) {
    Remove();
    return;
  }
  since_copy_.start();
  try {
    WriteFileAtomically(path_.toStdString(),
                        RecoveryFileText(snapshot->model_file.toStdString(), snapshot->model_text));
  } catch (const std::exception& error) {
    // Nothing the user did failed; a full disk says so once, where it can be read, rather than in
    // a box every half minute.
    if (!failure_told_) {
      failure_told_ = true;
      std::fprintf(stderr, "tamble: no recovery copy of the unsaved edits: %s\n", error.what());
    }
  }
}

void RecoveryKeeper::Remove() {
  due_->stop();
  if (QFile::exists(path_)) QFile::remove(path_);
}

}  // namespace tamble
