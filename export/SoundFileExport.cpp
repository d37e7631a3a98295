#include "export/SoundFileExport.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "export/OfflineRender.h"
#include "export/OggSerial.h"
#include "model/file/ReplacingFile.h"

namespace tamble {

namespace {

constexpr int kChunkFrames = 4096;
// libsndfile's Vorbis quality, 0 (smallest) to 1 (best): about 160 kbit/s for stereo music.
constexpr double kVorbisQuality = 0.5;

// A kind of sound file as libsndfile writes it.
struct SoundFileKind {
  int format;   // libsndfile's container and encoding
  bool vorbis;  // Ogg Vorbis: a quality to set, and a fixed stream serial number to give
};

constexpr SoundFileKind kWav{SF_FORMAT_WAV | SF_FORMAT_PCM_16, false};
constexpr SoundFileKind kFlac{SF_FORMAT_FLAC | SF_FORMAT_PCM_24, false};
constexpr SoundFileKind kOgg{SF_FORMAT_OGG | SF_FORMAT_VORBIS, true};

// libsndfile writes through these, into the new file beside the target, so that a failure keeps
// the system's own reason.
struct Stream {
  std::FILE* file;
  int error = 0;  // the first errno seen

  sf_count_t Fail() {
    if (error == 0) error = errno ? errno : EIO;
    return -1;
  }
};

int Seek(std::FILE* file, sf_count_t offset, int whence) {
#ifdef _WIN32
  return _fseeki64(file, offset, whence);
#else
  return fseeko(file, static_cast<off_t>(offset), whence);
#endif
}

sf_count_t Tell(std::FILE* file) {
#ifdef _WIN32
  return _ftelli64(file);
#else
  return ftello(file);
#endif
}

SF_VIRTUAL_IO StreamIo() {
  SF_VIRTUAL_IO io{};
  io.get_filelen = [](void* data) -> sf_count_t {
    auto* s = static_cast<Stream*>(data);
    const sf_count_t at = Tell(s->file);
    if (at < 0 || Seek(s->file, 0, SEEK_END) != 0) return s->Fail();
    const sf_count_t length = Tell(s->file);
    if (Seek(s->file, at, SEEK_SET) != 0) return s->Fail();
    return length;
  };
  io.seek = [](sf_count_t offset, int whence, void* data) -> sf_count_t {
    auto* s = static_cast<Stream*>(data);
    errno = 0;
    if (Seek(s->file, offset, whence) != 0) return s->Fail();
    return Tell(s->file);
  };
  io.read = [](void* ptr, sf_count_t count, void* data) -> sf_count_t {
    auto* s = static_cast<Stream*>(data);
    errno = 0;
    const size_t got = std::fread(ptr, 1, static_cast<size_t>(count), s->file);
    if (got < static_cast<size_t>(count) && std::ferror(s->file)) s->Fail();
    return static_cast<sf_count_t>(got);
  };
  io.write = [](const void* ptr, sf_count_t count, void* data) -> sf_count_t {
    auto* s = static_cast<Stream*>(data);
    errno = 0;
    const size_t put = std::fwrite(ptr, 1, static_cast<size_t>(count), s->file);
    if (put < static_cast<size_t>(count)) s->Fail();
    return static_cast<sf_count_t>(put);
  };
  io.tell = [](void* data) -> sf_count_t { return Tell(static_cast<Stream*>(data)->file); };
  return io;
}

struct SoundFileCloser {
  void operator()(SNDFILE* sound) const { sf_close(sound); }
};

void WriteSoundFile(const Performance& performance, const SoundFileKind& kind,
                    const std::string& path, const std::string& soundfont,
                    ExportProgress* progress) {
  try {
    // A file that cannot be made fails before the SoundFont is loaded.
    ReplacingFile file(path);
    OfflineRender render(performance, soundfont, path);
    Stream stream{file.Stream()};
    SF_VIRTUAL_IO io = StreamIo();
    SF_INFO info{};
    info.samplerate = OfflineRender::kSampleRate;
    info.channels = 2;
    info.format = kind.format;
    std::unique_ptr<SNDFILE, SoundFileCloser> sound(
        sf_open_virtual(&io, SFM_WRITE, &info, &stream));
    if (!sound) {
      if (stream.error) file.Fail(stream.error);
      throw ExportError(ExportError::Kind::kEncoder, path, sf_strerror(nullptr));
    }
    if (kind.vorbis) {
      double compression = 1.0 - kVorbisQuality;
      sf_command(sound.get(), SFC_SET_COMPRESSION_LEVEL, &compression, sizeof compression);
    }

    std::vector<float> chunk(2 * kChunkFrames);
    const double total = static_cast<double>(render.TotalFrames());
    for (int frames; (frames = render.Next(chunk.data(), kChunkFrames)) > 0;) {
      // A peak beyond full scale is clipped here rather than wrapped round by the conversion to
      // integers. (libsndfile's own clipping rounds towards minus infinity, which turns the
      // synthesizer's tiny offset against denormals into a sample of -1 in the silence.)
      for (int i = 0; i < 2 * frames; ++i) chunk[i] = std::clamp(chunk[i], -1.0f, 1.0f);
      if (sf_writef_float(sound.get(), chunk.data(), frames) != frames) {
        const std::string message = sf_strerror(sound.get());
        sound.reset();  // closed before the file it writes to goes
        if (stream.error) file.Fail(stream.error);
        throw ExportError(ExportError::Kind::kEncoder, path, message);
      }
      if (progress) {
        if (progress->cancel) throw ExportCancelled();
        progress->done = static_cast<double>(render.FramesDone()) / total;
      }
    }
    const int closed = sf_close(sound.release());
    if (stream.error) file.Fail(stream.error);
    if (closed != 0) throw ExportError(ExportError::Kind::kEncoder, path, sf_error_number(closed));
    if (kind.vorbis) {
      if (const int error_number = SetOggSerial(file.Stream(), kOggSerial)) file.Fail(error_number);
    }
    file.Commit();
  } catch (const FileError& error) {
    throw ExportError(ExportError::Kind::kFile, path, error.reason());
  }
  if (progress) progress->done = 1.0;
}

}  // namespace

void WriteWavFile(const Performance& performance, const std::string& path,
                  const std::string& soundfont, ExportProgress* progress) {
  WriteSoundFile(performance, kWav, path, soundfont, progress);
}

void WriteFlacFile(const Performance& performance, const std::string& path,
                   const std::string& soundfont, ExportProgress* progress) {
  WriteSoundFile(performance, kFlac, path, soundfont, progress);
}

void WriteOggFile(const Performance& performance, const std::string& path,
                  const std::string& soundfont, ExportProgress* progress) {
  WriteSoundFile(performance, kOgg, path, soundfont, progress);
}

}  // namespace tamble
