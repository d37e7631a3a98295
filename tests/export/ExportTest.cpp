// Writing what was played: the span of the file, a MIDI file read back by an independent reader
// (midicsv), sound read back by libsndfile, the same bytes for the same capture, and failures and
// cancellation that leave no file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "clock/Tempo.h"
#include "export/Export.h"
#include "export/MidiFileExport.h"
#include "export/OfflineRender.h"
#include "export/OggSerial.h"
#include "model/HeadlessHost.h"
#include "model/Random.h"
#include "model/Structure.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/export/ReferenceMidiFile.h"
#include "tests/helpers/FileSizeLimit.h"
#include "tests/helpers/TempFolder.h"
#include "tests/helpers/TruePeak.h"

namespace tamble {
namespace {

using testing::CsvRow;
using testing::kSecond;
using testing::Played;
using testing::ReadBytes;
using testing::Sound;
using testing::TempFolder;
using testing::WriteBytes;

uint32_t Msg(int status, int data1, int data2 = 0) {
  return static_cast<uint32_t>(status | data1 << 8 | data2 << 16);
}

struct Note {
  int64_t on_us, off_us;
  int channel, note, velocity;
};

// Plays `notes` after the usual start-up messages, in time order; the snapshot comes `after_us`
// after the last message.
void Play(Played& p, const std::vector<Note>& notes, int64_t after_us) {
  p.At(0).ProgramChange(0, 11);
  p.port.ProgramChange(1, 39);
  for (int channel = 0; channel < 16; ++channel) p.port.SetVolume(channel, 90);
  std::vector<TimedMessage> messages;
  for (const Note& n : notes) {
    messages.push_back({n.on_us, Msg(0x90 | n.channel, n.note, n.velocity)});
    messages.push_back({n.off_us, Msg(0x90 | n.channel, n.note, 0)});
  }
  std::stable_sort(
      messages.begin(), messages.end(),
      [](const TimedMessage& a, const TimedMessage& b) { return a.time_us < b.time_us; });
  for (const TimedMessage& m : messages) {
    p.At(m.time_us).Send(m.packed & 0xFF, m.packed >> 8 & 0xFF, m.packed >> 16 & 0xFF);
  }
  p.clock.now_us = messages.back().time_us + after_us;
}

// The General MIDI SoundFont the built-in synthesizer uses.
#define REQUIRE_SOUNDFONT()                        \
  const std::string soundfont = ExportSoundFont(); \
  ASSERT_FALSE(soundfont.empty())                  \
      << "no General MIDI SoundFont (Debian: timgm6mb-soundfont; or set TAMBLE_SOUNDFONT)"

// --- The span of a file --------------------------------------------------------------------------

TEST(Performance, StartsASecondBeforeTheFirstNoteWithTheChannelsSetAndEndsWithTheLastNote) {
  Played p;
  p.At(0).ProgramChange(0, 11);
  p.port.SetVolume(0, 90);
  p.port.PitchBend(0, 64);
  p.At(500'000).NoteOn(0, 50, 0);        // ends a note played before the capture: left out
  p.port.ProgramChange(5, 20);           // a channel that never plays: left out
  p.At(2'500'000).ProgramChange(0, 12);  // chosen before the channel plays: how it starts
  p.At(3'000'500).NoteOn(0, 64, 100);
  p.port.PitchBend(0, 64);  // a bend every tick that changes nothing: left out
  p.At(3'050'500).PitchBend(0, 70);
  p.At(3'100'500).ProgramChange(0, 13);  // while it plays: kept where it was chosen
  p.At(3'800'000).NoteOn(0, 64, 0);
  p.At(4'000'000).PitchBend(0, 60);  // after the last note: left out
  p.At(9 * kSecond);

  const Performance perf = p.Perform();
  EXPECT_EQ(perf.start_on_capture_clock_us, 2'000'500);
  EXPECT_EQ(perf.start[0], (ChannelState{12, 90, 64 << 7}));
  EXPECT_EQ(perf.length_us, 1'799'500);
  EXPECT_EQ(perf.notes, 1u);
  EXPECT_TRUE(perf.plays[0]);
  EXPECT_FALSE(perf.plays[5]);
  const std::vector<std::pair<int64_t, uint32_t>> want = {{1'000'000, Msg(0x90, 64, 100)},
                                                          {1'050'000, Msg(0xE0, 0, 70)},
                                                          {1'100'000, Msg(0xC0, 13)},
                                                          {1'799'500, Msg(0x90, 64, 0)}};
  ASSERT_EQ(perf.events.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(perf.events[i].time_us, want[i].first) << i;
    EXPECT_EQ(perf.events[i].packed, want[i].second) << i;
  }
}

TEST(Performance, ANoteStillSoundingEndsWhenTheSnapshotIsTaken) {
  Played p;
  p.At(2 * kSecond).NoteOn(1, 60, 90);
  p.At(2 * kSecond + 300'000).AllNotesOff(0);  // another channel's: ends nothing here
  p.At(5 * kSecond);
  const Performance perf = p.Perform();
  EXPECT_EQ(perf.length_us, 4 * kSecond);
  ASSERT_EQ(perf.events.size(), 2u);
  EXPECT_EQ(perf.events.back().time_us, 4 * kSecond);
  EXPECT_EQ(perf.events.back().packed, Msg(0x91, 60, 0));
}

// The port hands the capture whole channel messages only; anything else that reaches it is left
// out of the performance, where it would be read back from a file as other events.
TEST(Performance, OnlyWholeChannelMessagesAreKept) {
  Played p;
  p.At(2 * kSecond).NoteOn(0, 50, 100);
  for (const uint32_t stray : {Msg(0x00, 0, 0), Msg(0x32, 0x90, 0), Msg(0xF8, 0, 0),
                               Msg(0x90, 0xC8, 100), Msg(0x80, 50, 0x90)}) {
    p.clock.now_us += 1000;
    p.capture.OnSend(stray);
  }
  p.At(3 * kSecond).NoteOn(0, 50, 0);
  const Performance perf = p.Perform();
  ASSERT_EQ(perf.events.size(), 2u);
  EXPECT_EQ(perf.events.front().packed, Msg(0x90, 50, 100));
  EXPECT_EQ(perf.events.back().packed, Msg(0x90, 50, 0));
  EXPECT_EQ(perf.length_us, 2 * kSecond);
}

// Two strings on one note: each note on keeps its note off, the last of which ends the file.
TEST(Performance, EveryNoteOnOfAKeyPlayedTwiceKeepsItsNoteOff) {
  // Sent as they come, as a device other than the program's port might: the port itself ends a
  // key before it plays it again.
  Played p;
  p.At(2 * kSecond).Send(0x90, 72, 90);
  p.At(2'100'000).Send(0x90, 72, 80);
  p.At(2'500'000).Send(0x90, 72, 0);
  p.At(2'700'000).Send(0x90, 72, 0);
  p.At(2'900'000).Send(0x90, 72, 0);  // one more than was played: left out
  p.At(3'100'000).Send(0x90, 50, 70);
  p.At(3'200'000).Send(0x90, 50, 70);
  p.At(3'300'000).AllNotesOff(0);  // ends both
  p.At(6 * kSecond);
  const Performance perf = p.Perform();
  EXPECT_EQ(perf.notes, 4u);
  EXPECT_EQ(perf.length_us, 2'300'000);
  std::vector<uint32_t> kept;
  for (const TimedMessage& e : perf.events) kept.push_back(e.packed);
  EXPECT_EQ(kept, (std::vector<uint32_t>{Msg(0x90, 72, 90), Msg(0x90, 72, 80), Msg(0x90, 72, 0),
                                         Msg(0x90, 72, 0), Msg(0x90, 50, 70), Msg(0x90, 50, 70),
                                         Msg(0xB0, 123, 0)}));
}

TEST(Performance, WithoutANoteThereIsNothingToWrite) {
  Played p;
  p.port.ProgramChange(0, 3);
  for (int tick = 0; tick < 100; ++tick) p.At(tick * 50'000).PitchBend(0, 0);
  p.port.NoteOn(0, 60, 0);
  EXPECT_FALSE(PerformanceFrom(p.capture.Snapshot()).has_value());
  EXPECT_FALSE(p.capture.Snapshot().HasNotes());
}

// A render's span: from a given time, exactly as long as asked, whatever plays before or after.
TEST(Performance, ASpanStartsWhereAskedAndLastsExactlyAsLong) {
  Played p;
  p.At(0).ProgramChange(0, 11);
  p.At(1 * kSecond).NoteOn(0, 60, 100);  // before the span: only its channel's state counts
  p.At(1'500'000).NoteOn(0, 60, 0);
  p.At(1'600'000).ProgramChange(0, 20);
  p.At(2'200'000).NoteOn(0, 64, 90);  // sounds across the span's end
  p.At(2'300'000).NoteOn(1, 40, 80);
  p.At(2'400'000).NoteOn(1, 40, 0);
  p.At(3 * kSecond).NoteOn(0, 67, 70);  // starts at the very end: not in it
  p.At(4 * kSecond).NoteOn(0, 64, 0);
  p.At(5 * kSecond);
  PerformanceSpan span;
  span.start_us = 2 * kSecond;
  span.length_us = 1 * kSecond;
  const std::optional<Performance> perf = PerformanceFrom(p.capture.Snapshot(), span);
  ASSERT_TRUE(perf.has_value());
  EXPECT_EQ(perf->length_us, 1 * kSecond);
  EXPECT_EQ(perf->tail_us, 0);
  EXPECT_EQ(perf->start_on_capture_clock_us, 2 * kSecond);
  EXPECT_EQ(perf->notes, 2u);
  EXPECT_EQ(perf->start[0].program, 20);
  const std::vector<std::pair<int64_t, uint32_t>> want = {{200'000, Msg(0x90, 64, 90)},
                                                          {300'000, Msg(0x91, 40, 80)},
                                                          {400'000, Msg(0x91, 40, 0)},
                                                          {1 * kSecond, Msg(0x90, 64, 0)}};
  ASSERT_EQ(perf->events.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(perf->events[i].time_us, want[i].first) << i;
    EXPECT_EQ(perf->events[i].packed, want[i].second) << i;
  }
  // Nothing starts within a span after the last note: nothing to write.
  span.start_us = 4 * kSecond;
  EXPECT_FALSE(PerformanceFrom(p.capture.Snapshot(), span).has_value());
}

// --- MIDI ----------------------------------------------------------------------------------------

TEST(MidiFileExport, MidicsvReadsBackTheNotesChannelsVelocitiesAndTimesWithinAMillisecond) {
  const std::vector<Note> notes = {
      {2'000'300, 2'750'000, 0, 64, 100},  {2'000'300, 2'400'123, 1, 69, 95},
      {2'123'457, 3'001'999, 0, 71, 77},   {2'500'001, 2'500'999, 1, 40, 120},
      {62'345'678, 62'999'999, 0, 127, 1},  // a minute later: times far from the start stay exact
  };
  Played p;
  Play(p, notes, 100'000);
  const Performance perf = p.Perform();
  TempFolder folder;
  const std::string path = folder.File("played.mid");
  ExportPerformance(perf, ExportFormat::kMidi, path, nullptr);

  const std::vector<CsvRow> rows = testing::MidiCsv(path);
  ASSERT_FALSE(rows.empty());
  ASSERT_EQ(rows[0].size(), 6u) << rows[0][0];
  EXPECT_EQ(rows[0][2], "Header");
  EXPECT_EQ(rows[0][3], "1");    // format 1
  EXPECT_EQ(rows[0][4], "2");    // one track for each channel that plays
  EXPECT_EQ(rows[0][5], "960");  // pulses per quarter note

  struct Heard {
    double ms;
    int channel, note, velocity;
  };
  std::vector<Heard> heard;
  std::vector<std::string> names;
  bool tempo = false;
  for (const CsvRow& row : rows) {
    if (row.size() < 3) continue;
    if (row[2] == "Tempo") tempo = row[0] == "1" && row[1] == "0" && row[3] == "500000";
    if (row[2] == "Title_t") names.push_back(row[3]);
    if (row[2] == "Note_on_c") {
      // At 500,000 microseconds per quarter note and 960 pulses per quarter note.
      heard.push_back({std::stod(row[1]) * 500.0 / 960.0, std::stoi(row[3]), std::stoi(row[4]),
                       std::stoi(row[5])});
    }
  }
  EXPECT_TRUE(tempo);
  EXPECT_EQ(names, (std::vector<std::string>{"Vibraphone", "Syn. Bass2"}));

  // Every note on and off, each exactly once, where it was played.
  const double start_ms = static_cast<double>(perf.start_on_capture_clock_us) / 1000.0;
  ASSERT_EQ(heard.size(), 2 * notes.size());
  for (const Note& n : notes) {
    for (const bool on : {true, false}) {
      const double want_ms = static_cast<double>(on ? n.on_us : n.off_us) / 1000.0 - start_ms;
      const int want_velocity = on ? n.velocity : 0;
      const auto match = std::count_if(heard.begin(), heard.end(), [&](const Heard& h) {
        return h.channel == n.channel && h.note == n.note && h.velocity == want_velocity &&
               std::abs(h.ms - want_ms) <= 1.0;
      });
      EXPECT_EQ(match, 1) << "channel " << n.channel << " note " << n.note << (on ? " on" : " off")
                          << " at " << want_ms << " ms";
    }
  }
}

// --- MIDI on the beat grid -----------------------------------------------------------------------

// Notes played on the ticks of a clock at a tempo, the grid marked as the program marks it.
struct GridPlay {
  struct Span {
    int64_t first_tick;  // the grid's mark: this tick
    int64_t at_us;       // at this time
    int tempo_centi;
  };
  // The time of tick `tick` of `span`.
  static int64_t TimeOf(const Span& span, int64_t tick) {
    const int64_t period_ns = TickPeriod(span.tempo_centi).count();
    return span.at_us + ((tick - span.first_tick) * period_ns + 500) / 1000;
  }
  // Marks each span and plays a note on each of its `ticks` (off two ticks later), everything in
  // the order of its time, as a capture receives it.
  void Play(const std::vector<std::pair<Span, std::vector<int64_t>>>& spans) {
    struct Step {
      int64_t at_us;
      const Span* mark;  // a grid mark, or else a note
      int pitch;
      int velocity;
    };
    std::vector<Step> steps;
    for (const auto& [span, ticks] : spans) {
      steps.push_back({span.at_us, &span, 0, 0});
      for (int64_t tick : ticks) {
        const int pitch = 60 + static_cast<int>(tick % 12);
        steps.push_back({TimeOf(span, tick), nullptr, pitch, 100});
        steps.push_back({TimeOf(span, tick + 2), nullptr, pitch, 0});
      }
    }
    std::stable_sort(steps.begin(), steps.end(),
                     [](const Step& a, const Step& b) { return a.at_us < b.at_us; });
    p.At(0).ProgramChange(0, 11);
    for (const Step& step : steps) {
      if (step.mark) {
        p.clock.now_us = step.at_us;
        p.capture.MarkGrid(step.mark->first_tick, step.mark->tempo_centi);
      } else {
        p.At(step.at_us).NoteOn(0, step.pitch, step.velocity);
      }
    }
  }
  // The file's rows: tempo events and note-on pulses.
  void Write() {
    const std::string path = folder.File("grid.mid");
    ExportPerformance(p.Perform(), ExportFormat::kMidi, path, nullptr);
    bytes = ReadBytes(path);
    for (const CsvRow& row : testing::MidiCsv(path)) {
      if (row.size() < 4) continue;
      if (row[2] == "Tempo") tempos.push_back({std::stoll(row[1]), std::stoi(row[3])});
      if (row[2] == "Note_on_c" && row.size() >= 6 && row[5] != "0") {
        note_pulses.push_back(std::stoll(row[1]));
      }
    }
  }

  Played p;
  TempFolder folder;
  std::string bytes;
  std::vector<std::pair<int64_t, int>> tempos;  // pulse, microseconds per quarter note
  std::vector<int64_t> note_pulses;
};

TEST(MidiFileExport, AtAnotherTempoEveryTickLiesOnAThirtySecondOfTheFile) {
  GridPlay play;
  const GridPlay::Span span{0, 500'000, 12800};
  // The first note on tick 40: a bar and a quarter into the clock's count. The file starts on the
  // bar line a second or more before it: tick 0.
  play.Play({{span, {40, 41, 45, 63, 64, 100, 333}}});
  play.Write();
  EXPECT_EQ(play.tempos, (std::vector<std::pair<int64_t, int>>{{0, 468'750}}));
  EXPECT_EQ(play.note_pulses, (std::vector<int64_t>{40 * 120, 41 * 120, 45 * 120, 63 * 120,
                                                    64 * 120, 100 * 120, 333 * 120}));
}

TEST(MidiFileExport, ATempoChangeIsATempoEventWhereTheGridChanged) {
  GridPlay play;
  const GridPlay::Span fast{0, 0, 12800};
  const GridPlay::Span slow{64, GridPlay::TimeOf(fast, 64), 9000};
  play.Play({{fast, {33, 40}}, {slow, {64, 70, 95}}});
  play.Write();
  // The file starts at the bar line of tick 0; 90 beats a minute from tick 64 on.
  EXPECT_EQ(play.tempos, (std::vector<std::pair<int64_t, int>>{{0, 468'750}, {64 * 120, 666'667}}));
  EXPECT_EQ(play.note_pulses,
            (std::vector<int64_t>{33 * 120, 40 * 120, 64 * 120, 70 * 120, 95 * 120}));
}

TEST(MidiFileExport, APauseTakesNoRoomAndANewStartFollowsOnTheGrid) {
  GridPlay play;
  const GridPlay::Span before{0, 0, 9000};
  // Paused after tick 50 for 7.3 seconds, resumed at the next sixteenth, tick 52.
  const GridPlay::Span resumed{52, GridPlay::TimeOf(before, 51) + 7'300'000, 9000};
  // Then a new Start (the clock switched on): the count begins at 0 again, 6.1 ticks later.
  const GridPlay::Span restarted{0, GridPlay::TimeOf(resumed, 60) + 508'333, 9000};
  play.Play({{before, {48, 50}}, {resumed, {52, 55}}, {restarted, {0, 2}}});
  play.Write();
  // The first note at tick 48: the bar line of tick 32 lies only 16 ticks (1.33 s) before it.
  EXPECT_EQ(play.note_pulses,
            (std::vector<int64_t>{16 * 120, 18 * 120, 20 * 120, 23 * 120, 35 * 120, 37 * 120}));
  EXPECT_EQ(play.tempos, (std::vector<std::pair<int64_t, int>>{{0, 666'667}}));
}

TEST(MidiFileExport, AtTheDefaultTempoTheFileIsAsItAlwaysWas) {
  // A grid at 150 beats a minute changes nothing: 120 beats a minute, 96 pulses a tick.
  GridPlay marked;
  const GridPlay::Span span{0, 200'000, kDefaultTempoCenti};
  marked.Play({{span, {30, 31, 77}}});
  marked.Write();
  GridPlay unmarked;
  unmarked.p.At(0).ProgramChange(0, 11);
  const auto at = [&](int64_t tick) { return GridPlay::TimeOf(span, tick); };
  unmarked.p.At(at(30)).NoteOn(0, 66, 100);
  unmarked.p.At(at(31)).NoteOn(0, 67, 100);
  unmarked.p.At(at(32)).NoteOn(0, 66, 0);
  unmarked.p.At(at(33)).NoteOn(0, 67, 0);
  unmarked.p.At(at(77)).NoteOn(0, 65, 100);
  unmarked.p.At(at(79)).NoteOn(0, 65, 0);
  unmarked.Write();
  EXPECT_FALSE(marked.bytes.empty());
  EXPECT_TRUE(marked.bytes == unmarked.bytes);
  EXPECT_EQ(marked.tempos, (std::vector<std::pair<int64_t, int>>{{0, 500'000}}));
  EXPECT_EQ(marked.note_pulses, (std::vector<int64_t>{1920, 2016, 6432}));
}

// The file is written in one pass: the same bytes as libsmf wrote, for one track, many tracks and
// a long performance alike; and its time grows in step with the events, where libsmf's grew with
// their square (the benchmark export_bench measures it).
TEST(MidiFileExport, WritesTheBytesLibsmfWrote) {
  struct Case {
    const char* name;
    std::vector<Note> notes;
  };
  std::vector<Note> long_one;
  for (int i = 0; i < 5000; ++i) {
    long_one.push_back({kSecond + i * 30'000, kSecond + i * 30'000 + 400'000 + (i % 7) * 10'000,
                        i % 3, 30 + (i * 7) % 90, 1 + i % 127});
  }
  const Case cases[] = {
      {"one channel", {{2 * kSecond, 2'500'000, 0, 60, 100}}},
      {"two channels, notes overlapping",
       {{2 * kSecond, 2'400'000, 0, 72, 110}, {2'100'000, 3 * kSecond, 1, 45, 90}}},
      {"three channels, fifteen thousand messages", long_one},
  };
  for (const Case& c : cases) {
    Played p;
    Play(p, c.notes, 0);
    p.At(p.clock.now_us + 1000).PitchBend(0, 80);  // a change of bend after the notes began
    const Performance perf = p.Perform();
    const std::string reference = testing::ReferenceMidiFileBytes(perf);
    ASSERT_FALSE(reference.empty()) << c.name;
    EXPECT_TRUE(MidiFileBytes(perf) == reference) << c.name;
  }
}

// --- Sound ---------------------------------------------------------------------------------------

TEST(SoundFileExport, AWavHasItsLengthAndRateIsSilentBeforeTheFirstNoteAndSoundsWhileItPlays) {
  REQUIRE_SOUNDFONT();
  Played p;
  Play(p, {{3 * kSecond, 3'500'000, 0, 60, 100}}, 0);
  const Performance perf = p.Perform();
  TempFolder folder;
  const std::string path = folder.File("played.wav");
  ExportPerformance(perf, ExportFormat::kWav, path, nullptr, soundfont);

  const Sound sound(path);
  ASSERT_TRUE(sound.ok);
  EXPECT_EQ(sound.info.samplerate, 48000);
  EXPECT_EQ(sound.info.channels, 2);
  EXPECT_EQ(sound.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  // A second before the note, half a second of note, two seconds of release.
  EXPECT_EQ(sound.info.frames, 48000 * 35 / 10);
  EXPECT_EQ(sound.Peak(0, 0.99), 0.0f) << "silent before the first note";
  EXPECT_GT(sound.Peak(1.0, 1.5), 0.01f) << "the note sounds";
  EXPECT_LT(sound.Peak(3.3, 3.5), sound.Peak(1.0, 1.5) / 10) << "and fades after its note off";
}

// Many loud notes at once would pass full scale: the file keeps every sample, and every peak
// between samples, at or under -1 dBFS.
TEST(SoundFileExport, ABusyPerformanceIsLimitedUnderMinusOneDecibel) {
  REQUIRE_SOUNDFONT();
  Played p;
  std::vector<Note> notes;
  for (int n = 0; n < 64; ++n) {
    notes.push_back({1 * kSecond + n * 10'000, 3 * kSecond, n % 2, 28 + n, 127});
  }
  Play(p, notes, 0);
  Performance perf = p.Perform();
  for (int channel = 0; channel < 2; ++channel) perf.start[size_t(channel)].volume = 127;

  // Without the limiter the synthesizer's samples pass full scale.
  FluidSynthEngine engine;
  ASSERT_TRUE(engine.LoadSoundFont(soundfont));
  for (int channel = 0; channel < 2; ++channel) {
    engine.Play(Msg(0xC0 | channel, perf.start[size_t(channel)].program));
    engine.Play(Msg(0xB0 | channel, 7, 127));
  }
  for (const TimedMessage& e : perf.events) {
    if (e.packed >> 16 != 0) engine.Play(e.packed);
  }
  std::vector<float> raw(size_t(2 * 48000));
  engine.RenderInterleaved(48000, raw.data());
  ASSERT_GT(testing::LevelsOf(raw, 2).sample_peak, 1.0) << "a loud enough case";

  TempFolder folder;
  const std::string path = folder.File("busy.wav");
  ExportPerformance(perf, ExportFormat::kWav, path, nullptr, soundfont);
  const Sound sound(path);
  ASSERT_TRUE(sound.ok);
  const testing::Levels levels = testing::LevelsOf(sound.samples, 2);
  EXPECT_EQ(levels.clipped, 0u);
  EXPECT_LE(testing::ToDb(levels.true_peak), -1.0) << testing::ToDb(levels.true_peak);
  EXPECT_GT(testing::ToDb(levels.sample_peak), -3.0) << "limited, not made quiet";
}

// The start ring, shaken now and then as a user would, never comes near full scale: rendered
// through the limiter it is the synthesizer's own samples, each at its own time.
TEST(OfflineRender, AModelThatDoesNotClipRendersSampleForSampleAsBefore) {
  REQUIRE_SOUNDFONT();
  Played p;
  p.At(0).ProgramChange(0, 11);
  p.port.ProgramChange(1, 39);
  p.port.SetVolumeOfAllChannels(90);
  HeadlessHost host(640, 480);
  Structure ring(&host);
  ring.midi_port = &p.port;
  RandomSource random;
  for (int i = 0; i < 12; ++i) {
    const int y = 10 + random.Below(480 - 20);
    const int x = 10 + random.Below(640 - 20);
    ring.AddBall(x, y, 500);
  }
  for (int i = 0; i < 12; ++i) ring.JoinBalls(i, (i + 1) % 12);
  for (int tick = 0; tick < 20 * 60; ++tick) {
    if (tick % 200 == 0) ring.Shake(400);
    p.At(kSecond + tick * 50'000);
    ring.Step(true);
  }
  const Performance perf = p.Perform();
  ASSERT_GT(perf.notes, 20u);

  OfflineRender limited(perf, soundfont, "ring.wav");
  std::vector<float> out;
  std::vector<float> chunk(2 * 4096);
  for (int n; (n = limited.Next(chunk.data(), 4096)) > 0;) {
    out.insert(out.end(), chunk.begin(), chunk.begin() + 2 * n);
  }
  EXPECT_EQ(limited.LowestGain(), 1.0);
  ASSERT_EQ(int64_t(out.size()), 2 * limited.TotalFrames());

  // The synthesizer alone, each message at its own frame.
  FluidSynthEngine engine;
  ASSERT_TRUE(engine.LoadSoundFont(soundfont));
  for (int channel = 0; channel < MidiPort::kChannels; ++channel) {
    if (!perf.plays[size_t(channel)]) continue;
    const ChannelState& state = perf.start[size_t(channel)];
    engine.Play(Msg(0xC0 | channel, state.program));
    engine.Play(Msg(0xB0 | channel, 7, state.volume));
    engine.Play(Msg(0xE0 | channel, state.bend & 0x7F, state.bend >> 7));
  }
  std::vector<float> raw(out.size());
  int64_t frame = 0;
  for (size_t next = 0; frame < limited.TotalFrames();) {
    while (next < perf.events.size() &&
           OfflineRender::FrameAt(perf.events[next].time_us) <= frame) {
      engine.Play(perf.events[next++].packed);
    }
    int64_t until = limited.TotalFrames();
    if (next < perf.events.size()) {
      until = std::min(until, OfflineRender::FrameAt(perf.events[next].time_us));
    }
    engine.RenderInterleaved(int(until - frame), &raw[size_t(2 * frame)]);
    frame = until;
  }
  const testing::Levels levels = testing::LevelsOf(raw, 2);
  EXPECT_LT(levels.true_peak, 0.5) << "far from full scale";
  for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], raw[i]) << i;
}

TEST(SoundFileExport, TheSameCaptureGivesTheSameBytesInEveryFormat) {
  REQUIRE_SOUNDFONT();
  Played p;
  Play(p, {{2 * kSecond, 2'400'000, 0, 72, 110}, {2'100'000, 3 * kSecond, 1, 45, 90}}, 0);
  const Performance perf = p.Perform();
  TempFolder folder;
  struct Case {
    ExportFormat format;
    const char* name;
    int sndfile_format;
  };
  for (const Case& c : {Case{ExportFormat::kWav, "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                        Case{ExportFormat::kFlac, "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
                        Case{ExportFormat::kOgg, "a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}}) {
    const std::string first = folder.File(std::string("1") + c.name);
    const std::string second = folder.File(std::string("2") + c.name);
    ExportPerformance(perf, c.format, first, nullptr, soundfont);
    ExportPerformance(perf, c.format, second, nullptr, soundfont);
    const std::string bytes = ReadBytes(first);
    EXPECT_GT(bytes.size(), 1000u) << c.name;
    EXPECT_TRUE(bytes == ReadBytes(second)) << c.name;
    const Sound sound(first);
    ASSERT_TRUE(sound.ok) << c.name;
    EXPECT_EQ(sound.info.format, c.sndfile_format) << c.name;
    EXPECT_EQ(sound.info.samplerate, 48000) << c.name;
    EXPECT_EQ(sound.info.frames, OfflineRender::FrameAt(perf.length_us + 2 * kSecond)) << c.name;
    EXPECT_GT(sound.Peak(1.0, 1.4), 0.01f) << c.name;
  }
}

TEST(OggSerial, LeavesBytesThatAreNoOggPagesAlone) {
  for (std::string bytes :
       {std::string(), std::string("RIFF....WAVE"), std::string("OggS\0\0", 6)}) {
    const std::string before = bytes;
    EXPECT_FALSE(SetOggSerial(bytes, kOggSerial));
    EXPECT_EQ(bytes, before);
  }
}

// --- Failures and cancellation -------------------------------------------------------------------

class ExportFailure : public ::testing::Test {
 protected:
  // A minute of notes, two a second: long enough to render that a cancel comes in the middle, and
  // a MIDI file of a few kilobytes.
  void SetUp() override {
    std::vector<Note> notes;
    for (int64_t i = 0; i < 120; ++i) {
      notes.push_back({(2 + i / 2) * kSecond + i % 2 * 500'000,
                       (2 + i / 2) * kSecond + i % 2 * 500'000 + 400'000, 0,
                       60 + static_cast<int>(i % 12), 100});
    }
    Play(played_, notes, 0);
    perf_ = played_.Perform();
  }
  // Exports and returns the error; fails the test when none comes.
  ExportError ExpectError(ExportFormat format, const std::string& path) {
    try {
      ExportPerformance(perf_, format, path, nullptr);
    } catch (const ExportError& error) {
      return error;
    }
    ADD_FAILURE() << "no error for " << path;
    return ExportError(ExportError::Kind::kFile, "", "");
  }

  Played played_;
  Performance perf_;
  TempFolder folder_;
};

TEST_F(ExportFailure, AFolderThatIsNotThereNamesTheFileAndTheReason) {
  for (const ExportFormat format : {ExportFormat::kMidi, ExportFormat::kWav}) {
    const std::string path = folder_.File("missing/played.") + ExportFormatExtension(format);
    const ExportError error = ExpectError(format, path);
    EXPECT_EQ(error.kind(), ExportError::Kind::kFile);
    EXPECT_EQ(error.path(), path);
    EXPECT_EQ(error.reason(), "No such file or directory");
    EXPECT_TRUE(folder_.Names().empty());
  }
}

#ifndef _WIN32
TEST_F(ExportFailure, AFolderThatCannotBeWrittenGetsNoFile) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  const std::string inner = folder_.File("locked");
  std::filesystem::create_directory(inner);
  std::filesystem::permissions(
      inner, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  for (const ExportFormat format : {ExportFormat::kMidi, ExportFormat::kOgg}) {
    const std::string path = inner + "/played." + ExportFormatExtension(format);
    const ExportError error = ExpectError(format, path);
    EXPECT_EQ(error.reason(), "Permission denied");
    EXPECT_TRUE(std::filesystem::is_empty(inner));
  }
}

// A disk that fills up: nothing is left but the file that was there before.
TEST_F(ExportFailure, AFullDiskLeavesTheOldFileAndNoOther) {
  std::vector<ExportFormat> formats = {ExportFormat::kMidi, ExportFormat::kWav};
#ifndef __SANITIZE_ADDRESS__
  // libsndfile keeps about 30 KB of the Vorbis encoder when an Ogg write fails, which the leak
  // checker would report; the failure itself is handled like the others.
  formats.push_back(ExportFormat::kOgg);
#endif
  for (const ExportFormat format : formats) {
    const std::string path = folder_.File("played.") + ExportFormatExtension(format);
    WriteBytes(path, "the old file");
    {
      testing::FileSizeLimit limit(512);
      const ExportError error = ExpectError(format, path);
      EXPECT_EQ(error.kind(), ExportError::Kind::kFile);
      EXPECT_EQ(error.reason(), "File too large") << ExportFormatExtension(format);
    }
    EXPECT_EQ(ReadBytes(path), "the old file");
    EXPECT_EQ(folder_.Names().size(), 1u);
    std::filesystem::remove(path);
  }
}
#endif

TEST_F(ExportFailure, CancellingLeavesNoFileAndTheOldOneAsItWas) {
  for (const bool old_file : {false, true}) {
    const std::string path = folder_.File("played.flac");
    if (old_file) WriteBytes(path, "the old file");
    ExportProgress progress;
    bool cancelled = false;
    std::atomic<bool> ended{false};
    std::thread writer([&] {
      try {
        ExportPerformance(perf_, ExportFormat::kFlac, path, &progress);
      } catch (const ExportCancelled&) {
        cancelled = true;
      }
      ended = true;
    });
    while (progress.done == 0.0 && !ended) std::this_thread::yield();
    progress.cancel = true;
    writer.join();
    EXPECT_TRUE(cancelled);
    EXPECT_LT(progress.done, 1.0);
    if (old_file) {
      EXPECT_EQ(ReadBytes(path), "the old file");
      EXPECT_EQ(folder_.Names(), std::vector<std::string>{"played.flac"});
    } else {
      EXPECT_TRUE(folder_.Names().empty());
    }
  }
}

TEST_F(ExportFailure, ASoundFontThatDoesNotLoadIsNamed) {
  const std::string path = folder_.File("played.wav");
  const std::string bogus = folder_.File("bogus.sf2");
  WriteBytes(bogus, "not a SoundFont");
  try {
    ExportPerformance(perf_, ExportFormat::kWav, path, nullptr, bogus);
    ADD_FAILURE() << "no error";
  } catch (const ExportError& error) {
    EXPECT_EQ(error.kind(), ExportError::Kind::kBadSoundFont);
    EXPECT_EQ(error.reason(), bogus);
  }
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"bogus.sf2"});
}

}  // namespace
}  // namespace tamble
