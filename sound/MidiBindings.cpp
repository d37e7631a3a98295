#include "sound/MidiBindings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <tuple>

namespace tamble {

namespace {

constexpr int kChannels = 16;
constexpr int kDataMax = 127;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kControlChange = 0xB0;
// A controller pressing a button: from this value or under, to above it.
constexpr int kButtonThreshold = 63;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A whole number of at most three digits (nothing else: no sign, no blanks inside).
std::optional<int> SmallNumber(const std::string& word) {
  if (word.empty() || word.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

bool MidiTrigger::operator<(const MidiTrigger& other) const {
  return std::tie(kind, channel, number) < std::tie(other.kind, other.channel, other.number);
}

std::optional<MidiTrigger> ParseMidiTrigger(const std::string& text) {
  std::istringstream words(text);
  std::string kind, channel, number, rest;
  if (!(words >> kind >> channel >> number) || (words >> rest)) return std::nullopt;
  MidiTrigger trigger;
  kind = Lower(kind);
  if (kind == "cc") {
    trigger.kind = MidiTrigger::Kind::kControlChange;
  } else if (kind == "note") {
    trigger.kind = MidiTrigger::Kind::kNote;
  } else {
    return std::nullopt;
  }
  const std::optional<int> ch = SmallNumber(channel);
  const std::optional<int> n = SmallNumber(number);
  if (!ch || *ch < 1 || *ch > kChannels || !n || *n > kDataMax) return std::nullopt;
  trigger.channel = *ch - 1;
  trigger.number = *n;
  return trigger;
}

std::string MidiTriggerText(const MidiTrigger& trigger) {
  return std::string(trigger.kind == MidiTrigger::Kind::kNote ? "note " : "cc ") +
         std::to_string(trigger.channel + 1) + " " + std::to_string(trigger.number);
}

const std::vector<MidiControl>& MidiControls() {
  using K = MidiControlKind;
  // The physics bars, the sound window's values, then the buttons: the parameter window's, then
  // the main window's commands.
  static const std::vector<MidiControl> controls = {
      {"decay", K::kRange},           {"max_speed", K::kRange},
      {"best_len", K::kRange},        {"hardness", K::kRange},
      {"repel", K::kRange},           {"ball_d", K::kRange},
      {"gravity", K::kRange},         {"Volume", K::kRange},
      {"pitch_bend", K::kSwitch},     {"prg_00", K::kRange},
      {"prg_01", K::kRange},          {"scale", K::kRange},
      {"scale_key", K::kRange},       {"tempo", K::kRange},
      {"zero_gravity", K::kButton},   {"stop", K::kButton},
      {"shake_low", K::kButton},      {"shake_medium", K::kButton},
      {"shake_high", K::kButton},     {"stretch", K::kButton},
      {"shrink", K::kButton},         {"rotate_x_plus", K::kButton},
      {"rotate_x_minus", K::kButton}, {"rotate_y_plus", K::kButton},
      {"rotate_y_minus", K::kButton}, {"rotate_z_plus", K::kButton},
      {"rotate_z_minus", K::kButton}, {"pause", K::kButton},
      {"undo", K::kButton},           {"redo", K::kButton},
  };
  return controls;
}

const MidiControl* FindMidiControl(const std::string& key) {
  const std::string lower = Lower(key);
  for (const MidiControl& control : MidiControls()) {
    if (Lower(control.key) == lower) return &control;
  }
  return nullptr;
}

int MidiRangePosition(int value, int lowest, int highest) {
  value = std::clamp(value, 0, kDataMax);
  // Rounded half away from zero, so that 64 on a bar of 0..100 is 50 and 127 is its right end.
  return lowest +
         static_cast<int>(std::lround(static_cast<double>(value) * (highest - lowest) / kDataMax));
}

void MidiBindings::Bind(const std::string& key, const MidiTrigger& trigger) {
  const MidiControl* control = FindMidiControl(key);
  if (!control) return;
  for (auto it = by_key_.begin(); it != by_key_.end();) {
    it = it->second == trigger ? by_key_.erase(it) : std::next(it);
  }
  Forget(control->key);
  by_key_[control->key] = trigger;
}

void MidiBindings::Forget(const std::string& key) {
  const MidiControl* control = FindMidiControl(key);
  if (!control) return;
  const auto it = by_key_.find(control->key);
  if (it == by_key_.end()) return;
  last_value_.erase(it->second);
  by_key_.erase(it);
}

void MidiBindings::ForgetAll() {
  by_key_.clear();
  last_value_.clear();
}

std::optional<MidiTrigger> MidiBindings::TriggerOf(const std::string& key) const {
  const MidiControl* control = FindMidiControl(key);
  if (!control) return std::nullopt;
  const auto it = by_key_.find(control->key);
  if (it == by_key_.end()) return std::nullopt;
  return it->second;
}

void MidiBindings::StartLearning(const std::string& key) {
  const MidiControl* control = FindMidiControl(key);
  learning_ = control ? control->key : std::string();
}

MidiAction MidiBindings::Receive(const uint8_t* bytes, size_t size) {
  MidiAction action;
  if (size < 3) return action;
  const uint8_t type = bytes[0] & 0xF0;
  const int data1 = bytes[1] & 0x7F;
  const int data2 = bytes[2] & 0x7F;
  MidiTrigger trigger;
  trigger.channel = bytes[0] & 0x0F;
  trigger.number = data1;
  if (type == kControlChange) {
    trigger.kind = MidiTrigger::Kind::kControlChange;
  } else if (type == kNoteOn && data2 > 0) {
    trigger.kind = MidiTrigger::Kind::kNote;
  } else {
    // A note off (or a note on at velocity 0, which is one) ends nothing: a press is its start.
    return action;
  }

  if (!learning_.empty()) {
    action.kind = MidiAction::Kind::kLearned;
    action.key = learning_;
    learning_.clear();
    Bind(action.key, trigger);
    // A knob starts from where it was learned: it rises past 63 only from there.
    if (trigger.kind == MidiTrigger::Kind::kControlChange) last_value_[trigger] = data2;
    return action;
  }

  const auto bound = std::find_if(by_key_.begin(), by_key_.end(),
                                  [&](const auto& entry) { return entry.second == trigger; });
  if (bound == by_key_.end()) return action;
  const MidiControl& control = *FindMidiControl(bound->first);
  action.key = bound->first;
  action.value = data2;
  if (trigger.kind == MidiTrigger::Kind::kNote) {
    // A pad sets a range by how hard it is struck; a switch flips.
    action.kind =
        control.kind == MidiControlKind::kRange ? MidiAction::Kind::kSet : MidiAction::Kind::kPress;
    return action;
  }
  // A controller never heard before counts as having been low, so that its first high value
  // presses.
  const auto last = last_value_.find(trigger);
  const int before = last == last_value_.end() ? 0 : last->second;
  last_value_[trigger] = data2;
  if (control.kind != MidiControlKind::kButton) {
    action.kind = MidiAction::Kind::kSet;
  } else if (before <= kButtonThreshold && data2 > kButtonThreshold) {
    action.kind = MidiAction::Kind::kPress;
  } else {
    // Held up, or going down: no press.
    return MidiAction();
  }
  return action;
}

}  // namespace tamble
