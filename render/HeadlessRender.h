// Playing a model without any window, tick by tick as the running program would, and writing what
// it played (Tamble --render). Needs no display, no sound device and no running copy's permission;
// takes no lock and writes no settings. The same inputs give byte-identical files.
#pragma once

#include <QString>
#include <memory>

#include "clock/ClockSettings.h"
#include "clock/StepHelper.h"
#include "export/ExportFormat.h"
#include "model/HeadlessHost.h"
#include "model/Structure.h"
#include "render/RenderRequest.h"
#include "sound/MidiCapture.h"
#include "sound/MidiPort.h"
#include "sound/NoMidiDevices.h"

namespace tamble {

class IniFile;

// A model wired as the main window wires it, on a host with no window: a port without a device
// whose capture hears every message, the programs and the volume sent from the settings, and the
// parameters read into the model. Time on the capture's clock is the number of ticks played, at
// the settings' tempo.
class HeadlessPlayer {
 public:
  // Reads `settings` (it is never written). The scene is as large as the main window's stored size
  // ([General] "WinWidth" and "WinHeight"). The capture keeps up to `capture_memory_bytes`.
  HeadlessPlayer(IniFile& settings, size_t capture_memory_bytes);

  Structure& Model() { return model_; }
  MidiCapture& Capture() { return capture_; }
  // A settings value that could not be read (its key and the later ones took their defaults);
  // empty when all read.
  const QString& SettingsProblem() const { return settings_problem_; }

  // Plays `ticks` full steps, each a tick period (at the settings' tempo) later than the one
  // before, the first at FirstTickUs(). False when `stop` (may be null) was set before the last.
  bool Play(qint64 ticks, const std::atomic<bool>* stop = nullptr);
  // When the first step plays, on the capture's clock.
  int64_t FirstTickUs() const;
  // The tempo the settings give, in hundredths of a beat per minute, and its tick period.
  int TempoCenti() const { return clock_settings_.tempo_centi; }
  double TickMicroseconds() const;

 private:
  ManualCaptureClock clock_;
  ClockSettings clock_settings_;
  int64_t start_us_ = 0;  // the capture's time before the first tick
  qint64 played_ = 0;     // ticks played so far
  MidiCapture capture_;
  NoMidiDevices no_devices_;
  MidiPort port_;
  HeadlessHost host_;
  StepHelper helper_;  // a large model steps on two threads, with the very same results
  Structure model_;
  QString settings_problem_;
};

// The exit status when the model played no note in the time given: nothing is written.
inline constexpr int kNothingPlayedExit = 1;
// The memory a render's capture may take: it keeps everything it plays.
inline constexpr size_t kRenderCaptureBytes = size_t{512} * 1000 * 1000;

// The exit status when the render was stopped (`progress` cancelled) before its file was written.
inline constexpr int kRenderStoppedExit = 3;

struct RenderOutcome {
  int exit_status = 0;  // 0 written; kNothingPlayedExit; kBadArgumentsExit for any failure;
                        // kRenderStoppedExit when stopped
  QString message;      // one line for standard error, or empty; may come with 0 as a warning
};

// Runs `request`: the file holds what the model played from its first tick on, exactly
// request.seconds long. Messages start with `program_name`. Setting `progress`'s cancel (may be
// null) stops the render; no file is left behind then.
RenderOutcome RunRender(const RenderRequest& request, const QString& program_name,
                        ExportProgress* progress = nullptr);

}  // namespace tamble
