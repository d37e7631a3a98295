#include "sound/MidiPort.h"

namespace tamble {

TMidiPort::TMidiPort(MidiOutService& service) : service_(service) {}

TMidiPort::~TMidiPort() {
  if (Handle) Close();
}

unsigned TMidiPort::GetNumDevs() const { return service_.GetNumDevs(); }

int TMidiPort::GetDevName(unsigned index, std::string* name) const {
  return service_.GetDevName(index, name);
}

void TMidiPort::Open() { Attach(DeviceId, OpenDevice(DeviceId)); }

void TMidiPort::Close() { Detach().reset(); }  // the device closes when its output is released

std::unique_ptr<MidiOutput> TMidiPort::Detach() {
  if (!Handle) return nullptr;
  for (int channel = 0; channel < kChannels; ++channel) AllNotesOff(channel);
  return std::move(Handle);
}

std::unique_ptr<MidiOutput> TMidiPort::OpenDevice(int id) {
  std::unique_ptr<MidiOutput> device;
  if (service_.Open(id, &device) != kMidiOk) device.reset();
  return device;
}

void TMidiPort::Attach(int id, std::unique_ptr<MidiOutput> device) {
  DeviceId = id;
  Handle = std::move(device);
}

int TMidiPort::SendShortMsg(int status, int data1, int data2) {
  const uint32_t packed = static_cast<uint32_t>(status & 0xFF) |
                          static_cast<uint32_t>(data1 & 0xFF) << 8 |
                          static_cast<uint32_t>(data2 & 0xFF) << 16;
  // What the program plays is kept even while no device listens.
  if (listener_) listener_->OnSend(packed);
  if (!Handle) return kMidiInvalidHandle;
  return Handle->ShortMsg(packed);
}

void TMidiPort::ProgramChange(int channel, int program) {
  SendShortMsg(0xC0 + channel, program, 0);
  // Only a hand-edited settings file can name a channel outside 0..15; it is sent but not kept.
  if (channel >= 0 && channel < kChannels) Programs[channel] = program;
}

void TMidiPort::SetVolume(int channel, int volume) { SendShortMsg(0xB0 + channel, 7, volume & 0x7F); }

int TMidiPort::NoteOn(int channel, int note, int velocity) {
  return SendShortMsg(0x90 + channel, note, velocity);
}

int TMidiPort::AllNotesOff(int channel) { return SendShortMsg(0xB0 + channel, 123, 0); }

int TMidiPort::PitchBend(int channel, int value) { return SendShortMsg(0xE0 + channel, 0, value); }

}  // namespace tamble
