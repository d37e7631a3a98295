#include "sound/MidiPort.h"

namespace tamble {

MidiPort::MidiPort(MidiOutService& service) : service_(service) {}

MidiPort::~MidiPort() {
  if (open_device) Close();
}

unsigned MidiPort::DeviceCount() const { return service_.DeviceCount(); }

int MidiPort::DeviceName(unsigned index, std::string* name) const {
  return service_.DeviceName(index, name);
}

void MidiPort::Open() { Attach(device_id, OpenDevice(device_id)); }

void MidiPort::Close() { Detach().reset(); }  // the device closes when its output is released

std::unique_ptr<MidiOutput> MidiPort::Detach() {
  if (!open_device) return nullptr;
  for (int channel = 0; channel < kChannels; ++channel) AllNotesOff(channel);
  return std::move(open_device);
}

std::unique_ptr<MidiOutput> MidiPort::OpenDevice(int id) {
  std::unique_ptr<MidiOutput> device;
  if (service_.Open(id, &device) != kMidiOk) device.reset();
  return device;
}

void MidiPort::Attach(int id, std::unique_ptr<MidiOutput> device) {
  device_id = id;
  open_device = std::move(device);
}

int MidiPort::Send(int status, int data1, int data2) {
  const uint32_t packed = static_cast<uint32_t>(status & 0xFF) |
                          static_cast<uint32_t>(data1 & 0xFF) << 8 |
                          static_cast<uint32_t>(data2 & 0xFF) << 16;
  // What the program plays is kept even while no device listens.
  if (listener_) listener_->OnSend(packed);
  if (!open_device) return kMidiInvalidHandle;
  return open_device->Send(packed);
}

int MidiPort::SendSystem(int status, int data1, int data2) {
  if (!open_device) return kMidiInvalidHandle;
  return open_device->Send(static_cast<uint32_t>(status & 0xFF) |
                           static_cast<uint32_t>(data1 & 0xFF) << 8 |
                           static_cast<uint32_t>(data2 & 0xFF) << 16);
}

void MidiPort::ProgramChange(int channel, int program) {
  Send(0xC0 + channel, program, 0);
  // Only a hand-edited settings file can name a channel outside 0..15; it is sent but not kept.
  if (channel >= 0 && channel < kChannels) programs[channel] = program;
}

void MidiPort::SetVolume(int channel, int volume) { Send(0xB0 + channel, 7, volume & 0x7F); }

void MidiPort::SetVolumeOfAllChannels(int volume) {
  for (int channel = 0; channel < kChannels; ++channel) SetVolume(channel, volume);
}

void MidiPort::ResendChannels(int volume) {
  for (int channel = 0; channel < kChannels; ++channel) {
    ProgramChange(channel, programs[channel]);
    SetVolume(channel, volume);
  }
}

int MidiPort::NoteOn(int channel, int note, int velocity) {
  // Only the keys of the sixteen channels are counted; anything else goes out as it comes.
  if (channel < 0 || channel >= kChannels || note < 0 || note >= kKeys) {
    return Send(0x90 + channel, note, velocity);
  }
  unsigned short& holders = holders_[channel][note];
  if ((velocity & 0xFF) == 0) {
    // Another string still holds the key: its note goes on.
    if (holders > 1) {
      --holders;
      return kMidiOk;
    }
    holders = 0;
    return Send(0x90 + channel, note, 0);
  }
  // A key held already is played again: ended first, so that each note on keeps one note off (a
  // device that stacks notes of one key would otherwise keep one sounding).
  if (holders > 0) Send(0x90 + channel, note, 0);
  if (holders < 0xFFFF) ++holders;
  return Send(0x90 + channel, note, velocity);
}

int MidiPort::Holders(int channel, int note) const {
  if (channel < 0 || channel >= kChannels || note < 0 || note >= kKeys) return 0;
  return holders_[channel][note];
}

int MidiPort::AllNotesOff(int channel) { return Send(0xB0 + channel, 123, 0); }

int MidiPort::PitchBend(int channel, int value) { return Send(0xE0 + channel, 0, value); }

}  // namespace tamble
