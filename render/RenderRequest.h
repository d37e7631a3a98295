// What --render is asked to do: a model played without a window for a while, and what it played
// written to a file.
#pragma once

#include <QString>
#include <QtGlobal>
#include <algorithm>

namespace tamble {

// A model played without a window for a while, and what it played written to a file (--render).
struct RenderRequest {
  QString model_file;     // the model file to play
  double seconds = 0;     // how long: this many seconds' worth of ticks, at least one tick
  QString output_file;    // the file to write; its extension chooses MIDI, WAV, FLAC or Ogg
  QString settings_file;  // the settings to play with; empty: the program's usual settings file
};

// The longest render the command line accepts: a day.
inline constexpr double kLongestRenderSeconds = 24 * 60 * 60;
// A render plays ticks of the main window's timer interval at the default tempo (the settings' tempo
// may make them longer or shorter).
inline constexpr int kRenderTickMs = 50;
// The ticks a render of `seconds` plays at the default tempo: the nearest whole number.
inline qint64 RenderTicks(double seconds) { return qRound64(seconds * 1000.0 / kRenderTickMs); }
// The ticks a render of `seconds` plays with ticks of `tick_us` microseconds: the nearest whole
// number, at least one.
inline qint64 RenderTicks(double seconds, double tick_us) {
  return std::max<qint64>(1, qRound64(seconds * 1e6 / tick_us));
}

// The exit status for arguments the program cannot use.
inline constexpr int kBadArgumentsExit = 2;

}  // namespace tamble
