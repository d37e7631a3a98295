/*
 * Looks up the format's row and hands the performance to its writer, settling on a SoundFont first
 * where the format renders sound.
 */
#include "export/Export.h"

#include "sound/devices/SoundFontSearch.h"
#include "sound/devices/SystemMidi.h"

namespace tamble {

std::string ExportSoundFont() { return FindSoundFont(SystemMidiOptions::FromEnvironment()); }

void ExportPerformance(const Performance& performance, ExportFormat format, const std::string& path,
                       ExportProgress* progress, const std::string& soundfont) {
  const ExportFormatRow& row = ExportFormatRowOf(format);
  // Stays empty for MIDI, whose writer ignores it, so a MIDI export needs no SoundFont.
  std::string font;
  if (row.renders_sound) {
    font = soundfont.empty() ? ExportSoundFont() : soundfont;
    if (font.empty()) throw ExportError(ExportError::Kind::kNoSoundFont, path, "no SoundFont");
  }
  row.write(performance, path, font, progress);
}

}  // namespace tamble
