// A performance rendered through a FluidSynth of its own, offline: as fast as the machine allows
// and without dropouts, whatever else it is doing. It plays with the SoundFont, programs, volumes
// and bends the live synthesizer uses, whatever device played live.
#pragma once

#include <cstdint>
#include <string>

#include "export/Performance.h"
#include "sound/devices/FluidSynthDevice.h"

namespace tamble {

class OfflineRender {
 public:
  static constexpr int kSampleRate = kSynthSampleRate;  // Hz, stereo
  // The release after the last note: notes and reverb fade out.
  static constexpr int64_t kTailMicroseconds = 2'000'000;

  // The frame at a time in microseconds from the start.
  static int64_t FrameAt(int64_t time_us);

  // Loads `soundfont`. `path` (the file being written) only names the failure: ExportError of kind
  // kBadSoundFont.
  OfflineRender(const Performance& performance, const std::string& soundfont,
                const std::string& path);

  // The whole length, tail included, and how much is rendered.
  int64_t TotalFrames() const { return total_frames_; }
  int64_t FramesDone() const { return frame_; }

  // Renders the next frames, at most `max_frames`, into `stereo` (left and right interleaved).
  // Returns how many; 0 at the end.
  int Next(float* stereo, int max_frames);

 private:
  FluidSynthEngine engine_;
  const Performance& performance_;
  size_t next_event_ = 0;
  int64_t frame_ = 0;
  int64_t total_frames_;
};

}  // namespace tamble
