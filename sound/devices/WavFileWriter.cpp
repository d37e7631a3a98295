/*
 * Streams PCM samples to disk behind a header whose two size fields start out as for an empty
 * file. The constructor writes that header, each Write appends interleaved frames and adds to the
 * byte count, and the destructor goes back to patch the sizes from it.
 */
#include "sound/devices/WavFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tamble {

namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr unsigned long long kLargestData = 0xFFFFFFFFull - 36;  // what the 32-bit sizes can say

void PutLittleEndian(std::FILE* file, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>(value >> (8 * i) & 0xFF), file);
}

// The 44-byte header of a PCM WAV file whose samples take `data_bytes`.
void PutHeader(std::FILE* file, int sample_rate, uint32_t data_bytes) {
  std::fputs("RIFF", file);
  PutLittleEndian(file, 36 + data_bytes, 4);
  std::fputs("WAVEfmt ", file);
  PutLittleEndian(file, 16, 4);
  PutLittleEndian(file, 1, 2);  // PCM
  PutLittleEndian(file, kChannels, 2);
  PutLittleEndian(file, static_cast<uint32_t>(sample_rate), 4);
  // Bytes a second: 44100 frames of 2 channels and 2 bytes give 176400.
  PutLittleEndian(file, static_cast<uint32_t>(sample_rate * kChannels * kBytesPerSample), 4);
  PutLittleEndian(file, kChannels * kBytesPerSample, 2);
  PutLittleEndian(file, 8 * kBytesPerSample, 2);
  std::fputs("data", file);
  PutLittleEndian(file, data_bytes, 4);
}

// Clamping before scaling keeps the result within 16 bits: 1.5 becomes 32767 and -1.5 becomes
// -32767.
int16_t Pcm16(float sample) {
  return static_cast<int16_t>(std::lrint(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

WavFileWriter::WavFileWriter(const std::string& path, int sample_rate)
    : file_(std::fopen(path.c_str(), "wb")) {
  if (file_) PutHeader(file_, sample_rate, 0);
}

WavFileWriter::~WavFileWriter() {
  if (!file_) return;
  // At the cap, 36 + data is exactly 0xFFFFFFFF; anything larger would wrap to a small size.
  const uint32_t data = static_cast<uint32_t>(std::min(data_bytes_, kLargestData));
  if (std::fseek(file_, 4, SEEK_SET) == 0) PutLittleEndian(file_, 36 + data, 4);
  if (std::fseek(file_, 40, SEEK_SET) == 0) PutLittleEndian(file_, data, 4);
  std::fclose(file_);
}

void WavFileWriter::Write(const float* left, const float* right, int frames) {
  if (!file_ || frames <= 0) return;
  std::vector<unsigned char> bytes(static_cast<size_t>(frames) * kChannels * kBytesPerSample);
  size_t at = 0;
  for (int i = 0; i < frames; ++i) {
    for (const float* channel : {left, right}) {
      // Unsigned, so that the shift yields the plain high byte: -2 is 0xFFFE, written as FE FF.
      const auto sample = static_cast<uint16_t>(Pcm16(channel[i]));
      bytes[at++] = static_cast<unsigned char>(sample & 0xFF);
      bytes[at++] = static_cast<unsigned char>(sample >> 8);
    }
  }
  // Counts what fwrite accepted, so a short write is not overstated in the header.
  data_bytes_ += std::fwrite(bytes.data(), 1, bytes.size(), file_);
}

}  // namespace tamble
