// A performance as a Standard MIDI File: one track per channel that plays, named after its
// instrument, the first with the tempo (export/MidiTimeline.h: at the default tempo event times land
// within a quarter of a millisecond of the captured ones; at any other, every tick on the beat
// grid). The file is made in one pass over the events, so that its time grows in step with their
// number.
#pragma once

#include <string>

#include "export/ExportFormat.h"
#include "export/MidiTimeline.h"
#include "export/Performance.h"

namespace tamble {

// The bytes of the file. Throws ExportCancelled once `progress` (may be null) asks for it.
std::string MidiFileBytes(const Performance& performance, ExportProgress* progress = nullptr);

// Writes `performance` to `path` all or nothing. Throws ExportError, or ExportCancelled once
// `progress` (may be null) asks for it.
void WriteMidiFile(const Performance& performance, const std::string& path,
                   ExportProgress* progress);

}  // namespace tamble
