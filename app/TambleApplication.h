// The application object and the program's five windows.
#pragma once

#include <QApplication>
#include <QPointer>
#include <memory>

namespace tamble {

class MidiInService;
class MidiOutService;
class MainWindow;
class SoundWindow;
class ParameterWindow;
class DesignWindow;
class AboutBox;
class HelpWindowViewer;

// The application with the program's error rule: an exception that leaves an event handler is
// shown in an error box, and the program goes on. It starts in Japanese, the interface's first
// language, Qt's own texts included (language/Translations.h switches languages).
class TambleApplication : public QApplication {
 public:
  TambleApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an exception in the error box (an unknown one with an empty message).
void ShowException(std::exception_ptr error);

// The five windows, created in the program's order (the main window, the sound, parameter and
// design windows, the About box), none shown yet, and the help window, made when help is first
// asked for. They live as long as this object; the tool windows go first, the main window (and with
// it the model and the port) last.
class TambleWindows {
 public:
  // `midi` and `inputs` (borrowed) stand in for the system's MIDI devices and inputs when given.
  explicit TambleWindows(MidiOutService* midi = nullptr, MidiInService* inputs = nullptr);
  ~TambleWindows();
  TambleWindows(const TambleWindows&) = delete;
  TambleWindows& operator=(const TambleWindows&) = delete;

  std::unique_ptr<MainWindow> main_window;
  QPointer<SoundWindow> sound_window;
  QPointer<ParameterWindow> parameter_window;
  QPointer<DesignWindow> design_window;
  QPointer<AboutBox> about_box;
  std::unique_ptr<HelpWindowViewer> help;  // shows every page of the help while the windows live
};

}  // namespace tamble
