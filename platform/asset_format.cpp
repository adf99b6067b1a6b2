/*
 * Turns lists of images and waves into a checksummed binary format and back, checking values in
 * both directions. Encoders build the output in a ByteWriter; readers walk the input with a
 * ByteReader, which knows the current item and puts it into error messages. Helpers named
 * "...Problem" return an empty string for good values and a message otherwise, and the shape, name
 * and Vorbis checks are shared, so both directions apply the same limits. Each item is name,
 * fields, payload and CRC, and the fields are checked before the payload is unpacked. A FileBudget
 * adds up what the items claim across one file. Failures leave as EPlatformError.
 */
#include "platform/asset_format.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <type_traits>

#include "platform/codec.h"
#include "platform/mix_levels.h"
#include "platform/vorbis.h"

namespace {

using codec::Crc32;

using namespace asset_limits;

// detectAssetKind tells the two kinds apart by these four bytes alone, so they have to differ.
constexpr uint8_t kImageMagic[4] = {'T', 'S', 'I', 'L'};
constexpr uint8_t kWaveMagic[4] = {'T', 'S', 'W', 'L'};
// Deflate can at best squeeze 258 bytes into 2 bits; a size claim beyond that
// ratio cannot be real, and checking it first keeps a forged header from
// making us allocate memory the file could never fill.
constexpr uint64_t kMaxDeflateRatio = 1032;
// zlib header, one empty final block and the Adler-32 trailer.
constexpr size_t kMinZlibStream = 8;
// Smallest possible item: the fixed fields, a one-letter name, the smallest
// stream and the CRC. Used to bound the item count by the file size.
constexpr size_t kMinImageItem = 1 + 1 + 2 + 2 + 2 + 4 + kMinZlibStream + 4;
// Name length, a one-letter name, flags and channel count take a byte each; sample rate, frame
// count and compressed size take four each. With the 8-byte stream and the CRC that makes 28
// bytes.
constexpr size_t kMinWaveItemV1 = 1 + 1 + 1 + 1 + 4 + 4 + 4 + kMinZlibStream + 4;
// Version 2 adds the codec byte; a PCM item is still the smallest.
constexpr size_t kMinWaveItemV2 = kMinWaveItemV1 + 1;
// The one flag bit in use. parseWaves refuses an item with any other bit set, so a new flag also
// needs a change there.
constexpr uint8_t kWaveFlagLoop = 0x01;
// The first Ogg page alone, holding the identification header.
constexpr size_t kMinVorbisStream = 27 + 1 + 30;

// Zero takes the plural: plural(1, "byte") is "1 byte", plural(0, "byte") is "0 bytes".
std::string plural(uint64_t n, const char* unit) {
  return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
}

// Says what is wrong with a name, or returns an empty string for a good one. The encoders and
// readName both use it, so a name that can be written can also be read back.
std::string nameProblem(const std::string& name) {
  if (name.empty()) return "name is empty";
  if (name.size() > kMaxNameLength)
    return "name is " + std::to_string(name.size()) + " bytes long (at most " +
           std::to_string(kMaxNameLength) + ")";
  // Going through unsigned char makes bytes from 0x80 up compare as large numbers, not negative
  // ones, and print as two hex digits.
  for (unsigned char c : name)
    if (c < 0x21 || c > 0x7e) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02x", c);
      return std::string("name contains the byte ") + code +
             " (only printable ASCII without spaces is allowed)";
    }
  return {};
}

// Both ends are allowed: rangeProblem("size", 8, 1, 8) is empty, while a value of 9 gives "size 9
// is outside 1..8".
std::string rangeProblem(const char* what, uint64_t value, uint64_t low, uint64_t high) {
  if (value >= low && value <= high) return {};
  return std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(low) +
         ".." + std::to_string(high);
}

// The checks run in order and the first problem wins. The three factors are multiplied only after
// each has passed its own range, so huge values from a caller never reach the product.
std::string imageShapeProblem(uint64_t width, uint64_t height, uint64_t count) {
  std::string problem = rangeProblem("pattern width", width, 1, kMaxPatternSide);
  if (problem.empty()) problem = rangeProblem("pattern height", height, 1, kMaxPatternSide);
  if (problem.empty()) problem = rangeProblem("pattern count", count, 1, kMaxPatternCount);
  if (problem.empty() && width * height * count > kMaxImagePixels)
    problem = std::to_string(width) + "x" + std::to_string(height) + " x " + std::to_string(count) +
              " patterns exceeds " + std::to_string(kMaxImagePixels) + " pixels";
  return problem;
}

// A frame is one sample for each channel, so the limit on the whole is tested on frames times
// channels: 1000 stereo frames count as 2000 samples. As with images, the product waits until both
// factors are in range.
std::string waveShapeProblem(uint64_t sampleRate, uint64_t channels, uint64_t frames) {
  std::string problem = rangeProblem("sample rate", sampleRate, kMinSampleRate, kMaxSampleRate);
  if (problem.empty()) problem = rangeProblem("channel count", channels, 1, kMaxChannels);
  if (problem.empty()) problem = rangeProblem("frame count", frames, 1, kMaxWaveSamples);
  if (problem.empty() && frames * channels > kMaxWaveSamples)
    problem = plural(frames * channels, "sample") + " exceeds " + std::to_string(kMaxWaveSamples);
  return problem;
}

// A Vorbis stream must be one the mixer can play and agree with the item's
// header, which the game reads instead of the stream.
std::string vorbisProblem(std::span<const uint8_t> stream, uint64_t sampleRate, uint64_t channels,
                          uint64_t frames) {
  VorbisStreamInfo info;
  // `info` is looked at only when the inspection found no problem; the comparisons below rely on
  // that.
  const std::string problem = InspectVorbis(stream, info);
  if (!problem.empty()) return "Vorbis stream: " + problem;
  if (uint64_t(info.channels) != channels)
    return "Vorbis stream has " + plural(uint64_t(info.channels), "channel") +
           ", the header says " + std::to_string(channels);
  if (uint64_t(info.sampleRate) != sampleRate)
    return "Vorbis stream is at " + std::to_string(info.sampleRate) + " Hz, the header says " +
           std::to_string(sampleRate) + " Hz";
  if (info.frames != frames)
    return "Vorbis stream decodes to " + plural(info.frames, "frame") + ", the header says " +
           std::to_string(frames);
  return {};
}

// Names are compared the way the game looks them up: ignoring letter case.
std::string foldCase(std::string name) {
  // The cast is needed because tolower is undefined for negative values other than EOF, and
  // checkUniqueNames folds names before nameProblem has seen them.
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

std::string quoted(const std::string& name) {
  return "'" + name + "'";
}

// ---------------------------------------------------------------------------
// Writing

class ByteWriter {
 public:
  void u8(uint8_t v) { bytes_.push_back(v); }
  // Low byte first, whatever the machine: u16(0x1234) appends 34 12. u32 is built from two of
  // these, low half first, and ByteReader puts the bytes together in the same order.
  void u16(uint16_t v) {
    u8(uint8_t(v));
    u8(uint8_t(v >> 8));
  }
  void u32(uint32_t v) {
    u16(uint16_t(v));
    u16(uint16_t(v >> 16));
  }
  void raw(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
  }
  size_t size() const { return bytes_.size(); }
  // CRC-32 of everything written from `start` on.
  uint32_t crcFrom(size_t start) const { return Crc32(std::span(bytes_).subspan(start)); }
  // Hands the buffer over without a copy, so it comes last: the writer's content is gone
  // afterwards.
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Writes the 12 bytes readFileHeader expects: magic (4), version (2), a reserved field (2) and the
// item count (4).
void writeFileHeader(ByteWriter& out, const uint8_t (&magic)[4], uint16_t version, size_t count) {
  out.raw(magic, 4);
  out.u16(version);
  // The reserved field has to be 0; readFileHeader refuses anything else.
  out.u16(0);
  out.u32(uint32_t(count));
}

std::vector<uint8_t> deflateBytes(const uint8_t* data, size_t size) {
  return codec::Deflate({data, size});
}

// The length goes out as a single byte, so kMaxNameLength must not grow beyond 255. The encoders
// run nameProblem before they get here.
void writeNameField(ByteWriter& out, const std::string& name) {
  out.u8(uint8_t(name.size()));
  out.raw(name.data(), name.size());
}

// Ends an item: payload size, payload, CRC. `itemStart` is the writer's size before the name field
// went out, so the CRC covers the name, the fields, the size and the payload. It is computed
// before its own four bytes are appended. The payload is written as given; a Vorbis stream comes
// here without being deflated.
void writePackedPayload(ByteWriter& out, size_t itemStart, std::span<const uint8_t> packed) {
  out.u32(uint32_t(packed.size()));
  out.raw(packed.data(), packed.size());
  out.u32(out.crcFrom(itemStart));
}

// Refuses "Star" next to "STAR", as checkNameUnique does on the reading side. The encoders call it
// before writing anything.
template <typename Entry>
void checkUniqueNames(const std::vector<Entry>& entries, const char* kind) {
  std::set<std::string> seen;
  for (const Entry& e : entries) {
    if (!seen.insert(foldCase(e.name)).second)
      throw EPlatformError(std::string("cannot encode ") + kind + " " + quoted(e.name) +
                           ": the name is used twice (letter case is ignored)");
  }
}

// The words' bytes as the files hold them, least significant first.
template <typename Word>
std::vector<uint8_t> littleEndianBytes(const std::vector<Word>& words) {
  static_assert(std::is_integral_v<Word>);
  std::vector<uint8_t> bytes(words.size() * sizeof(Word));
  if constexpr (std::endian::native == std::endian::little) {
    // An empty vector may have a null data(), which memcpy does not accept even for zero bytes.
    if (!words.empty()) std::memcpy(bytes.data(), words.data(), bytes.size());
  } else {
    for (size_t i = 0; i < words.size(); ++i) {
      // Shifting the unsigned value keeps negative samples well defined: a 16-bit -2 becomes
      // 0xFFFE and is stored as FE FF.
      const auto word = std::make_unsigned_t<Word>(words[i]);
      for (size_t b = 0; b < sizeof(Word); ++b)
        bytes[i * sizeof(Word) + b] = uint8_t(word >> (8 * b));
    }
  }
  return bytes;
}

// ---------------------------------------------------------------------------
// Reading

class ByteReader {
 public:
  // Keeps a view of the bytes and a reference to `origin`, not copies, so both must outlive the
  // reader.
  ByteReader(std::span<const uint8_t> bytes, const std::string& origin)
      : bytes_(bytes), origin_(origin) {}

  size_t position() const { return pos_; }
  // Cannot wrap below zero, since take() checks the length before it moves pos_.
  size_t remaining() const { return bytes_.size() - pos_; }
  std::span<const uint8_t> consumedSince(size_t start) const {
    return bytes_.subspan(start, pos_ - start);
  }

  void enterHeader() { context_.clear(); }
  // Clearing the name matters: a failure before this item's own name is read would otherwise be
  // reported under the previous item's name.
  void enterItem(size_t index) {
    context_ = "item " + std::to_string(index);
    name_.clear();
  }
  void nameItem(const std::string& name) { name_ = name; }

  // Every read goes through here. It returns a view into the file's bytes, not a copy, and throws
  // without moving when too few are left: a four-byte CRC with three bytes remaining reports "1
  // byte of CRC missing". Comparing `n` with what remains, instead of adding it to pos_, leaves no
  // sum that could overflow.
  std::span<const uint8_t> take(size_t n, const char* what) {
    if (n > remaining()) truncated(n - remaining(), what);
    auto part = bytes_.subspan(pos_, n);
    pos_ += n;
    return part;
  }
  uint8_t u8(const char* what) { return take(1, what)[0]; }
  uint16_t u16(const char* what) {
    auto b = take(2, what);
    return uint16_t(b[0] | b[1] << 8);
  }
  uint32_t u32(const char* what) {
    auto b = take(4, what);
    // Each byte is widened to uint32_t first; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  }

  // `missing` is the shortfall, not the size of the field.
  [[noreturn]] void truncated(size_t missing, const char* what) const {
    throw EPlatformError(origin_ + ": truncated in " + where() + ": " + plural(missing, "byte") +
                         " of " + what + " missing");
  }
  // Inside an item the message names it; in the header it names only the origin, so the text reads
  // like "file: is a wave list, not an image list".
  [[noreturn]] void fail(const std::string& problem) const {
    throw EPlatformError(origin_ + ": " + (context_.empty() ? "" : where() + ": ") + problem);
  }
  // Takes the result of a "...Problem" helper directly: an empty string means carry on, anything
  // else throws.
  void check(const std::string& problem) const {
    if (!problem.empty()) fail(problem);
  }

 private:
  // Gives "item 3" until the name is known, then "item 3 ('star')". Items are counted from 0.
  std::string where() const {
    if (context_.empty()) return "the header";
    return name_.empty() ? context_ : context_ + " (" + quoted(name_) + ")";
  }

  std::span<const uint8_t> bytes_;
  const std::string& origin_;
  size_t pos_ = 0;
  // Empty while the reader is in the header or past the last item; where() then ignores name_.
  std::string context_;
  std::string name_;
};

// Anything but ImageList reads as a wave list, so an Unknown kind has to be sorted out before the
// call, as readFileHeader does.
const char* kindName(AssetKind kind) {
  return kind == AssetKind::ImageList ? "an image list" : "a wave list";
}

// The version travels with the count because parseWaves needs it to know whether items carry a
// codec byte.
struct FileHeader {
  uint16_t version;
  size_t count;
};

// Reads the 12-byte file header. The item count is checked against the bytes
// that follow, at the smallest item size of the version found.
FileHeader readFileHeader(ByteReader& in, std::span<const uint8_t> bytes, AssetKind wanted,
                          uint16_t newestVersion, size_t (*minItemSize)(uint16_t version)) {
  in.enterHeader();
  // Looks at the magic before consuming it, so a list of the other kind gets a message saying what
  // it is instead of just "wrong magic number".
  const AssetKind found = detectAssetKind(bytes);
  if (found != wanted) {
    if (found != AssetKind::Unknown)
      in.fail(std::string("is ") + kindName(found) + ", not " + kindName(wanted));
    // With fewer than four bytes this take() always throws, which reports the file as truncated
    // instead of as the wrong kind.
    if (bytes.size() < 4) in.take(4, "magic number");
    in.fail(std::string("not ") + kindName(wanted) + " (wrong magic number)");
  }
  in.take(4, "magic number");
  const uint16_t version = in.u16("version");
  if (version < 1 || version > newestVersion)
    in.fail("unsupported format version " + std::to_string(version) + " (this build reads " +
            (newestVersion == 1 ? std::string("1") : "1 to " + std::to_string(newestVersion)) +
            ")");
  const uint16_t reserved = in.u16("reserved field");
  if (reserved != 0) in.fail("reserved header field is " + std::to_string(reserved) + ", not 0");
  const uint32_t count = in.u32("item count");
  // A plausibility check made before callers reserve room for `count` entries. With 100 bytes
  // after the header and 24 as the smallest image item, 100 / 24 gives 4, so a count of 5 is
  // refused.
  if (count > in.remaining() / minItemSize(version))
    in.fail("item count " + std::to_string(count) + " cannot fit in the " +
            plural(in.remaining(), "byte") + " after the header");
  return {version, count};
}

// The version is ignored; the parameter is there to match the function pointer readFileHeader
// takes.
size_t minImageItem(uint16_t) {
  return kMinImageItem;
}
size_t minWaveItem(uint16_t version) {
  return version == 1 ? kMinWaveItemV1 : kMinWaveItemV2;
}

// The reader learns the name only after nameProblem has accepted it, so error messages never print
// raw bytes from a bad name. From then on they include it.
std::string readName(ByteReader& in) {
  const uint8_t length = in.u8("name length");
  if (length == 0 || length > kMaxNameLength)
    in.fail(rangeProblem("name length", length, 1, kMaxNameLength));
  auto raw = in.take(length, "name");
  std::string name(raw.begin(), raw.end());
  in.check(nameProblem(name));
  in.nameItem(name);
  return name;
}

// Reads the item's CRC, which covers every byte of the item before it.
void checkItemCrc(ByteReader& in, size_t itemStart) {
  // Must be taken before the stored CRC is read, since that read moves the position and would add
  // the CRC's own bytes to the range.
  const auto covered = in.consumedSince(itemStart);
  const uint32_t computedCrc = Crc32(covered);
  const uint32_t storedCrc = in.u32("CRC");
  if (storedCrc != computedCrc) {
    // The finished message is 49 characters long, so it fits with room to spare.
    char message[80];
    std::snprintf(message, sizeof message, "CRC mismatch (stored %08x, computed %08x)", storedCrc,
                  computedCrc);
    in.fail(message);
  }
}

// Reads the compressed payload and the item's CRC, which covers every byte of
// the item before it. Nothing is allocated until the claimed inflated size
// has been checked against what the compressed bytes could hold.
std::span<const uint8_t> readPackedPayload(ByteReader& in, size_t itemStart, const char* what,
                                           uint64_t inflatedSize) {
  const uint32_t packedSize = in.u32("compressed size");
  if (packedSize < kMinZlibStream)
    in.fail("compressed size " + std::to_string(packedSize) + " is below the smallest stream (" +
            std::to_string(kMinZlibStream) + " bytes)");
  auto packed = in.take(packedSize, what);
  // Eight compressed bytes can stand for at most 8 * 1032 = 8256 bytes, so a larger claim fails
  // here. The multiplication is done in 64 bits, where a 32-bit size cannot overflow it.
  if (inflatedSize > uint64_t(packedSize) * kMaxDeflateRatio)
    in.fail(std::string(what) + " of " + plural(inflatedSize, "byte") + " cannot inflate from " +
            plural(packedSize, "compressed byte"));
  // The CRC is checked before anyone inflates the bytes, so damage in the file shows up as a CRC
  // mismatch and not as a confusing inflate error.
  checkItemCrc(in, itemStart);
  return packed;
}

// What one file's items claim so far, against its budgets.
// The reader and the encoder keep to them alike; `fail` says who is at fault.
class FileBudget {
 public:
  // `fail` is expected to throw: add() does not stop the caller by itself, so with a handler that
  // returned, the item would go through despite being over budget.
  explicit FileBudget(std::function<void(const std::string&)> fail) : fail_(std::move(fail)) {}
  void pixels(uint64_t count) { add(pixels_, count, kMaxImageListPixels, "pixels of pictures"); }
  void samples(uint64_t count) { add(samples_, count, kMaxWaveListSamples, "PCM samples"); }
  void mixedFrames(uint64_t count) {
    add(mixedFrames_, count, kMaxWaveListMixedFrames,
        ("frames of effects at the mixer's " + std::to_string(mix::kRate) + " Hz").c_str());
  }
  void vorbisBytes(uint64_t count) {
    add(vorbisBytes_, count, kMaxWaveListVorbisBytes, "bytes of Vorbis streams");
  }

 private:
  // The total is raised first, so the message shows what the file would come to with this item.
  // Reaching the budget exactly is still allowed.
  void add(uint64_t& total, uint64_t count, uint64_t budget, const char* what) {
    total += count;
    if (total > budget)
      fail_("takes the file to " + std::to_string(total) + " " + what + ", over its budget of " +
            std::to_string(budget));
  }
  std::function<void(const std::string&)> fail_;
  uint64_t pixels_ = 0, samples_ = 0, mixedFrames_ = 0, vorbisBytes_ = 0;
};

void checkTrailingBytes(ByteReader& in) {
  in.enterHeader();  // the complaint is about the file, not its last item
  if (in.remaining() != 0)
    in.fail(plural(in.remaining(), "byte") + " of trailing data after the last item");
}

// A Vorbis item's stream and CRC. The stream is only inspected, never
// decoded: the mixer decodes it while it plays.
std::span<const uint8_t> readVorbisPayload(ByteReader& in, size_t itemStart, FileBudget& budget) {
  // The size is charged to the budget before the stream is taken. The result is a view into the
  // file's bytes, so whoever keeps the stream must copy it or take over the buffer.
  const uint32_t size = in.u32("stream size");
  if (size < kMinVorbisStream)
    in.fail("Vorbis stream size " + std::to_string(size) + " is below the smallest stream (" +
            std::to_string(kMinVorbisStream) + " bytes)");
  budget.vorbisBytes(size);
  auto stream = in.take(size, "Vorbis stream");
  checkItemCrc(in, itemStart);
  return stream;
}

// Inflates `packed` into exactly `bytes` bytes of `out`, which grows as the
// output comes; anything else is an error.
template <typename Element>
void inflateExactly(const ByteReader& in, std::span<const uint8_t> packed, const char* what,
                    size_t bytes, std::vector<Element>& out) {
  // The callback is given a size in bytes and must supply that much room. The element count is
  // rounded up, so 10 bytes of 4-byte elements make 3 elements. The pointer is fetched again after
  // each resize because growing may move the buffer.
  const codec::Inflated result = codec::InflateGrowing(packed, bytes, [&](size_t room) {
    out.resize((room + sizeof(Element) - 1) / sizeof(Element));
    return std::span<uint8_t>(reinterpret_cast<uint8_t*>(out.data()), room);
  });
  using Status = codec::Inflated::Status;
  // fail() does not return, so the cases that end in it cannot run on into the next. Only
  // InputEnded leaves the switch, for the message at the bottom.
  switch (result.status) {
    case Status::Complete:
      // A stream can end properly and still be too short, so Complete alone is not enough: the
      // length must match and no input may be left over.
      if (result.produced != bytes)
        in.fail(std::string(what) + " inflates to " + plural(result.produced, "byte") +
                ", expected " + std::to_string(bytes));
      if (result.unusedInput != 0)
        in.fail(plural(result.unusedInput, "byte") + " follow the end of the compressed " + what);
      return;
    case Status::Corrupt:
      in.fail(std::string("compressed ") + what + " is corrupt (" + result.reason + ")");
    case Status::OutOfMemory:
      in.fail("out of memory while inflating");
    case Status::OutputFull:
      in.fail(std::string(what) + " inflates to more than the expected " + plural(bytes, "byte"));
    case Status::InputEnded:
      break;
  }
  in.fail(std::string("compressed ") + what + " ends early: " + plural(result.produced, "byte") +
          " of " + std::to_string(bytes) + " inflated");
}

// Inflates `packed` into exactly `count` words, stored least significant
// byte first: straight into `out` on a little-endian machine, through a
// copy of the bytes elsewhere.
template <typename Word>
void inflateLittleEndianWords(const ByteReader& in, std::span<const uint8_t> packed,
                              const char* what, size_t count, std::vector<Word>& out) {
  static_assert(std::is_integral_v<Word>);
  // In memory the words already have the file's byte order here, so the output vector itself
  // serves as the inflate buffer.
  if constexpr (std::endian::native == std::endian::little) {
    inflateExactly(in, packed, what, count * sizeof(Word), out);
  } else {
    std::vector<uint8_t> raw;
    inflateExactly(in, packed, what, count * sizeof(Word), raw);
    using Unsigned = std::make_unsigned_t<Word>;
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
      // The word is put together unsigned and converted at the end: the bytes FE FF give 0xFFFE,
      // which becomes -2 in a signed 16-bit word.
      Unsigned word = 0;
      for (size_t b = 0; b < sizeof(Word); ++b)
        word = Unsigned(word | Unsigned(raw[i * sizeof(Word) + b]) << (8 * b));
      out[i] = Word(word);
    }
  }
}

// Call it after readName, so that the message carries the item's name.
template <typename Entry>
void checkNameUnique(ByteReader& in, std::set<std::string>& seen, const Entry& e) {
  if (!seen.insert(foldCase(e.name)).second)
    in.fail("the name is used by an earlier item too (letter case is ignored)");
}

}  // namespace

// Looks at the first four bytes only; a known kind says nothing about whether the rest is well
// formed. Shorter input is Unknown.
AssetKind detectAssetKind(std::span<const uint8_t> bytes) {
  if (bytes.size() < 4) return AssetKind::Unknown;
  if (std::memcmp(bytes.data(), kImageMagic, 4) == 0) return AssetKind::ImageList;
  if (std::memcmp(bytes.data(), kWaveMagic, 4) == 0) return AssetKind::WaveList;
  return AssetKind::Unknown;
}

// Each entry is checked in full before any of its bytes are written, and the first bad one throws,
// so the caller gets a complete file or none.
std::vector<uint8_t> encodeImageList(const std::vector<ImageEntry>& entries) {
  checkUniqueNames(entries, "image");
  ByteWriter out;
  writeFileHeader(out, kImageMagic, kImageFormatVersion, entries.size());
  const ImageEntry* current = nullptr;
  // The handler captures `current` by reference and dereferences it, so the loop has to point it
  // at the entry before charging the budget.
  FileBudget budget([&current](const std::string& problem) {
    throw EPlatformError("cannot encode image " + quoted(current->name) + ": " + problem);
  });
  for (const ImageEntry& e : entries) {
    std::string problem = nameProblem(e.name);
    // Negative sizes are raised to 0, which the range check refuses. Cast directly, -1 would turn
    // into an enormous number in the message.
    if (problem.empty())
      problem = imageShapeProblem(uint64_t(std::max(e.patternWidth, 0)),
                                  uint64_t(std::max(e.patternHeight, 0)),
                                  uint64_t(std::max(e.patternCount, 0)));
    if (problem.empty() && e.pixels.size() != size_t(e.stripWidth()) * e.patternHeight)
      problem = "holds " + plural(e.pixels.size(), "pixel") + ", its size needs " +
                std::to_string(size_t(e.stripWidth()) * e.patternHeight);
    if (!problem.empty())
      throw EPlatformError("cannot encode image " + quoted(e.name) + ": " + problem);
    current = &e;
    budget.pixels(e.pixels.size());

    const size_t itemStart = out.size();
    writeNameField(out, e.name);
    // These casts lose nothing only because imageShapeProblem has passed; the limits on side and
    // count must therefore stay within 16 bits.
    out.u16(uint16_t(e.patternWidth));
    out.u16(uint16_t(e.patternHeight));
    out.u16(uint16_t(e.patternCount));
    const std::vector<uint8_t> raw = littleEndianBytes(e.pixels);
    writePackedPayload(out, itemStart, deflateBytes(raw.data(), raw.size()));
  }
  return out.take();
}

// Works like encodeImageList, with one twist: the version is chosen for the whole list, so a
// single Vorbis entry changes the layout of every item.
std::vector<uint8_t> encodeWaveList(const std::vector<WaveEntry>& entries) {
  checkUniqueNames(entries, "wave");
  // The oldest version that can hold the list, so PCM-only lists stay
  // readable by every reader.
  const bool anyVorbis = std::any_of(entries.begin(), entries.end(), [](const WaveEntry& e) {
    return e.codec == WaveCodec::Vorbis;
  });
  const uint16_t version = anyVorbis ? kWaveFormatVersion : 1;
  ByteWriter out;
  writeFileHeader(out, kWaveMagic, version, entries.size());
  const WaveEntry* current = nullptr;
  FileBudget budget([&current](const std::string& problem) {
    throw EPlatformError("cannot encode wave " + quoted(current->name) + ": " + problem);
  });
  for (const WaveEntry& e : entries) {
    std::string problem = nameProblem(e.name);
    // An enum can hold a value outside its named ones, and the code below treats everything that
    // is not Vorbis as PCM, so others are turned away here.
    if (problem.empty() && e.codec != WaveCodec::Pcm && e.codec != WaveCodec::Vorbis)
      problem = "unknown codec " + std::to_string(int(e.codec));
    if (problem.empty())
      problem = waveShapeProblem(uint64_t(std::max(e.sampleRate, 0)),
                                 uint64_t(std::max(e.channels, 0)), e.frameCount());
    // The modulo is reached only once waveShapeProblem has accepted the channel count; with 0
    // channels it would divide by zero.
    if (problem.empty() && e.codec == WaveCodec::Pcm && e.samples.size() % e.channels != 0)
      problem = plural(e.samples.size(), "sample") + " do not split into " +
                std::to_string(e.channels) + " channels";
    if (problem.empty() && e.codec == WaveCodec::Vorbis)
      problem =
          vorbisProblem(e.vorbis, uint64_t(e.sampleRate), uint64_t(e.channels), e.frameCount());
    if (!problem.empty())
      throw EPlatformError("cannot encode wave " + quoted(e.name) + ": " + problem);
    current = &e;
    // A Vorbis entry is charged by its compressed size alone, a PCM entry by its samples and by
    // its length at the mixer's rate. parseWaves charges them in the same way.
    if (e.codec == WaveCodec::Vorbis) {
      budget.vorbisBytes(e.vorbis.size());
    } else {
      budget.samples(e.samples.size());
      budget.mixedFrames(MixedFrames(e.frameCount(), uint64_t(e.sampleRate), mix::kRate));
    }

    const size_t itemStart = out.size();
    writeNameField(out, e.name);
    out.u8(e.loop ? kWaveFlagLoop : 0);
    // In a version 2 list the PCM items carry this byte too. In version 1 it is absent, and the
    // reader depends on that.
    if (version >= 2) out.u8(uint8_t(e.codec));
    out.u8(uint8_t(e.channels));
    out.u32(uint32_t(e.sampleRate));
    out.u32(uint32_t(e.frameCount()));
    if (e.codec == WaveCodec::Vorbis) {
      // The stream is stored as it is, without deflate around it.
      writePackedPayload(out, itemStart, e.vorbis);
    } else {
      const std::vector<uint8_t> raw = littleEndianBytes(e.samples);
      writePackedPayload(out, itemStart, deflateBytes(raw.data(), raw.size()));
    }
  }
  return out.take();
}

// Member order matters: `in` refers to `origin` and is built from `bytes`, so both come before it.
// The budget's handler captures `this`, so a State must not be copied or moved; state_ keeps it at
// one address on the heap.
struct ImageListReader::State {
  State(std::span<const uint8_t> file, std::string name)
      : bytes(file), origin(std::move(name)), in(bytes, origin) {
    // The header is read during construction, so a file of the wrong kind or version throws as
    // soon as a reader is made for it.
    count =
        readFileHeader(in, bytes, AssetKind::ImageList, kImageFormatVersion, minImageItem).count;
  }
  // Only a view: the caller's bytes must stay alive and unchanged as long as the reader is in use.
  std::span<const uint8_t> bytes;
  std::string origin;
  ByteReader in;
  size_t count = 0;
  // Items finished so far, which is also the index of the next one in error messages.
  size_t read = 0;
  std::set<std::string> seen;
  FileBudget budget{[this](const std::string& problem) { in.fail(problem); }};
};

ImageListReader::ImageListReader(std::span<const uint8_t> bytes, std::string origin)
    : state_(std::make_unique<State>(bytes, std::move(origin))) {}

// Defined here because the unique_ptr needs the complete State to delete it, and State is complete
// only in this source file.
ImageListReader::~ImageListReader() = default;

size_t ImageListReader::count() const {
  return state_->count;
}

bool ImageListReader::done() const {
  return state_->read == state_->count;
}

// Decodes one item and leaves the position at the start of the next. Call it only while done() is
// false; beyond that it would take whatever follows the last item for another one. The steps
// follow the order of the fields in the file.
ImageEntry ImageListReader::readNext() {
  ByteReader& in = state_->in;
  in.enterItem(state_->read);
  const size_t itemStart = in.position();
  ImageEntry e;
  e.name = readName(in);
  checkNameUnique(in, state_->seen, e);
  e.patternWidth = in.u16("pattern width");
  e.patternHeight = in.u16("pattern height");
  e.patternCount = in.u16("pattern count");
  in.check(imageShapeProblem(e.patternWidth, e.patternHeight, e.patternCount));
  const size_t pixelCount = size_t(e.stripWidth()) * size_t(e.patternHeight);
  // Charged before anything is inflated, so an item that would break the file's budget costs no
  // memory for its pixels.
  state_->budget.pixels(pixelCount);
  // Four bytes for each pixel, computed in 64 bits.
  const auto packed = readPackedPayload(in, itemStart, "pixel data", uint64_t(pixelCount) * 4);
  inflateLittleEndianWords(in, packed, "pixel data", pixelCount, e.pixels);
  ++state_->read;
  return e;
}

// Call it once done() is true; earlier, the items not yet read would be reported as trailing data.
void ImageListReader::finish() {
  checkTrailingBytes(state_->in);
}

std::vector<ImageEntry> parseImageList(std::span<const uint8_t> bytes, const std::string& origin) {
  ImageListReader reader(bytes, origin);
  std::vector<ImageEntry> entries;
  // The header check has already tied the count to the file's size, so this reservation stays in
  // proportion to the input.
  entries.reserve(reader.count());
  while (!reader.done()) entries.push_back(reader.readNext());
  reader.finish();
  return entries;
}

namespace {

// A Vorbis item that may take over the file's buffer instead of a copy.
struct StreamInFile {
  // `entry` is an index into the parsed entries; `offset` and `size` give the stream's place in
  // the file's bytes.
  size_t entry = 0, offset = 0, size = 0;
};

// With a null `adopt` each Vorbis stream is copied into its entry. Otherwise one large stream may
// be recorded in `adopt` instead, and its entry comes back with an empty `vorbis` that the caller
// has to fill.
std::vector<WaveEntry> parseWaves(std::span<const uint8_t> bytes, const std::string& origin,
                                  std::optional<StreamInFile>* adopt) {
  ByteReader in(bytes, origin);
  const FileHeader header =
      readFileHeader(in, bytes, AssetKind::WaveList, kWaveFormatVersion, minWaveItem);
  std::vector<WaveEntry> entries;
  entries.reserve(header.count);
  std::set<std::string> seen;
  FileBudget budget([&in](const std::string& problem) { in.fail(problem); });
  for (size_t i = 0; i < header.count; ++i) {
    in.enterItem(i);
    const size_t itemStart = in.position();
    WaveEntry e;
    e.name = readName(in);
    checkNameUnique(in, seen, e);
    const uint8_t flags = in.u8("flags");
    // Unknown bits are refused rather than ignored, so a file that uses a newer flag is not played
    // as if the flag were absent.
    if (flags & ~kWaveFlagLoop) in.fail("unknown flag bits in flags " + std::to_string(flags));
    e.loop = (flags & kWaveFlagLoop) != 0;
    // Version 1 items have no codec byte, and `e.codec` keeps the value a new WaveEntry starts
    // with.
    if (header.version >= 2) {
      const uint8_t codec = in.u8("codec");
      if (codec != uint8_t(WaveCodec::Pcm) && codec != uint8_t(WaveCodec::Vorbis))
        in.fail("unknown codec " + std::to_string(codec));
      e.codec = WaveCodec(codec);
    }
    const uint8_t channels = in.u8("channel count");
    const uint32_t sampleRate = in.u32("sample rate");
    const uint32_t frames = in.u32("frame count");
    in.check(waveShapeProblem(sampleRate, channels, frames));
    e.channels = channels;
    e.sampleRate = int(sampleRate);
    if (e.codec == WaveCodec::Vorbis) {
      // Streams do not overlap, so at most one can be more than half of the file: 600 bytes of
      // 1000 qualify, since 1200 > 1000, and leave 400 for the rest. The index recorded is
      // entries.size() before the push, which is this item's own place.
      const auto stream = readVorbisPayload(in, itemStart, budget);
      in.check(vorbisProblem(stream, sampleRate, channels, frames));
      // A stream that is most of the file (a music file) takes over the
      // file's buffer once parsing is done: no second copy of it.
      if (adopt && !*adopt && stream.size() * 2 > bytes.size())
        *adopt = StreamInFile{entries.size(), size_t(stream.data() - bytes.data()), stream.size()};
      else
        e.vorbis = std::vector<uint8_t>(stream.begin(), stream.end());
      e.vorbisFrames = frames;
      entries.push_back(std::move(e));
      continue;
    }
    const size_t sampleCount = size_t(frames) * channels;
    // Both budgets are charged before the payload is read. The second depends on the rate: at a
    // low sample rate, a short list of samples stretches to many more frames in the mixer.
    budget.samples(sampleCount);
    budget.mixedFrames(MixedFrames(frames, sampleRate, mix::kRate));
    const auto packed = readPackedPayload(in, itemStart, "sample data", uint64_t(sampleCount) * 2);
    inflateLittleEndianWords(in, packed, "sample data", sampleCount, e.samples);
    entries.push_back(std::move(e));
  }
  checkTrailingBytes(in);
  return entries;
}

}  // namespace

// The bytes belong to the caller here, so no buffer can be taken over and each Vorbis stream is
// copied.
std::vector<WaveEntry> parseWaveList(std::span<const uint8_t> bytes, const std::string& origin) {
  return parseWaves(bytes, origin, nullptr);
}

namespace {

// Parses a file's bytes, reusing the buffer for a Vorbis stream that makes
// up most of it (a music file), which then costs no copy.
std::vector<WaveEntry> parseWaveFile(std::vector<uint8_t>&& bytes, const std::string& origin) {
  // Stays empty when no stream is large enough; the entries then own all their data and `bytes` is
  // simply dropped. The buffer may be moved only after parseWaves has returned, because it reads
  // from it until then.
  std::optional<StreamInFile> adopt;
  std::vector<WaveEntry> entries = parseWaves(bytes, origin, &adopt);
  if (adopt) {
    // Moving keeps the buffer where it is; the stream is slid to its front.
    std::vector<uint8_t> stream = std::move(bytes);
    // With the stream at offset 40 and 900 bytes long in a file of 1000, the erase leaves 960
    // bytes and the resize cuts off the 60 behind the stream.
    stream.erase(stream.begin(), stream.begin() + std::ptrdiff_t(adopt->offset));
    stream.resize(adopt->size);
    entries[adopt->entry].vorbis = std::move(stream);
  }
  return entries;
}

}  // namespace

// Rate, channels and frame count are taken from the stream itself, so the entry agrees with it, as
// vorbisProblem demands when the list is encoded. The name is not looked at until then. `origin`
// only serves the error messages.
WaveEntry MakeVorbisWave(const std::string& name, bool loop, std::vector<uint8_t> stream,
                         const std::string& origin) {
  VorbisStreamInfo info;
  const std::string problem = InspectVorbis(stream, info);
  if (!problem.empty()) throw EPlatformError(origin + ": " + problem);
  const std::string shape =
      waveShapeProblem(uint64_t(info.sampleRate), uint64_t(info.channels), info.frames);
  if (!shape.empty()) throw EPlatformError(origin + ": " + shape);
  WaveEntry e;
  e.name = name;
  e.loop = loop;
  e.sampleRate = info.sampleRate;
  e.channels = info.channels;
  e.codec = WaveCodec::Vorbis;
  e.vorbis = std::move(stream);
  e.vorbisFrames = size_t(info.frames);
  return e;
}

// ---------------------------------------------------------------------------
// Files

std::vector<uint8_t> readWholeFile(const std::string& path, uint64_t maxBytes) {
  // The unique_ptr closes the file on every way out, the throws included.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw EPlatformError(path + ": cannot open: " + std::strerror(errno));
  // Builds the exception without throwing it; the places that find the excess throw it.
  auto tooLarge = [&](uint64_t bytes) {
    return EPlatformError(path + ": " + plural(bytes, "byte") + ", over the " +
                          std::to_string(maxBytes) + " a data file may have");
  };
  // One allocation of the file's size where it has one: a music file is read
  // inside a frame, and growing the buffer would copy it over and over.
  std::vector<uint8_t> bytes;
  struct stat info;
  // Only a regular file reports a size worth reserving. A pipe, or a file that claims 0 bytes,
  // starts with no room and goes through `chunk` below.
  if (fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    if (uint64_t(info.st_size) > maxBytes) throw tooLarge(uint64_t(info.st_size));
    bytes.reserve(size_t(info.st_size) + 1);  // + 1: the read that finds the end
  }
  uint8_t chunk[1 << 16];
  for (;;) {
    const size_t room = bytes.capacity() - bytes.size();
    if (room > 0) {
      // Straight into the buffer, no bounce through `chunk`.
      const size_t start = bytes.size();
      // Resizing up to the capacity does not reallocate. It makes the spare room valid to write
      // to, and the next resize cuts off what the read did not fill.
      bytes.resize(bytes.capacity());
      const size_t got = std::fread(bytes.data() + start, 1, room, file.get());
      bytes.resize(start + got);
      // A short read means the end or an error; ferror after the loop tells which. For a file of
      // 1000 bytes there is room for at least 1001, so the first read comes back short and the
      // loop ends without growing the buffer.
      if (got < room) break;
      continue;
    }
    const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (bytes.size() > maxBytes) throw tooLarge(bytes.size());  // a file still growing, a pipe
    if (got < sizeof chunk) break;
  }
  if (std::ferror(file.get()))
    throw EPlatformError(path + ": cannot read: " + std::strerror(errno));
  return bytes;
}

// Replaces the file at `path` with `bytes`. On each failure after the temporary file is created,
// that file is removed and the old target stays in place.
void writeWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
  // Written beside the target and renamed into place, so an interrupted
  // build never leaves a half-written asset file that looks complete.
  const std::string temporary = path + ".part";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) throw EPlatformError(path + ": cannot create: " + std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Kept because fclose may overwrite errno, and the failed write is the cause worth reporting.
  const int writeErrno = errno;
  // fclose writes out what is still buffered, so a full disk may show up only here; its result
  // counts as much as fwrite's.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    const int cause = written ? errno : writeErrno;
    std::remove(temporary.c_str());
    throw EPlatformError(path + ": cannot write: " + std::strerror(cause));
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    // Saved before the remove, which may change errno.
    const int cause = errno;
    std::remove(temporary.c_str());
    throw EPlatformError(path + ": cannot replace: " + std::strerror(cause));
  }
}

std::vector<ImageEntry> readImageList(const std::string& path) {
  return parseImageList(readWholeFile(path, kMaxFileBytes), path);
}

// The path doubles as the origin in messages. Reading goes through parseWaveFile, since the buffer
// is ours to give away to a large stream.
std::vector<WaveEntry> readWaveList(const std::string& path) {
  return parseWaveFile(readWholeFile(path, kMaxFileBytes), path);
}

namespace {
template <typename Encode, typename Entries>
void writeEncoded(const std::string& path, Encode encode, const Entries& entries) {
  std::vector<uint8_t> bytes;
  // Encoding finishes before the disk is touched, so a list that cannot be encoded leaves an
  // existing file as it was. The encoders know only the entry at fault, so the path is added here;
  // writeWholeFile stays outside the try because its messages already begin with it.
  try {
    bytes = encode(entries);
  } catch (const EPlatformError& e) {
    throw EPlatformError(path + ": " + e.what());
  }
  writeWholeFile(path, bytes);
}
}  // namespace

void writeImageList(const std::string& path, const std::vector<ImageEntry>& entries) {
  writeEncoded(path, encodeImageList, entries);
}

void writeWaveList(const std::string& path, const std::vector<WaveEntry>& entries) {
  writeEncoded(path, encodeWaveList, entries);
}
