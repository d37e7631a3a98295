// The main window's undo history: every edit of the hand as one step, undo and redo, the unsaved
// mark in the title and the question before closing with unsaved edits.
#include <QAction>
#include <QFileInfo>
#include <QKeySequence>

#include "app/MainForm.h"
#include "dialogs/UserPrompts.h"
#include "model/ModelLock.h"
#include "model/NodeBond.h"

namespace tamble {

void TTambleMainForm::SetUpHistory() {
  history_ = new ModelHistory(*model_, *this, this);
  connect(history_, &ModelHistory::ModifiedChanged, this, [this] { SetTitle(); });
  connect(history_, &ModelHistory::CanUndoChanged, UndoAction, &QAction::setEnabled);
  connect(history_, &ModelHistory::CanRedoChanged, RedoAction, &QAction::setEnabled);
  UndoAction->setEnabled(history_->CanUndo());
  RedoAction->setEnabled(history_->CanRedo());
}

void TTambleMainForm::UndoableEdit(const QString& name, const std::function<void()>& edit) {
  // The snapshots before and after belong to the edit: no step may come between them.
  ModelEdit lock(lock_);
  if (history_) {
    history_->Edit(name, edit);
  } else {
    edit();
  }
}

// The history lives from creation to destruction; these guard the moments around them.
// Each takes the lock: the history reads the model for its snapshots and puts the model back.
void TTambleMainForm::UndoActionExecute() {
  ModelEdit lock(lock_);
  if (history_) history_->Undo();
}

void TTambleMainForm::RedoActionExecute() {
  ModelEdit lock(lock_);
  if (history_) history_->Redo();
}

void TTambleMainForm::BallGestureBegins() {
  ModelEdit lock(lock_);
  if (history_) history_->GestureBegins();
}

void TTambleMainForm::BallGestureEnds() {
  ModelEdit lock(lock_);
  if (history_) history_->GestureEnds();
}

void TTambleMainForm::SetModelFile(const QString& path) {
  DataFileName = path;
  SetTitle();
}

bool TTambleMainForm::MouseHoldsBall() const { return BackShape->CapturedBall() >= 0; }

void TTambleMainForm::ModelRestored() {
  // The balls the mouse held may be gone; none is held now.
  BackShape->ReleaseBall();
  BackShape->update();
  UpdateActions();
}

bool TTambleMainForm::MayClose() {
  if (!history_ || !history_->Modified()) return true;
  switch (Prompts().AskToSaveChanges(this, QFileInfo(DataFileName).fileName())) {
    case SaveChoice::kSave:
      return SaveModelFile();  // a file that cannot be written keeps the window open
    case SaveChoice::kDiscard:
      return true;
    case SaveChoice::kCancel:
      return false;
  }
  return false;
}

}  // namespace tamble
