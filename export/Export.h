// Writing what was played to a file: the one entry for every format. Plain C++; meant to run on a
// worker thread, from a snapshot taken where the music is sent.
#pragma once

#include <string>

#include "export/ExportFormat.h"
#include "export/Performance.h"

namespace tamble {

// The General MIDI SoundFont the built-in synthesizer plays with (the same search: the user's
// TAMBLE_SOUNDFONT, one beside the program, then the system's); empty when there is none.
std::string ExportSoundFont();

// Writes `performance` to `path` as `format`, all or nothing: on failure or cancellation no file is
// left behind and a file already at `path` stays as it was. Audio is rendered with `soundfont`
// (ExportSoundFont() when empty). Throws ExportError, or ExportCancelled once `progress` (may be
// null) asks for it.
void ExportPerformance(const Performance& performance, ExportFormat format, const std::string& path,
                       ExportProgress* progress, const std::string& soundfont = {});

}  // namespace tamble
