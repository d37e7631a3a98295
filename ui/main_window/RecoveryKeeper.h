// Keeps a recovery copy of the model's unsaved edits in the settings folder, so that a crash, a
// power cut or a closing without question (a termination signal, the session's end) loses at most
// the last kInterval of them. A copy is written at most every kInterval and only when an edit came
// since the last one, at once when the window closes with edits unsaved, and removed once the
// edits are saved or thrown away. The copy is taken under the model's lock (the snapshot function)
// and written without it, so that a tick never waits for the disk.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

class QTimer;

namespace tamble {

class RecoveryKeeper : public QObject {
 public:
  static constexpr std::chrono::seconds kInterval{30};

  // What a copy holds: the model file's text, and the model file it belongs to.
  struct Snapshot {
    std::string model_text;
    QString model_file;
  };

  // `path`: the recovery file. `snapshot`: the model as it is now when it has edits its file does
  // not hold; nothing when it has none (then the copy goes).
  RecoveryKeeper(QString path, std::function<std::optional<Snapshot>()> snapshot,
                 QObject* parent = nullptr);

  const QString& Path() const { return path_; }
  // An edit was made or taken back: a copy follows within kInterval.
  void Changed();
  // A copy now, if there are unsaved edits; else the copy goes.
  void KeepNow();
  // The edits were saved or thrown away: the copy goes, and none is due.
  void Remove();

 private:
  const QString path_;
  const std::function<std::optional<Snapshot>()> snapshot_;
  QTimer* due_;               // the next copy, while one is due
  QElapsedTimer since_copy_;  // since the last copy; invalid before the first
  bool failure_told_ = false;
};

}  // namespace tamble
