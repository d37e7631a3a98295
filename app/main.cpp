// Tamble's entry: one copy per user, the five windows, the message loop. An error that escapes is
// shown, and the program still ends normally.
#include "app/MainForm.h"
#include "app/SignalCloser.h"
#include "app/SingleInstance.h"
#include "app/StartupProbe.h"
#include "app/TambleApplication.h"
#include "dialogs/AppIcon.h"

int main(int argc, char* argv[]) {
  tamble::MarkProcessStart();
  // The name is the application's title and names its folders; it is needed before the lock.
  QCoreApplication::setApplicationName(QStringLiteral("Tamble"));

  // A second copy ends at once, quietly, and leaves the running one alone.
  tamble::SingleInstanceLock lock;
  if (!lock.TryAcquire()) return -1;

  tamble::TambleApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("tamble"));
  // The main window alone ends the program; a tool window left open does not keep it running.
  QApplication::setQuitOnLastWindowClosed(false);
  // Every window of the program shows its icon.
  QApplication::setWindowIcon(tamble::TambleIcon());

  try {
    tamble::TambleWindows windows;
    tamble::TTambleMainForm& main_form = *windows.TambleMainForm;
    QObject::connect(&main_form, &tamble::TTambleMainForm::Closed, &app, &QCoreApplication::quit);
    tamble::SignalCloser closer(&main_form);
    main_form.show();
    QApplication::exec();
  } catch (...) {
    tamble::ShowException(std::current_exception());
  }
  return 0;
}
