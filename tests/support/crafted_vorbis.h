#pragma once
// Crafted Ogg Vorbis streams and the wave lists that carry them, with every
// checksum made right (Ogg pages, item CRCs), so that damage reaches the
// Vorbis decoders instead of stopping at a checksum.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// `stream` (as libvorbisenc writes it: the identification header on the
// first page, the other two on pages of their own) with its comment and
// setup headers replaced; the pages after them are renumbered and every
// page's CRC recomputed.
Bytes WithVorbisHeaders(std::span<const uint8_t> stream, const Bytes& comment, const Bytes& setup);

// The setup header of `stream`, rewritten so that every residue is of type 0
// and every codebook residues decode values with has no dimensions (a valid
// bit stream that a decoder must not divide by).
Bytes SetupWithDimensionlessResidueBooks(std::span<const uint8_t> stream);

// A comment header whose fields say what the arguments say, whatever the
// packet's real length: `vendorLength` is stored as the vendor string's
// length before `vendor`, then `count` comments of `comments`.
Bytes CommentHeader(uint32_t vendorLength, const std::string& vendor, uint32_t count,
                    const std::vector<std::string>& comments);

// A version-2 wave list of one Vorbis item, written byte by byte with its
// CRC, without the encoder's checks.
Bytes VorbisWaveList(const std::string& name, int channels, int sampleRate, uint32_t frames,
                     std::span<const uint8_t> stream);

// Noise, loud enough that every residue partition has values to decode.
std::vector<int16_t> LoudNoise(int channels, int frames);

// Streams valid in every checksum whose headers would make a Vorbis decoder
// divide by zero, allocate what the file cannot back or walk memory it does
// not own, and the reason the header check gives for each. They are made
// from `base`, a libvorbisenc stream of `kCraftedChannels` channels.
struct CraftedStream {
  std::string name;
  Bytes stream;
  std::string reason;
};
constexpr int kCraftedChannels = 2;
constexpr int kCraftedRate = 44100;
constexpr int kCraftedFrames = 44100;
const Bytes& CraftedBase();
std::vector<CraftedStream> CraftedStreams();
