// Aids for measuring the clock (scripts/measure-timing); nothing happens unless their variables are
// set.
//   TAMBLE_CLOCK_REPORT=<file>      at closing, the clock's own count of ticks and of missed
//                                   deadlines, the latest it woke after a deadline and the
//                                   longest tick (lock wait included) are written into the file:
//                                     ticks <n>
//                                     missed_deadlines <n>
//                                     latest_wake_ms <ms>
//                                     longest_tick_ms <ms>
//   TAMBLE_CONTROL_REPORT=<file>    at closing, how long the controls played from the MIDI input
//                                   took from a message's arrival on the input's thread to the
//                                   model's change, over every message that moved or pressed one:
//                                     controls <n>
//                                     median_ms <ms>
//                                     worst_ms <ms>
//   TAMBLE_TEST_STALL_GUI=<ms>/<ms> for tests only: the GUI thread sleeps the first number of
//                                   milliseconds every second number of milliseconds, as a window
//                                   system or a slow repaint might hold it.
#pragma once

#include <chrono>
#include <vector>

class QObject;

namespace tamble {

class SimulationClock;

// Writes the report when TAMBLE_CLOCK_REPORT names a file; a file that cannot be written is passed
// over quietly.
void WriteClockReport(const SimulationClock& clock);

// Collects the controls' times while TAMBLE_CONTROL_REPORT names a file, and writes the report.
class ControlTimes {
 public:
  bool Wanted() const;
  void Add(std::chrono::steady_clock::duration took) { took_.push_back(took); }
  // A file that cannot be written is passed over quietly.
  void Write() const;

 private:
  std::vector<std::chrono::steady_clock::duration> took_;
};

// Starts the stalls when TAMBLE_TEST_STALL_GUI asks for them, on a timer owned by `owner`.
void StartGuiStalls(QObject* owner);

}  // namespace tamble
