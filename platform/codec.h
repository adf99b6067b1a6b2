#pragma once
// The compression and checksum the asset files are made of, behind one small
// interface so that the platform core builds on any target: the desktop links
// libdeflate and zlib (platform/native/), the web header-only decoders
// (platform/web/). The Vorbis header check is the other such piece
// (platform/vorbis.h).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace codec {

// The standard CRC-32, as zlib's crc32 computes it.
uint32_t Crc32(std::span<const uint8_t> bytes);

// How inflating a zlib stream into a buffer of the expected size ended.
struct Inflated {
  enum class Status {
    Complete,    // the stream ended; `produced` bytes were written
    Corrupt,     // `reason` says why, in the decoder's words
    OutputFull,  // the buffer is full and the stream goes on
    InputEnded,  // the compressed bytes ended before the stream did
    OutOfMemory,
  };
  Status status = Status::Corrupt;
  uint64_t produced = 0;
  // Compressed bytes after the end of the stream (Complete only).
  uint64_t unusedInput = 0;
  // The decoder and its message, such as "zlib: incorrect header check".
  std::string reason;
};
Inflated Inflate(std::span<const uint8_t> packed, std::span<uint8_t> out);

// Room for the output of InflateGrowing: `grow(bytes)` returns `bytes`
// bytes, the ones written before kept at its start.
using GrowOutput = std::function<std::span<uint8_t>(size_t bytes)>;
// The first room asked for; each step after doubles it.
constexpr size_t kInflateFirstStep = size_t(64) << 10;
// As Inflate into a buffer of `limit` bytes, but room is asked for only as
// output comes: in steps, or at once for a whole stream that a decoder
// inflated into memory of its own whose pages cost only where it wrote. So a
// stream that gives less than its claim (corrupt, ended early) costs only
// what it really gave.
Inflated InflateGrowing(std::span<const uint8_t> packed, size_t limit, const GrowOutput& grow);

// A zlib stream of `raw` at the best compression; raises EPlatformError if the
// compressor fails.
std::vector<uint8_t> Deflate(std::span<const uint8_t> raw);

}  // namespace codec
