#include "export/OggSerial.h"

#include <array>
#include <cerrno>

namespace tamble {

namespace {

// The page layout: capture pattern "OggS", version, header type, granule position (8 bytes), serial
// number, page sequence number, checksum (4 bytes each, little-endian), segment count, segment table.
constexpr size_t kSerialAt = 14;
constexpr size_t kChecksumAt = 22;
constexpr size_t kSegmentCountAt = 26;
constexpr size_t kHeaderSize = 27;

// Ogg's CRC-32: polynomial 0x04C11DB7, most significant bit first, no reflection, starting at 0.
std::array<uint32_t, 256> ChecksumTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int bit = 0; bit < 8; ++bit) r = r & 0x80000000u ? r << 1 ^ 0x04C11DB7u : r << 1;
    table[i] = r;
  }
  return table;
}

uint32_t Checksum(const unsigned char* data, size_t size) {
  static const std::array<uint32_t, 256> table = ChecksumTable();
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) crc = crc << 8 ^ table[(crc >> 24) ^ data[i]];
  return crc;
}

void PutLittleEndian(unsigned char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

bool SetOggSerial(std::string& bytes, uint32_t serial) {
  if (bytes.empty()) return false;
  auto* data = reinterpret_cast<unsigned char*>(bytes.data());
  // Check every page first, so that bytes of another kind are left as they are.
  size_t pages_end = 0;
  while (pages_end < bytes.size()) {
    const size_t page = pages_end;
    if (bytes.size() - page < kHeaderSize || bytes.compare(page, 4, "OggS") != 0) return false;
    const size_t segments = data[page + kSegmentCountAt];
    if (bytes.size() - page < kHeaderSize + segments) return false;
    size_t body = 0;
    for (size_t s = 0; s < segments; ++s) body += data[page + kHeaderSize + s];
    pages_end = page + kHeaderSize + segments + body;
    if (pages_end > bytes.size()) return false;
  }
  for (size_t page = 0; page < bytes.size();) {
    const size_t segments = data[page + kSegmentCountAt];
    size_t size = kHeaderSize + segments;
    for (size_t s = 0; s < segments; ++s) size += data[page + kHeaderSize + s];
    PutLittleEndian(data + page + kSerialAt, serial);
    PutLittleEndian(data + page + kChecksumAt, 0);
    PutLittleEndian(data + page + kChecksumAt, Checksum(data + page, size));
    page += size;
  }
  return true;
}

int SetOggSerial(std::FILE* file, uint32_t serial) {
  std::string bytes;
  errno = 0;
  if (std::fseek(file, 0, SEEK_SET) != 0) return errno ? errno : EIO;
  char buffer[1 << 16];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    bytes.append(buffer, got);
  if (std::ferror(file)) return errno ? errno : EIO;
  if (!SetOggSerial(bytes, serial)) return 0;  // not Ogg pages: nothing to mend
  errno = 0;
  if (std::fseek(file, 0, SEEK_SET) != 0) return errno ? errno : EIO;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) return errno ? errno : EIO;
  return 0;
}

}  // namespace tamble
