/*
 * Collects the three Vorbis header packets from the Ogg pages at the front of a stream in memory
 * and checks them before a decoder sees them. Pages are verified and cut into packets first; the
 * signatures, the comment lengths and the setup header's codebooks are then checked in that order,
 * and the first problem found ends the work. Problems come back as text, with an empty string
 * meaning none. The sum of comment allocations stands apart: it trusts the lengths it reads, so
 * the comment check must have passed first.
 */
#include "platform/vorbis_headers.h"

#include <cmath>
#include <cstring>

namespace {

using namespace vorbis_limits;

// An Ogg page header: capture pattern, version, flags, granule position,
// serial number, sequence number, CRC, then the segment count and table.
constexpr size_t kPageHeaderSize = 27;
constexpr size_t kVersionAt = 4, kFlagsAt = 5, kSerialAt = 14, kCrcAt = 22, kSegmentCountAt = 26;
constexpr uint8_t kFlagBeginOfStream = 0x02;
constexpr uint32_t kOggCrcPolynomial = 0x04c11db7;
// A segment of this length says that its packet goes on in the next segment; a shorter one, even
// of 0 bytes, ends it.
constexpr uint8_t kFullSegment = 255;
constexpr int kHeaderPackets = 3;
// Packet type byte and "vorbis".
constexpr size_t kPacketSignature = 7;
constexpr uint8_t kIdentificationType = 1, kCommentType = 3, kSetupType = 5;
constexpr uint32_t kCodebookSync = 0x564342;
// stb_vorbis rounds every allocation up to this many bytes.
constexpr size_t kStbAllocationUnit = 8;

const char* const kBadComment = "bad Vorbis comment header";
const char* const kBadSetup = "bad Vorbis setup header";

bool hasSignature(std::span<const uint8_t> packet, uint8_t type) {
  return packet.size() >= kPacketSignature && packet[0] == type &&
         std::memcmp(packet.data() + 1, "vorbis", kPacketSignature - 1) == 0;
}

// Put together byte by byte, so neither alignment nor the host's byte order matters; four bytes
// must be readable at `p`.
uint32_t littleEndian32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Reads a packet's bits from the lowest of each byte on, as Vorbis packs
// them; reading past the end sets `ended` and gives 0.
class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // The first bit read becomes the lowest of the result: from the byte 0x2C, read(4) gives 12 and
  // the next read(4) gives 2. `ended` stays set once set, so callers can do several reads and test
  // it afterwards. A read of 0 bits gives 0 and never ends the packet.
  uint32_t read(int bits) {
    uint32_t value = 0;
    for (int i = 0; i < bits; ++i) {
      if (at_ >= bitsTotal()) {
        ended_ = true;
        return 0;
      }
      value |= uint32_t(bytes_[at_ / 8] >> (at_ % 8) & 1) << i;
      ++at_;
    }
    return value;
  }
  // Skips `bits`, false (and ended) if the packet has fewer.
  bool skip(uint64_t bits) {
    // `at_` never passes the total, so the subtraction cannot wrap; adding `bits` to `at_` instead
    // could overflow.
    if (bits > bitsTotal() - at_) {
      ended_ = true;
      return false;
    }
    at_ += bits;
    return true;
  }
  bool ended() const { return ended_; }

 private:
  uint64_t bitsTotal() const { return uint64_t(bytes_.size()) * 8; }
  std::span<const uint8_t> bytes_;
  uint64_t at_ = 0;
  bool ended_ = false;
};

// The number of bits needed to write `value`: 0 for 0, 3 for 7, 4 for 8.
int bitsFor(uint32_t value) {  // Vorbis's ilog
  int bits = 0;
  for (; value; value >>= 1) ++bits;
  return bits;
}

// The greatest r with r^dimensions <= entries (the format's lookup1_values).
uint64_t lookup1Values(uint32_t entries, uint32_t dimensions) {
  // `power` is at most `entries` before each multiplication, so with 24-bit entries the product
  // stays far inside 64 bits. From r = 2 on the loop soon leaves, however many dimensions there
  // are.
  auto fits = [&](uint64_t r) {
    uint64_t power = 1;
    for (uint32_t d = 0; d < dimensions; ++d) {
      power *= r;
      if (power > entries) return false;
    }
    return true;
  };
  // The floating-point root is only a first guess, put right by the two exact loops below. For 81
  // entries in 4 dimensions a root of 2.999... would give 2; 3^4 = 81 still fits and 4^4 = 256
  // does not, so the result is 3. `dimensions` must not be 0, or the upward loop would never end.
  uint64_t r = uint64_t(std::floor(std::pow(double(entries), 1.0 / double(dimensions))));
  while (r > 0 && !fits(r)) --r;
  while (fits(r + 1)) ++r;
  return r;
}

// Sums over the codebooks of one setup header, so that many moderate books are limited as well as
// a single huge one.
struct SetupTotals {
  uint64_t entries = 0, lookupValues = 0;
};

// Reads one codebook, adding it to `totals`.
std::string codebookProblem(BitReader& in, SetupTotals& totals) {
  if (in.read(24) != kCodebookSync) return kBadSetup;
  const uint32_t dimensions = in.read(16);
  const uint32_t entries = in.read(24);
  totals.entries += entries;
  // libvorbis divides by the dimension when it decodes with the book.
  if (dimensions == 0 || entries > kMaxCodebookEntries || totals.entries > kMaxTotalEntries ||
      in.ended())
    return kBadSetup;
  if (in.read(1)) {  // ordered: runs of entries per codeword length
    uint32_t length = in.read(5) + 1;
    for (uint32_t entry = 0; entry < entries && !in.ended(); ++length) {
      // The field narrows as entries are used up: with 8 left it takes 4 bits, and after a run of
      // 3 the remaining 5 take 3 bits. A run may be 0, but the length still grows, so the check
      // against 32 ends a chain of empty runs.
      const uint32_t run = in.read(bitsFor(entries - entry));
      if (run > entries - entry || length > 32) return kBadSetup;
      entry += run;
    }
  } else {
    const bool sparse = in.read(1) != 0;
    for (uint32_t entry = 0; entry < entries && !in.ended(); ++entry)
      if (!sparse || in.read(1)) in.read(5);
  }
  const uint32_t lookupType = in.read(4);
  if (lookupType > 2) return kBadSetup;
  if (lookupType != 0) {
    in.skip(32 + 32);  // minimum and delta
    const uint32_t valueBits = in.read(4) + 1;
    in.read(1);  // sequence flag
    // The number of values stored in the packet, which can be far below what is unpacked: type 1
    // with 81 entries of 4 dimensions stores 3 values but adds 324 to the total.
    const uint64_t values =
        lookupType == 1 ? lookup1Values(entries, dimensions) : uint64_t(entries) * dimensions;
    // Both decoders unpack a lookup of either type into every entry's values.
    totals.lookupValues += uint64_t(entries) * dimensions;
    if (totals.lookupValues > kMaxLookupValues || !in.skip(values * valueBits)) return kBadSetup;
  }
  return in.ended() ? kBadSetup : "";
}

}  // namespace

// The CRC runs from the highest bit down, starting at 0 with no final inversion; a page of the
// single byte 1 gives the polynomial itself. `page` must span the header, segment table and body.
uint32_t OggPageCrc(std::span<const uint8_t> page) {
  uint32_t crc = 0;
  for (size_t i = 0; i < page.size(); ++i) {
    // The CRC field itself counts as zeros.
    const bool inCrcField = i >= kCrcAt && i < kCrcAt + 4;
    crc ^= uint32_t(inCrcField ? 0 : page[i]) << 24;
    for (int bit = 0; bit < 8; ++bit)
      crc = crc & 0x80000000u ? crc << 1 ^ kOggCrcPolynomial : crc << 1;
  }
  return crc;
}

// Appends to the vectors in `packets`, so they should come in empty; after a problem they may hold
// part of the headers.
std::string ReadVorbisHeaderPackets(std::span<const uint8_t> stream, VorbisHeaderPackets& packets) {
  std::vector<uint8_t>* const order[kHeaderPackets] = {&packets.identification, &packets.comment,
                                                       &packets.setup};
  int packet = 0;
  size_t position = 0;
  while (packet < kHeaderPackets) {
    const size_t left = stream.size() - position;
    if (left == 0) return "ends inside its Vorbis headers";
    const uint8_t* page = stream.data() + position;
    // Tested before the header's length, so one to three stray bytes count as damage, while a cut
    // after the capture pattern counts as an early end.
    if (left < 4 || std::memcmp(page, "OggS", 4) != 0) return "damaged Ogg page among the headers";
    if (left < kPageHeaderSize) return "ends inside its Vorbis headers";
    const size_t segments = page[kSegmentCountAt];
    if (left < kPageHeaderSize + segments) return "ends inside its Vorbis headers";
    size_t pageSize = kPageHeaderSize + segments;
    for (size_t s = 0; s < segments; ++s) pageSize += page[kPageHeaderSize + s];
    if (left < pageSize) return "ends inside its Vorbis headers";
    // As libogg reads them: a page that fails its CRC is damage.
    if (page[kVersionAt] != 0 || OggPageCrc({page, pageSize}) != littleEndian32(page + kCrcAt))
      return "damaged Ogg page among the headers";
    if (position == 0 && (page[kFlagsAt] & kFlagBeginOfStream) == 0)
      return "the first page does not begin a stream";
    // The first page is compared with itself and passes; later pages must carry its serial number.
    if (littleEndian32(page + kSerialAt) != littleEndian32(stream.data() + kSerialAt))
      return "holds more than one logical stream";
    size_t body = kPageHeaderSize + segments;
    for (size_t s = 0; s < segments && packet < kHeaderPackets; ++s) {
      const size_t lace = page[kPageHeaderSize + s];
      order[packet]->insert(order[packet]->end(), page + body, page + body + lace);
      body += lace;
      // A 510-byte packet is laced 255, 255, 0: without the final 0 it would still be open.
      // `packet` outlives the page, so a packet open at the page's end goes on with the next
      // page's first segment.
      if (lace < kFullSegment) ++packet;
    }
    // A page may go on with audio after the last header.
    position += pageSize;
  }
  return {};
}

std::string CommentHeaderProblem(std::span<const uint8_t> packet) {
  if (!hasSignature(packet, kCommentType)) return kBadComment;
  size_t at = kPacketSignature;
  auto length = [&](uint64_t& value) {
    // `at` starts within the signed packet and moves only over bytes known to be there, so this
    // difference cannot wrap.
    if (packet.size() - at < 4) return false;
    value = littleEndian32(packet.data() + at);
    at += 4;
    return true;
  };
  uint64_t vendor = 0, count = 0;
  if (!length(vendor) || vendor > packet.size() - at) return kBadComment;
  at += size_t(vendor);
  if (!length(count)) return kBadComment;
  // A huge false count costs little, since each comment needs at least its 4 length bytes and the
  // loop stops where the packet runs out.
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t comment = 0;
    if (!length(comment) || comment > packet.size() - at) return kBadComment;
    at += size_t(comment);
  }
  // The framing bit.
  if (at == packet.size() || (packet[at] & 1) == 0) return kBadComment;
  return {};
}

// Nothing is bounds-checked here, so the packet must have passed CommentHeaderProblem. Each string
// counts one byte more than its length: a vendor of 10 bytes takes 11, rounded up to 16.
size_t CommentHeaderAllocation(std::span<const uint8_t> packet) {
  auto rounded = [](uint64_t bytes) {
    return size_t((bytes + kStbAllocationUnit - 1) / kStbAllocationUnit * kStbAllocationUnit);
  };
  size_t at = kPacketSignature;
  const uint32_t vendor = littleEndian32(packet.data() + at);
  at += 4 + vendor;
  const uint32_t count = littleEndian32(packet.data() + at);
  at += 4;
  size_t total = rounded(uint64_t(vendor) + 1) + rounded(uint64_t(count) * sizeof(char*));
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t comment = littleEndian32(packet.data() + at);
    at += 4 + comment;
    total += rounded(uint64_t(comment) + 1);
  }
  return total;
}

std::string SetupHeaderProblem(std::span<const uint8_t> packet) {
  if (!hasSignature(packet, kSetupType)) return kBadSetup;
  BitReader in(packet.subspan(kPacketSignature));
  // The count is stored less one, so there are 1 to 256 codebooks; the bits after the last book
  // are not read.
  const uint32_t codebooks = in.read(8) + 1;
  SetupTotals totals;
  for (uint32_t i = 0; i < codebooks; ++i) {
    std::string problem = codebookProblem(in, totals);
    if (!problem.empty()) return problem;
  }
  return {};
}

std::string VorbisHeadersProblem(std::span<const uint8_t> stream) {
  VorbisHeaderPackets packets;
  return VorbisHeadersProblem(stream, packets);
}

std::string VorbisHeadersProblem(std::span<const uint8_t> stream, VorbisHeaderPackets& packets) {
  std::string problem = ReadVorbisHeaderPackets(stream, packets);
  if (problem.empty() && !hasSignature(packets.identification, kIdentificationType))
    problem = "not a Vorbis stream";
  if (problem.empty()) problem = CommentHeaderProblem(packets.comment);
  if (problem.empty()) problem = SetupHeaderProblem(packets.setup);
  return problem;
}
