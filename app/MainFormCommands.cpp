// The main window's commands on files and balls, and its background mouse handlers.
#include <QCursor>
#include <QTimer>
#include <optional>

#include "app/DataFolder.h"
#include "app/ExportCommand.h"
#include "app/MainForm.h"
#include "app/SimulationTimer.h"
#include "dialogs/UserPrompts.h"
#include "model/NodeBond.h"
#include "model/TextFile.h"

namespace tamble {

namespace {

// Model files as the open and save dialogs offer them, under `filter`, whose patterns match both
// cases of the extension.
FileDialogOptions ModelFileDialog(const QString& title, const QString& filter,
                                  const QString& file_name) {
  FileDialogOptions options;
  options.title = title;
  options.filter = filter;
  options.selected_filter = options.filter;
  options.default_suffix = QStringLiteral("DAT");
  options.directory = DataFolder();
  options.file_name = file_name;
  return options;
}

}  // namespace

QString TTambleMainForm::ModelFileFilter() const {
  return tr("タンブル データファイル (*.dat *.DAT)");
}

void TTambleMainForm::FileOpenItemClick() {
  FileDialogOptions options =
      ModelFileDialog(tr("開く"), ModelFileFilter(), QStringLiteral("*.DAT"));
  const std::optional<QString> chosen = Prompts().OpenFileName(this, options);
  if (!chosen) return;

  // The file is read and parsed while the simulation goes on; only the swap stops it. A file that
  // cannot be read leaves the model, and its name in the title, as they were.
  std::optional<ModelFileContents> contents;
  try {
    contents = ReadModelFile(chosen->toStdString());
  } catch (const std::exception& error) {
    ShowFileError(error);
    return;
  }

  Timer1->stop();
  // One step: undo brings back the model and the name it had.
  UndoableEdit(tr("開く"), [&] {
    // Notes still sounding would hang on: their strings are about to go.
    for (auto& bond : model_->bonds) model_->SilenceBond(*bond);
    SetModelFile(*chosen);
    if (contents) model_->ApplyFile(*contents);
    BackShape->ReleaseBall();
  });
  if (contents) {
    history_->MarkSaved();
  } else {
    // A name with no model in it (no such file, or an empty one): the model is not saved there.
    history_->MarkUnsaved();
  }
  // Restarted in every case: the simulation never stays stopped.
  Timer1->start();
}

void TTambleMainForm::SaveModel(const QString& path) {
  std::string text;
  {
    ModelEdit edit(lock_);
    text = model_->SaveText();
  }
  // The disk may be slow; the simulation does not wait for it.
  WriteFileAtomically(path.toStdString(), text);
}

void TTambleMainForm::FileSaveItemClick() {
  if (DataFileName.isEmpty()) return;
  SaveModelFile();
}

bool TTambleMainForm::SaveModelFile() {
  try {
    SaveModel(DataFileName);
  } catch (const std::exception& error) {
    ShowFileError(error);
    return false;
  }
  history_->MarkSaved();
  return true;
}

void TTambleMainForm::FileSaveAsItemClick() {
  FileDialogOptions options = ModelFileDialog(tr("保存"), ModelFileFilter(), DataFileName);
  options.confirm_overwrite = true;
  const std::optional<QString> chosen = Prompts().SaveFileName(this, options);
  if (!chosen) return;

  const QString previous = DataFileName;
  SetModelFile(*chosen);
  if (!SaveModelFile()) {
    // Nothing was written there: the title keeps naming the file that holds the model.
    SetModelFile(previous);
  }
}

void TTambleMainForm::FileExportItemClick() {
  export_->Run(DataFileName);
  UpdateActions();
}

void TTambleMainForm::EditAddItemClick() {
  // Where the pointer is now (over the menu item that was chosen), in client pixels.
  const QPoint at = BackShape->mapFromGlobal(QCursor::pos());
  UndoableEdit(tr("球を追加"), [&] {
    Node& node = model_->AddNode(at.x(), at.y(), kMiddleDepth);
    // As if the mouse had grabbed it: it follows the pointer until the pointer reaches the
    // background.
    node.held = true;
  });
  BackShape->update();
}

void TTambleMainForm::PopDelItemClick() {
  Timer1->stop();
  UndoableEdit(tr("球を削除"), [this] { model_->DelNode(); });
  Timer1->start();
}

void TTambleMainForm::FormMouseDown(MouseButton button, int x, int y) {
  {
    ModelEdit edit(lock_);
    for (auto& node : model_->nodes) node->marked = false;
    // A right press keeps a selected string for the popup's cut command.
    if (model_->sel_bond == nullptr || button == MouseButton::Left) model_->HitBond(x, y);
  }
  // The popup opens with the lock given back: the simulation goes on while it is open.
  if (button == MouseButton::Right) {
    int screen_x = 0;
    int screen_y = 0;
    BackShape->ClientToScreen(x, y, &screen_x, &screen_y);
    PopupMenuAtScreen(QPoint(screen_x, screen_y));
  }
  BackShape->update();
}

void TTambleMainForm::FormMouseMove(int x, int y) {
  ModelEdit edit(lock_);
  for (auto& node : model_->nodes) node->held = false;
  model_->HoverAt(x, y);
}

}  // namespace tamble
