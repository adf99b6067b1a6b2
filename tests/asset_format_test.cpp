/*
 * Tests the encoder and the parser of image lists and wave lists against each other and against a
 * byte layout walked by hand. Small fixtures with fixed contents are encoded, then either parsed
 * back and compared, or damaged at a known offset and parsed for the error they must cause.
 * itemLayouts() finds those offsets in an undamaged encoding, and fixCrc() renews an item's
 * checksum where the damage has to get past the CRC check. Many expected messages contain numbers
 * worked out from the fixtures, so a change to a fixture's order, size or name changes them too.
 * The last part repeats the checks through real files in a temporary directory.
 */
#include "platform/asset_format.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/vorbis_encoder.h"

namespace {

// Deterministic, poorly compressible pixel values with every alpha level,
// including colour under fully transparent pixels, which must survive too.
uint32_t testPixel(uint32_t seed, size_t i) {
  // Unsigned arithmetic wraps modulo 2^32, so a seed and an index give the same value on every
  // platform.
  uint32_t x = seed * 2654435761u + uint32_t(i) * 40503u + 1;
  x ^= x >> 13;
  x *= 0x5bd1e995u;
  x ^= x >> 15;
  return x;
}

// The patterns lie side by side in one strip, w * n pixels wide and h high: 4 x 3 with 8 patterns
// makes 96 pixels. Nothing is validated, so the tests can also build entries the encoder must
// refuse.
ImageEntry testImage(const std::string& name, int w, int h, int n, uint32_t seed = 1) {
  ImageEntry e{name, w, h, n, {}};
  e.pixels.resize(size_t(w) * n * h);
  for (size_t i = 0; i < e.pixels.size(); ++i) e.pixels[i] = testPixel(seed, i);
  return e;
}

// Holds frames * channels interleaved samples, each the low 16 bits of a testPixel() value, so
// negative samples occur as well.
WaveEntry testWave(const std::string& name, bool loop, int rate, int channels, size_t frames,
                   uint32_t seed = 1) {
  WaveEntry e{name, loop, rate, channels, {}};
  e.samples.resize(frames * channels);
  for (size_t i = 0; i < e.samples.size(); ++i) e.samples[i] = int16_t(testPixel(seed, i));
  return e;
}

// The size check is an ASSERT: it leaves this helper before a shorter list is indexed past its
// end, but the calling test goes on.
void expectSameImages(const std::vector<ImageEntry>& a, const std::vector<ImageEntry>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].name, b[i].name);
    EXPECT_EQ(a[i].patternWidth, b[i].patternWidth);
    EXPECT_EQ(a[i].patternHeight, b[i].patternHeight);
    EXPECT_EQ(a[i].patternCount, b[i].patternCount);
    EXPECT_EQ(a[i].pixels, b[i].pixels) << a[i].name;
  }
}

// Compares the PCM samples. Vorbis waves keep theirs empty, so for them expectSameMixedWaves() has
// to compare the stream too.
void expectSameWaves(const std::vector<WaveEntry>& a, const std::vector<WaveEntry>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].name, b[i].name);
    EXPECT_EQ(a[i].loop, b[i].loop);
    EXPECT_EQ(a[i].sampleRate, b[i].sampleRate);
    EXPECT_EQ(a[i].channels, b[i].channels);
    EXPECT_EQ(a[i].samples, b[i].samples) << a[i].name;
  }
}

// Gives back the message of an EPlatformError. Any other exception passes through and fails the
// test, and an action that succeeds yields a text that matches no expected message.
std::string errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EPlatformError& e) {
    return e.what();
  }
  return "(no error)";
}

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}
// Overwrites two bytes in place, low byte first. It never grows the vector, so at + 1 must lie
// inside it.
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  put16(b, at, uint16_t(v));
  put16(b, at + 2, uint16_t(v >> 16));
}

// Where the fields of one item lie, found by walking the documented layout.
struct ItemLayout {
  size_t start = 0;   // the name length byte
  size_t fields = 0;  // first byte after the name
  // The four-byte length of the data that follows.
  size_t packedSizeAt = 0;
  size_t dataAt = 0;
  // Also the end of the data, so crcAt - start is the length the CRC covers.
  size_t crcAt = 0;
  // One past the CRC, where the next item starts.
  size_t end = 0;
};

// Believes every length it reads, so it may only be given a sound encoding. fixedFields is the
// number of bytes between the name and the size field, which depends on the kind of list and its
// version. For the image 'Explob' as first item: start 12, fields 12 + 1 + 6 = 19, size field at
// 19 + 6 = 25, data at 29.
std::vector<ItemLayout> itemLayouts(const std::vector<uint8_t>& bytes, size_t fixedFields) {
  std::vector<ItemLayout> items;
  // The header: magic (4), version (2), reserved (2) and item count (4), the count being read at
  // offset 8.
  size_t pos = 12;
  for (uint32_t i = 0; i < le32(bytes, 8); ++i) {
    ItemLayout item;
    item.start = pos;
    item.fields = pos + 1 + bytes[pos];
    item.packedSizeAt = item.fields + fixedFields;
    item.dataAt = item.packedSizeAt + 4;
    item.crcAt = item.dataAt + le32(bytes, item.packedSizeAt);
    item.end = item.crcAt + 4;
    items.push_back(item);
    pos = item.end;
  }
  return items;
}
constexpr size_t kImageFixedFields = 6;  // width, height, pattern count
// 1 + 1 + 4 + 4 bytes, for version 1 only; version 2 puts a codec byte after the flags.
constexpr size_t kWaveFixedFields = 10;  // flags, channels, sample rate, frame count

// Needed after a change to an item when the test is about a check that comes after the CRC;
// otherwise the parser would stop at the mismatch.
void fixCrc(std::vector<uint8_t>& bytes, const ItemLayout& item) {
  put32(bytes, item.crcAt, uint32_t(crc32(0, bytes.data() + item.start, item.crcAt - item.start)));
}

// The damage cases count on this order and these sizes: 96 pixels in item 0, a single one in item
// 1, and 5 x 4 x 3 = 60 in item 2.
std::vector<ImageEntry> threeImages() {
  return {testImage("Explob", 4, 3, 8, 1), testImage("1Up", 1, 1, 1, 2),
          testImage("Gegner3", 5, 4, 3, 3)};
}

// Raw sizes the damage cases rely on: 11 mono frames are 22 bytes, 9 stereo frames are 9 * 2 * 2 =
// 36 bytes.
std::vector<WaveEntry> twoWaves() {
  return {testWave("Select", false, 22050, 1, 11, 1), testWave("Musik", true, 44100, 2, 9, 2)};
}

// ---------------------------------------------------------------------------

struct ImageListCase {
  const char* label;
  std::vector<ImageEntry> entries;
};

// Besides ordinary lists, the cases sit on the limits themselves: the most patterns, the longest
// sides and the longest name must still be accepted.
TEST(AssetFormatTest, ImageListsSurviveEncodeAndParse) {
  const ImageListCase cases[] = {
      {"empty list", {}},
      {"one pixel", {testImage("A", 1, 1, 1)}},
      {"several", threeImages()},
      {"most patterns", {testImage("Pfeil", 1, 2, asset_limits::kMaxPatternCount)}},
      {"widest pattern", {testImage("Wide", asset_limits::kMaxPatternSide, 1, 1)}},
      {"tallest pattern", {testImage("Tall", 1, asset_limits::kMaxPatternSide, 2)}},
      {"longest name", {testImage(std::string(asset_limits::kMaxNameLength, '~'), 2, 2, 1)}},
      {"flat colour", {ImageEntry{"Hint3", 80, 60, 1, std::vector<uint32_t>(80 * 60, 0xff102030)}}},
  };
  for (const ImageListCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A mistake made alike in encoder and parser would cancel out here; the layout tests below,
    // which read the bytes without the parser, are there to show it.
    expectSameImages(parseImageList(encodeImageList(c.entries), "test.dxg"), c.entries);
  }
}

struct WaveListCase {
  const char* label;
  std::vector<WaveEntry> entries;
};

TEST(AssetFormatTest, WaveListsSurviveEncodeAndParse) {
  // Both ends of the 16-bit range and the values around zero, where a lost sign or swapped bytes
  // would show.
  WaveEntry extremes{"Explow", false, 11025, 1, {-32768, 32767, 0, -1, 1}};
  const WaveListCase cases[] = {
      {"empty list", {}},
      {"several", twoWaves()},
      {"extreme samples", {extremes}},
      {"lowest rate", {testWave("Low", false, asset_limits::kMinSampleRate, 1, 3)}},
      {"highest rate", {testWave("High", true, asset_limits::kMaxSampleRate, 2, 3)}},
      {"one frame", {testWave("Lock", false, 8000, 2, 1)}},
      {"silence", {WaveEntry{"Musik", true, 44100, 2, std::vector<int16_t>(88200, 0)}}},
  };
  for (const WaveListCase& c : cases) {
    SCOPED_TRACE(c.label);
    expectSameWaves(parseWaveList(encodeWaveList(c.entries), "test.dxw"), c.entries);
  }
}

TEST(AssetFormatTest, EncodingIsDeterministic) {
  EXPECT_EQ(encodeImageList(threeImages()), encodeImageList(threeImages()));
  EXPECT_EQ(encodeWaveList(twoWaves()), encodeWaveList(twoWaves()));
  // Guards against an encoder that is deterministic only because it ignores its input.
  EXPECT_NE(encodeImageList(threeImages()), encodeImageList({testImage("Explob", 4, 3, 8, 9)}));
}

// Reads an encoded image list by hand, byte by byte as documented, so the
// documentation and the code cannot drift apart unnoticed.
TEST(AssetFormatTest, ImageListHasTheDocumentedLayout) {
  const std::vector<ImageEntry> entries = threeImages();
  const std::vector<uint8_t> bytes = encodeImageList(entries);
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TSIL");
  EXPECT_EQ(bytes[4] | bytes[5] << 8, 1);  // version
  EXPECT_EQ(bytes[6] | bytes[7] << 8, 0);  // reserved
  EXPECT_EQ(le32(bytes, 8), entries.size());
  const auto items = itemLayouts(bytes, kImageFixedFields);
  ASSERT_EQ(items.size(), entries.size());
  // The last item must end exactly at the end of the file, so there is neither a gap nor trailing
  // data.
  EXPECT_EQ(items.back().end, bytes.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const ItemLayout& item = items[i];
    const ImageEntry& e = entries[i];
    EXPECT_EQ(std::string(bytes.begin() + item.start + 1, bytes.begin() + item.fields), e.name);
    EXPECT_EQ(bytes[item.fields] | bytes[item.fields + 1] << 8, e.patternWidth);
    EXPECT_EQ(bytes[item.fields + 2] | bytes[item.fields + 3] << 8, e.patternHeight);
    EXPECT_EQ(bytes[item.fields + 4] | bytes[item.fields + 5] << 8, e.patternCount);
    // The checksum is zlib's crc32 over the item from its name length byte to the end of its data.
    EXPECT_EQ(le32(bytes, item.crcAt),
              crc32(0, bytes.data() + item.start, item.crcAt - item.start));
    std::vector<uint8_t> raw(e.pixels.size() * 4);
    uLongf rawSize = raw.size();
    // Inflated with zlib directly and not with the project's own reader. Z_OK also means the
    // stream is complete and fits into raw; the check on rawSize below then rules out one that is
    // too short.
    ASSERT_EQ(
        uncompress(raw.data(), &rawSize, bytes.data() + item.dataAt, item.crcAt - item.dataAt),
        Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    EXPECT_EQ(le32(raw, 0), e.pixels[0]);  // little-endian 0xAARRGGBB
    EXPECT_EQ(le32(raw, raw.size() - 4), e.pixels.back());
  }
}

// The counterpart for version 1 wave lists; with only PCM waves in the list, no item has a codec
// byte.
TEST(AssetFormatTest, WaveListHasTheDocumentedLayout) {
  const std::vector<WaveEntry> entries = twoWaves();
  const std::vector<uint8_t> bytes = encodeWaveList(entries);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TSWL");
  EXPECT_EQ(le32(bytes, 8), entries.size());
  const auto items = itemLayouts(bytes, kWaveFixedFields);
  ASSERT_EQ(items.size(), entries.size());
  EXPECT_EQ(items.back().end, bytes.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const ItemLayout& item = items[i];
    const WaveEntry& e = entries[i];
    EXPECT_EQ(bytes[item.fields], e.loop ? 1 : 0);
    EXPECT_EQ(bytes[item.fields + 1], e.channels);
    EXPECT_EQ(le32(bytes, item.fields + 2), uint32_t(e.sampleRate));
    EXPECT_EQ(le32(bytes, item.fields + 6), e.frameCount());
    EXPECT_EQ(le32(bytes, item.crcAt),
              crc32(0, bytes.data() + item.start, item.crcAt - item.start));
    // Two bytes a sample, channels interleaved, so 9 stereo frames need 36 bytes.
    std::vector<uint8_t> raw(e.samples.size() * 2);
    uLongf rawSize = raw.size();
    ASSERT_EQ(
        uncompress(raw.data(), &rawSize, bytes.data() + item.dataAt, item.crcAt - item.dataAt),
        Z_OK);
    // Low byte first; the cast back to 16 bits restores the sign.
    EXPECT_EQ(int16_t(raw[0] | raw[1] << 8), e.samples[0]);
  }
}

// An empty list is enough, since the header alone decides. The three-byte file is shorter than the
// magic number and must give Unknown, not a read past its end.
TEST(AssetFormatTest, KindIsToldByTheMagicNumber) {
  EXPECT_EQ(detectAssetKind(encodeImageList({})), AssetKind::ImageList);
  EXPECT_EQ(detectAssetKind(encodeWaveList({})), AssetKind::WaveList);
  const std::vector<uint8_t> riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
  EXPECT_EQ(detectAssetKind(riff), AssetKind::Unknown);
  const std::vector<uint8_t> shortFile = {'T', 'S', 'I'};
  EXPECT_EQ(detectAssetKind(shortFile), AssetKind::Unknown);
}

struct BadImageCase {
  const char* label;
  ImageEntry entry;
  // A part of the expected message; the test finds it anywhere in the text.
  const char* message;
};

// Each limit is tried one step outside: 65 name bytes for 64, 4097 for 4096, 257 patterns for 256.
// The entries with bad sizes hold no pixels, yet the size is what must be reported, so it is
// checked before the pixel count. The huge strip has sides that are allowed one by one; only their
// product, 4096 * 4096 * 2, is too large.
TEST(AssetFormatTest, EncodingRefusesImagesThatCouldNotBeRead) {
  ImageEntry tooFewPixels = testImage("Short", 4, 4, 2);
  // A size of 4 x 4 with 2 patterns needs 32 pixels, so 31 are left.
  tooFewPixels.pixels.pop_back();
  const BadImageCase cases[] = {
      {"empty name", testImage("", 1, 1, 1), "name is empty"},
      {"long name", testImage(std::string(65, 'a'), 1, 1, 1), "name is 65 bytes long"},
      {"space in name", testImage("Game Over", 1, 1, 1), "name contains the byte 0x20"},
      {"non-ASCII name", testImage("Gr\xc3\xbc", 1, 1, 1), "name contains the byte 0xc3"},
      {"zero width", ImageEntry{"Z", 0, 1, 1, {}}, "pattern width 0 is outside 1..4096"},
      {"tall", ImageEntry{"T", 1, 4097, 1, {}}, "pattern height 4097 is outside 1..4096"},
      {"many patterns", ImageEntry{"M", 1, 1, 257, {}}, "pattern count 257 is outside 1..256"},
      {"no patterns", ImageEntry{"N", 1, 1, 0, {}}, "pattern count 0 is outside 1..256"},
      {"huge strip", ImageEntry{"H", 4096, 4096, 2, {}}, "exceeds 16777216 pixels"},
      {"pixel count", tooFewPixels, "holds 31 pixels, its size needs 32"},
  };
  for (const BadImageCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string error = errorOf([&] { encodeImageList({c.entry}); });
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // rfind with position 0 matches only at the start, so this asks for a prefix.
    EXPECT_EQ(error.rfind("cannot encode image '", 0), 0u) << error;
  }
}

struct BadWaveCase {
  const char* label;
  WaveEntry entry;
  const char* message;
};

// The wave without channels does hold samples: its channel count must be refused before the
// samples are divided by it. Three samples for two channels stand for a last frame that is
// incomplete.
TEST(AssetFormatTest, EncodingRefusesWavesThatCouldNotBeRead) {
  const BadWaveCase cases[] = {
      {"slow", testWave("S", false, 3999, 1, 4), "sample rate 3999 is outside 4000..192000"},
      {"fast", testWave("F", false, 192001, 1, 4), "sample rate 192001 is outside"},
      {"no channels", WaveEntry{"C", false, 8000, 0, {1, 2}}, "channel count 0 is outside 1..2"},
      {"three channels", testWave("C", false, 8000, 3, 2), "channel count 3 is outside 1..2"},
      {"no samples", WaveEntry{"E", false, 8000, 1, {}}, "frame count 0 is outside"},
      {"odd stereo", WaveEntry{"O", false, 8000, 2, {1, 2, 3}}, "do not split into 2 channels"},
      {"bad name", testWave("a\tb", false, 8000, 1, 1), "name contains the byte 0x09"},
  };
  for (const BadWaveCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string error = errorOf([&] { encodeWaveList({c.entry}); });
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// Names are looked up without regard to letter case, so two such entries could not be told apart.
// The error quotes the second spelling, the one that collides.
TEST(AssetFormatTest, EncodingRefusesNamesThatDifferOnlyInCase) {
  const std::string error = errorOf([] {
    encodeImageList({testImage("KampfAni", 1, 1, 1), testImage("Kampfani", 1, 1, 1)});
  });
  EXPECT_EQ(error,
            "cannot encode image 'Kampfani': the name is used twice (letter case is ignored)");
  EXPECT_NE(errorOf([] {
              encodeWaveList({testWave("Musik", 1, 8000, 1, 1), testWave("MUSIK", 1, 8000, 1, 1)});
            }).find("used twice"),
            std::string::npos);
}

// A damage done to a good encoding, and the error it must cause.
struct DamageCase {
  const char* label;
  // Gets the bytes to change and the layout of the undamaged file. Once the damage moves bytes,
  // the offsets behind that place no longer hold.
  std::function<void(std::vector<uint8_t>&, const std::vector<ItemLayout>&)> damage;
  // What the error must begin with after the origin and a colon; it may stop short of numbers that
  // vary.
  const char* message;
};

// Applies each damage to a good encoding; the error must start with the
// origin and the case's message (values that depend on zlib's output, such as
// CRCs and compressed sizes, are left out of the expected text).
template <typename Parse>
void expectDamageRejected(const std::vector<uint8_t>& good, size_t fixedFields,
                          const std::string& origin, Parse parse,
                          std::initializer_list<DamageCase> cases) {
  for (const DamageCase& c : cases) {
    // A fresh copy for each case, so that damages do not add up.
    std::vector<uint8_t> bytes = good;
    // The layout comes from the good bytes, since the damaged ones may hold lengths that lead
    // itemLayouts() astray.
    c.damage(bytes, itemLayouts(good, fixedFields));
    const std::string error = errorOf([&] { parse(bytes, origin); });
    EXPECT_EQ(error.rfind(origin + ": " + c.message, 0), 0u) << c.label << ": " << error;
  }
}

TEST(AssetFormatTest, DamagedImageListsAreRejectedWithTheReason) {
  using Bytes = std::vector<uint8_t>;
  using Items = std::vector<ItemLayout>;
  // The cases also pin the order of the checks. Those that spoil a field without renewing the CRC
  // still expect the field's own error, so fields are checked before the checksum. An item count
  // of 4 for three items makes the parser look for a fourth, numbered 3, and miss its first byte.
  // The flipped name bit turns 'E' (0x45) into 'D' (0x44), which passes as a name, so the mismatch
  // is reported for 'Dxplob'.
  expectDamageRejected(
      encodeImageList(threeImages()), kImageFixedFields, "Grafik.dxg", parseImageList,
      {
          {"empty file", [](Bytes& b, const Items&) { b.clear(); },
           "truncated in the header: 4 bytes of magic number missing"},
          {"cut in the header", [](Bytes& b, const Items&) { b.resize(9); },
           "truncated in the header: 3 bytes of item count missing"},
          {"foreign file", [](Bytes& b, const Items&) { std::memcpy(b.data(), "RIFF", 4); },
           "not an image list (wrong magic number)"},
          {"wave list", [](Bytes& b, const Items&) { b = encodeWaveList({}); },
           "is a wave list, not an image list"},
          {"newer version", [](Bytes& b, const Items&) { put16(b, 4, 2); },
           "unsupported format version 2 (this build reads 1)"},
          {"reserved field", [](Bytes& b, const Items&) { put16(b, 6, 5); },
           "reserved header field is 5, not 0"},
          {"huge item count", [](Bytes& b, const Items&) { put32(b, 8, 0xffffffff); },
           "item count 4294967295 cannot fit in the "},
          {"one item more", [](Bytes& b, const Items&) { put32(b, 8, 4); },
           "truncated in item 3: 1 byte of name length missing"},
          {"trailing byte", [](Bytes& b, const Items&) { b.push_back(0); },
           "1 byte of trailing data after the last item"},
          {"empty name", [](Bytes& b, const Items& it) { b[it[1].start] = 0; },
           "item 1: name length 0 is outside 1..64"},
          {"long name", [](Bytes& b, const Items& it) { b[it[1].start] = 200; },
           "item 1: name length 200 is outside 1..64"},
          {"control character", [](Bytes& b, const Items& it) { b[it[1].start + 1] = '\n'; },
           "item 1: name contains the byte 0x0a (only printable ASCII without spaces is allowed)"},
          {"zero width", [](Bytes& b, const Items& it) { put16(b, it[2].fields, 0); },
           "item 2 ('Gegner3'): pattern width 0 is outside 1..4096"},
          {"wide", [](Bytes& b, const Items& it) { put16(b, it[2].fields, 0xffff); },
           "item 2 ('Gegner3'): pattern width 65535 is outside 1..4096"},
          {"many patterns", [](Bytes& b, const Items& it) { put16(b, it[2].fields + 4, 1000); },
           "item 2 ('Gegner3'): pattern count 1000 is outside 1..256"},
          {"huge compressed size",
           [](Bytes& b, const Items& it) { put32(b, it[2].packedSizeAt, 0xffffffff); },
           "truncated in item 2 ('Gegner3'): 42949"},
          {"tiny compressed size",
           [](Bytes& b, const Items& it) { put32(b, it[0].packedSizeAt, 3); },
           "item 0 ('Explob'): compressed size 3 is below the smallest stream (8 bytes)"},
          {"size beyond any compression",
           [](Bytes& b, const Items& it) {
             // 1024 x 2048 with one pattern is 2097152 pixels, within the file's budget, or
             // 8388608 bytes. The stream was made for a single pixel and is far too short to
             // inflate to that.
             put16(b, it[1].fields, 1024);
             put16(b, it[1].fields + 2, 2048);
           },
           "item 1 ('1Up'): pixel data of 8388608 bytes cannot inflate from "},
          {"pictures beyond the file's budget",
           [](Bytes& b, const Items& it) {
             // 4096 * 4096 = 16777216 pixels is just allowed for one picture. With the 96 pixels
             // of item 0 the file comes to 16777312, which only the budget refuses.
             put16(b, it[1].fields, 4096);
             put16(b, it[1].fields + 2, 4096);
           },
           "item 1 ('1Up'): takes the file to 16777312 pixels of pictures, over its budget of "
           "4194304"},
          {"flipped data bit", [](Bytes& b, const Items& it) { b[it[2].dataAt + 5] ^= 0x10; },
           "item 2 ('Gegner3'): CRC mismatch"},
          {"flipped name bit", [](Bytes& b, const Items& it) { b[it[0].start + 1] ^= 0x01; },
           "item 0 ('Dxplob'): CRC mismatch"},
          {"wrong size, right CRC",
           [](Bytes& b, const Items& it) {
             // Width 4 instead of 5: the header now asks for 4 * 4 * 3 * 4 = 192 bytes while the
             // stream still holds 240.
             put16(b, it[2].fields, 4);
             fixCrc(b, it[2]);
           },
           "item 2 ('Gegner3'): pixel data inflates to more than the expected 192 bytes"},
          {"stream cut short, right CRC",
           [](Bytes& b, const Items& it) {
             // Works on a copy of the layout whose data ends six bytes earlier. That takes zlib's
             // four-byte checksum at the end of the stream and two bytes before it.
             ItemLayout cut = it[2];
             cut.crcAt -= 6;
             // Removes those six bytes, so the old CRC slides down to cut.crcAt. The size field is
             // then lowered to match and the CRC written anew, which leaves the unfinished stream
             // as the only thing wrong.
             b.erase(b.begin() + cut.crcAt, b.begin() + it[2].crcAt);
             put32(b, cut.packedSizeAt, le32(b, cut.packedSizeAt) - 6);
             fixCrc(b, cut);
           },
           "item 2 ('Gegner3'): compressed pixel data ends early: "},
          {"corrupt stream, right CRC",
           [](Bytes& b, const Items& it) {
             // zlib wants the first two bytes, read as one big-endian number, to be a multiple of
             // 31; a zero in the first spoils that.
             b[it[0].dataAt] = 0;  // zlib header byte
             fixCrc(b, it[0]);
           },
           "item 0 ('Explob'): compressed pixel data is corrupt (zlib: incorrect header check)"},
      });
}

TEST(AssetFormatTest, DamagedWaveListsAreRejectedWithTheReason) {
  using Bytes = std::vector<uint8_t>;
  using Items = std::vector<ItemLayout>;
  // In flags 0x81 the lowest bit is the loop flag and valid, so the error is about the highest
  // one, and the message shows the whole byte as 129. The case with 100000000 frames has a frame
  // count within its range; two channels make it 200000000 samples, which is over the limit.
  expectDamageRejected(
      encodeWaveList(twoWaves()), kWaveFixedFields, "Sound.dxw", parseWaveList,
      {
          {"image list", [](Bytes& b, const Items&) { b = encodeImageList({}); },
           "is an image list, not a wave list"},
          {"unknown flag", [](Bytes& b, const Items& it) { b[it[0].fields] = 0x81; },
           "item 0 ('Select'): unknown flag bits in flags 129"},
          {"no channels", [](Bytes& b, const Items& it) { b[it[0].fields + 1] = 0; },
           "item 0 ('Select'): channel count 0 is outside 1..2"},
          {"slow", [](Bytes& b, const Items& it) { put32(b, it[1].fields + 2, 100); },
           "item 1 ('Musik'): sample rate 100 is outside 4000..192000"},
          {"no frames", [](Bytes& b, const Items& it) { put32(b, it[1].fields + 6, 0); },
           "item 1 ('Musik'): frame count 0 is outside 1..134217728"},
          {"endless", [](Bytes& b, const Items& it) { put32(b, it[1].fields + 6, 0xffffffff); },
           "item 1 ('Musik'): frame count 4294967295 is outside 1..134217728"},
          {"too many samples",
           [](Bytes& b, const Items& it) { put32(b, it[1].fields + 6, 100000000); },
           "item 1 ('Musik'): 200000000 samples exceeds 134217728"},
          {"missing samples", [](Bytes& b, const Items& it) { b.resize(it[1].dataAt + 2); },
           "truncated in item 1 ('Musik'): "},
          {"fewer frames, right CRC",
           [](Bytes& b, const Items& it) {
             // 8 stereo frames are 8 * 2 * 2 = 32 bytes, but the stream holds the 36 bytes of 9
             // frames.
             put32(b, it[1].fields + 6, 8);
             fixCrc(b, it[1]);
           },
           "item 1 ('Musik'): sample data inflates to more than the expected 32 bytes"},
          {"more frames, right CRC",
           [](Bytes& b, const Items& it) {
             // The opposite error: 12 mono frames need 24 bytes and the stream ends properly after
             // 22.
             put32(b, it[0].fields + 6, 12);
             fixCrc(b, it[0]);
           },
           "item 0 ('Select'): sample data inflates to 22 bytes, expected 24"},
      });
}

// ---------------------------------------------------------------------------
// Version 2: a codec per wave

constexpr size_t kWaveV2FixedFields = 11;  // flags, codec, channels, rate, frames

WaveEntry vorbisWave(const std::string& name, bool loop, int rate, int channels, size_t frames) {
  // Noise encodes poorly; a soft ramp keeps the fixture small.
  std::vector<int16_t> soft(frames * size_t(channels));
  // Climbs from -2000 to 1980 in steps of 20, then starts again, every 200 samples.
  for (size_t i = 0; i < soft.size(); ++i) soft[i] = int16_t(i % 200 * 20 - 2000);
  // Channels, rate and frame count of the entry are taken from the finished stream. The name is
  // passed a second time as the origin that errors would quote.
  return MakeVorbisWave(name, loop, EncodeVorbis(soft, channels, rate, {}), name);
}

// PCM first, then stereo and mono Vorbis. The damage cases address the items by these positions
// and quote the 3000 frames, the 8000 Hz and the channel counts.
std::vector<WaveEntry> mixedWaves() {
  return {testWave("Select", false, 22050, 1, 11, 1), vorbisWave("Musik", true, 44100, 2, 3000),
          vorbisWave("Lock", false, 8000, 1, 500)};
}

void expectSameMixedWaves(const std::vector<WaveEntry>& a, const std::vector<WaveEntry>& b) {
  expectSameWaves(a, b);
  // A size mismatch only ends expectSameWaves(), not this function, so the loop must stop at the
  // shorter list.
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    EXPECT_EQ(a[i].codec, b[i].codec) << a[i].name;
    // The streams are compared byte for byte: Vorbis loses detail, so only an untouched stream
    // shows that nothing was encoded a second time.
    EXPECT_EQ(a[i].vorbis, b[i].vorbis) << a[i].name;
    EXPECT_EQ(a[i].frameCount(), b[i].frameCount()) << a[i].name;
  }
}

TEST(AssetFormatTest, VorbisWavesSurviveEncodeAndParse) {
  const WaveListCase cases[] = {
      {"one Vorbis wave", {vorbisWave("Musik", true, 44100, 2, 44100)}},
      {"both codecs", mixedWaves()},
      {"lowest rate", {vorbisWave("Low", false, 8000, 1, 1)}},
  };
  for (const WaveListCase& c : cases) {
    SCOPED_TRACE(c.label);
    expectSameMixedWaves(parseWaveList(encodeWaveList(c.entries), "test.dxw"), c.entries);
  }
}

// A list with PCM waves alone, or with none, stays at version 1; one Vorbis wave is enough to need
// the codec byte and so version 2. Reading four bytes at offset 4 takes in version and reserved
// field together, and the result equals the version only if the reserved field is 0.
TEST(AssetFormatTest, WaveListVersionIsTheOldestThatHoldsTheList) {
  EXPECT_EQ(le32(encodeWaveList(twoWaves()), 4), 1u);  // version 1, reserved 0
  EXPECT_EQ(le32(encodeWaveList(mixedWaves()), 4), 2u);
  EXPECT_EQ(le32(encodeWaveList({}), 4), 1u);
}

TEST(AssetFormatTest, VersionTwoWaveListHasTheDocumentedLayout) {
  const std::vector<WaveEntry> entries = mixedWaves();
  const std::vector<uint8_t> bytes = encodeWaveList(entries);
  const auto items = itemLayouts(bytes, kWaveV2FixedFields);
  ASSERT_EQ(items.size(), entries.size());
  EXPECT_EQ(items.back().end, bytes.size());
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(entries[i].name);
    const ItemLayout& item = items[i];
    const WaveEntry& e = entries[i];
    EXPECT_EQ(bytes[item.fields], e.loop ? 1 : 0);
    EXPECT_EQ(bytes[item.fields + 1], e.codec == WaveCodec::Vorbis ? 1 : 0);
    EXPECT_EQ(bytes[item.fields + 2], e.channels);
    // Flags, codec and channels take one byte each, which puts the rate at offset 3 and the frame
    // count at 7.
    EXPECT_EQ(le32(bytes, item.fields + 3), uint32_t(e.sampleRate));
    EXPECT_EQ(le32(bytes, item.fields + 7), e.frameCount());
    EXPECT_EQ(le32(bytes, item.crcAt),
              crc32(0, bytes.data() + item.start, item.crcAt - item.start));
    const std::vector<uint8_t> data(bytes.begin() + item.dataAt, bytes.begin() + item.crcAt);
    if (e.codec == WaveCodec::Vorbis) {
      EXPECT_EQ(data, e.vorbis);  // the Ogg file's bytes as they are
    } else {
      std::vector<uint8_t> raw(e.samples.size() * 2);
      uLongf rawSize = raw.size();
      // PCM data is deflated in version 2 just as in version 1; only Vorbis data is stored as it
      // is.
      ASSERT_EQ(uncompress(raw.data(), &rawSize, data.data(), data.size()), Z_OK);
      EXPECT_EQ(int16_t(raw[0] | raw[1] << 8), e.samples[0]);
    }
  }
}

// Replaces an item's data with `data`, keeping its size field and CRC right.
void replaceData(std::vector<uint8_t>& b, const ItemLayout& item, std::span<const uint8_t> data) {
  // After the erase the old CRC follows dataAt directly and the insert pushes it behind the new
  // data. Both calls move bytes of b, so data must not be a view into b. The size field lies
  // before the data and keeps its offset.
  b.erase(b.begin() + item.dataAt, b.begin() + item.crcAt);
  b.insert(b.begin() + item.dataAt, data.begin(), data.end());
  put32(b, item.packedSizeAt, uint32_t(data.size()));
  // The new end of the data has to be set before fixCrc(), which takes both the range and the
  // place of the CRC from crcAt. Layouts of later items are out of date after this.
  ItemLayout moved = item;
  moved.crcAt = item.dataAt + data.size();
  fixCrc(b, moved);
}

TEST(AssetFormatTest, DamagedVorbisWavesAreRejectedWithTheReason) {
  using Bytes = std::vector<uint8_t>;
  using Items = std::vector<ItemLayout>;
  // With a right CRC the header and the Vorbis stream can contradict each other, and each such
  // case expects both values in the message. Twenty bytes cannot be a stream, as 58 is the least,
  // so that case is refused by its size before its contents matter.
  expectDamageRejected(
      encodeWaveList(mixedWaves()), kWaveV2FixedFields, "Musik1.dxw", parseWaveList,
      {
          {"newer version", [](Bytes& b, const Items&) { put16(b, 4, 3); },
           "unsupported format version 3 (this build reads 1 to 2)"},
          {"unknown codec", [](Bytes& b, const Items& it) { b[it[1].fields + 1] = 7; },
           "item 1 ('Musik'): unknown codec 7"},
          {"frame count off by one, right CRC",
           [](Bytes& b, const Items& it) {
             // One frame too many is enough: the count must match the stream exactly.
             put32(b, it[1].fields + 7, 3001);
             fixCrc(b, it[1]);
           },
           "item 1 ('Musik'): Vorbis stream decodes to 3000 frames, the header says 3001"},
          {"channels disagree, right CRC",
           [](Bytes& b, const Items& it) {
             b[it[2].fields + 2] = 2;
             fixCrc(b, it[2]);
           },
           "item 2 ('Lock'): Vorbis stream has 1 channel, the header says 2"},
          {"rate disagrees, right CRC",
           [](Bytes& b, const Items& it) {
             put32(b, it[2].fields + 3, 16000);
             fixCrc(b, it[2]);
           },
           "item 2 ('Lock'): Vorbis stream is at 8000 Hz, the header says 16000 Hz"},
          {"PCM item claims Vorbis, right CRC",
           [](Bytes& b, const Items& it) {
             // The 22 raw bytes of 'Select' deflate to fewer than the 58 a Vorbis stream needs.
             // The exact size depends on zlib, so the expected text stops before it.
             b[it[0].fields + 1] = 1;
             fixCrc(b, it[0]);
           },
           "item 0 ('Select'): Vorbis stream size "},
          {"Vorbis item claims PCM, right CRC",
           [](Bytes& b, const Items& it) {
             // An Ogg stream starts with the letters 'Og', which do not form a valid zlib header.
             b[it[2].fields + 1] = 0;
             fixCrc(b, it[2]);
           },
           "item 2 ('Lock'): compressed sample data is corrupt (zlib: incorrect header check)"},
          {"stream too small",
           [](Bytes& b, const Items& it) { replaceData(b, it[1], Bytes(20, 'O')); },
           "item 1 ('Musik'): Vorbis stream size 20 is below the smallest stream (58 bytes)"},
          {"stream cut short, right CRC",
           [](Bytes& b, const Items& it) {
             // A copy of the stream without its last three bytes. Size field and CRC are made to
             // fit it, so only the check of the Ogg pages can notice the cut.
             Bytes stream(b.begin() + it[1].dataAt, b.begin() + it[1].crcAt - 3);
             replaceData(b, it[1], stream);
           },
           "item 1 ('Musik'): Vorbis stream: its last page is cut short"},
          {"another sound's stream, right CRC",
           [](Bytes& b, const Items& it) {
             // Name, rate and frame count agree with the item; the stream's single channel is the
             // only difference.
             replaceData(b, it[1], vorbisWave("Musik", true, 44100, 1, 3000).vorbis);
           },
           "item 1 ('Musik'): Vorbis stream has 1 channel, the header says 2"},
          {"flipped stream bit", [](Bytes& b, const Items& it) { b[it[1].dataAt + 99] ^= 0x08; },
           "item 1 ('Musik'): CRC mismatch"},
          {"truncated stream", [](Bytes& b, const Items& it) { b.resize(it[2].dataAt + 70); },
           "truncated in item 2 ('Lock'): "},
      });
}

TEST(AssetFormatTest, EncodingRefusesVorbisWavesThatCouldNotBeRead) {
  WaveEntry longer = vorbisWave("Musik", true, 8000, 1, 100);
  // Changes the entry's own claim and leaves the stream alone, so the encoder has to compare the
  // two to notice.
  longer.vorbisFrames = 101;
  WaveEntry stereo = vorbisWave("Musik", true, 8000, 1, 100);
  stereo.channels = 2;
  WaveEntry damaged = vorbisWave("Musik", true, 8000, 1, 100);
  // Keeps the first half of the stream. The test pins only that the error is about the Vorbis
  // stream, not which fault is found in it.
  damaged.vorbis = std::vector<uint8_t>(damaged.vorbis.begin(),
                                        damaged.vorbis.begin() + damaged.vorbis.size() / 2);
  const BadWaveCase cases[] = {
      {"frame count", longer, "Vorbis stream decodes to 100 frames, the header says 101"},
      {"channels", stereo, "Vorbis stream has 1 channel, the header says 2"},
      {"damaged stream", damaged, "Vorbis stream: "},
  };
  for (const BadWaveCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string error = errorOf([&] { encodeWaveList({c.entry}); });
    EXPECT_EQ(error.rfind("cannot encode wave 'Musik': ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(AssetFormatTest, VorbisWaveTakesItsShapeFromTheStream) {
  // 2 * 999 samples in two channels make 999 frames. The call passes neither rate nor channels for
  // the entry, so the values checked below can only come from the stream.
  const WaveEntry wave = MakeVorbisWave(
      "Musik", true, EncodeVorbis(std::vector<int16_t>(2 * 999), 2, 22050, {}), "theme.ogg");
  EXPECT_EQ(wave.codec, WaveCodec::Vorbis);
  EXPECT_EQ(wave.channels, 2);
  EXPECT_EQ(wave.sampleRate, 22050);
  EXPECT_EQ(wave.frameCount(), 999u);
  // No decoded samples are kept beside the stream.
  EXPECT_TRUE(wave.samples.empty());
  EXPECT_EQ(errorOf([] {
              // Three bytes are refused when the wave is made, and the error starts with the
              // origin, not with the wave's name.
              MakeVorbisWave("Musik", true, {1, 2, 3}, "theme.ogg");
            }),
            "theme.ogg: only 3 bytes, too short for an Ogg Vorbis stream");
}

// Two separately encoded items spliced into one file: each is intact, but the
// second repeats the first one's name in other letters.
TEST(AssetFormatTest, NamesThatDifferOnlyInCaseAreRejected) {
  const std::vector<uint8_t> first = encodeImageList({testImage("MiniGunSE", 2, 2, 1)});
  const std::vector<uint8_t> second = encodeImageList({testImage("MinigunSE", 2, 2, 1)});
  std::vector<uint8_t> both = first;
  // Leaves out the second file's 12-byte header. An item's CRC covers that item alone, so both
  // stay valid at their new place.
  both.insert(both.end(), second.begin() + 12, second.end());
  // The header copied from the first file still says one item; without this the second would count
  // as trailing data.
  put32(both, 8, 2);
  EXPECT_EQ(errorOf([&] { parseImageList(both, "Grafik.dxg"); }),
            "Grafik.dxg: item 1 ('MinigunSE'): the name is used by an earlier item too (letter "
            "case is ignored)");
}

TEST(AssetFormatTest, TruncatedPixelDataNamesItemAndMissingBytes) {
  const std::vector<ImageEntry> entries = {testImage("Explob", 8, 8, 8, 1),
                                           testImage("Antrieb", 14, 8, 6, 2),
                                           testImage("Gegner3", 50, 36, 4, 3)};
  std::vector<uint8_t> bytes = encodeImageList(entries);
  const ItemLayout last = itemLayouts(bytes, kImageFixedFields).back();
  // Makes sure that the cut below falls inside the last item's data and not in front of it.
  ASSERT_GT(last.crcAt - last.dataAt, 400u);
  // Cuts 400 bytes before the end of the data. The CRC behind it is gone as well, but the error
  // counts only what the field being read lacks.
  bytes.resize(last.crcAt - 400);
  EXPECT_EQ(errorOf([&] { parseImageList(bytes, "Grafik.dxg"); }),
            "Grafik.dxg: truncated in item 2 ('Gegner3'): 400 bytes of pixel data missing");
}

// ---------------------------------------------------------------------------
// Files

class AssetFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time out of each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("tessaril-asset-file-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  // Runs after a failed test too, so nothing is left behind.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

// The list readers must pass on the same error as the plain file reader, with the path once at its
// start.
TEST_F(AssetFileTest, MissingFileIsNamedWithTheReason) {
  const std::string missing = path("Grafik.dxg");
  EXPECT_EQ(errorOf([&] { readWholeFile(missing); }),
            missing + ": cannot open: No such file or directory");
  EXPECT_EQ(errorOf([&] { readImageList(missing); }),
            missing + ": cannot open: No such file or directory");
  EXPECT_EQ(errorOf([&] { readWaveList(missing); }),
            missing + ": cannot open: No such file or directory");
}

// On Linux a directory can be opened for reading and only the read itself fails, which is why the
// message differs from that of a missing file.
TEST_F(AssetFileTest, DirectoryCannotBeRead) {
  EXPECT_EQ(errorOf([&] { readWholeFile(dir_.string()); }),
            dir_.string() + ": cannot read: Is a directory");
}

TEST_F(AssetFileTest, WriteIntoMissingDirectoryNamesTheFile) {
  const std::string target = path("no-such-dir/Sound.dxw");
  const std::vector<uint8_t> bytes = {1, 2, 3};
  EXPECT_EQ(errorOf([&] { writeWholeFile(target, bytes); }),
            target + ": cannot create: No such file or directory");
}

TEST_F(AssetFileTest, ListsSurviveWriteAndRead) {
  writeImageList(path("Grafik.dxg"), threeImages());
  writeWaveList(path("Sound.dxw"), twoWaves());
  expectSameImages(readImageList(path("Grafik.dxg")), threeImages());
  expectSameWaves(readWaveList(path("Sound.dxw")), twoWaves());
  // The file holds exactly the encoder's bytes, with nothing added around them.
  EXPECT_EQ(readWholeFile(path("Grafik.dxg")), encodeImageList(threeImages()));
  // After a successful write no partial file may remain beside the target.
  EXPECT_FALSE(std::filesystem::exists(path("Grafik.dxg.part")));
}

// A music file's stream takes over the buffer the file was read into; the
// result must be what parsing the same bytes gives.
TEST_F(AssetFileTest, MusicFileReadsAsItsBytesParse) {
  // The stream alone, then between two other items, then the small mixed list: it starts at a
  // different offset each time and may have data behind it that must not become part of it.
  const std::vector<std::vector<WaveEntry>> lists = {
      {vorbisWave("Musik", true, 44100, 2, 30000)},
      {testWave("Select", false, 8000, 1, 10), vorbisWave("Musik", true, 44100, 2, 30000),
       vorbisWave("Lock", false, 8000, 1, 100)},
      mixedWaves()};
  for (const auto& waves : lists) {
    // Each round writes over the file of the one before, so a shorter list must not keep the tail
    // of a longer one.
    writeWaveList(path("Musik1.dxw"), waves);
    expectSameMixedWaves(readWaveList(path("Musik1.dxw")), waves);
  }
}

// The encoder's message gets the target's path in front, and the refused list must not leave an
// empty or partial file under that name.
TEST_F(AssetFileTest, WritingABadListNamesTheFileAndLeavesNothing) {
  const std::string target = path("Grafik.dxg");
  EXPECT_EQ(errorOf([&] {
              writeImageList(target, {ImageEntry{"X", 0, 1, 1, {}}});
            }),
            target + ": cannot encode image 'X': pattern width 0 is outside 1..4096");
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(AssetFileTest, ErrorsOfAFileStartWithItsPath) {
  std::vector<uint8_t> bytes = encodeImageList(threeImages());
  // The file ends with the last item's CRC, so the missing byte is one of its four.
  bytes.resize(bytes.size() - 1);
  writeWholeFile(path("Grafik.dxg"), bytes);
  EXPECT_EQ(errorOf([&] { readImageList(path("Grafik.dxg")); }),
            path("Grafik.dxg") + ": truncated in item 2 ('Gegner3'): 1 byte of CRC missing");
}

}  // namespace
