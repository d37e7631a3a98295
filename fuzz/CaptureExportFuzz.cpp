// Any stream of messages at any times through the capture, and what it played written as a MIDI
// file and as WAV. Nothing crashes; the MIDI file, read back by a reader of its own here, ends
// every note it starts, and its times never go back; the WAV file is there and whole.
//
// Input: records of five bytes: a time step (two bytes, little-endian, in tenths of a millisecond;
// its top bit takes the step back instead of forward), then status, data 1 and data 2 as the port
// packs them; a status of 0xFF marks a new beat grid instead (tick and tempo from the data bytes,
// as the clock marks one when it starts or the tempo changes). A last record cut short is dropped,
// except that a single 'W' there asks for the WAV file too: rendering sound is a thousand times
// slower than writing MIDI, so most runs leave it out. The steps are small (at most 3.3 s forward
// per record) so that a WAV render stays short.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "clock/Tempo.h"
#include "export/Export.h"
#include "export/MidiFileExport.h"
#include "export/Performance.h"
#include "fuzz/ScratchFolder.h"
#include "sound/MidiCapture.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "capture/export fuzz: %s\n", what);
  std::abort();
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A Standard MIDI File read without the library that wrote it: per track, the absolute pulse of
// every note on and off, checked as it goes.
class MidiReader {
 public:
  explicit MidiReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  void CheckEveryNoteEnds() {
    if (Tag() != "MThd" || Length() != 6) Fail("no MIDI header");
    Word();  // format
    const int tracks = Word();
    Word();  // division
    for (int t = 0; t < tracks; ++t) ReadTrack();
    if (at_ != bytes_.size()) Fail("bytes after the last track");
  }

 private:
  void ReadTrack() {
    if (Tag() != "MTrk") Fail("no track header");
    const uint32_t length = Length();  // read before at_ is taken: it moves at_
    const size_t end = at_ + length;
    if (end > bytes_.size()) Fail("a track runs past the file's end");
    std::map<int, int> sounding;  // channel << 8 | key -> notes on
    int64_t pulse = 0;
    uint8_t running = 0;
    bool ended = false;
    while (at_ < end) {
      if (ended) Fail("events after the end of a track");
      const int64_t delta = VarLength();
      if (delta < 0) Fail("a time went back");
      pulse += delta;
      uint8_t status = Byte();
      if (status < 0x80) {
        if (running == 0) Fail("running status with no status");
        --at_;
        status = running;
      }
      if (status == 0xFF) {
        const uint8_t type = Byte();
        const int64_t length = VarLength();
        Skip(length);
        if (type == 0x2F) ended = true;
        continue;
      }
      if (status == 0xF0 || status == 0xF7) {
        Skip(VarLength());
        continue;
      }
      running = status;
      const int kind = status & 0xF0;
      const int data_bytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
      const int key = Byte();
      const int velocity = data_bytes == 2 ? Byte() : 0;
      const int id = (status & 0x0F) << 8 | key;
      if (kind == 0x90 && velocity > 0) {
        ++sounding[id];
      } else if (kind == 0x80 || (kind == 0x90 && velocity == 0)) {
        if (sounding[id] == 0) Fail("a note off that ends no note");
        --sounding[id];
      }
    }
    if (!ended) Fail("a track without its end");
    for (const auto& [id, count] : sounding)
      if (count != 0) Fail("a note that never ends");
    at_ = end;
  }

  uint8_t Byte() {
    if (at_ >= bytes_.size()) Fail("the file ends inside an event");
    return bytes_[at_++];
  }
  void Skip(int64_t n) {
    if (n < 0 || static_cast<uint64_t>(n) > bytes_.size() - at_) Fail("a length past the end");
    at_ += static_cast<size_t>(n);
  }
  std::string Tag() {
    std::string tag;
    for (int i = 0; i < 4; ++i) tag += static_cast<char>(Byte());
    return tag;
  }
  uint32_t Length() {
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n = n << 8 | Byte();
    return n;
  }
  int Word() {
    const int high = Byte();  // two statements: the order of the reads must be fixed
    return high << 8 | Byte();
  }
  int64_t VarLength() {
    int64_t n = 0;
    for (int i = 0; i < 4; ++i) {
      const uint8_t b = Byte();
      n = n << 7 | (b & 0x7F);
      if (!(b & 0x80)) return n;
    }
    Fail("a number longer than four bytes");
  }

  std::vector<uint8_t> bytes_;
  size_t at_ = 0;
};

void CheckPerformance(const tamble::Performance& performance) {
  int64_t last = 0;
  for (const tamble::TimedMessage& m : performance.events) {
    if (m.time_us < last) Fail("the performance's times go back");
    if (m.time_us > performance.length_us) Fail("a message after the performance's end");
    last = m.time_us;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamble::ManualCaptureClock clock;
  clock.now_us = 1'000'000;
  tamble::MidiCapture capture(&clock);
  for (size_t at = 0; at + 5 <= size; at += 5) {
    const uint16_t step = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
    const int64_t step_us = int64_t{step & 0x7FFF} * 100;
    clock.now_us += (step & 0x8000) ? -step_us : step_us;
    if (data[at + 2] == 0xFF) {
      const int tempo_centi = tamble::kLowestTempoCenti +
                              (data[at + 3] << 8 | data[at + 4]) %
                                  (tamble::kHighestTempoCenti - tamble::kLowestTempoCenti + 1);
      capture.MarkGrid(data[at + 3], tempo_centi);
      continue;
    }
    capture.OnSend(uint32_t{data[at + 2]} | uint32_t{data[at + 3]} << 8 |
                   uint32_t{data[at + 4]} << 16);
  }
  const auto performance = tamble::PerformanceFrom(capture.Snapshot());
  if (!performance) return 0;
  CheckPerformance(*performance);

  const std::string midi = tamble_fuzz::ScratchFolder() + "/played.mid";
  tamble::ExportPerformance(*performance, tamble::ExportFormat::kMidi, midi, nullptr);
  MidiReader(ReadAll(midi)).CheckEveryNoteEnds();

  // Sound when asked, for performances short enough to render quickly.
  const bool wav_asked = size % 5 == 1 && data[size - 1] == 'W';
  if (wav_asked && performance->length_us <= 2'000'000) {
    static const std::string soundfont = tamble::ExportSoundFont();
    if (soundfont.empty()) Fail("no General MIDI SoundFont to render with");
    const std::string wav = tamble_fuzz::ScratchFolder() + "/played.wav";
    tamble::ExportPerformance(*performance, tamble::ExportFormat::kWav, wav, nullptr, soundfont);
    if (ReadAll(wav).size() < 44) Fail("a WAV file shorter than its header");
  }
  return 0;
}
