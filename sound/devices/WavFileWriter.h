// A 16-bit stereo WAV file written a block at a time, as the built-in synthesizer's "file" audio
// output writes what it plays (tests and recordings). Its sizes are filled in when it is closed.
#pragma once

#include <cstdio>
#include <string>

namespace tamble {

class WavFileWriter {
 public:
  // Creates (or replaces) the file at `path` for `sample_rate` frames a second. IsOpen() tells
  // whether that worked.
  WavFileWriter(const std::string& path, int sample_rate);
  // Closes the file with its sizes filled in.
  ~WavFileWriter();
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // Appends `frames` frames of left and right samples (full scale at -1 and 1, beyond clipped).
  void Write(const float* left, const float* right, int frames);

 private:
  std::FILE* file_ = nullptr;
  unsigned long long data_bytes_ = 0;
};

}  // namespace tamble
