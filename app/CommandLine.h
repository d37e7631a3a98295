// The program's command line: one parser for every option. Parsing needs neither an application
// object nor a display, so --help, --version and a bad option are answered before any window
// opens and before the single-instance lock is taken.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace tamble {

// A model played without a window for a while, and what it played written to a file (--render).
struct RenderRequest {
  QString model_file;     // the model file to play
  double seconds = 0;     // how long: this many seconds' worth of 50 ms ticks, at least one tick
  QString output_file;    // the file to write; its extension chooses MIDI, WAV, FLAC or Ogg
  QString settings_file;  // the settings to play with; empty: the program's usual settings file
};

// What the program was asked to do.
struct CommandLine {
  enum class Action {
    Run,           // start the program as usual
    PrintHelp,     // print `output` on standard output, exit 0
    PrintVersion,  // print `output` on standard output, exit 0
    Render,        // play `render` without a window and write its file
    Fail,          // print `output` (one line naming the problem) on standard error, exit 2
  };
  Action action = Action::Run;
  // The text to print for PrintHelp, PrintVersion and Fail, ending in a line break.
  QString output;
  // Render only.
  RenderRequest render;
  // The interface's language as --lang gave it, whatever the action; none without --lang.
  std::optional<QString> language;
};

// The longest render the command line accepts: a day.
inline constexpr double kLongestRenderSeconds = 24 * 60 * 60;
// A render plays ticks of the main window's timer interval.
inline constexpr int kRenderTickMs = 50;
// The ticks a render of `seconds` plays: the nearest whole number.
inline qint64 RenderTicks(double seconds) { return qRound64(seconds * 1000.0 / kRenderTickMs); }

// The exit status for arguments the program cannot use.
inline constexpr int kBadArgumentsExit = 2;

// `arguments` as the program got them, its own name first. Qt's standard window-system options
// (-platform, -display, -style, -session, ...) pass through untouched for QApplication to take.
CommandLine ParseCommandLine(const QStringList& arguments);

// The product version as the command line prints it, e.g. "1.0.1.0".
QString ProgramVersionText();

// Prints what `line` asks for and returns the exit status; only for actions other than Run and
// Render.
int Answer(const CommandLine& line);

}  // namespace tamble
