// Saves pictures of the three windows, as they are laid out and filled from a model and a port with
// the settings' defaults, into the folder given: parameter_window.png, sound_window.png, AboutBox.png. A second
// argument names the interface's language ("ja", the default, or "en").
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <optional>

#include "language/Translations.h"
#include "sound/devices/FluidSynthDevice.h"
#include "tests/ui/tool_windows/ToolWindowTestSupport.h"
#include "ui/dialogs/AboutBox.h"
#include "ui/dialogs/AppIcon.h"
#include "ui/tool_windows/ParameterWindow.h"
#include "ui/tool_windows/SoundWindow.h"

// Sets up a fake main window with its port and model, builds the windows on it, then shows, grabs
// and hides them one after another. Bad arguments end the run with 2 before any window exists.
// Afterwards the status is 0 only if each window was exposed and its picture saved, otherwise 1.
int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // QApplication has already removed the options it knows, such as -platform, from argc, so 2
  // means the folder alone and 3 adds the language.
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: dialog_screenshots FOLDER [ja|en]\n");
    return 2;
  }
  const std::optional<tamble::InterfaceLanguage> language =
      tamble::LanguageOfCode(argc == 3 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("ja"));
  if (!language) {
    std::fprintf(stderr, "dialog_screenshots: the language is ja or en\n");
    return 2;
  }
  tamble::InstallTranslations(app, *language);
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  QApplication::setWindowIcon(tamble::TambleIcon());

  // Declared before the windows built on it, so it is destroyed after them.
  tamble::testing::FakeMainWindow main;
  main.recorder.device_names = {tamble::kBuiltInSynthName, "Midi Through Port-0"};
  main.port.Open();
  main.port.ProgramChange(0, 11);
  main.port.ProgramChange(1, 39);
  tamble::Structure& model = main.scene.model;
  model.Volume = 90;
  model.decay = 0.9;
  model.max_speed = 20;
  model.best_len = 60;
  model.hardness = 1.0;
  model.repel = 1.0;
  model.ball_d = 20;
  model.gravity = 0.0;
  model.is3D = false;

  tamble::ParameterWindow param(main);
  // is3D is false here, so these four buttons are drawn disabled.
  for (QPushButton* b : {param.rotate_x_plus_button, param.rotate_x_minus_button,
                         param.rotate_y_plus_button, param.rotate_y_minus_button}) {
    b->setEnabled(model.is3D);
  }
  tamble::SoundWindow sound(main);
  tamble::AboutBox about;

  bool ok = true;
  const std::pair<QWidget*, const char*> windows[] = {
      {&param, "ParamDlg.png"}, {&sound, "SoundDlg.png"}, {&about, "AboutBox.png"}};
  for (const auto& [window, file] : windows) {
    window->show();
    // A failure only clears ok; the remaining windows still get their pictures.
    if (!QTest::qWaitForWindowExposed(window)) ok = false;
    // Keeps the event loop running, so pending layout and paint events are handled before the
    // grab.
    QTest::qWait(100);
    // save takes the format from the .png suffix and returns false if the folder does not exist.
    if (!window->grab().save(folder.filePath(QString::fromLatin1(file)))) ok = false;
    window->hide();
  }
  return ok ? 0 : 1;
}
