// The main window's commands (what its menus' actions run) and its background mouse handlers.
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>
#include <optional>

#include "clock/ModelClock.h"
#include "language/Translations.h"
#include "model/Structure.h"
#include "model/file/ModelFile.h"
#include "model/file/ReplacingFile.h"
#include "model/file/TextFile.h"
#include "settings/DataFolder.h"
#include "ui/dialogs/AboutBox.h"
#include "ui/dialogs/UserPrompts.h"
#include "ui/help/Help.h"
#include "ui/main_window/ExportCommand.h"
#include "ui/main_window/MainWindow.h"
#include "ui/tool_windows/DesignWindow.h"
#include "ui/tool_windows/ParameterWindow.h"
#include "ui/tool_windows/SoundWindow.h"

namespace tamble {

namespace {

// Model files as the open and save dialogs offer them, under `filter`, whose patterns match both
// cases of the extension, starting in `folder`.
FileDialogOptions ModelFileDialog(const QString& title, const QString& filter,
                                  const QString& file_name, const QString& folder) {
  FileDialogOptions options;
  options.title = title;
  options.filter = filter;
  options.selected_filter = options.filter;
  options.default_suffix = QStringLiteral("DAT");
  options.directory = folder;
  options.file_name = file_name;
  return options;
}

}  // namespace

QString MainWindow::ModelFileFilter() const { return tr("タンブル データファイル (*.dat *.DAT)"); }

QString MainWindow::ModelFolder() const {
  // The folder of the model file last chosen or shown, else where the settings live.
  if (!last_model_folder_.isEmpty() && QFileInfo(last_model_folder_).isDir()) {
    return last_model_folder_;
  }
  const QString current = QFileInfo(model_file_).absolutePath();
  if (!model_file_.isEmpty() && QFileInfo(current).isDir()) return current;
  return DataFolder();
}

void MainWindow::OpenFile() {
  FileDialogOptions options =
      ModelFileDialog(tr("開く"), ModelFileFilter(), QStringLiteral("*.DAT"), ModelFolder());
  const std::optional<QString> chosen = Prompts().OpenFileName(this, options);
  if (!chosen) return;
  last_model_folder_ = QFileInfo(*chosen).absolutePath();
  OpenPath(*chosen);
}

void MainWindow::OpenPath(const QString& path) {
  // The file is read and parsed while the simulation goes on; only the swap stops it. A file that
  // cannot be read, or is no model file, leaves the model, and its name in the title, as they were.
  std::optional<ModelFileContents> contents;
  try {
    contents = ReadModelFile(path.toStdString());
  } catch (const std::exception& error) {
    ShowFileError(error);
    return;
  }

  clock_->Stop();
  // One step: undo brings back the model and the name it had.
  UndoableEdit(tr("開く"), [&](ModelEdit& edit) {
    Structure& model = edit.model();
    // Notes still sounding would hang on: their strings are about to go.
    for (auto& string : model.strings) model.SilenceString(*string);
    SetModelFile(path);
    if (contents) ApplyModelFile(model, *contents);
    scene_view_->ReleaseBall();
  });
  if (contents) {
    history_->MarkSaved();
  } else {
    // A name with no model in it (no such file, or an empty one): the model is not saved there.
    history_->MarkUnsaved();
  }
  // Restarted in every case: the simulation stays stopped only while paused.
  clock_->Start();
}

void MainWindow::OpenRequested(const QString& path) {
  BringToFront();
  // A dialog box of this window is open (a question, a file picker): the file waits until it is
  // answered, so that nothing changes under it.
  if (QApplication::activeModalWidget() || !shown_once_) {
    QTimer::singleShot(kOpenRetryMs, this, [this, path] { OpenRequested(path); });
    return;
  }
  // Named from outside, the file must be there: nothing is renamed after a mistyped name.
  if (!QFileInfo(path).isFile()) {
    ShowFileError(FileError(FileError::Action::kRead, path.toStdString(), ErrnoReason(ENOENT)));
    return;
  }
  // Unsaved edits are not dropped without asking, as at closing.
  if (!MayClose()) return;
  last_model_folder_ = QFileInfo(path).absolutePath();
  OpenPath(path);
}

void MainWindow::WriteModelTo(const QString& path) {
  const std::string text = ModelFileText(Edit().model());
  // The disk may be slow; the simulation does not wait for it.
  WriteFileAtomically(path.toStdString(), text);
}

void MainWindow::Save() {
  if (model_file_.isEmpty()) return;
  SaveToModelFile();
}

bool MainWindow::SaveToModelFile() {
  try {
    WriteModelTo(model_file_);
  } catch (const std::exception& error) {
    ShowFileError(error);
    return false;
  }
  history_->MarkSaved();
  return true;
}

void MainWindow::SaveAs() {
  FileDialogOptions options =
      ModelFileDialog(tr("保存"), ModelFileFilter(), model_file_, ModelFolder());
  options.confirm_overwrite = true;
  const std::optional<QString> chosen = Prompts().SaveFileName(this, options);
  if (!chosen) return;
  last_model_folder_ = QFileInfo(*chosen).absolutePath();

  const QString previous = model_file_;
  SetModelFile(*chosen);
  if (!SaveToModelFile()) {
    // Nothing was written there: the title keeps naming the file that holds the model.
    SetModelFile(previous);
  }
}

void MainWindow::ExportPerformance() {
  export_->Run(model_file_);
  UpdateActions();
}

void MainWindow::TogglePause() {
  if (clock_->Paused()) {
    clock_->Resume();
  } else {
    clock_->Pause();
  }
  pause_item_->setChecked(clock_->Paused());
}

void MainWindow::AddBall() {
  // Where the pointer is now (over the menu item that was chosen), in client pixels.
  const QPoint at = scene_view_->mapFromGlobal(QCursor::pos());
  UndoableEdit(tr("球を追加"), [&](ModelEdit& edit) {
    Ball& ball = edit.model().AddBall(at.x(), at.y(), kMiddleDepth);
    // As if the mouse had grabbed it: it follows the pointer until the pointer reaches the
    // background.
    ball.held = true;
  });
  scene_view_->update();
}

void MainWindow::DeleteBall() {
  clock_->Stop();
  UndoableEdit(tr("球を削除"), [](ModelEdit& edit) { edit.model().DeleteMarkedBall(); });
  clock_->Start();
}

void MainWindow::BackgroundMouseDown(MouseButton button, int x, int y) {
  {
    auto edit = Edit();
    Structure& model = edit.model();
    for (auto& ball : model.balls) ball->marked = false;
    // A right press keeps a selected string for the popup's cut command.
    if (model.selected_string == nullptr || button == MouseButton::Left) {
      model.SelectStringAt(x, y);
    }
  }
  // The popup opens with the lock given back: the simulation goes on while it is open.
  if (button == MouseButton::Right) {
    int screen_x = 0;
    int screen_y = 0;
    scene_view_->ClientToScreen(x, y, &screen_x, &screen_y);
    PopupMenuAtScreen(QPoint(screen_x, screen_y));
  }
  scene_view_->update();
}

void MainWindow::BackgroundMouseMove(int x, int y) {
  auto edit = Edit();
  for (auto& ball : edit.model().balls) ball->held = false;
  edit.model().HoverAt(x, y);
}

void MainWindow::ToggleToolWindow(QWidget* window) {
  if (!window) return;
  if (window->isVisible()) {
    window->close();
  } else {
    window->show();
  }
  UpdateActions();
}

void MainWindow::ToggleSoundWindow() { ToggleToolWindow(sound_window_); }
void MainWindow::ToggleParameterWindow() { ToggleToolWindow(parameter_window_); }
void MainWindow::ToggleDesignWindow() { ToggleToolWindow(design_window_); }

void MainWindow::ToggleAllowJoin() {
  {
    auto edit = Edit();
    edit.model().allow_join = !edit.model().allow_join;
  }
  UpdateActions();
}

void MainWindow::ToggleAllowCut() {
  {
    auto edit = Edit();
    edit.model().allow_cut = !edit.model().allow_cut;
  }
  UpdateActions();
}

void MainWindow::Toggle3D() {
  {
    auto edit = Edit();
    edit.model().is3D = !edit.model().is3D;
  }
  EnableXYRotation();
  UpdateActions();
}

void MainWindow::CutString() {
  UndoableEdit(tr("紐を切る"), [](ModelEdit& edit) { edit.model().CutSelectedString(); });
  UpdateActions();
}

void MainWindow::Exit() { close(); }

void MainWindow::OpenHelpContents() { ShowHelpContents(); }

void MainWindow::ShowAboutBox() {
  if (about_box_) about_box_->exec();
}

void MainWindow::RestoreSize() { RestoreNormal(); }

void MainWindow::ChooseLanguage(InterfaceLanguage language) {
  // Kept for the next start (written when the window closes), and shown at once: every window
  // translates itself on the language change that follows.
  startup_.Language = LanguageCode(language);
  InstallTranslations(*QCoreApplication::instance(), language);
  UpdateActions();
}

}  // namespace tamble
