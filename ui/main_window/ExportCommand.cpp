#include "ui/main_window/ExportCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <iterator>

#include "export/Export.h"
#include "export/Performance.h"
#include "language/ExportMessages.h"
#include "settings/DataFolder.h"
#include "ui/dialogs/UserPrompts.h"

namespace tamble {

namespace {

// The export's texts, in the interface's language.
struct Texts {
  Q_DECLARE_TR_FUNCTIONS(ExportCommand)
};

constexpr int kPollMs = 100;
constexpr int kProgressSteps = 1000;

// The dialog's entries, one per format of the export's table, in its order: the format's name
// (the same in every language) and the pattern of its extension.
QStringList FileKindFilters() {
  QStringList filters;
  for (const ExportFormatRow& row : ExportFormats()) {
    filters
        << QStringLiteral("%1 (*.%2)").arg(QLatin1String(row.name), QLatin1String(row.extension));
  }
  return filters;
}

ExportFormat FormatOfFilter(int index) {
  const std::vector<ExportFormatRow>& formats = ExportFormats();
  return formats[static_cast<size_t>(index) < formats.size() ? static_cast<size_t>(index) : 0]
      .format;
}

// A folder for music that exists: the user's music folder, else the folder the settings live in.
QString MusicFolder() {
  const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
  return QFileInfo(music).isDir() ? music : DataFolder();
}

}  // namespace

ExportCommand::ExportCommand(QWidget* window, MidiCapture& capture)
    : QObject(window), window_(window), capture_(capture), poll_(new QTimer(this)) {
  poll_->setInterval(kPollMs);
  connect(poll_, &QTimer::timeout, this, &ExportCommand::Poll);
}

ExportCommand::~ExportCommand() {
  if (!worker_.joinable()) return;
  progress_.cancel = true;
  worker_.join();
}

void ExportCommand::Run(const QString& model_file) {
  if (Running()) return;
  // What has been played up to the moment the command is chosen.
  CaptureSnapshot snapshot = capture_.Snapshot();
  if (!snapshot.HasNotes()) {
    Prompts().ShowMessage(window_,
                          Texts::tr("まだ音が鳴っていないので、書き出す演奏がありません。\n"
                                    "球を動かして音を鳴らしてから、もう一度選んでください。"));
    return;
  }

  FileDialogOptions options;
  options.title = Texts::tr("演奏を書き出す");
  const QStringList filters = FileKindFilters();
  options.filter = filters.join(QStringLiteral(";;"));
  // Remembered by its place, which stays when the interface's language changes.
  options.selected_filter = filters.value(last_kind_, filters.constFirst());
  options.suffix_from_filter = true;
  options.directory =
      !last_folder_.isEmpty() && QFileInfo(last_folder_).isDir() ? last_folder_ : MusicFolder();
  const QString base = QFileInfo(model_file).completeBaseName();
  options.file_name =
      QDir(options.directory)
          .filePath((base.isEmpty() ? QStringLiteral("Tamble") : base) + QLatin1Char('.') +
                    ExportFormatExtension(FormatOfFilter(last_kind_)));
  options.confirm_overwrite = true;
  std::optional<QString> chosen = Prompts().SaveFileName(window_, options);
  if (!chosen || chosen->isEmpty()) return;

  // The name's extension chooses the kind of file; a name without a known one takes the filter's.
  const int chosen_kind = std::max(0, static_cast<int>(filters.indexOf(options.selected_filter)));
  QString path = *chosen;
  std::optional<ExportFormat> format = ExportFormatOfPath(path.toStdString());
  if (!format) {
    // A name that asks for another kind of file ("perf.mp3") is not quietly made into one of
    // these ("perf.mp3.mid"): the user is told which kinds there are.
    const QString extension = QFileInfo(path).suffix();
    if (!extension.isEmpty()) {
      QStringList kinds;
      for (const ExportFormatRow& row : ExportFormats()) {
        kinds << QStringLiteral("%1 (.%2)")
                     .arg(QLatin1String(row.name), QLatin1String(row.extension));
      }
      Prompts().ShowError(window_,
                          Texts::tr("%1 には書き出せません: 拡張子 .%2 の形式では書き出せません。\n"
                                    "書き出せる形式: %3")
                              .arg(QDir::toNativeSeparators(QFileInfo(path).fileName()), extension,
                                   kinds.join(Texts::tr("、"))));
      return;
    }
    format = FormatOfFilter(chosen_kind);
    path += QLatin1Char('.') + QLatin1String(ExportFormatExtension(*format));
  }
  last_folder_ = QFileInfo(path).absolutePath();
  last_kind_ = chosen_kind;
  Start(std::move(snapshot), path, *format);
}

void ExportCommand::Start(CaptureSnapshot snapshot, const QString& path, ExportFormat format) {
  path_ = path;
  error_.reset();
  done_ = false;
  progress_.done = 0.0;
  progress_.cancel = false;

  dialog_ = new QProgressDialog(Texts::tr("演奏を書き出しています: %1")
                                    .arg(QDir::toNativeSeparators(QFileInfo(path).fileName())),
                                Texts::tr("キャンセル"), 0, kProgressSteps, window_);
  dialog_->setWindowTitle(QStringLiteral("Tamble"));
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  // A short export finishes before the dialog would show.
  dialog_->setMinimumDuration(500);
  dialog_->setValue(0);
  connect(dialog_, &QProgressDialog::canceled, this, &ExportCommand::Cancel);

  // The rest, from the snapshot to the file, is done on the worker thread.
  const std::string target = path.toStdString();
  worker_ = std::thread([this, snapshot = std::move(snapshot), target, format] {
    try {
      const std::optional<Performance> performance = PerformanceFrom(snapshot);
      if (performance) ExportPerformance(*performance, format, target, &progress_);
    } catch (const ExportError& error) {
      error_ = error;
    } catch (const ExportCancelled&) {
      // Nothing was written, and nothing needs saying.
    } catch (const std::exception& error) {
      error_ = ExportError(ExportError::Kind::kEncoder, target, error.what());
    }
    done_ = true;
  });
  poll_->start();
}

void ExportCommand::Cancel() { progress_.cancel = true; }

void ExportCommand::Poll() {
  if (polling_) return;
  const QScopedValueRollback<bool> guard(polling_, true);
  if (dialog_ && !progress_.cancel) {
    dialog_->setValue(static_cast<int>(progress_.done * kProgressSteps));
  }
  if (!done_) return;
  poll_->stop();
  worker_.join();
  // Gone before any message: a progress dialog merely hidden, or left for a later deletion, would
  // still come up when its showing delay ran out, over the message box, and block it.
  delete dialog_.data();
  if (error_) Prompts().ShowError(window_, ExportErrorText(*error_));
  emit Finished();
}

}  // namespace tamble
