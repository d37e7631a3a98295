// Controls played from a MIDI input ("MIDI learn"): which message drives which control of the
// windows, kept as readable text ("cc 1 74", "note 10 36"), and what an incoming message does to
// the control it drives. One message drives one control; binding it to another moves it there.
// Plain C++: the windows apply the actions, on their own thread, through the paths the mouse uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tamble {

// A message that can drive a control: a controller (control change) or a key (note on), on a
// channel.
struct MidiTrigger {
  enum class Kind { kControlChange, kNote };
  Kind kind = Kind::kControlChange;
  int channel = 0;  // 0..15; written counted from 1, as users count them
  int number = 0;   // the controller or the key, 0..127

  bool operator==(const MidiTrigger& other) const {
    return kind == other.kind && channel == other.channel && number == other.number;
  }
  bool operator!=(const MidiTrigger& other) const { return !(*this == other); }
  bool operator<(const MidiTrigger& other) const;
};

// "cc 1 74" (controller 74 on channel 1, the first) or "note 10 36"; letter case and runs of blanks
// do not matter. Nothing for any other text or a number out of range.
std::optional<MidiTrigger> ParseMidiTrigger(const std::string& text);
// The text ParseMidiTrigger reads: "cc 1 74", "note 10 36".
std::string MidiTriggerText(const MidiTrigger& trigger);

// How a control takes its messages.
enum class MidiControlKind {
  kRange,   // a bar, a slider or a list: the data byte sets it, 0 the left end, 127 the right end
  kSwitch,  // a check box: a controller at 64 or more sets it, under 64 clears it; a note toggles
  kButton,  // a press: a note on, or a controller rising past 63
};

// A control that can be bound, by the key that keeps its binding in the settings file.
struct MidiControl {
  const char* key;  // the settings file's own key where the control has one ("decay", "prg_00")
  MidiControlKind kind;
};

// Every control that can be bound, in the order the settings file keeps them.
const std::vector<MidiControl>& MidiControls();
// The control of `key` (letter case ignored), or null.
const MidiControl* FindMidiControl(const std::string& key);

// The position a range control takes for the data byte `value` (0..127, clamped): its whole range
// from `lowest` (0) to `highest` (127), rounded to the nearest position.
int MidiRangePosition(int value, int lowest, int highest);
// A switch is on for a data byte of 64 or more.
constexpr int kMidiSwitchOn = 64;

// What one incoming message asks of the windows.
struct MidiAction {
  enum class Kind {
    kNone,     // nothing: unbound, a system message, a note off, a controller not rising
    kSet,      // set the control `key` from `value` (0..127): a range's position, a switch's state
    kPress,    // press the button `key` once (a switch toggles)
    kLearned,  // the control `key` has just been bound to this message (nothing else happens)
  };
  Kind kind = Kind::kNone;
  std::string key;
  int value = 0;

  bool operator==(const MidiAction& other) const {
    return kind == other.kind && key == other.key && value == other.value;
  }
};

class MidiBindings {
 public:
  // Binds `key` (a control of MidiControls) to `trigger`: its old binding goes, and so does the
  // trigger's binding to any other control. A key of no control is ignored.
  void Bind(const std::string& key, const MidiTrigger& trigger);
  // The control `key` is bound to nothing.
  void Forget(const std::string& key);
  void ForgetAll();
  std::optional<MidiTrigger> TriggerOf(const std::string& key) const;
  bool Empty() const { return by_key_.empty(); }

  // The next control change or note on binds `key`, instead of acting; until then, or until
  // CancelLearning, every other message does nothing.
  void StartLearning(const std::string& key);
  void CancelLearning() { learning_.clear(); }
  // The control waiting to be bound; empty when none is.
  const std::string& Learning() const { return learning_; }
  // Whether any message can do something now: a control is bound, or one is learning.
  bool Listening() const { return !learning_.empty() || !by_key_.empty(); }

  // What the message of `size` bytes does: learned, set, pressed, or nothing. A controller's last
  // value is kept, so that a button presses once as it rises past 63, not at every value above.
  MidiAction Receive(const uint8_t* bytes, size_t size);

 private:
  std::map<std::string, MidiTrigger> by_key_;  // keys in MidiControls' spelling
  std::map<MidiTrigger, int> last_value_;      // the last data byte of each bound controller
  std::string learning_;
};

}  // namespace tamble
