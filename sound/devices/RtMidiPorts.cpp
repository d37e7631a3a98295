/*
 * Walks a fixed table of RtMidi APIs and turns the ports of those that answer into device entries.
 * Lister makes a short-lived RtMidi object just to count and name ports; the entry's open function
 * later makes a fresh one through RtMidiOutput or RtMidiInput. Both list functions also record in
 * the shared context whether each API answered.
 */
#include "sound/devices/RtMidiPorts.h"

#include <RtMidi.h>

#include <algorithm>
#include <memory>
#include <string>

#include "sound/devices/JackServer.h"
#include "sound/devices/QuietAudio.h"
#include "sound/devices/RtMidiInput.h"
#include "sound/devices/RtMidiOutput.h"

namespace tamble {

namespace {

struct ApiRow {
  RtMidi::Api api;
  const char* prefix;  // put before each port name in the device list
};

// In the order the list shows them.
constexpr ApiRow kApis[] = {
    {RtMidi::LINUX_ALSA, "ALSA: "},
    {RtMidi::UNIX_JACK, "JACK: "},
    {RtMidi::MACOSX_CORE, "CoreMIDI: "},
    {RtMidi::WINDOWS_MM, ""},
};

// The table names APIs of several platforms, so a row may be missing from this RtMidi build. Such
// a row gets no lister and is recorded as not answering.
bool Compiled(RtMidi::Api api) {
  std::vector<RtMidi::Api> apis;
  RtMidi::getCompiledApi(apis);
  return std::find(apis.begin(), apis.end(), api) != apis.end();
}

void OnListError(RtMidiError::Type, const std::string& text, void*) {
  SoundDebugLog("RtMidi", text.c_str());
}

// An RtMidi output (or input) for listing, or null where the API doesn't start.
template <typename Port = RtMidiOut>
std::unique_ptr<Port> Lister(RtMidi::Api api) {
  QuietAudioLibraries();
  if (!Compiled(api)) return nullptr;
  // Must come before the constructor below, which could otherwise make JACK try to start a server.
  if (api == RtMidi::UNIX_JACK && !JackServerAnswers()) return nullptr;
  try {
    CerrSilencer quiet;  // RtMidi prints before it throws from its constructor
    auto port = std::make_unique<Port>(api, kMidiClientName);
    // From here on RtMidi reports errors to the callback instead of printing or throwing, so the
    // silencer is needed for the constructor alone.
    port->setErrorCallback(OnListError, nullptr);
    return port;
  } catch (const RtMidiError&) {
    return nullptr;
  }
}

}  // namespace

bool RtMidiApiAvailable(int api) {
  const auto a = static_cast<RtMidi::Api>(api);
  // For JACK the server's answer is enough, and no client is made. Other APIs are tried by making
  // an output, which is destroyed at once.
  if (a == RtMidi::UNIX_JACK) return Compiled(a) && JackServerAnswers();
  return Lister(a) != nullptr;
}

void ListRtMidiPorts(DeviceListContext& context, std::vector<MidiDeviceEntry>* devices) {
  for (const ApiRow& row : kApis) {
    const std::unique_ptr<RtMidiOut> lister = Lister(row.api);
    context.Record(row.api, lister != nullptr);
    if (!lister) continue;
    const unsigned count = lister->getPortCount();
    for (unsigned i = 0; i < count; ++i) {
      const std::string port = lister->getPortName(i);
      MidiDeviceEntry entry;
      // A port without a readable name is still listed, with an empty name, and OpenPort then
      // falls back on its index i.
      if (!port.empty()) entry.name = row.prefix + port;
      const RtMidiOutput::Api api = row.api;
      // Captures copies, since the lister is gone when this runs. The port name goes in without
      // the prefix: "ALSA: Synth" in the list is opened as "Synth".
      entry.open = [api, port, i](std::unique_ptr<MidiOutput>* out) {
        return RtMidiOutput::OpenPort(api, port, i, out);
      };
      devices->push_back(std::move(entry));
    }
  }
}

void ListRtMidiInputs(DeviceListContext& context, std::vector<MidiInputEntry>* inputs) {
  for (const ApiRow& row : kApis) {
    const std::unique_ptr<RtMidiIn> lister = Lister<RtMidiIn>(row.api);
    context.Record(row.api, lister != nullptr);
    if (!lister) continue;
    const unsigned count = lister->getPortCount();
    for (unsigned i = 0; i < count; ++i) {
      const std::string port = lister->getPortName(i);
      if (port.empty()) continue;  // an input is chosen and kept by its name
      MidiInputEntry entry;
      entry.name = row.prefix + port;
      const RtMidiInput::Api api = row.api;
      entry.open = [api, port](MidiReceiver receiver, std::unique_ptr<MidiInput>* out) {
        return RtMidiInput::OpenPort(api, port, std::move(receiver), out);
      };
      inputs->push_back(std::move(entry));
    }
  }
}

}  // namespace tamble
