#include "export/OfflineRender.h"

#include <algorithm>

#include "export/ExportFormat.h"

namespace tamble {

int64_t OfflineRender::FrameAt(int64_t time_us) {
  return (time_us * kSampleRate + 500'000) / 1'000'000;
}

OfflineRender::OfflineRender(const Performance& performance, const std::string& soundfont,
                             const std::string& path)
    : performance_(performance), total_frames_(FrameAt(performance.length_us + kTailMicroseconds)) {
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

int OfflineRender::Next(float* stereo, int max_frames) {
  const auto& events = performance_.events;
  // The messages whose time has come.
  while (next_event_ < events.size() && FrameAt(events[next_event_].time_us) <= frame_) {
    engine_.Play(events[next_event_++].packed);
  }
  int64_t until = total_frames_;
  if (next_event_ < events.size()) until = std::min(until, FrameAt(events[next_event_].time_us));
  const int frames = static_cast<int>(std::min<int64_t>(max_frames, until - frame_));
  if (frames <= 0) return 0;
  engine_.RenderInterleaved(frames, stereo);
  frame_ += frames;
  return frames;
}

}  // namespace tamble
