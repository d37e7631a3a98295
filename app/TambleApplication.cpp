#include "app/TambleApplication.h"

#include <exception>

#include "app/MainForm.h"
#include "app/Translations.h"
#include "dialogs/About.h"
#include "dialogs/DsgnDlg.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/PrmDlg.h"
#include "dialogs/SndDlg.h"
#include "dialogs/UserPrompts.h"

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

TambleWindows::TambleWindows(MidiOutService* midi) : Help(std::make_unique<HelpWindowViewer>()) {
  TambleMainForm = std::make_unique<TTambleMainForm>(midi);
  TTambleMainForm& main = *TambleMainForm;
  // The tool windows are the main window's: they stay above it and have no taskbar entry.
  SoundDlg = new TSoundDlg(main, &main);
  ParamDlg = new TParamDlg(main, &main);
  DesignDlg = new TDesignDlg(main, &main);
  AboutBox = new TAboutBox(&main);
  main.SetToolWindows(SoundDlg, ParamDlg, DesignDlg, AboutBox);
}

TambleWindows::~TambleWindows() {
  // Reverse order of creation: no tool window outlives the model it reaches through the main one.
  delete AboutBox.data();
  delete DesignDlg.data();
  delete ParamDlg.data();
  delete SoundDlg.data();
  TambleMainForm.reset();
  Help.reset();
}

}  // namespace tamble
