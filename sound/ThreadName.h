// Names the calling thread in the system's tools (top -H, /proc/PID/task, a debugger), so that the
// share of each of the program's threads shows apart: the clock's, its helper's, the synthesizer's.
#pragma once

namespace tamble {

// At most 15 characters (Linux's limit); where the system has no such name, nothing happens.
void NameThisThread(const char* name);

}  // namespace tamble
