// What the tool windows reach through the main window: the model, the port and the lock over both,
// the background settings, two ways to show a change at once, and the way to make an edit one undo
// step. The main window implements it; dialog tests use a fake.
#pragma once

#include <functional>

#include "model/Colour.h"

class QString;

namespace tamble {

class ModelLock;
class NodeBond;
class TMidiPort;
struct BackgroundState;

class MainWindowAccess {
 public:
  virtual ~MainWindowAccess() = default;
  // The model and the port, shared with the simulation clock's thread: read and write them only
  // while holding Lock() (a ModelEdit), and never hold it while waiting for the user.
  virtual NodeBond& Model() = 0;
  virtual TMidiPort& MidiPort() = 0;
  virtual ModelLock& Lock() = 0;
  virtual BackgroundState& Background() = 0;
  // Invalidates the whole client area of the main window so that it repaints at once.
  virtual void RepaintBackground() = 0;
  // Sets the main window's colour (the model's `background` is set by the caller) and repaints.
  virtual void SetWindowColour(TColor colour) = 0;
  // Runs `edit` on the model as one step of the undo history, named `name`. Without a history
  // (a window that keeps none) the edit just runs.
  virtual void UndoableEdit(const QString& /*name*/, const std::function<void()>& edit) { edit(); }
};

}  // namespace tamble
