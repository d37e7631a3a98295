// The file menu's "演奏を書き出す(&E)...": a snapshot of the capture, a save dialog offering the
// four kinds of file, then the writing on a worker thread while a progress dialog shows how far it
// is and can cancel. The simulation and its sound go on meanwhile.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <optional>
#include <thread>

#include "export/ExportFormat.h"
#include "sound/MidiCapture.h"

class QProgressDialog;
class QTimer;
class QWidget;

namespace tamble {

class ExportCommand : public QObject {
  Q_OBJECT

 public:
  // `window` (the main window) parents the dialogs; `capture` (borrowed) is what gets written.
  ExportCommand(QWidget* window, MidiCapture& capture);
  // Cancels an export that still runs and waits for its thread: no file is left half-written.
  ~ExportCommand() override;

  // The menu item: with nothing played yet it says so; otherwise it asks where to write and starts
  // writing. The dialog suggests `model_file`'s name.
  void Run(const QString& model_file);
  // Whether an export is being written.
  bool Running() const { return worker_.joinable(); }
  // Stops the export being written; its file is not written.
  void Cancel();

 signals:
  // An export has ended: written, failed (the error shown) or cancelled.
  void Finished();

 private:
  void Start(CaptureSnapshot snapshot, const QString& path, ExportFormat format);
  // Brings the progress dialog up to date; once the worker is done, reports and tidies up.
  void Poll();

  QWidget* window_;
  MidiCapture& capture_;
  QTimer* poll_;
  QPointer<QProgressDialog> dialog_;
  std::thread worker_;
  ExportProgress progress_;
  std::atomic<bool> done_{false};
  bool polling_ = false;  // a modal progress dialog runs events inside Poll
  // Written by the worker before done_, read after it.
  std::optional<ExportError> error_;
  QString path_;
  // Where the last export went and as what (the place of its entry in the dialog), for the next
  // dialog.
  QString last_folder_;
  int last_kind_ = 0;
};

}  // namespace tamble
