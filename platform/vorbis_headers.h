#pragma once
// The three Vorbis header packets of an Ogg stream in memory, read and
// checked before any Vorbis library sees them. Both libraries the game
// decodes with trust lengths and counts in these headers that a damaged or
// crafted stream can set at will: libvorbis divides by a codebook's
// dimension while decoding, stb_vorbis allocates what the comment header
// claims and walks a list it failed to allocate. Headers that pass cost a
// decoder a few megabytes at most.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vorbis_limits {
// Decoders build tables of every codebook entry, a few words each, from a
// header that can claim 2^24 entries a book in a few bytes. The game's music
// (libvorbisenc) has 42 books of at most 6561 entries, 11813 in all.
constexpr uint32_t kMaxCodebookEntries = uint32_t(1) << 16;
constexpr uint64_t kMaxTotalEntries = uint64_t(1) << 18;
// Entries times dimensions of all codebooks with a value lookup: the floats
// a decoder unpacks them into (the music's: 61254).
constexpr uint64_t kMaxLookupValues = uint64_t(1) << 20;
}  // namespace vorbis_limits

struct VorbisHeaderPackets {
  std::vector<uint8_t> identification, comment, setup;
};

// Reassembles the first three packets from the stream's first pages, each
// page checked as libogg does (CRC, one stream, the first page beginning
// it). Returns "" or the problem, in the words the header check uses.
std::string ReadVorbisHeaderPackets(std::span<const uint8_t> stream, VorbisHeaderPackets& packets);

// The CRC of an Ogg page (its CRC field counted as zeros).
uint32_t OggPageCrc(std::span<const uint8_t> page);

// "" when every length in the comment header lies within the packet.
std::string CommentHeaderProblem(std::span<const uint8_t> packet);

// "" when every codebook of the setup header has at least one dimension,
// fits its packet and stays within vorbis_limits.
std::string SetupHeaderProblem(std::span<const uint8_t> packet);

// The three above in turn: what either Vorbis library may be given.
std::string VorbisHeadersProblem(std::span<const uint8_t> stream);
std::string VorbisHeadersProblem(std::span<const uint8_t> stream, VorbisHeaderPackets& packets);

// The bytes stb_vorbis allocates for the comment header's vendor string and
// comments (with their terminators and its rounding), for a packet that
// passed CommentHeaderProblem.
size_t CommentHeaderAllocation(std::span<const uint8_t> packet);
