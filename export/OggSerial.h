// libsndfile gives every Ogg stream a serial number drawn from the clock, so the same performance
// would make a different file each time. Setting one fixed serial number afterwards (and mending
// each page's checksum) makes the file depend on the sound alone.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tamble {

constexpr uint32_t kOggSerial = 0x54414D42;  // "TAMB"

// Gives every page of the Ogg stream in `bytes` the serial number `serial`, with its checksum
// mended. Returns false, leaving `bytes` alone, when they are not a sequence of whole Ogg pages.
bool SetOggSerial(std::string& bytes, uint32_t serial);

// The same for the whole of an open file, read and written in place. Returns 0 or an errno value.
int SetOggSerial(std::FILE* file, uint32_t serial);

}  // namespace tamble
