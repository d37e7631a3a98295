// A performance as sound: rendered offline (OfflineRender) and written with libsndfile at 48 kHz
// stereo: 16-bit WAV, 24-bit FLAC, or Ogg Vorbis at about 160 kbit/s. The same performance gives
// the same bytes every time.
#pragma once

#include <string>

#include "export/ExportFormat.h"
#include "export/Performance.h"

namespace tamble {

// Each writes `performance` to `path` all or nothing, rendered with `soundfont`. Each throws
// ExportError, or ExportCancelled once `progress` (may be null) asks for it.
void WriteWavFile(const Performance& performance, const std::string& path,
                  const std::string& soundfont, ExportProgress* progress);
void WriteFlacFile(const Performance& performance, const std::string& path,
                   const std::string& soundfont, ExportProgress* progress);
void WriteOggFile(const Performance& performance, const std::string& path,
                  const std::string& soundfont, ExportProgress* progress);

}  // namespace tamble
