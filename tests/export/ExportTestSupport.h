// What the export tests share: music played into a capture on a clock the test moves, and reading
// the files back with independent readers (midicsv, libsndfile).
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "export/Performance.h"
#include "sound/MidiCapture.h"
#include "sound/MidiPort.h"
#include "sound/NoMidiDevices.h"

namespace tamble::testing {

constexpr int64_t kSecond = 1'000'000;

// A port with no device whose capture hears it, and a clock moved by hand.
struct Played {
  Played() : capture(&clock), port(none) { port.SetListener(&capture); }
  // Moves the clock to `us` microseconds.
  MidiPort& At(int64_t us) {
    clock.now_us = us;
    return port;
  }
  Performance Perform() {
    std::optional<Performance> p = PerformanceFrom(capture.Snapshot());
    EXPECT_TRUE(p.has_value());
    return p ? *p : Performance{};
  }

  ManualCaptureClock clock;
  MidiCapture capture;
  NoMidiDevices none;
  MidiPort port;
};

// One row of midicsv's output, split at its commas.
using CsvRow = std::vector<std::string>;

// The rows midicsv makes of a MIDI file; empty when it cannot read it.
inline std::vector<CsvRow> MidiCsv(const std::string& path) {
  std::vector<CsvRow> rows;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("midicsv '" + path + "' 2>&1").c_str(), "r"),
                                             pclose);
  if (!pipe) return rows;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe.get())) {
    CsvRow row;
    std::string field;
    bool quoted = false;
    for (const char* c = line; *c && *c != '\n'; ++c) {
      if (*c == '"') {
        quoted = !quoted;
      } else if (*c == ',' && !quoted) {
        row.push_back(field);
        field.clear();
        while (c[1] == ' ') ++c;
      } else {
        field += *c;
      }
    }
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

// A sound file as libsndfile reads it.
struct Sound {
  SF_INFO info{};
  std::vector<float> samples;  // interleaved
  bool ok = false;

  explicit Sound(const std::string& path) {
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return;
    samples.resize(static_cast<size_t>(info.frames * info.channels));
    ok = sf_readf_float(file, samples.data(), info.frames) == info.frames;
    sf_close(file);
  }
  // The largest magnitude of any sample from `from` to `to` seconds.
  float Peak(double from, double to) const {
    float peak = 0;
    const size_t begin = static_cast<size_t>(from * info.samplerate) * 2;
    const size_t end = std::min(samples.size(), static_cast<size_t>(to * info.samplerate) * 2);
    for (size_t i = begin; i < end; ++i) peak = std::max(peak, std::abs(samples[i]));
    return peak;
  }
};

}  // namespace tamble::testing
