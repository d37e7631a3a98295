#include "render/HeadlessRender.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "clock/Tempo.h"
#include "export/Export.h"
#include "language/ExportMessages.h"
#include "language/UserMessages.h"
#include "model/Random.h"
#include "model/file/ModelFile.h"
#include "model/file/ReplacingFile.h"
#include "settings/DataFolder.h"
#include "settings/IniFile.h"
#include "settings/ProgramSettings.h"

namespace tamble {

namespace {

// The texts, in the interface's language.
struct Texts {
  Q_DECLARE_TR_FUNCTIONS(Render)
};

// The programs and volumes go out this long before the first tick, as they do while the window
// opens: a file that starts with the first tick then starts with them already set.
constexpr int64_t kStartUpMicroseconds = Performance::kLeadInMicroseconds;
constexpr int kLargestScene = 32767;  // pixels; a hand-edited window size beyond is taken as this

int SceneSize(IniFile& settings, const char* key, int default_value) {
  return std::clamp(settings.ReadInteger(kGeneralSection, QString::fromLatin1(key), default_value),
                    1, kLargestScene);
}

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// Whether two names, however written (relative, through links, hard links), name one existing file.
bool SameFile(const QString& a, const QString& b) {
  std::error_code error;
  const bool same = std::filesystem::equivalent(std::filesystem::u8path(a.toStdString()),
                                                std::filesystem::u8path(b.toStdString()), error);
  return same && !error;
}

}  // namespace

HeadlessPlayer::HeadlessPlayer(IniFile& settings, size_t capture_memory_bytes)
    : capture_(&clock_, INT64_MAX, capture_memory_bytes),
      port_(no_devices_),
      host_(SceneSize(settings, "WinWidth", 640), SceneSize(settings, "WinHeight", 480)),
      model_(&host_) {
  // As the main window's creation does it: the port and its programs, then the model with its
  // parameters, colours and the volume of every channel. Nothing is written back.
  port_.SetListener(&capture_);
  CreationSettings read(settings);
  read.ReadPort(port_);
  model_.midi_port = &port_;
  model_.LendHelper(&helper_);
  read.ReadModel(model_, port_);
  read.ReadClock(clock_settings_);
  if (read.Failed()) settings_problem_ = read.FailureMessage().section(QLatin1Char('\n'), 0, 0);
  if (settings.TooLarge()) settings_problem_ = settings.TooLargeMessage(true);
  clock_.now_us = kStartUpMicroseconds;
  start_us_ = clock_.now_us;
}

double HeadlessPlayer::TickMicroseconds() const {
  return std::chrono::duration<double, std::micro>(TickPeriod(clock_settings_.tempo_centi)).count();
}

bool HeadlessPlayer::Play(qint64 ticks, const std::atomic<bool>* stop) {
  const int64_t period_ns = TickPeriod(clock_settings_.tempo_centi).count();
  for (qint64 i = 0; i < ticks; ++i, ++played_) {
    if (stop && *stop) return false;
    // Each tick's time from the start, to the nearest microsecond: a period that is no whole
    // number of microseconds does not drift.
    clock_.now_us = start_us_ + ((played_ + 1) * period_ns + 500) / 1000;
    // The grid begins with the first tick, as the running program's does.
    if (played_ == 0) capture_.MarkGrid(0, clock_settings_.tempo_centi);
    model_.Step(true);
  }
  return true;
}

int64_t HeadlessPlayer::FirstTickUs() const {
  return start_us_ + (TickPeriod(clock_settings_.tempo_centi).count() + 500) / 1000;
}

RenderOutcome RunRender(const RenderRequest& request, const QString& program_name,
                        ExportProgress* progress) {
  auto fail = [&program_name](const QString& text) {
    return RenderOutcome{kBadArgumentsExit, program_name + QStringLiteral(": ") + text};
  };

  // The settings: the file named, which must be there, or the usual one, which may not be.
  const QString settings_path =
      request.settings_file.isEmpty() ? SettingsFilePath(false) : request.settings_file;
  const QFileInfo settings_info(settings_path);
  if (!request.settings_file.isEmpty() && !(settings_info.isFile() && settings_info.isReadable())) {
    return fail(Texts::tr("設定ファイル %1 を読めません").arg(Native(settings_path)));
  }
  const QFileInfo model_info(request.model_file);
  if (!model_info.isFile()) {
    return fail(Texts::tr("モデルファイル %1 を読めません: ファイルがありません")
                    .arg(Native(request.model_file)));
  }
  // The output would replace an input: refused before anything is written.
  if (SameFile(request.output_file, request.model_file)) {
    return fail(Texts::tr("--output の %1 は演奏するモデルファイルそのものです。上書きしません")
                    .arg(Native(request.output_file)));
  }
  if (SameFile(request.output_file, settings_path)) {
    return fail(Texts::tr("--output の %1 は設定ファイルそのものです。上書きしません")
                    .arg(Native(request.output_file)));
  }
  // An output that cannot be written is told before the playing, not after it.
  const std::string output = request.output_file.toStdString();
  try {
    ReplacingFile probe(output);
  } catch (const FileError& error) {
    return fail(ExportErrorText(ExportError(ExportError::Kind::kFile, output, error.reason())));
  }

  // A fresh program's random source: the same inputs play the same music.
  SharedRandom().Seed(RandomSource::kDefaultSeed);
  IniFile settings(settings_path);
  HeadlessPlayer player(settings, kRenderCaptureBytes);
  try {
    LoadModelFile(player.Model(), request.model_file.toStdString());
  } catch (const FileError& error) {
    return fail(
        Texts::tr("モデルファイル %1 を読めません: %2")
            .arg(Native(request.model_file), QString::fromLocal8Bit(error.reason().c_str())));
  } catch (const NotModelFileError& error) {
    return fail(FileErrorMessage(error));
  }
  const std::atomic<bool>* stop = progress ? &progress->cancel : nullptr;
  if (!player.Play(RenderTicks(request.seconds, player.TickMicroseconds()), stop))
    return RenderOutcome{kRenderStoppedExit, {}};

  // From the first tick, exactly as long as asked.
  PerformanceSpan span;
  span.start_us = player.FirstTickUs();
  span.length_us = std::llround(request.seconds * 1'000'000.0);
  const std::optional<Performance> performance = PerformanceFrom(player.Capture().Snapshot(), span);
  if (!performance) {
    return RenderOutcome{
        kNothingPlayedExit,
        program_name + QStringLiteral(": ") +
            Texts::tr("%1 は %2 秒のあいだに音を鳴らしませんでした。ファイルは書いていません")
                .arg(Native(request.model_file))
                .arg(request.seconds)};
  }
  try {
    ExportPerformance(*performance, *ExportFormatOfPath(output), output, progress);
  } catch (const ExportError& error) {
    return fail(ExportErrorText(error));
  } catch (const ExportCancelled&) {
    return RenderOutcome{kRenderStoppedExit, {}};
  }

  // Written; what the user should still know goes on one line.
  RenderOutcome outcome;
  if (player.Capture().DroppedForMemory() > 0) {
    outcome.message = program_name + QStringLiteral(": ") +
                      Texts::tr("演奏が長すぎて覚えきれず、始めの部分は書き出していません");
  } else if (!player.SettingsProblem().isEmpty()) {
    outcome.message = program_name + QStringLiteral(": ") + player.SettingsProblem();
  }
  return outcome;
}

}  // namespace tamble
