// The program's command line: one parser for every option. Parsing needs neither an application
// object nor a display, so --help, --version and a bad option are answered before any window
// opens and before the single-instance lock is taken.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

#include "render/RenderRequest.h"

namespace tamble {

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
  // Run only: the model file named on the command line, to open instead of the last one; empty
  // when none was named.
  QString open_file;
  // The interface's language as --lang gave it, whatever the action; none without --lang.
  std::optional<QString> language;
};

// `arguments` as the program got them, its own name first. Qt's standard window-system options
// (-platform, -display, -style, -session, ...) pass through untouched for QApplication to take.
CommandLine ParseCommandLine(const QStringList& arguments);

// The product version as the command line and the About box tell it, e.g. "1.0.1".
QString ProgramVersionText();

// Prints what `line` asks for and returns the exit status; only for actions other than Run and
// Render.
int Answer(const CommandLine& line);

}  // namespace tamble
