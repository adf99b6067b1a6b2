/*
 * Builds Ogg Vorbis streams that have one chosen flaw in a header and correct page checksums, so
 * that a reader has to find the flaw itself. CraftedStreams takes the stream encoded once by
 * CraftedBase, reads its header packets, and has WithVorbisHeaders put a changed comment or setup
 * header in their place. The changed setup header comes from rewriteSetup, which walks the packet
 * bit by bit and runs twice: once to learn which codebooks the residues use, once to rewrite
 * those. VorbisWaveList wraps a stream as the single item of a wave list. The page functions
 * expect whole, well-formed pages as input.
 */
#include "support/crafted_vorbis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/codec.h"
#include "platform/vorbis_encoder.h"
#include "platform/vorbis_headers.h"

namespace {

constexpr size_t kPageHeaderSize = 27;
constexpr size_t kSequenceAt = 18, kCrcAt = 22, kSegmentCountAt = 26;
// A segment of this length means the packet goes on in the next one; a shorter one ends it.
constexpr uint8_t kFullSegment = 255;
// The packet type byte and the six letters "vorbis".
constexpr size_t kPacketSignature = 7;
constexpr uint8_t kWaveCodecVorbis = 1;
constexpr uint16_t kWaveListVersion = 2;
constexpr uint16_t kResidueType0 = 0;

// Lowest byte first: 0x12345678 is stored as 78 56 34 12.
void put32(Bytes& out, uint32_t value) {
  for (int b = 0; b < 4; ++b) out.push_back(uint8_t(value >> (8 * b)));
}

// Sets a page's sequence number and then its CRC.
void seal(Bytes& page, uint32_t sequence) {
  for (int b = 0; b < 4; ++b) page[kSequenceAt + b] = uint8_t(sequence >> (8 * b));
  // Computed once the sequence number is in place, because the checksum covers it.
  const uint32_t crc = OggPageCrc(page);
  for (int b = 0; b < 4; ++b) page[kCrcAt + b] = uint8_t(crc >> (8 * b));
}

// Header, segment table and the sum of the table's lengths. Segments of 255, 255 and 10 give 27 +
// 3 + 520 = 550 bytes.
size_t pageSize(std::span<const uint8_t> stream, size_t at) {
  const size_t segments = stream[at + kSegmentCountAt];
  size_t size = kPageHeaderSize + segments;
  for (size_t s = 0; s < segments; ++s) size += stream[at + kPageHeaderSize + s];
  return size;
}

// Bits in Vorbis's order, copied from one packet into another with some
// fields changed on the way.
class BitCopier {
 public:
  // Keeps a view, not a copy, so the packet must outlive the copier.
  explicit BitCopier(std::span<const uint8_t> in) : in_(in) {}
  // Returns the value as well, because fields read here decide which fields follow.
  uint32_t copy(int bits) {
    const uint32_t value = take(bits);
    put(value, bits);
    return value;
  }
  // Returns the old value, which the caller still needs to find its way through the rest of the
  // input.
  uint32_t replace(int bits, uint32_t value) {
    const uint32_t old = take(bits);
    put(value, bits);
    return old;
  }
  // Reads without writing. From here on the two bit positions differ, which is why they are
  // counted separately.
  void drop(uint64_t bits) {
    for (uint64_t i = 0; i < bits; ++i) take(1);
  }
  // Fills bytes from the lowest bit up and starts a new byte at every eighth bit. Writing 5 in 3
  // bits to an empty output gives 0x05, with the next field starting at bit 3.
  void put(uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i, ++outBits_) {
      if (outBits_ % 8 == 0) out_.push_back(0);
      out_.back() |= uint8_t((value >> i & 1) << (outBits_ % 8));
    }
  }
  uint32_t take(int bits) {
    uint32_t value = 0;
    for (int i = 0; i < bits; ++i, ++inBits_) {
      // Stops a walk that has lost its way, or a cut-off header, before it reads past the packet.
      if (inBits_ / 8 >= in_.size()) throw std::runtime_error("setup header ends early");
      value |= uint32_t(in_[inBits_ / 8] >> (inBits_ % 8) & 1) << i;
    }
    return value;
  }
  // Goes bit by bit, since after a drop the rest no longer lies on the same byte boundaries.
  void copyRest() {
    while (inBits_ < in_.size() * 8) copy(1);
  }
  // Gives the output away, so this comes last.
  Bytes take() { return std::move(out_); }

 private:
  std::span<const uint8_t> in_;
  size_t inBits_ = 0, outBits_ = 0;
  Bytes out_;
};

// Bits needed to write the value: 0 takes 0, 7 takes 3 and 8 takes 4.
int bitsFor(uint32_t value) {
  int bits = 0;
  for (; value; value >>= 1) ++bits;
  return bits;
}

// The largest r whose power of the dimensions doesn't exceed the entries: 81 entries in 4
// dimensions give 3, as 3^4 is 81 and 4^4 is 256. The inner loop stops once the power is too
// large, which keeps it within 64 bits. It needs at least one dimension, so the caller passes the
// count from before flattening.
uint64_t lookup1Values(uint32_t entries, uint32_t dimensions) {
  uint64_t r = 0;
  for (;; ++r) {
    uint64_t power = 1;
    for (uint32_t d = 0; d < dimensions && power <= entries; ++d) power *= r + 1;
    if (power > entries) return r;
  }
}

// One pass over the setup header; `flatten` says which codebooks lose their
// dimensions. Returns the rewritten packet and, in `valueBooks`, the books
// the residues take values from.
Bytes rewriteSetup(std::span<const uint8_t> setup, const std::vector<bool>& flatten,
                   std::vector<bool>& valueBooks) {
  BitCopier bits(setup.subspan(kPacketSignature));
  // Counts like this one are stored less one, hence the + 1 here and below.
  const uint32_t books = bits.copy(8) + 1;
  valueBooks.assign(books, false);
  for (uint32_t book = 0; book < books; ++book) {
    // The first pass hands in an empty list, which flattens nothing.
    const bool flat = book < flatten.size() && flatten[book];
    bits.copy(24);
    // A flattened book gets 0 dimensions in the output, while the variable keeps the old number
    // for counting the values to drop.
    const uint32_t dimensions = flat ? bits.replace(16, 0) : bits.copy(16);
    const uint32_t entries = bits.copy(24);
    if (bits.copy(1)) {
      bits.copy(5);
      // Each number read tells how many entries share a code length, in a field just wide enough
      // for the entries left. With 10 entries the first field has 4 bits; if it says 6, the next
      // has 3 bits for the remaining 4.
      for (uint32_t entry = 0; entry < entries;) entry += bits.copy(bitsFor(entries - entry));
    } else {
      // In a sparse book a flag bit stands before each entry, and an unused entry has no length
      // after it.
      const bool sparse = bits.copy(1) != 0;
      for (uint32_t entry = 0; entry < entries; ++entry)
        if (!sparse || bits.copy(1)) bits.copy(5);
    }
    // A flattened book becomes type 2, whose number of values is entries times dimensions and so
    // 0. The old type still decides how many values the input holds.
    const uint32_t lookup = flat ? bits.replace(4, 2) : bits.copy(4);
    if (lookup == 0) continue;
    bits.copy(32);
    bits.copy(32);
    const uint32_t valueBits = bits.copy(4) + 1;
    bits.copy(1);
    const uint64_t values =
        lookup == 1 ? lookup1Values(entries, dimensions) : uint64_t(entries) * dimensions;
    if (!flat)
      for (uint64_t v = 0; v < values; ++v) bits.copy(int(valueBits));
    else
      bits.drop(values * valueBits);  // a lookup of no dimensions holds no values
  }
  for (uint32_t t = bits.copy(6) + 1; t > 0; --t) bits.copy(16);  // time domain
  for (uint32_t floors = bits.copy(6) + 1; floors > 0; --floors) {
    // Another floor type has other fields, and copying it by this layout would misplace everything
    // after it.
    if (bits.copy(16) != 1) throw std::runtime_error("only floor type 1 is rewritten");
    const uint32_t partitions = bits.copy(5);
    std::vector<uint32_t> classOf(partitions);
    // Starting at -1 makes the class list empty when there are no partitions.
    int maxClass = -1;
    for (uint32_t& c : classOf) maxClass = std::max(maxClass, int(c = bits.copy(4)));
    std::vector<uint32_t> classDimensions(size_t(maxClass + 1));
    for (uint32_t& dims : classDimensions) {
      dims = bits.copy(3) + 1;
      const uint32_t subclasses = bits.copy(2);
      if (subclasses) bits.copy(8);
      // At least one book number follows even with 0 subclass bits; 2 bits mean four.
      for (uint32_t s = 0; s < (1u << subclasses); ++s) bits.copy(8);
    }
    bits.copy(2);
    const uint32_t rangeBits = bits.copy(4);
    for (uint32_t c : classOf)
      for (uint32_t d = 0; d < classDimensions[c]; ++d) bits.copy(int(rangeBits));
  }
  for (uint32_t residues = bits.copy(6) + 1; residues > 0; --residues) {
    // Done in both passes, though the packet of the first is thrown away.
    bits.replace(16, kResidueType0);
    bits.copy(24);
    bits.copy(24);
    bits.copy(24);
    const uint32_t classifications = bits.copy(6) + 1;
    bits.copy(8);
    std::vector<uint32_t> cascades(classifications);
    for (uint32_t& cascade : cascades) {
      // Three low bits, then a flag, then perhaps five high bits. Low bits 101 and high bits 00001
      // make 1101, so stages 0, 2 and 3 each name a book below.
      cascade = bits.copy(3);
      if (bits.copy(1)) cascade |= bits.copy(5) << 3;
    }
    // A loop of its own, because the book numbers come after the cascades of all classifications.
    // A number beyond the last book makes at() throw.
    for (uint32_t cascade : cascades)
      for (int stage = 0; stage < 8; ++stage)
        if (cascade >> stage & 1) valueBooks.at(bits.copy(8)) = true;
  }
  bits.copyRest();
  Bytes packet(setup.begin(), setup.begin() + kPacketSignature);
  const Bytes body = bits.take();
  packet.insert(packet.end(), body.begin(), body.end());
  return packet;
}

}  // namespace

Bytes WithVorbisHeaders(std::span<const uint8_t> stream, const Bytes& comment, const Bytes& setup) {
  // The pages that hold the comment and setup headers end where the first
  // audio page begins: after the second page's packets end.
  const size_t firstPage = pageSize(stream, 0);
  size_t audioAt = firstPage;
  // Counts packet ends until the comment and setup headers are both over. Whole pages are skipped,
  // so the audio must begin on a new page.
  for (int headersLeft = 2; headersLeft > 0;) {
    const size_t segments = stream[audioAt + kSegmentCountAt];
    for (size_t s = 0; s < segments; ++s)
      if (stream[audioAt + kPageHeaderSize + s] < kFullSegment) --headersLeft;
    audioAt += pageSize(stream, audioAt);
  }
  Bytes out(stream.begin(), stream.begin() + std::ptrdiff_t(firstPage));
  uint32_t sequence = 1;
  // The two headers laced on pages of at most 255 segments.
  Bytes lacing, body;
  for (const Bytes* packet : {&comment, &setup}) {
    size_t left = packet->size();
    // A packet of 600 bytes becomes 255, 255, 90. One of 510 becomes 255, 255, 0: the closing 0 is
    // needed, or the packet would run on into the next.
    for (;;) {
      const size_t lace = std::min<size_t>(left, kFullSegment);
      lacing.push_back(uint8_t(lace));
      left -= lace;
      if (lace < kFullSegment) break;
    }
    body.insert(body.end(), packet->begin(), packet->end());
  }
  size_t bodyAt = 0;
  for (size_t laceAt = 0; laceAt < lacing.size();) {
    const size_t count = std::min<size_t>(kFullSegment, lacing.size() - laceAt);
    // Starts from the header of the stream's own second page, which keeps the fields not set
    // below, such as the stream's serial number.
    Bytes page(stream.begin() + std::ptrdiff_t(firstPage),
               stream.begin() + std::ptrdiff_t(firstPage + kPageHeaderSize));
    page[5] = laceAt == 0 ? 0 : 1;       // continued packet
    std::memset(page.data() + 6, 0, 8);  // header pages carry granule 0
    page[kSegmentCountAt] = uint8_t(count);
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i) bytes += lacing[laceAt + i];
    page.insert(page.end(), lacing.begin() + std::ptrdiff_t(laceAt),
                lacing.begin() + std::ptrdiff_t(laceAt + count));
    page.insert(page.end(), body.begin() + std::ptrdiff_t(bodyAt),
                body.begin() + std::ptrdiff_t(bodyAt + bytes));
    // Comes after the body is in place, as the checksum covers it. Numbers go on from the first
    // page, which is kept as it was.
    seal(page, sequence++);
    out.insert(out.end(), page.begin(), page.end());
    laceAt += count;
    bodyAt += bytes;
  }
  // The new headers may fill more or fewer pages than the old ones, so audio pages are renumbered
  // too. Their contents stay the same.
  for (size_t at = audioAt; at < stream.size();) {
    const size_t size = pageSize(stream, at);
    Bytes page(stream.begin() + std::ptrdiff_t(at), stream.begin() + std::ptrdiff_t(at + size));
    seal(page, sequence++);
    out.insert(out.end(), page.begin(), page.end());
    at += size;
  }
  return out;
}

Bytes SetupWithDimensionlessResidueBooks(std::span<const uint8_t> stream) {
  VorbisHeaderPackets headers;
  const std::string problem = ReadVorbisHeaderPackets(stream, headers);
  if (!problem.empty()) throw std::runtime_error(problem);
  std::vector<bool> valueBooks;
  // Run only for valueBooks. The residues stand after the codebooks in the packet, so which books
  // to flatten is known too late for a single pass.
  rewriteSetup(headers.setup, {}, valueBooks);
  std::vector<bool> ignored;
  return rewriteSetup(headers.setup, valueBooks, ignored);
}

// vendorLength and count are written as given, not taken from the arguments beside them, so a
// caller can make them disagree with the data. The length of each comment is the true one.
Bytes CommentHeader(uint32_t vendorLength, const std::string& vendor, uint32_t count,
                    const std::vector<std::string>& comments) {
  Bytes packet = {3, 'v', 'o', 'r', 'b', 'i', 's'};
  put32(packet, vendorLength);
  packet.insert(packet.end(), vendor.begin(), vendor.end());
  put32(packet, count);
  for (const std::string& comment : comments) {
    put32(packet, uint32_t(comment.size()));
    packet.insert(packet.end(), comment.begin(), comment.end());
  }
  packet.push_back(1);  // framing bit
  return packet;
}

Bytes VorbisWaveList(const std::string& name, int channels, int sampleRate, uint32_t frames,
                     std::span<const uint8_t> stream) {
  Bytes out = {'T', 'S', 'W', 'L', uint8_t(kWaveListVersion), 0, 0, 0};
  put32(out, 1);
  // The closing checksum covers the item from its name length to the end of the stream, not the 12
  // bytes before it.
  const size_t itemStart = out.size();
  // The length has one byte, so a name may have up to 255.
  out.push_back(uint8_t(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(1);  // loops
  out.push_back(kWaveCodecVorbis);
  out.push_back(uint8_t(channels));
  put32(out, uint32_t(sampleRate));
  put32(out, frames);
  put32(out, uint32_t(stream.size()));
  out.insert(out.end(), stream.begin(), stream.end());
  put32(out, codec::Crc32(std::span(out).subspan(itemStart)));
  return out;
}

// A fixed seed and arithmetic that wraps at 32 bits give the same samples in every run. The upper
// 16 bits are used, spread over the whole sample range.
std::vector<int16_t> LoudNoise(int channels, int frames) {
  std::vector<int16_t> samples(size_t(channels) * size_t(frames));
  uint32_t state = 12345;
  for (int16_t& s : samples) {
    state = state * 1664525u + 1013904223u;
    s = int16_t(state >> 16);
  }
  return samples;
}

const Bytes& CraftedBase() {
  // Encoded on the first call and kept, so the reference stays valid for later callers.
  static const Bytes stream =
      EncodeVorbis(LoudNoise(kCraftedChannels, kCraftedFrames), kCraftedChannels, kCraftedRate, {});
  return stream;
}

std::vector<CraftedStream> CraftedStreams() {
  const Bytes& base = CraftedBase();
  VorbisHeaderPackets headers;
  ReadVorbisHeaderPackets(base, headers);
  // Keeps the good setup header, leaving the comment header as the one thing to refuse.
  const auto withComment = [&](const Bytes& comment) {
    return WithVorbisHeaders(base, comment, headers.setup);
  };
  constexpr uint32_t kGibibyte = uint32_t(1) << 30;
  constexpr uint32_t kMostComments = 0x7fffffff;
  const std::string vendor = "Xiph.Org libVorbis I 20200704 (Reducing Environment)";
  const std::string kBadComment = "bad Vorbis comment header";
  // Name, stream and the refusal expected for it. A vendor length one too large swallows the first
  // byte of the count; the next four bytes, 0, 0, 0 and the framing 1, then read as 16777216
  // comments with nothing behind them.
  return {
      {"ResidueBookWithoutDimensions",
       WithVorbisHeaders(base, headers.comment, SetupWithDimensionlessResidueBooks(base)),
       "bad Vorbis setup header"},
      {"VendorOfAGibibyte", withComment(CommentHeader(kGibibyte, vendor, 0, {})), kBadComment},
      {"VendorPastThePacket",
       withComment(CommentHeader(uint32_t(vendor.size()) + 1, vendor, 0, {})), kBadComment},
      {"MostCommentsPossible",
       withComment(CommentHeader(uint32_t(vendor.size()), vendor, kMostComments, {"TITLE=Musik"})),
       kBadComment},
      {"CommentPastThePacket", withComment([&] {
         Bytes packet = CommentHeader(uint32_t(vendor.size()), vendor, 1, {"TITLE=Musik"});
         // Counted back from the end: 1 framing byte, 11 letters of "TITLE=Musik", 4 bytes of
         // length. The length becomes 255 instead of 11.
         packet[packet.size() - 1 - 11 - 4] = 0xff;  // the comment's length, low byte
         return packet;
       }()),
       kBadComment},
      {"NoFramingBit", withComment([&] {
         Bytes packet = CommentHeader(uint32_t(vendor.size()), vendor, 0, {});
         packet.back() = 0;
         return packet;
       }()),
       kBadComment},
  };
}
