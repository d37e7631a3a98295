// Tamble's entry: the command line, one copy per user, the five windows, the message loop. An
// error that escapes is shown, and the program still ends normally.
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/HeadlessRender.h"
#include "app/MainForm.h"
#include "app/SignalCloser.h"
#include "app/SingleInstance.h"
#include "app/StartupProbe.h"
#include "app/TambleApplication.h"
#include "dialogs/AppIcon.h"
#include "TambleInstallDirs.h"

namespace {

QStringList ArgumentsOf(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
  tamble::MarkProcessStart();
  // The name is the application's title and names its folders; it is needed before the lock.
  QCoreApplication::setApplicationName(QStringLiteral("Tamble"));
  QCoreApplication::setApplicationVersion(tamble::ProgramVersionText());

  // What needs no window is answered before any window or lock.
  const tamble::CommandLine command_line = tamble::ParseCommandLine(ArgumentsOf(argc, argv));
  if (command_line.action == tamble::CommandLine::Action::Render) {
    // No window system, no lock, no settings written: a core application is all it takes.
    QCoreApplication core(argc, argv);
    const tamble::RenderOutcome outcome = tamble::RunRender(
        command_line.render, QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());
    if (!outcome.message.isEmpty()) {
      std::fprintf(stderr, "%s\n", outcome.message.toLocal8Bit().constData());
    }
    return outcome.exit_status;
  }
  if (command_line.action != tamble::CommandLine::Action::Run) {
    return tamble::Answer(command_line);
  }

  // A second copy asks the running one to come to the front and ends at once, without a window of
  // its own.
  tamble::SingleInstanceLock lock;
  if (!lock.TryAcquire()) {
    QCoreApplication core(argc, argv);
    tamble::AskRunningCopyToShow();
    return -1;
  }

  tamble::TambleApplication app(argc, argv);
  // The window system finds the launcher entry, and with it the icon, under this name.
  QGuiApplication::setDesktopFileName(QStringLiteral(TAMBLE_APP_ID));
  // The main window alone ends the program; a tool window left open does not keep it running.
  QApplication::setQuitOnLastWindowClosed(false);
  // Every window of the program shows its icon.
  QApplication::setWindowIcon(tamble::TambleIcon());

  try {
    tamble::TambleWindows windows;
    tamble::TTambleMainForm& main_form = *windows.TambleMainForm;
    QObject::connect(&main_form, &tamble::TTambleMainForm::Closed, &app, &QCoreApplication::quit);
    tamble::SignalCloser closer([&main_form] { main_form.CloseWithoutAsking(); });
    tamble::RunningCopyListener later_copies([&main_form] { main_form.BringToFront(); });
    main_form.show();
    QApplication::exec();
  } catch (...) {
    tamble::ShowException(std::current_exception());
  }
  return 0;
}
