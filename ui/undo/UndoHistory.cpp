#include "ui/undo/UndoHistory.h"

#include <QUndoCommand>
#include <utility>

#include "model/Structure.h"

namespace tamble {

// One step: the model before and after its edit, and, for an edit that renamed the model's file,
// both names and whether the model was saved on either side of it.
class UndoHistory::Step : public QUndoCommand {
 public:
  Step(UndoHistory& history, const QString& name, ModelSnapshot before, ModelSnapshot after)
      : QUndoCommand(name),
        history_(history),
        before_(std::move(before)),
        after_(std::move(after)) {}

  // The edit renamed the model's file from `before` to `after`; the model was saved just before it.
  void Renames(const QString& before, const QString& after, bool saved_before) {
    file_before_ = before;
    file_after_ = after;
    saved_before_ = saved_before;
  }
  bool RenamesFile() const { return file_before_.has_value(); }
  // Whether the model was saved on either side of the step, as it was when that side was left last.
  mutable bool saved_before_ = false;
  mutable bool saved_after_ = false;

  void undo() override { history_.PutBack(before_, file_before_); }
  void redo() override {
    // Pushing a step runs redo, but the edit has run already.
    if (pushed_) {
      pushed_ = false;
      return;
    }
    history_.PutBack(after_, file_after_);
  }

  size_t Bytes() const { return sizeof(*this) + before_.Bytes() + after_.Bytes(); }

 private:
  UndoHistory& history_;
  ModelSnapshot before_;
  ModelSnapshot after_;
  std::optional<QString> file_before_;
  std::optional<QString> file_after_;
  bool pushed_ = true;
};

UndoHistory::UndoHistory(Window& window, QObject* parent) : QObject(parent), window_(window) {
  setObjectName(QStringLiteral("History"));
  stack_.setUndoLimit(kUndoLimit);
  connect(&stack_, &QUndoStack::cleanChanged, this,
          [this](bool clean) { emit ModifiedChanged(!clean); });
  connect(&stack_, &QUndoStack::canUndoChanged, this, &UndoHistory::CanUndoChanged);
  connect(&stack_, &QUndoStack::canRedoChanged, this, &UndoHistory::CanRedoChanged);
}

UndoHistory::~UndoHistory() {
  // Emptying the stack changes its states; nobody is to hear of it from a history going away.
  disconnect(&stack_, nullptr, this, nullptr);
  stack_.clear();
}

void UndoHistory::Edit(const QString& name, const std::function<void(ModelEdit&)>& edit) {
  // The snapshots before and after belong to the edit: no step may come between them.
  ModelEdit held = window_.Edit();
  // A drag under way is a step of its own, before this one; it goes on afterwards.
  const bool gesture = CloseGesture();
  ModelSnapshot before = held.model().TakeSnapshot();
  const QString file_before = window_.ModelFile();
  const bool saved_before = stack_.isClean();
  edit(held);
  ModelSnapshot after = held.model().TakeSnapshot();
  const QString file_after = window_.ModelFile();
  if (after != before) {
    auto* step = new Step(*this, name, std::move(before), std::move(after));
    if (file_after != file_before) step->Renames(file_before, file_after, saved_before);
    Push(step);
  }
  if (gesture && window_.MouseHoldsBall()) gesture_before_ = held.model().TakeSnapshot();
}

void UndoHistory::GestureBegins() { gesture_before_ = window_.Edit().model().TakeSnapshot(); }

void UndoHistory::GestureEnds() { CloseGesture(); }

bool UndoHistory::CloseGesture() {
  if (!gesture_before_) return false;
  ModelSnapshot before = std::move(*gesture_before_);
  gesture_before_.reset();
  ModelSnapshot now = window_.Edit().model().TakeSnapshot();
  // The balls move all the time; only a string joined or torn makes the drag an edit.
  if (!now.SameStrings(before)) {
    Push(new Step(*this, tr("ドラッグ"), std::move(before), std::move(now)));
  }
  return true;
}

void UndoHistory::Push(Step* step) {
  stack_.push(step);
  emit StepAdded();
}

void UndoHistory::Undo() { Walk(true); }

void UndoHistory::Redo() { Walk(false); }

void UndoHistory::Walk(bool back) {
  // Putting a state back and reading the states on either side hold the lock throughout.
  ModelEdit held = window_.Edit();
  CloseGesture();
  if (back ? !stack_.canUndo() : !stack_.canRedo()) return;
  const auto* step = static_cast<const Step*>(stack_.command(stack_.index() - (back ? 1 : 0)));
  const bool saved = stack_.isClean();
  if (back) {
    stack_.undo();
  } else {
    stack_.redo();
  }
  emit Walked();
  if (!step->RenamesFile()) return;
  // One clean state serves the files on both sides of the step: the side left keeps its answer for
  // the way back, the side reached gets back its own.
  (back ? step->saved_after_ : step->saved_before_) = saved;
  if (back ? step->saved_before_ : step->saved_after_) {
    stack_.setClean();
  } else {
    stack_.resetClean();
  }
}

void UndoHistory::PutBack(const ModelSnapshot& snapshot, const std::optional<QString>& file) {
  window_.Edit().model().Restore(snapshot);
  if (file) window_.SetModelFile(*file);
  window_.ModelRestored();
}

size_t UndoHistory::Bytes() const {
  size_t bytes = 0;
  for (int i = 0; i < stack_.count(); ++i)
    bytes += static_cast<const Step*>(stack_.command(i))->Bytes();
  return bytes;
}

}  // namespace tamble
