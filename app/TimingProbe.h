// Aids for measuring the clock (scripts/measure-timing); nothing happens unless their variables are
// set.
//   TAMBLE_CLOCK_REPORT=<file>      at closing, the clock's own count of ticks and of missed
//                                   deadlines, the latest it woke after a deadline and the
//                                   longest tick (lock wait included) are written into the file:
//                                     ticks <n>
//                                     missed_deadlines <n>
//                                     latest_wake_ms <ms>
//                                     longest_tick_ms <ms>
//   TAMBLE_TEST_STALL_GUI=<ms>/<ms> for tests only: the GUI thread sleeps the first number of
//                                   milliseconds every second number of milliseconds, as a window
//                                   system or a slow repaint might hold it.
#pragma once

class QObject;

namespace tamble {

class SimulationClock;

// Writes the report when TAMBLE_CLOCK_REPORT names a file; a file that cannot be written is passed
// over quietly.
void WriteClockReport(const SimulationClock& clock);

// Starts the stalls when TAMBLE_TEST_STALL_GUI asks for them, on a timer owned by `owner`.
void StartGuiStalls(QObject* owner);

}  // namespace tamble
