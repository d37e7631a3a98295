#include "export/OfflineRender.h"

#include <algorithm>

#include "export/ExportFormat.h"

namespace tamble {

int64_t OfflineRender::FrameAt(int64_t time_us) {
  return (time_us * kSampleRate + 500'000) / 1'000'000;
}

OfflineRender::OfflineRender(const Performance& performance, const std::string& soundfont,
                             const std::string& path)
    : performance_(performance),
      total_frames_(FrameAt(performance.length_us + performance.tail_us)) {
  if (!engine_.LoadSoundFont(soundfont)) {
    throw ExportError(ExportError::Kind::kBadSoundFont, path, soundfont);
  }
  // What each channel plays with at the start.
  for (int channel = 0; channel < MidiPort::kChannels; ++channel) {
    if (!performance.plays[channel]) continue;
    const ChannelState& state = performance.start[channel];
    const uint32_t c = static_cast<uint32_t>(channel);
    engine_.Play(0xC0 | c | static_cast<uint32_t>(state.program) << 8);
    engine_.Play(0xB0 | c | 7u << 8 | static_cast<uint32_t>(state.volume) << 16);
    engine_.Play(0xE0 | c | static_cast<uint32_t>(state.bend & 0x7F) << 8 |
                 static_cast<uint32_t>(state.bend >> 7 & 0x7F) << 16);
  }
}

int OfflineRender::NextFromSynth(float* stereo, int max_frames) {
  const auto& events = performance_.events;
  // The messages whose time has come.
  while (next_event_ < events.size() && FrameAt(events[next_event_].time_us) <= synth_frame_) {
    engine_.Play(events[next_event_++].packed);
  }
  // The synthesizer plays on past the end by the limiter's delay, which the first frames took.
  int64_t until = total_frames_ + limiter_.LatencyFrames();
  if (next_event_ < events.size()) until = std::min(until, FrameAt(events[next_event_].time_us));
  const int frames = static_cast<int>(std::min<int64_t>(max_frames, until - synth_frame_));
  if (frames <= 0) return 0;
  engine_.RenderInterleaved(frames, stereo);
  synth_frame_ += frames;
  return frames;
}

int OfflineRender::Next(float* stereo, int max_frames) {
  for (;;) {
    const int frames = NextFromSynth(stereo, max_frames);
    if (frames == 0) return 0;
    limiter_.Process(stereo, stereo + 1, frames, 2);
    // The limiter's first frames are its delay, silence from before the start: they are dropped,
    // so that every sample keeps its time.
    const int64_t early = std::max<int64_t>(0, limiter_.LatencyFrames() - (synth_frame_ - frames));
    const int dropped = static_cast<int>(std::min<int64_t>(early, frames));
    if (dropped == frames) continue;
    if (dropped > 0) {
      std::copy(stereo + 2 * dropped, stereo + 2 * frames, stereo);
    }
    frame_ += frames - dropped;
    return frames - dropped;
  }
}

}  // namespace tamble
