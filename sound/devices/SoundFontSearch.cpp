/*
 * Builds an ordered list of SoundFont paths and picks the first that passes a file check.
 * SoundFontCandidates gathers paths from the options without checking that they exist;
 * FindSoundFont does the checking, so a wrong user path falls through to the next candidate.
 */
#include "sound/devices/SoundFontSearch.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace tamble {

namespace fs = std::filesystem;

namespace {

bool HasSf2Extension(const fs::path& path) {
  std::string ext = path.extension().string();
  // Ignores case, so "Piano.SF2" counts too. The unsigned char parameter matters: tolower is
  // undefined for negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".sf2";
}

}  // namespace

std::vector<std::string> SystemSoundFonts() {
  return {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
          "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
}

std::vector<std::string> SoundFontCandidates(const SystemMidiOptions& options) {
  std::vector<std::string> candidates;
  if (!options.soundfont.empty()) candidates.push_back(options.soundfont);
  for (const std::string& folder : {options.executable_folder, options.data_folder}) {
    if (folder.empty()) continue;
    std::vector<std::string> found;
    std::error_code error;
    // The error_code forms don't throw for a missing or unreadable folder: the loop ends, keeping
    // what was found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      if (HasSf2Extension(it->path())) found.push_back(it->path().string());
    }
    // Directory order is unspecified; sorting makes the choice repeatable.
    std::sort(found.begin(), found.end());
    candidates.insert(candidates.end(), found.begin(), found.end());
  }
  candidates.insert(candidates.end(), options.system_soundfonts.begin(),
                    options.system_soundfonts.end());
  return candidates;
}

std::string FindSoundFont(const SystemMidiOptions& options) {
  for (const std::string& path : SoundFontCandidates(options)) {
    std::error_code error;
    // The header check keeps a stray or broken file from hiding a good SoundFont further down.
    if (fs::is_regular_file(path, error) && fluid_is_soundfont(path.c_str())) return path;
  }
  return {};
}

}  // namespace tamble
