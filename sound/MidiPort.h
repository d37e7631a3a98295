// The program's one MIDI output port: which device to use, the instrument of every channel, and the
// channel messages the program sends (note on and off, program change, volume, all notes off, pitch
// bend). Each string remembers its own note; the port counts, per channel and key, how many strings
// hold that key, so that one string's note off does not end the note another string still holds.
#pragma once

#include <memory>
#include <string>

#include "sound/MidiOutDevice.h"

namespace tamble {

// Hears every channel message the port sends, whether a device is open or not.
class MidiSendListener {
 public:
  virtual ~MidiSendListener() = default;
  // `packed` is the message as Send packs it: status | data1 << 8 | data2 << 16.
  virtual void OnSend(uint32_t packed) = 0;
};

class MidiPort {
 public:
  static constexpr int kChannels = 16;

  // The service is borrowed and must outlive the port.
  explicit MidiPort(MidiOutService& service);
  ~MidiPort();
  MidiPort(const MidiPort&) = delete;
  MidiPort& operator=(const MidiPort&) = delete;

  // The open device, from a successful Open to the next Close; null while the port is closed.
  std::unique_ptr<MidiOutput> open_device;
  // The device Open opens: 0 .. DeviceCount() - 1, or -1 for the system's default.
  int device_id = 0;
  // The program last set on each channel, counted from 0.
  int programs[kChannels] = {};

  unsigned DeviceCount() const;
  // The product name of device `index`; kMidiOk or a failure result.
  int DeviceName(unsigned index, std::string* name) const;

  // Opens device_id; on failure the port stays closed, silently. Expects a closed port.
  void Open();
  // Sends all notes off on channels 0 to 15 and closes the device; does nothing when closed.
  void Close();

  // Changing devices in three steps, so that the slow parts (a device may wait for its peers as it
  // closes, and take a while to open) need not hold up whoever shares the port:
  // Sends all notes off on channels 0 to 15 and hands over the open device (null when closed),
  // leaving the port closed; the device closes when the caller lets it go.
  std::unique_ptr<MidiOutput> Detach();
  // Opens device `id` without touching the port; null when it does not open.
  std::unique_ptr<MidiOutput> OpenDevice(int id);
  // Makes `device` (null: none) the port's open device, as device `id`. Expects a closed port.
  void Attach(int id, std::unique_ptr<MidiOutput> device);
  bool IsOpen() const { return open_device != nullptr; }
  // Every message sent from now on also goes to `listener` (borrowed; null for none), which must
  // outlive the port or be replaced first.
  void SetListener(MidiSendListener* listener) { listener_ = listener; }

  // Sends status, data1, data2 (each its low 8 bits), telling the listener first. Returns
  // kMidiInvalidHandle when nothing is open, else the device's result.
  int Send(int status, int data1, int data2);
  // A system message (MIDI clock, Start, Stop, Continue, a Song Position Pointer) to the open device
  // only: what keeps other programs in time is no part of what is played, so the listener does
  // not hear it. kMidiInvalidHandle when nothing is open, else the device's result.
  int SendSystem(int status, int data1 = 0, int data2 = 0);
  // Sends the program and remembers it, open or not.
  void ProgramChange(int channel, int program);
  // Control change 7, channel volume.
  void SetVolume(int channel, int volume);
  // The volume on all sixteen channels, the way every part of the program sends it.
  void SetVolumeOfAllChannels(int volume);
  // After a change of device: channel by channel, its program and then `volume`, so that the new
  // device plays as the old one did.
  void ResendChannels(int volume);
  // Note on; velocity 0 ends the note. Two strings may hold one key of a channel: a note on for a
  // key already held restarts it (a note off right before the note on), and a note off goes out
  // only when the last string holding the key lets go. So every note on that goes out has exactly
  // one note off after it, and no note is cut short by another's end.
  int NoteOn(int channel, int note, int velocity);
  // How many note ons of the key wait for their note off: the strings that hold it.
  int Holders(int channel, int note) const;
  // Control change 123.
  int AllNotesOff(int channel);
  // The bend's high 7 bits are `value` (64 is the centre), its low 7 bits 0.
  int PitchBend(int channel, int value);

 private:
  static constexpr int kKeys = 128;

  MidiOutService& service_;
  MidiSendListener* listener_ = nullptr;
  // The strings holding each key of each channel (0..15, 0..127), whatever device is open: a
  // change of device ends the sound, not the strings' notes, which still end one by one.
  unsigned short holders_[kChannels][kKeys] = {};
};

}  // namespace tamble
