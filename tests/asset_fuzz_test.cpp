// The loaders must turn every damaged file into an EPlatformError naming the
// file: no crash, no other exception, no allocation the file cannot back.
// Meant to run under AddressSanitizer as well.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <random>

#include "platform/asset_format.h"
#include "platform/vorbis_encoder.h"

namespace {

constexpr const char* kImageOrigin = "Fixture.dxg";
constexpr const char* kWaveOrigin = "Fixture.dxw";

// Small lists whose pixel and sample data are partly flat, partly varied, so
// that zlib uses both matches and literals.
std::vector<ImageEntry> fixtureImages() {
  std::vector<ImageEntry> entries = {
      {"Explok", 6, 5, 4, {}}, {"G5S", 3, 3, 1, {}}, {"Antrieb", 7, 4, 2, {}}};
  uint32_t state = 7;
  for (ImageEntry& e : entries) {
    e.pixels.resize(size_t(e.stripWidth()) * e.patternHeight);
    for (size_t i = 0; i < e.pixels.size(); ++i) {
      state = state * 1103515245u + 12345u;
      e.pixels[i] = i % 3 == 0 ? 0xff2040c0u : state;
    }
  }
  return entries;
}

std::vector<WaveEntry> fixtureWaves() {
  std::vector<WaveEntry> entries = {{"Laser", false, 8000, 1, {}}, {"Musik", true, 22050, 2, {}}};
  for (WaveEntry& e : entries) {
    e.samples.resize(size_t(e.channels) * 24);
    for (size_t i = 0; i < e.samples.size(); ++i) e.samples[i] = int16_t((i * 997) % 4000 - 2000);
  }
  return entries;
}

// A version-2 list: a PCM effect and a short Vorbis music, whose headers
// the damage reaches once the CRCs are recomputed.
std::vector<WaveEntry> fixtureWavesV2() {
  std::vector<WaveEntry> entries = fixtureWaves();
  std::vector<int16_t> tone(2 * 300);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((i * 37) % 3000 - 1500);
  entries[1] = MakeVorbisWave("Musik", true, EncodeVorbis(tone, 2, 22050, {0.0f, 1}), "Musik");
  return entries;
}

// Outcome of loading one damaged file.
enum class Outcome { Parsed, Rejected, WrongError };

struct LoadResult {
  Outcome outcome;
  std::string message;
};

bool entriesAreSound(const std::vector<ImageEntry>& entries) {
  for (const ImageEntry& e : entries)
    if (e.name.empty() || e.patternCount < 1 ||
        e.pixels.size() != size_t(e.stripWidth()) * e.patternHeight)
      return false;
  return true;
}

bool entriesAreSound(const std::vector<WaveEntry>& entries) {
  for (const WaveEntry& e : entries) {
    if (e.name.empty() || e.channels < 1 || e.frameCount() < 1) return false;
    if (e.codec == WaveCodec::Pcm && e.samples.size() % e.channels) return false;
    if (e.codec == WaveCodec::Vorbis && e.vorbis.empty()) return false;
  }
  return true;
}

template <typename Parse>
LoadResult load(Parse parse, const std::vector<uint8_t>& bytes, const std::string& origin) {
  try {
    const auto entries = parse(bytes, origin);
    if (!entriesAreSound(entries)) return {Outcome::WrongError, "parsed into broken entries"};
    return {Outcome::Parsed, {}};
  } catch (const EPlatformError& e) {
    const std::string message = e.what();
    if (message.rfind(origin + ": ", 0) != 0) return {Outcome::WrongError, message};
    return {Outcome::Rejected, message};
  } catch (const std::exception& e) {
    return {Outcome::WrongError, std::string("other exception: ") + e.what()};
  }
}

LoadResult loadImages(const std::vector<uint8_t>& bytes) {
  return load(parseImageList, bytes, kImageOrigin);
}
LoadResult loadWaves(const std::vector<uint8_t>& bytes) {
  return load(parseWaveList, bytes, kWaveOrigin);
}

struct FixtureCase {
  const char* label;
  std::vector<uint8_t> bytes;
  std::function<LoadResult(const std::vector<uint8_t>&)> load;
  size_t fixedFields;  // item fields between the name and the data size
};

std::vector<FixtureCase> fixtures() {
  return {{"image list", encodeImageList(fixtureImages()), loadImages, 6},
          {"wave list", encodeWaveList(fixtureWaves()), loadWaves, 10},
          {"wave list v2", encodeWaveList(fixtureWavesV2()), loadWaves, 11}};
}

TEST(AssetFuzzTest, FixturesParse) {
  for (const FixtureCase& f : fixtures()) {
    const LoadResult result = f.load(f.bytes);
    EXPECT_EQ(result.outcome, Outcome::Parsed) << f.label << ": " << result.message;
  }
}

TEST(AssetFuzzTest, EveryPrefixIsRejected) {
  for (const FixtureCase& f : fixtures()) {
    for (size_t length = 0; length < f.bytes.size(); ++length) {
      const std::vector<uint8_t> prefix(f.bytes.begin(), f.bytes.begin() + length);
      const LoadResult result = f.load(prefix);
      ASSERT_EQ(result.outcome, Outcome::Rejected)
          << f.label << " cut to " << length << " bytes: " << result.message;
      const bool saysWhy = result.message.find("truncated") != std::string::npos ||
                           result.message.find("cannot fit") != std::string::npos;
      EXPECT_TRUE(saysWhy) << f.label << " cut to " << length << " bytes: " << result.message;
    }
  }
}

// The header fields are all checked and the CRC covers the rest of each item,
// so no single flipped bit can go unnoticed.
TEST(AssetFuzzTest, EverySingleBitFlipIsRejected) {
  for (const FixtureCase& f : fixtures()) {
    for (size_t bit = 0; bit < f.bytes.size() * 8; ++bit) {
      std::vector<uint8_t> damaged = f.bytes;
      damaged[bit / 8] ^= uint8_t(1u << (bit % 8));
      const LoadResult result = f.load(damaged);
      ASSERT_EQ(result.outcome, Outcome::Rejected)
          << f.label << ", bit " << bit << " flipped: " << result.message;
    }
  }
}

// Where each item's CRC-covered bytes lie, from the documented layout.
struct CoveredRange {
  size_t start, crcAt;
};

std::vector<CoveredRange> coveredRanges(const std::vector<uint8_t>& bytes, size_t fixedFields) {
  auto le32 = [&](size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
  };
  std::vector<CoveredRange> ranges;
  size_t pos = 12;
  for (uint32_t i = 0; i < le32(8); ++i) {
    const size_t packedSizeAt = pos + 1 + bytes[pos] + fixedFields;
    const size_t crcAt = packedSizeAt + 4 + le32(packedSizeAt);
    ranges.push_back({pos, crcAt});
    pos = crcAt + 4;
  }
  return ranges;
}

// Mutations that keep the length, with the CRCs recomputed afterwards, get
// past the CRC check and so reach the shape and zlib checks behind it.
void refreshCrcs(std::vector<uint8_t>& bytes, const std::vector<CoveredRange>& ranges) {
  for (const CoveredRange& r : ranges) {
    const uint32_t crc = uint32_t(crc32(0, bytes.data() + r.start, r.crcAt - r.start));
    for (int b = 0; b < 4; ++b) bytes[r.crcAt + b] = uint8_t(crc >> (8 * b));
  }
}

class Mutator {
 public:
  explicit Mutator(uint32_t seed) : random_(seed) {}

  // Returns whether the mutation kept the length (and thus the layout).
  bool mutate(std::vector<uint8_t>& bytes) {
    const int kind = pick(7);
    if (bytes.size() < 8) {
      bytes.push_back(uint8_t(pick(256)));
      return false;
    }
    switch (kind) {
      case 0:  // a few flipped bits
        for (int n = 1 + pick(8); n > 0; --n) bytes[pick(bytes.size())] ^= uint8_t(1u << pick(8));
        return true;
      case 1:  // a random byte
        bytes[pick(bytes.size())] = uint8_t(pick(256));
        return true;
      case 2: {  // an extreme 16- or 32-bit value where a length might be
        static const uint32_t extremes[] = {0,          1,          0xff,       0x100,
                                            0xffff,     0x10000,    0x7fffffff, 0x80000000,
                                            0xfffffffe, 0xffffffff, 4096,       4097};
        const uint32_t value = extremes[pick(std::size(extremes))];
        const size_t width = pick(2) ? 4 : 2;
        const size_t at = pick(bytes.size() - width + 1);
        for (size_t b = 0; b < width; ++b) bytes[at + b] = uint8_t(value >> (8 * b));
        return true;
      }
      case 3:  // cut short
        bytes.resize(pick(bytes.size()));
        return false;
      case 4: {  // bytes inserted
        const size_t at = pick(bytes.size() + 1);
        std::vector<uint8_t> extra(1 + pick(16));
        for (uint8_t& b : extra) b = uint8_t(pick(256));
        bytes.insert(bytes.begin() + at, extra.begin(), extra.end());
        return false;
      }
      case 5: {  // a range removed
        const size_t at = pick(bytes.size());
        const size_t count = 1 + pick(std::min<size_t>(32, bytes.size() - at));
        bytes.erase(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + count));
        return false;
      }
      default: {  // a range copied over another place
        const size_t length = 1 + pick(16);
        if (bytes.size() <= length) return true;
        const size_t from = pick(bytes.size() - length), to = pick(bytes.size() - length);
        std::copy_n(
            std::vector<uint8_t>(bytes.begin() + from, bytes.begin() + from + length).begin(),
            length, bytes.begin() + to);
        return true;
      }
    }
  }

  size_t pick(size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random_);
  }

 private:
  std::mt19937 random_;
};

TEST(AssetFuzzTest, RandomDamageIsRejectedOrParsedNeverAnythingElse) {
  constexpr int kRounds = 3000;
  Mutator mutator(20240611);
  for (const FixtureCase& f : fixtures()) {
    const auto ranges = coveredRanges(f.bytes, f.fixedFields);
    int rejected = 0, reachedPastCrc = 0;
    for (int round = 0; round < kRounds; ++round) {
      std::vector<uint8_t> damaged = f.bytes;
      // Up to three mutations stacked, so damage compounds.
      bool sameLayout = true;
      for (int n = 1 + int(mutator.pick(3)); n > 0; --n) sameLayout &= mutator.mutate(damaged);
      const bool fixCrcs = sameLayout && mutator.pick(2) == 0;
      if (fixCrcs) refreshCrcs(damaged, ranges);
      const LoadResult result = f.load(damaged);
      ASSERT_NE(result.outcome, Outcome::WrongError)
          << f.label << ", round " << round << ": " << result.message;
      if (result.outcome == Outcome::Rejected) ++rejected;
      if (fixCrcs && result.message.find("CRC") == std::string::npos) ++reachedPastCrc;
    }
    // The damage must actually have been damage, and some of it must have
    // been tested beyond the CRC.
    EXPECT_GT(rejected, kRounds * 9 / 10) << f.label;
    EXPECT_GT(reachedPastCrc, kRounds / 10) << f.label;
  }
}

}  // namespace
