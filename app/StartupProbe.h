// Start-up time, for measuring: when TAMBLE_STARTUP_PROBE names a file, the first timer tick writes
// into it how long the process took to get there. Nothing happens when the variable is not set.
#pragma once

namespace tamble {

// Marks the start of main(); the measure falls back to it where the system does not say when the
// process started. Call first thing in main().
void MarkProcessStart();

// Called at every timer tick; at the first one, writes the probe file:
//   ms_since_process_start <milliseconds, from the process's start time as the system records it
//                           (Linux: /proc/self/stat, 10 ms steps), else from MarkProcessStart>
//   ms_since_main          <milliseconds since MarkProcessStart>
//   unix_time_ms           <the wall clock at the tick, milliseconds since 1970>
void NoteTimerTick();

}  // namespace tamble
