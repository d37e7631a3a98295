// The main window's undo history: every edit of the hand as one step, undo and redo, the unsaved
// mark in the title and the question before closing with unsaved edits.
#include <QAction>
#include <QFileInfo>
#include <QKeySequence>

#include "clock/ModelEdit.h"
#include "model/file/ModelFile.h"
#include "ui/dialogs/UserPrompts.h"
#include "ui/main_window/MainWindow.h"

namespace tamble {

void MainWindow::SetUpHistory() {
  history_ = new UndoHistory(*this, this);
  connect(history_, &UndoHistory::ModifiedChanged, this, [this] { SetTitle(); });
  connect(history_, &UndoHistory::CanUndoChanged, undo_action_, &QAction::setEnabled);
  connect(history_, &UndoHistory::CanRedoChanged, redo_action_, &QAction::setEnabled);
  undo_action_->setEnabled(history_->CanUndo());
  redo_action_->setEnabled(history_->CanRedo());
}

void MainWindow::UndoableEdit(const QString& name, const std::function<void(ModelEdit&)>& edit) {
  if (history_) {
    history_->Edit(name, edit);
  } else {
    ModelEdit held = Edit();
    edit(held);
  }
}

// The history lives from creation to destruction; these guard the moments around them. The
// history takes the lock itself for its snapshots and for putting the model back.
void MainWindow::Undo() {
  if (history_) history_->Undo();
}

void MainWindow::Redo() {
  if (history_) history_->Redo();
}

void MainWindow::BallGestureBegins() {
  if (history_) history_->GestureBegins();
}

void MainWindow::BallGestureEnds() {
  if (history_) history_->GestureEnds();
}

void MainWindow::SetModelFile(const QString& path) {
  model_file_ = path;
  SetTitle();
}

bool MainWindow::MouseHoldsBall() const { return scene_view_->CapturedBall() >= 0; }

void MainWindow::ModelRestored() {
  // The balls the mouse held may be gone; none is held now.
  scene_view_->ReleaseBall();
  scene_view_->update();
  UpdateActions();
}

bool MainWindow::MayClose() {
  if (!history_ || !history_->Modified()) return true;
  switch (Prompts().AskToSaveChanges(this, QFileInfo(model_file_).fileName())) {
    case SaveChoice::kSave:
      return SaveToModelFile();  // a file that cannot be written keeps the window open
    case SaveChoice::kDiscard: return true;
    case SaveChoice::kCancel: return false;
  }
  return false;
}

}  // namespace tamble
