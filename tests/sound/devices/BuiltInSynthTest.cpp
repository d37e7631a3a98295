// The built-in synthesizer with the real SoundFont, rendered offline: notes sound and end, the
// program, volume and bend messages reach it, and malformed messages are dropped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sound/MidiOutDevice.h"
#include "sound/devices/FluidSynthDevice.h"
#include "sound/devices/SoundFontSearch.h"

namespace tamble {
namespace {

constexpr int kRate = kSynthSampleRate;

uint32_t Msg(int status, int data1, int data2 = 0) {
  return static_cast<uint32_t>(status | data1 << 8 | data2 << 16);
}

// The General MIDI SoundFont the program plays with: the user's (TAMBLE_SOUNDFONT) or the
// system's.
std::string SystemSoundFont() {
  SystemMidiOptions options = SystemMidiOptions::FromEnvironment();
  options.executable_folder.clear();
  return FindSoundFont(options);
}

// A synthesizer loaded with the system's SoundFont.
class Synth {
 public:
  Synth() : soundfont_(SystemSoundFont()) {
    loaded_ = engine_.Ready() && !soundfont_.empty() && engine_.LoadSoundFont(soundfont_);
  }
  bool loaded() const { return loaded_; }
  const std::string& soundfont() const { return soundfont_; }
  int Play(uint32_t packed) { return engine_.Play(packed); }

  // Renders `seconds` of sound; returns the left channel.
  std::vector<float> Render(double seconds) {
    const int frames = static_cast<int>(seconds * kRate);
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    engine_.Render(frames, left.data(), right.data());
    return left;
  }

 private:
  FluidSynthEngine engine_;
  std::string soundfont_;
  bool loaded_ = false;
};

double Rms(const std::vector<float>& samples) {
  double sum = 0;
  for (float s : samples) sum += double{s} * s;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// How different two renderings are: the RMS of their difference over the louder one's RMS.
double Difference(const std::vector<float>& a, const std::vector<float>& b) {
  std::vector<float> d(a.size());
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) d[i] = a[i] - b[i];
  return Rms(d) / std::max(Rms(a), Rms(b));
}

#define LOAD_SYNTH(s)     \
  Synth s;                \
  ASSERT_TRUE(s.loaded()) \
      << "no General MIDI SoundFont loads (Debian: timgm6mb-soundfont; or set TAMBLE_SOUNDFONT)"

TEST(BuiltInSynth, ANoteSoundsAndFallsSilentAfterItsNoteOffAndRelease) {
  LOAD_SYNTH(synth);
  EXPECT_LT(Rms(synth.Render(0.1)), 1e-6) << "silent before any note";
  EXPECT_EQ(synth.Play(Msg(0x90, 60, 100)), kMidiOk);
  const double during = Rms(synth.Render(0.5));
  EXPECT_GT(during, 1e-3) << synth.soundfont();      // about 0.008 with TimGM6mb's piano
  EXPECT_EQ(synth.Play(Msg(0x90, 60, 0)), kMidiOk);  // note off as velocity 0
  synth.Render(3.0);                                 // release and reverb tail
  const double after = Rms(synth.Render(0.5));
  EXPECT_LT(after, during / 1000);  // about 1e-8
}

// The note the sound stage plays most, rendered after `setup` on channel 0.
std::vector<float> NoteAfter(const std::vector<uint32_t>& setup) {
  Synth synth;
  for (uint32_t m : setup) synth.Play(m);
  synth.Play(Msg(0x90, 64, 100));
  return synth.Render(0.5);
}

TEST(BuiltInSynth, AProgramChangeChangesTheSound) {
  LOAD_SYNTH(synth);
  const auto piano = NoteAfter({Msg(0xC0, 0)});
  EXPECT_EQ(Difference(piano, NoteAfter({Msg(0xC0, 0)})), 0) << "rendering is deterministic";
  EXPECT_GT(Difference(piano, NoteAfter({Msg(0xC0, 73)})), 0.5) << "flute";
  EXPECT_GT(Difference(piano, NoteAfter({Msg(0xC0, 11)})), 0.5) << "vibraphone";
}

TEST(BuiltInSynth, VolumeAndPitchBendReachTheChannel) {
  LOAD_SYNTH(synth);
  const auto plain = NoteAfter({});
  EXPECT_LT(Rms(NoteAfter({Msg(0xB0, 7, 0)})), Rms(plain) / 100) << "channel volume 0";
  EXPECT_EQ(Difference(plain, NoteAfter({Msg(0xE0, 0, 64)})), 0) << "the centre bends nothing";
  EXPECT_GT(Difference(plain, NoteAfter({Msg(0xE0, 0, 127)})), 0.1) << "full bend up";
  EXPECT_EQ(Difference(plain, NoteAfter({Msg(0xB1, 7, 0), Msg(0xE1, 0, 127)})), 0)
      << "another channel's messages leave channel 0 alone";
  // The step sends the same bend tick after tick; each one still holds, also after the controllers
  // were reset (which bends back to the centre).
  const auto bent = NoteAfter({Msg(0xE0, 0, 127)});
  EXPECT_EQ(Difference(bent, NoteAfter({Msg(0xE0, 0, 127), Msg(0xE0, 0, 127)})), 0) << "bent twice";
  EXPECT_EQ(Difference(plain, NoteAfter({Msg(0xE0, 0, 127), Msg(0xB0, 121, 0)})), 0)
      << "reset all controllers";
  EXPECT_EQ(Difference(bent, NoteAfter({Msg(0xE0, 0, 127), Msg(0xB0, 121, 0), Msg(0xE0, 0, 127)})),
            0)
      << "the same bend after a reset";
}

TEST(BuiltInSynth, MalformedMessagesAreDropped) {
  LOAD_SYNTH(synth);
  const uint32_t malformed[] = {
      Msg(0x3C, 100),         // no status byte (running status is not kept between messages)
      Msg(0x90, 0xBC, 100),   // a note number with its top bit set
      Msg(0x90, 60, 0xE4),    // a velocity with its top bit set
      Msg(0xF0, 0x7E, 0x7F),  // the start of a system-exclusive message
  };
  for (uint32_t m : malformed) EXPECT_EQ(synth.Play(m), kMidiError) << std::hex << m;
  EXPECT_LT(Rms(synth.Render(0.3)), 1e-6);
}

}  // namespace
}  // namespace tamble
