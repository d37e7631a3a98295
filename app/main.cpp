// Tamble's entry: one copy per user, the five windows, the message loop. An error that escapes is
// shown, and the program still ends normally.
#include <QFile>
#include <QIcon>

#include "app/MainForm.h"
#include "app/SignalCloser.h"
#include "app/SingleInstance.h"
#include "app/TambleApplication.h"

int main(int argc, char* argv[]) {
  // The name is the application's title and names its folders; it is needed before the lock.
  QCoreApplication::setApplicationName(QStringLiteral("Tamble"));

  // A second copy ends at once, quietly, and leaves the running one alone.
  tamble::SingleInstanceLock lock;
  if (!lock.TryAcquire()) return -1;

  tamble::TambleApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("tamble"));
  // The main window alone ends the program; a tool window left open does not keep it running.
  QApplication::setQuitOnLastWindowClosed(false);
  // The program's icon, once it has one.
  if (QFile::exists(QStringLiteral(":/icons/tamble.png"))) {
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tamble.png")));
  }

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
