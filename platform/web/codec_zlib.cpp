// The web build's codecs, header-only: stb_image's zlib decoder inflates,
// stb_image_write's compressor deflates (for tools; the game never encodes);
// the CRC-32 is computed here.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/codec.h"
#include "platform/errors.h"

#define STBI_ONLY_PNG  // the PNG decoder carries the zlib decoder; nothing else is needed
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace codec {

namespace {
constexpr int kCompressionQuality = 8;  // stb's default; its search gains little above it
// stb_image's message for a stream that would write past the buffer.
constexpr const char* kOutputLimit = "output buffer limit";
}  // namespace

namespace {

// The reflected CRC-32 polynomial of zlib and PNG.
constexpr uint32_t kCrcPolynomial = 0xEDB88320u;
constexpr size_t kCrcSlices = 8;
using CrcTables = std::array<std::array<uint32_t, 256>, kCrcSlices>;

// tables[0] advances the CRC by one byte; tables[k] by a byte followed by
// k zero bytes, so eight bytes are taken in with eight independent lookups.
constexpr CrcTables MakeCrcTables() {
  CrcTables tables{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    uint32_t crc = byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1u) ? kCrcPolynomial : 0u);
    tables[0][byte] = crc;
  }
  for (size_t k = 1; k < kCrcSlices; ++k)
    for (size_t byte = 0; byte < 256; ++byte) {
      const uint32_t previous = tables[k - 1][byte];
      tables[k][byte] = (previous >> 8) ^ tables[0][previous & 0xFFu];
    }
  return tables;
}
constexpr CrcTables kCrcTables = MakeCrcTables();

uint32_t LittleEndianWord(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

// Eight bytes a step: in WebAssembly a fifth of the time a byte a step
// takes (0.5 against 2.5 ms for a music file), which keeps the page's
// read-ahead tasks short.
uint32_t Crc32(std::span<const uint8_t> bytes) {
  const CrcTables& t = kCrcTables;
  uint32_t crc = 0xFFFFFFFFu;
  const uint8_t* p = bytes.data();
  size_t left = bytes.size();
  for (; left >= kCrcSlices; left -= kCrcSlices, p += kCrcSlices) {
    const uint32_t low = LittleEndianWord(p) ^ crc;
    const uint32_t high = LittleEndianWord(p + 4);
    crc = t[7][low & 0xFFu] ^ t[6][(low >> 8) & 0xFFu] ^ t[5][(low >> 16) & 0xFFu] ^
          t[4][low >> 24] ^ t[3][high & 0xFFu] ^ t[2][(high >> 8) & 0xFFu] ^
          t[1][(high >> 16) & 0xFFu] ^ t[0][high >> 24];
  }
  for (; left > 0; --left, ++p) crc = t[0][(crc ^ *p) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

Inflated Inflate(std::span<const uint8_t> packed, std::span<uint8_t> out) {
  Inflated result;
  // stb_image counts in int; asset items are bounded far below that.
  const int produced =
      stbi_zlib_decode_buffer(reinterpret_cast<char*>(out.data()), int(out.size()),
                              reinterpret_cast<const char*>(packed.data()), int(packed.size()));
  if (produced >= 0) {
    // stb_image reads no further than the stream's end and does not say
    // where that was: bytes after it go unnoticed (the item's CRC covers them).
    result.status = Inflated::Status::Complete;
    result.produced = uint64_t(produced);
    return result;
  }
  const char* reason = stbi_failure_reason();
  if (reason && std::strcmp(reason, kOutputLimit) == 0) {
    result.status = Inflated::Status::OutputFull;
    result.produced = out.size();
    return result;
  }
  result.status = reason && std::strcmp(reason, "outofmem") == 0 ? Inflated::Status::OutOfMemory
                                                                 : Inflated::Status::Corrupt;
  result.reason = std::string("stb_image: ") + (reason ? reason : "no message");
  return result;
}

// stb_image inflates in one call into a buffer of a given size: a stream
// that fills a step is inflated again into a room twice as large, which
// costs at most twice the work and never more room than the stream fills.
// stb_image does not say how far a failed stream got: at least as far as
// the room it filled before.
Inflated InflateGrowing(std::span<const uint8_t> packed, size_t limit, const GrowOutput& grow) {
  size_t filled = 0;
  for (size_t room = std::min(limit, kInflateFirstStep);; room = std::min(limit, room * 2)) {
    Inflated result = Inflate(packed, grow(room));
    if (result.status != Inflated::Status::OutputFull || room == limit) {
      result.produced = std::max<uint64_t>(result.produced, filled);
      return result;
    }
    filled = room;
  }
}

std::vector<uint8_t> Deflate(std::span<const uint8_t> raw) {
  int packedSize = 0;
  unsigned char* packed = stbi_zlib_compress(const_cast<unsigned char*>(raw.data()),
                                             int(raw.size()), &packedSize, kCompressionQuality);
  if (!packed)
    throw EPlatformError("stb_image_write failed to compress " + std::to_string(raw.size()) +
                         (raw.size() == 1 ? " byte" : " bytes"));
  std::vector<uint8_t> bytes(packed, packed + packedSize);
  STBIW_FREE(packed);
  return bytes;
}

}  // namespace codec
