// The web build's codecs, header-only: stb_image's zlib decoder inflates,
// stb_image_write's compressor deflates (for tools; the game never encodes)
// and Boost computes the CRC-32.
#include <algorithm>
#include <boost/crc.hpp>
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

uint32_t Crc32(std::span<const uint8_t> bytes) {
  boost::crc_32_type crc;
  crc.process_bytes(bytes.data(), bytes.size());
  return crc.checksum();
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
