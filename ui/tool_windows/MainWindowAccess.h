// What the tool windows reach through the main window: the model and its port, only through an
// edit that holds their lock; the background settings; two ways to show a change at once; the
// way to make an edit one undo step; and the clock's tempo, MIDI clock and MIDI input. The main
// window implements it; tool window tests use a fake.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clock/ClockSettings.h"
#include "clock/ModelClock.h"
#include "clock/ModelEdit.h"
#include "model/Colour.h"

class QString;

namespace tamble {

class MidiOutput;
struct BackgroundState;

class MainWindowAccess {
 public:
  virtual ~MainWindowAccess() = default;
  // The model and the port, shared with the simulation clock's thread, for as long as the edit
  // lives: it holds their lock. Never keep one while waiting for the user.
  virtual ModelEdit Edit() = 0;
  // Opens MIDI device `id` for the port without the lock (a device may take a while to open),
  // touching neither the port nor the model; null when it does not open.
  virtual std::unique_ptr<MidiOutput> OpenMidiDevice(int id) = 0;
  virtual BackgroundState& Background() = 0;
  // Invalidates the whole client area of the main window so that it repaints at once.
  virtual void RepaintBackground() = 0;
  // Sets the main window's colour (the model's `background` is set by the caller) and repaints.
  virtual void SetWindowColour(Colour colour) = 0;
  // Runs `edit` on the model as one step of the undo history, named `name`, under the lock. Without
  // a history (a window that keeps none) the edit just runs.
  virtual void UndoableEdit(const QString& /*name*/,
                            const std::function<void(ModelEdit& edit)>& edit) {
    ModelEdit held = Edit();
    edit(held);
  }

  // --- The clock: tempo, MIDI clock, the MIDI input (a window without a clock ignores them) ---
  // The settings as the user chose them.
  virtual ClockSettings ClockChoices() { return ClockSettings(); }
  // The tempo in hundredths of a beat per minute, from the next tick on.
  virtual void SetTempo(int /*tempo_centi*/) {}
  // Sending MIDI clock through the MIDI device, and following the input's.
  virtual void SetSendClock(bool /*on*/) {}
  virtual void SetFollowClock(bool /*on*/) {}
  // The MIDI inputs present now, by name (asked anew each time).
  virtual std::vector<std::string> MidiInputNames() { return {}; }
  // The input named `name` in place of the one open, kept as the user's choice; empty: none.
  // False when it does not open (none is open then).
  virtual bool ChooseMidiInput(const std::string& name) { return name.empty(); }
  // Whether an input is open now.
  virtual bool MidiInputOpen() const { return false; }
  // What comes in of another program's clock.
  virtual ModelClock::FollowerStatus IncomingClock() { return ModelClock::FollowerStatus(); }
  // Around a change of MIDI device: the old device gets the clock's Stop, the new one its Start.
  virtual void MidiDeviceChanging() {}
  virtual void MidiDeviceChanged() {}
};

}  // namespace tamble
