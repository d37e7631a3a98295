// The main window's undo history: every edit of the hand as one step, undo and redo, the unsaved
// mark in the title and the question before closing with unsaved edits.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>

#include "clock/ModelEdit.h"
#include "language/UserMessages.h"
#include "model/file/ModelFile.h"
#include "model/file/RecoveryFile.h"
#include "settings/DataFolder.h"
#include "ui/dialogs/UserPrompts.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/RecoveryKeeper.h"

namespace tamble {

void MainWindow::SetUpHistory() {
  history_ = new UndoHistory(*this, this);
  connect(history_, &UndoHistory::ModifiedChanged, this, [this] { SetTitle(); });
  connect(history_, &UndoHistory::CanUndoChanged, undo_action_, &QAction::setEnabled);
  connect(history_, &UndoHistory::CanRedoChanged, redo_action_, &QAction::setEnabled);
  undo_action_->setEnabled(history_->CanUndo());
  redo_action_->setEnabled(history_->CanRedo());
  SetUpRecovery();
}

void MainWindow::SetUpRecovery() {
  // The copy is taken under the lock and written without it.
  recovery_ = new RecoveryKeeper(
      RecoveryFilePath(),
      [this] {
        std::optional<RecoveryKeeper::Snapshot> snapshot;
        if (!history_ || !history_->Modified()) return snapshot;
        snapshot = RecoveryKeeper::Snapshot{CompactedModelFileText(Edit().model()), model_file_};
        return snapshot;
      },
      this);
  connect(history_, &UndoHistory::StepAdded, recovery_, &RecoveryKeeper::Changed);
  connect(history_, &UndoHistory::Walked, recovery_, &RecoveryKeeper::Changed);
  // Saved, or back at what the file holds: the copy has nothing left to keep.
  connect(history_, &UndoHistory::ModifiedChanged, recovery_, [this](bool modified) {
    if (!modified) recovery_->Remove();
  });
}

void MainWindow::OfferRecovery() {
  const QString path = recovery_->Path();
  std::optional<RecoveredModel> recovered;
  try {
    recovered = ReadRecoveryFile(path.toStdString());
  } catch (const std::exception& error) {
    // The copy is put aside for whoever wants to look at it, where no later copy replaces it; the
    // model is as started.
    const QString aside = path + QStringLiteral(".unreadable");
    QFile::remove(aside);
    QFile::rename(path, aside);
    Prompts().ShowError(
        this, FileErrorMessage(error) + QLatin1Char('\n') +
                  tr("残っていた変更は %1 に移しました。").arg(QDir::toNativeSeparators(aside)));
    return;
  }
  if (!recovered) return;
  const QString file = QString::fromStdString(recovered->model_file);
  switch (Prompts().AskToRestore(this, file, QFileInfo(path).lastModified())) {
    case RecoveryChoice::kRestore:
      // One step, so that the edits are not in the file ("*" in the title, the question before
      // closing, the copy kept on) and undo brings back the model as its file holds it.
      UndoableEdit(tr("復元"), [&](ModelEdit& edit) {
        SetModelFile(file);
        ApplyModelFile(edit.model(), recovered->contents);
      });
      break;
    case RecoveryChoice::kDiscard: recovery_->Remove(); break;
  }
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
    case SaveChoice::kDiscard: edits_thrown_away_ = true; return true;
    case SaveChoice::kCancel: return false;
  }
  return false;
}

}  // namespace tamble
