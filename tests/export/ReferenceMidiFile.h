// The MIDI file of a performance as libsmf writes it, the way the program wrote it before it wrote
// the file itself: the yardstick its own writer must match byte for byte. Tests only: libsmf's
// saving and freeing take time that grows with the square of a track's events.
#pragma once

#include <string>

#include "export/Performance.h"

namespace tamble::testing {

// The file's bytes; empty when libsmf fails.
std::string ReferenceMidiFileBytes(const Performance& performance);

}  // namespace tamble::testing
