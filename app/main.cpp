// Tamble's entry: the command line, one copy per user, the five windows, the message loop. An
// error that escapes is shown, and the program still ends normally.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "TambleInstallDirs.h"
#include "app/CommandLine.h"
#include "app/RenderSignals.h"
#include "app/SignalCloser.h"
#include "app/SingleInstance.h"
#include "app/StartupProbe.h"
#include "app/TambleApplication.h"
#include "app/TimingProbe.h"
#include "clock/ModelClock.h"
#include "language/Translations.h"
#include "render/HeadlessRender.h"
#include "ui/dialogs/AppIcon.h"
#include "ui/main_window/MainWindow.h"
#include "ui/midi_learn/MidiLearn.h"

namespace {

QStringList ArgumentsOf(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// The entry's texts, in the interface's language.
struct Texts {
  Q_DECLARE_TR_FUNCTIONS(Main)
};

void PrintLine(const QString& program_name, const QString& text) {
  std::fprintf(stderr, "%s: %s\n", program_name.toLocal8Bit().constData(),
               text.toLocal8Bit().constData());
}

// Installs the interface's language that --lang, TAMBLE_LANG or the settings file ask for, saying
// on standard error when they ask for one the program does not have.
void InstallAskedLanguage(QCoreApplication& app, const tamble::CommandLine& line,
                          const QString& program_name, tamble::QtTexts qt) {
  const tamble::LanguageChoice language = tamble::LookUpInterfaceLanguage(line.language);
  if (!language.warning.isEmpty()) PrintLine(program_name, language.warning);
  tamble::InstallTranslations(app, language.language, qt);
}

}  // namespace

int main(int argc, char* argv[]) {
  tamble::MarkProcessStart();
  // The name is the application's title and names its folders; it is needed before the lock.
  QCoreApplication::setApplicationName(QStringLiteral("Tamble"));
  QCoreApplication::setApplicationVersion(tamble::ProgramVersionText());

  // What needs no window is answered before any window or lock.
  const QStringList arguments = ArgumentsOf(argc, argv);
  const QString program_name = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
  const tamble::CommandLine command_line = tamble::ParseCommandLine(arguments);
  if (command_line.action != tamble::CommandLine::Action::Run) {
    // No window system, no lock, no settings written: a core application is all it takes, and it
    // finds the settings file that may name the language.
    QCoreApplication core(argc, argv);
    InstallAskedLanguage(core, command_line, program_name, tamble::QtTexts::kLeaveAsWritten);
    if (command_line.action == tamble::CommandLine::Action::Render) {
      // Ctrl+C or a termination signal stops the render, which then leaves no unfinished file.
      tamble::ExportProgress progress;
      tamble::RenderSignals stop_on_signal(&progress.cancel);
      const tamble::RenderOutcome outcome =
          tamble::RunRender(command_line.render, program_name, &progress);
      stop_on_signal.EndIfSignalled();
      if (!outcome.message.isEmpty()) {
        std::fprintf(stderr, "%s\n", outcome.message.toLocal8Bit().constData());
      }
      return outcome.exit_status;
    }
    // Read again, now that its texts come in the interface's language.
    return tamble::Answer(tamble::ParseCommandLine(arguments));
  }

  // A model file named on the command line, as a full path: a running copy has a working folder of
  // its own.
  const QString open_file = command_line.open_file.isEmpty()
                                ? QString()
                                : QFileInfo(command_line.open_file).absoluteFilePath();

  // A second copy asks the running one to come to the front (and to open the file it was given)
  // and ends at once, without a window of its own, saying so in one line.
  tamble::SingleInstanceLock lock;
  if (!lock.TryAcquire()) {
    QCoreApplication core(argc, argv);
    InstallAskedLanguage(core, command_line, program_name, tamble::QtTexts::kLeaveAsWritten);
    const bool delivered = tamble::AskRunningCopyToShow(open_file);
    if (!delivered) {
      PrintLine(program_name, Texts::tr("Tamble はもう動いています"));
    } else if (open_file.isEmpty()) {
      PrintLine(program_name,
                Texts::tr("Tamble はもう動いています。そのウィンドウを前に出しました"));
    } else {
      PrintLine(
          program_name,
          Texts::tr("Tamble はもう動いています。そのウィンドウを前に出し、%1 を開くよう頼みました")
              .arg(QDir::toNativeSeparators(open_file)));
    }
    return -1;
  }

  tamble::TambleApplication app(argc, argv);
  InstallAskedLanguage(app, command_line, program_name, tamble::QtTexts::kFollow);
  // The window system finds the launcher entry, and with it the icon, under this name.
  QGuiApplication::setDesktopFileName(QStringLiteral(TAMBLE_APP_ID));
  // The main window alone ends the program; a tool window left open does not keep it running.
  QApplication::setQuitOnLastWindowClosed(false);
  // Every window of the program shows its icon.
  QApplication::setWindowIcon(tamble::TambleIcon());

  try {
    tamble::TambleWindows windows;
    tamble::MainWindow& main_form = *windows.main_window;
    QObject::connect(&main_form, &tamble::MainWindow::Closed, &app, &QCoreApplication::quit);
    tamble::SignalCloser closer([&main_form] { main_form.CloseWithoutAsking(); });
    tamble::RunningCopyListener later_copies(
        [&main_form] { main_form.BringToFront(); },
        [&main_form](const QString& path) { main_form.OpenRequested(path); });
    main_form.SetFileToOpen(open_file);
    // Measuring aids (TAMBLE_STARTUP_PROBE, TAMBLE_TEST_STALL_GUI, TAMBLE_CLOCK_REPORT,
    // TAMBLE_CONTROL_REPORT); each does
    // nothing unless its variable is set.
    main_form.SetTickObserver(tamble::NoteTimerTick);
    tamble::ControlTimes control_times;
    if (control_times.Wanted()) {
      main_form.MidiControls().SetActedObserver(
          [&control_times](std::chrono::steady_clock::duration took) { control_times.Add(took); });
    }
    main_form.show();
    tamble::StartGuiStalls(&main_form);
    QApplication::exec();
    // The window has closed, and with it the clock.
    tamble::WriteClockReport(main_form.Clock().Timing());
    control_times.Write();
  } catch (...) {
    tamble::ShowException(std::current_exception());
  }
  return 0;
}
