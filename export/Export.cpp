#include "export/Export.h"

#include "export/MidiFileExport.h"
#include "export/SoundFileExport.h"
#include "sound/devices/SoundFontSearch.h"
#include "sound/devices/SystemMidi.h"

namespace tamble {

std::string ExportSoundFont() { return FindSoundFont(SystemMidiOptions::FromEnvironment()); }

void ExportPerformance(const Performance& performance, ExportFormat format, const std::string& path,
                       ExportProgress* progress, const std::string& soundfont) {
  if (!IsAudioFormat(format)) {
    WriteMidiFile(performance, path, progress);
    return;
  }
  const std::string font = soundfont.empty() ? ExportSoundFont() : soundfont;
  if (font.empty()) throw ExportError(ExportError::Kind::kNoSoundFont, path, "no SoundFont");
  WriteSoundFile(performance, format, path, font, progress);
}

}  // namespace tamble
