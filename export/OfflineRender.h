// A performance rendered through a FluidSynth of its own, offline: as fast as the machine allows
// and without dropouts, whatever else it is doing. It plays with the SoundFont, programs, volumes
// and bends the live synthesizer uses, whatever device played live, and through the same peak
// limiter; the limiter's delay is taken back, so that the file starts when the performance does.
#pragma once

#include <cstdint>
#include <string>

#include "export/Performance.h"
#include "sound/PeakLimiter.h"
#include "sound/devices/FluidSynthDevice.h"

namespace tamble {

class OfflineRender {
 public:
  static constexpr int kSampleRate = kSynthSampleRate;  // Hz, stereo

  // The frame at a time in microseconds from the start.
  static int64_t FrameAt(int64_t time_us);

  // Loads `soundfont`. `path` (the file being written) only names the failure: ExportError of kind
  // kBadSoundFont.
  OfflineRender(const Performance& performance, const std::string& soundfont,
                const std::string& path);

  // The whole length, the performance's tail included, and how much is rendered.
  int64_t TotalFrames() const { return total_frames_; }
  int64_t FramesDone() const { return frame_; }

  // Renders the next frames, at most `max_frames`, into `stereo` (left and right interleaved).
  // Returns how many; 0 at the end.
  int Next(float* stereo, int max_frames);

  // The lowest gain the limiter has applied so far (1: the synthesizer's samples as they are).
  double LowestGain() const { return limiter_.LowestGain(); }

 private:
  // The synthesizer's next frames, at most `max_frames`, up to the next message at the latest;
  // 0 once the whole length and the limiter's delay are rendered.
  int NextFromSynth(float* stereo, int max_frames);

  FluidSynthEngine engine_;
  PeakLimiter limiter_{kSampleRate};
  const Performance& performance_;
  size_t next_event_ = 0;
  int64_t synth_frame_ = 0;  // frames rendered by the synthesizer
  int64_t frame_ = 0;        // frames handed out
  int64_t total_frames_;
};

}  // namespace tamble
