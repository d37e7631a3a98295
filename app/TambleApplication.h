// The application object and the program's five windows.
#pragma once

#include <QApplication>
#include <QPointer>
#include <memory>

namespace tamble {

class MidiOutService;
class TTambleMainForm;
class TSoundDlg;
class TParamDlg;
class TDesignDlg;
class TAboutBox;
class HelpWindowViewer;

// The application with the program's error rule: an exception that leaves an event handler is
// shown in an error box, and the program goes on. It starts in Japanese, the interface's first
// language, Qt's own texts included (app/Translations.h switches languages).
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
  // `midi` (borrowed) stands in for the system's MIDI devices when given.
  explicit TambleWindows(MidiOutService* midi = nullptr);
  ~TambleWindows();
  TambleWindows(const TambleWindows&) = delete;
  TambleWindows& operator=(const TambleWindows&) = delete;

  std::unique_ptr<TTambleMainForm> TambleMainForm;
  QPointer<TSoundDlg> SoundDlg;
  QPointer<TParamDlg> ParamDlg;
  QPointer<TDesignDlg> DesignDlg;
  QPointer<TAboutBox> AboutBox;
  std::unique_ptr<HelpWindowViewer> Help;  // shows every page of the help while the windows live
};

}  // namespace tamble
