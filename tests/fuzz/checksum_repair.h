#pragma once
// Makes a mutated asset file's checksums right again, so that the fuzzer's
// mutations get past the item CRCs and the Ogg page CRCs to the fields and
// payloads behind them. Walks the items by the documented layout
// (docs/asset-formats.md) as far as it still holds.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/codec.h"
#include "platform/vorbis_headers.h"

namespace fuzz {

constexpr size_t kFileHeaderSize = 12;
constexpr size_t kItemCountAt = 8;
constexpr size_t kVersionAt = 4;
constexpr size_t kPageHeaderSize = 27, kPageCrcAt = 22, kSegmentCountAt = 26;
// Fields between an item's name and its payload size: an image's three
// sizes; a wave's flags, (codec), channels, rate and frames.
constexpr size_t kImageFields = 6, kWaveFieldsV1 = 10, kWaveFieldsV2 = 11;
constexpr size_t kWaveCodecAt = 1;  // after the name
constexpr uint8_t kVorbisCodec = 1;

inline uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void put32(uint8_t* p, uint32_t value) {
  for (int b = 0; b < 4; ++b) p[b] = uint8_t(value >> (8 * b));
}

// Every whole page of an Ogg stream from its start gets its CRC again.
inline void RepairOggPages(uint8_t* stream, size_t size) {
  for (size_t at = 0; size - at >= kPageHeaderSize && std::memcmp(stream + at, "OggS", 4) == 0;) {
    const size_t segments = stream[at + kSegmentCountAt];
    if (size - at < kPageHeaderSize + segments) return;
    size_t page = kPageHeaderSize + segments;
    for (size_t s = 0; s < segments; ++s) page += stream[at + kPageHeaderSize + s];
    if (size - at < page) return;
    put32(stream + at + kPageCrcAt, OggPageCrc({stream + at, page}));
    at += page;
  }
}

inline void RepairChecksums(std::vector<uint8_t>& bytes) {
  if (bytes.size() < kFileHeaderSize) return;
  const bool images = std::memcmp(bytes.data(), "TSIL", 4) == 0;
  const bool waves = std::memcmp(bytes.data(), "TSWL", 4) == 0;
  if (!images && !waves) return;
  const bool version2 = waves && bytes[kVersionAt] == 2;
  const size_t fields = images ? kImageFields : version2 ? kWaveFieldsV2 : kWaveFieldsV1;
  size_t at = kFileHeaderSize;
  for (uint32_t item = le32(bytes.data() + kItemCountAt); item > 0; --item) {
    if (at >= bytes.size()) return;
    const size_t nameEnd = at + 1 + bytes[at];
    const size_t sizeAt = nameEnd + fields;
    if (sizeAt + 4 > bytes.size()) return;
    const size_t payload = le32(bytes.data() + sizeAt);
    const size_t crcAt = sizeAt + 4 + payload;
    if (payload > bytes.size() || crcAt + 4 > bytes.size()) return;
    if (version2 && bytes[nameEnd + kWaveCodecAt] == kVorbisCodec)
      RepairOggPages(bytes.data() + sizeAt + 4, payload);
    put32(bytes.data() + crcAt, codec::Crc32({bytes.data() + at, crcAt - at}));
    at = crcAt + 4;
  }
}

}  // namespace fuzz
