// The history of the hand's edits of the model, for undo and redo. Each step holds the balls and
// strings as they were just before its edit and just after it (two ModelSnapshots); undo puts back
// the first, redo the second, each ending every sounding note first. At most kUndoLimit steps are
// kept, the oldest dropped first. The history also knows whether the model has edits its file does
// not hold (QUndoStack's clean state), which the title shows and closing asks about.
#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>
#include <optional>

#include "clock/ModelEdit.h"
#include "model/ModelSnapshot.h"

namespace tamble {

class UndoHistory : public QObject {
  Q_OBJECT

 public:
  static constexpr int kUndoLimit = 100;

  // What the history needs of the window whose model it keeps.
  class Window {
   public:
    virtual ~Window() = default;
    // The model, through an edit that holds its lock; the history takes one for every reading
    // and putting back.
    virtual ModelEdit Edit() = 0;
    // The model file the window names in its title and saves to; a new name for it.
    virtual QString ModelFile() const = 0;
    virtual void SetModelFile(const QString& path) = 0;
    // Whether a ball holds the mouse (pressed and not yet let go).
    virtual bool MouseHoldsBall() const = 0;
    // The model was put back to a state of the history: let go of the mouse and show it.
    virtual void ModelRestored() = 0;
  };

  // `window` (borrowed) outlives the history.
  UndoHistory(Window& window, QObject* parent = nullptr);
  ~UndoHistory() override;

  // Runs `edit` as one step named `name`. An edit that changed no ball and no string leaves no step;
  // one that also gave the model another file name (opening a file) takes both names with it, so
  // that undo and redo bring back the name with the model.
  void Edit(const QString& name, const std::function<void(ModelEdit&)>& edit);
  // A ball takes the mouse, and lets it go: a drag between the two that joined or tore a string is
  // one step; a drag that only moved balls is none.
  void GestureBegins();
  void GestureEnds();

  void Undo();
  void Redo();
  bool CanUndo() const { return stack_.canUndo(); }
  bool CanRedo() const { return stack_.canRedo(); }

  // Whether the model has edits that its file does not hold. The balls' motion alone is no edit.
  bool Modified() const { return !stack_.isClean(); }
  // The model as it is now is what its file holds (just saved, or just loaded).
  void MarkSaved() { stack_.setClean(); }
  // The model as it is now is in no file (named after a file that does not hold it).
  void MarkUnsaved() { stack_.resetClean(); }

  // The steps kept, the steps before the present (those undo can take back), and the memory of
  // their snapshots in bytes.
  int Steps() const { return stack_.count(); }
  int Index() const { return stack_.index(); }
  size_t Bytes() const;

 signals:
  void ModifiedChanged(bool modified);
  void CanUndoChanged(bool can_undo);
  void CanRedoChanged(bool can_redo);
  // An edit became a new step (the oldest may have gone to make room for it).
  void StepAdded();
  // A step was taken back or brought again.
  void Walked();

 private:
  class Step;

  // One step back (undo) or forward (redo).
  void Walk(bool back);
  // Puts back a state of the history, with its file name when the step changed it.
  void PutBack(const ModelSnapshot& snapshot, const std::optional<QString>& file);
  // Ends an open gesture: a step when it joined or tore a string. Returns whether one was open.
  bool CloseGesture();
  // Adds a step whose edit has already run.
  void Push(Step* step);

  Window& window_;
  QUndoStack stack_;
  std::optional<ModelSnapshot> gesture_before_;  // the model when the ball took the mouse
};

}  // namespace tamble
