// The main window's commands on files and balls, and its background mouse handlers.
#include <QCursor>
#include <QTimer>

#include "app/DataFolder.h"
#include "app/MainForm.h"
#include "app/SimulationTimer.h"
#include "dialogs/UserPrompts.h"
#include "model/NodeBond.h"
#include "model/TextFile.h"

namespace tamble {

namespace {

// Model files as the open and save dialogs offer them; both cases of the extension match.
FileDialogOptions ModelFileDialog(const QString& title, const QString& file_name) {
  FileDialogOptions options;
  options.title = title;
  options.filter = QStringLiteral("タンブル データファイル (*.dat *.DAT)");
  options.selected_filter = options.filter;
  options.default_suffix = QStringLiteral("DAT");
  options.directory = DataFolder();
  options.file_name = file_name;
  return options;
}

}  // namespace

void TTambleMainForm::FileOpenItemClick() {
  FileDialogOptions options = ModelFileDialog(QStringLiteral("開く"), QStringLiteral("*.DAT"));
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
  {
    ModelEdit edit(lock_);
    // Notes still sounding would hang on: their strings are about to go.
    for (auto& bond : model_->bonds) model_->SilenceBond(*bond);
    if (contents) model_->ApplyFile(*contents);
  }
  BackShape->ReleaseBall();
  DataFileName = *chosen;
  SetTitle();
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
  try {
    SaveModel(DataFileName);
  } catch (const std::exception& error) {
    ShowFileError(error);
  }
}

void TTambleMainForm::FileSaveAsItemClick() {
  FileDialogOptions options = ModelFileDialog(QStringLiteral("保存"), DataFileName);
  options.confirm_overwrite = true;
  const std::optional<QString> chosen = Prompts().SaveFileName(this, options);
  if (!chosen) return;

  try {
    SaveModel(*chosen);
  } catch (const std::exception& error) {
    // Nothing was written there: the title keeps naming the file that holds the model.
    ShowFileError(error);
    return;
  }
  DataFileName = *chosen;
  SetTitle();
}

void TTambleMainForm::EditAddItemClick() {
  // Where the pointer is now (over the menu item that was chosen), in client pixels.
  const QPoint at = BackShape->mapFromGlobal(QCursor::pos());
  {
    ModelEdit edit(lock_);
    Node& node = model_->AddNode(at.x(), at.y(), kMiddleDepth);
    // As if the mouse had grabbed it: it follows the pointer until the pointer reaches the
    // background.
    node.held = true;
  }
  BackShape->update();
}

void TTambleMainForm::PopDelItemClick() {
  Timer1->stop();
  {
    ModelEdit edit(lock_);
    model_->DelNode();
  }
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
