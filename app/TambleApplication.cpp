#include "app/TambleApplication.h"

#include <exception>

#include "language/Translations.h"
#include "ui/dialogs/AboutBox.h"
#include "ui/dialogs/UserPrompts.h"
#include "ui/help/HelpWindow.h"
#include "ui/main_window/MainWindow.h"
#include "ui/tool_windows/DesignWindow.h"
#include "ui/tool_windows/ParameterWindow.h"
#include "ui/tool_windows/SoundWindow.h"

namespace tamble {

TambleApplication::TambleApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Qt's dialogs and buttons in the interface's first language from the start; the program's
  // entry then installs the language asked for, if another.
  InstallTranslations(*this, InterfaceLanguage::kJapanese);
}

bool TambleApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    // Qt cannot unwind through its event loop; the error stops here, where it left the handler.
    ShowException(std::current_exception());
    return false;
  }
}

void ShowException(std::exception_ptr error) {
  QString message;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
  } catch (...) {
    // A thrown value that is no exception carries no text.
  }
  Prompts().ShowError(nullptr, message);
}

TambleWindows::TambleWindows(MidiOutService* midi, MidiInService* inputs)
    : help(std::make_unique<HelpWindowViewer>()) {
  main_window = std::make_unique<MainWindow>(midi);
  MainWindow& main = *main_window;
  if (inputs) main.SetMidiInputs(inputs);
  // The tool windows are the main window's: they stay above it and have no taskbar entry.
  sound_window = new SoundWindow(main, &main);
  parameter_window = new ParameterWindow(main, &main);
  design_window = new DesignWindow(main, &main);
  about_box = new AboutBox(&main);
  main.SetToolWindows(sound_window, parameter_window, design_window, about_box);
}

TambleWindows::~TambleWindows() {
  // Reverse order of creation: no tool window outlives the model it reaches through the main one.
  delete about_box.data();
  delete design_window.data();
  delete parameter_window.data();
  delete sound_window.data();
  main_window.reset();
  help.reset();
}

}  // namespace tamble
