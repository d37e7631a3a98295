/*
 * Joins the device backends into one output service and one input service. Each backend is a row
 * in a table, whose list function appends entries that carry a name and an open function.
 * SystemMidiService lists once, when constructed, and uses positions in that list as device ids;
 * SystemMidiInputs keeps no list and asks the backends again on each call, finding inputs by name.
 * Exceptions from listing or opening are logged and do not reach the caller.
 */
#include "sound/devices/SystemMidi.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <vector>

#include "TambleInstallDirs.h"
#include "sound/devices/FluidSynthDevice.h"
#include "sound/devices/MidiDeviceEntry.h"
#include "sound/devices/QuietAudio.h"
#include "sound/devices/RtMidiPorts.h"
#include "sound/devices/SoundFontSearch.h"
#include "sound/devices/VirtualMidiPort.h"

#if defined(__linux__)
#include <unistd.h>

#include <climits>
#endif

namespace tamble {

namespace {

// The kinds of device, in the order the list shows them. A new backend is one file and one row.
struct MidiDeviceKind {
  const char* what;  // for the debug log
  void (*list)(DeviceListContext& context, std::vector<MidiDeviceEntry>* devices);
};

// The order matters beyond display: a device's id is its position in the joined list, and
// ListRtMidiPorts has filled in the context by the time the virtual port is listed.
constexpr MidiDeviceKind kDeviceKinds[] = {
    {"built-in synthesizer", ListFluidSynth},
    {"MIDI ports", ListRtMidiPorts},
    {"virtual port", ListVirtualMidiPort},
};

// The kinds of input, in the order the list shows them. A new backend is one file and one row.
struct MidiInputKind {
  const char* what;  // for the debug log
  void (*list)(DeviceListContext& context, std::vector<MidiInputEntry>* inputs);
};

constexpr MidiInputKind kInputKinds[] = {
    {"MIDI input ports", ListRtMidiInputs},
    {"virtual input", ListVirtualMidiInput},
};

// Gives an empty string for an unset variable, as building a std::string from null is undefined.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

class SystemMidiService : public MidiOutService {
 public:
  explicit SystemMidiService(const SystemMidiOptions& options) {
    QuietAudioLibraries();
    DeviceListContext context(options);
    for (const MidiDeviceKind& kind : kDeviceKinds) {
      // A kind that fails lists nothing; the others still do.
      std::vector<MidiDeviceEntry> found;
      try {
        // Fills a list of its own, so that entries added before an exception are dropped with it.
        kind.list(context, &found);
      } catch (const std::exception& e) {
        SoundDebugLog(kind.what, e.what());
        continue;
      }
      for (MidiDeviceEntry& entry : found) devices_.push_back(std::move(entry));
    }
  }

  unsigned DeviceCount() const override { return static_cast<unsigned>(devices_.size()); }

  int DeviceName(unsigned index, std::string* name) const override {
    if (index >= devices_.size()) return kMidiBadDeviceId;
    // A nameless device keeps its place, so the ids after it don't shift, and it can still be
    // opened.
    if (devices_[index].name.empty()) return kMidiError;
    *name = devices_[index].name;
    return kMidiOk;
  }

  int Open(int id, std::unique_ptr<MidiOutput>* out) override {
    out->reset();
    int index = id;
    if (id == kDefaultMidiDevice) {
      // Looks for the first entry marked as default. With none marked, index stays -1 and the
      // check below answers kMidiBadDeviceId.
      index = -1;
      for (size_t i = 0; i < devices_.size() && index < 0; ++i) {
        if (devices_[i].is_default) index = static_cast<int>(i);
      }
    }
    if (index < 0 || index >= static_cast<int>(devices_.size())) return kMidiBadDeviceId;
    try {
      return devices_[static_cast<size_t>(index)].open(out);
    } catch (const std::exception& e) {
      SoundDebugLog("open", e.what());
      // The backend may have set *out before it threw; a failed open must leave it empty.
      out->reset();
      return kMidiError;
    }
  }

 private:
  std::vector<MidiDeviceEntry> devices_;
};

class SystemMidiInputs : public MidiInService {
 public:
  std::vector<std::string> InputNames() override {
    std::vector<std::string> names;
    for (const MidiInputEntry& entry : List()) names.push_back(entry.name);
    return names;
  }

  int OpenInput(const std::string& name, MidiReceiver receiver,
                std::unique_ptr<MidiInput>* out) override {
    out->reset();
    // Lists afresh, so a name read earlier may have gone by now and gives kMidiBadDeviceId. The
    // first match decides the result, even a failure: the receiver has been moved into that
    // attempt.
    for (MidiInputEntry& entry : List()) {
      if (entry.name != name) continue;
      try {
        return entry.open(std::move(receiver), out);
      } catch (const std::exception& e) {
        SoundDebugLog("open input", e.what());
        out->reset();
        return kMidiError;
      }
    }
    return kMidiBadDeviceId;
  }

 private:
  static std::vector<MidiInputEntry> List() {
    QuietAudioLibraries();
    const SystemMidiOptions options;
    DeviceListContext context(options);
    std::vector<MidiInputEntry> inputs;
    for (const MidiInputKind& kind : kInputKinds) {
      // A kind that fails lists nothing; the others still do.
      std::vector<MidiInputEntry> found;
      try {
        kind.list(context, &found);
      } catch (const std::exception& e) {
        SoundDebugLog(kind.what, e.what());
        continue;
      }
      for (MidiInputEntry& entry : found) inputs.push_back(std::move(entry));
    }
    return inputs;
  }
};

}  // namespace

SystemMidiOptions SystemMidiOptions::FromEnvironment() {
  SystemMidiOptions options;
  // Left empty when the variable is unset, and SoundFontCandidates then skips it.
  options.soundfont = Env("TAMBLE_SOUNDFONT");
  options.executable_folder = ExecutableFolder();
  options.data_folder = InstalledDataFolder();
  options.system_soundfonts = SystemSoundFonts();
  options.audio_driver = Env("TAMBLE_AUDIO_DRIVER");
  return options;
}

std::string ExecutableFolder() {
#if defined(__linux__)
  char path[PATH_MAX];
  // readlink adds no terminating zero, so the string below is built from the returned length n.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string exe(path, static_cast<size_t>(n));
  const size_t slash = exe.find_last_of('/');
  if (slash == std::string::npos) return {};
  // "/usr/bin/tamble" gives "/usr/bin". For "/tamble" the slash is at 0 and substr would give an
  // empty string, which here means unknown, so the root is returned by itself.
  return slash == 0 ? std::string("/") : exe.substr(0, slash);
#else
  return {};  // elsewhere the owner sets SystemMidiOptions::executable_folder
#endif
}

std::string InstalledDataFolder() {
  const std::string executable_folder = ExecutableFolder();
  // Without this check the data path would be taken relative to the current directory.
  if (executable_folder.empty()) return {};
  std::string folder =
      (std::filesystem::path(executable_folder) / TAMBLE_DATA_FROM_BIN).lexically_normal().string();
  // Normalising keeps a trailing slash: "/usr/bin" with "../share/" becomes "/usr/share/", cut
  // here to "/usr/share". The size check spares the root folder "/".
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::unique_ptr<MidiOutService> CreateSystemMidiOutService() {
  return CreateSystemMidiOutService(SystemMidiOptions::FromEnvironment());
}

std::unique_ptr<MidiOutService> CreateSystemMidiOutService(const SystemMidiOptions& options) {
  // The backends are asked for their devices during this call, so ports that appear later need a
  // new service.
  return std::make_unique<SystemMidiService>(options);
}

std::unique_ptr<MidiInService> CreateSystemMidiInService() {
  return std::make_unique<SystemMidiInputs>();
}

}  // namespace tamble
