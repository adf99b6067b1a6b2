// The web and Windows builds' Vorbis codec (stb_vorbis), built natively so
// that it is held to the desktop's refusals here too: crafted headers are
// refused in the desktop's words, and damage never costs more than the
// decoder's fixed buffer or reaches outside it.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/vorbis.h"
#include "platform/vorbis_headers.h"
#include "support/crafted_vorbis.h"
#include "support/param_name.h"

namespace {

class StbVorbisCraftedTest : public testing::TestWithParam<CraftedStream> {};

TEST_P(StbVorbisCraftedTest, IsRefusedAsTheDesktopRefusesIt) {
  VorbisStreamInfo info;
  EXPECT_EQ(InspectVorbis(GetParam().stream, info), GetParam().reason);
}

TEST_P(StbVorbisCraftedTest, MixerDecoderRefusesIt) {
  EXPECT_THROW(VorbisDecoder(std::make_shared<const Bytes>(GetParam().stream)), std::runtime_error);
  EXPECT_THROW(DecodeVorbis(GetParam().stream), std::runtime_error);
}

INSTANTIATE_TEST_SUITE_P(Streams, StbVorbisCraftedTest, testing::ValuesIn(CraftedStreams()),
                         ByName());

TEST(StbVorbisTest, DecodesTheStreamItChecks) {
  VorbisStreamInfo info;
  ASSERT_EQ(InspectVorbis(CraftedBase(), info), "");
  EXPECT_EQ(info.channels, kCraftedChannels);
  EXPECT_EQ(info.sampleRate, kCraftedRate);
  EXPECT_EQ(info.frames, uint64_t(kCraftedFrames));
  VorbisDecoder decoder(std::make_shared<const Bytes>(CraftedBase()));
  constexpr int kChunk = 1024;
  std::vector<float> out(size_t(kChunk) * kCraftedChannels);
  size_t frames = 0;
  for (int got; (got = decoder.read(out.data(), kChunk)) > 0;) frames += size_t(got);
  EXPECT_EQ(frames, size_t(kCraftedFrames));
  ASSERT_TRUE(decoder.rewind());
  EXPECT_EQ(decoder.read(out.data(), kChunk), kChunk);
}

// Every page of a stream, where its layout survived the damage.
std::vector<std::pair<size_t, size_t>> pagesOf(const Bytes& stream) {
  constexpr size_t kPageHeaderSize = 27, kSegmentCountAt = 26;
  std::vector<std::pair<size_t, size_t>> pages;
  for (size_t at = 0; at + kPageHeaderSize <= stream.size();) {
    if (std::memcmp(stream.data() + at, "OggS", 4) != 0) break;
    const size_t segments = stream[at + kSegmentCountAt];
    size_t size = kPageHeaderSize + segments;
    if (at + size > stream.size()) break;
    for (size_t s = 0; s < segments; ++s) size += stream[at + kPageHeaderSize + s];
    if (at + size > stream.size()) break;
    pages.emplace_back(at, size);
    at += size;
  }
  return pages;
}

// Random damage with the page CRCs made right again, so that it reaches the
// headers' fields and the audio packets: checked, and decoded to the end
// where the check passes (under AddressSanitizer in the sanitizer build).
TEST(StbVorbisTest, RandomDamageIsRefusedOrDecodedSafely) {
  constexpr int kRounds = 400;
  constexpr size_t kCrcAt = 22;
  const Bytes& base = CraftedBase();
  std::mt19937 random(20270103);
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  // The headers' pages are where the damage does the most.
  const size_t headersEnd = pagesOf(base).at(2).first + pagesOf(base).at(2).second;
  int decoded = 0;
  for (int round = 0; round < kRounds; ++round) {
    Bytes damaged = base;
    for (int n = 1 + int(pick(8)); n > 0; --n) {
      const size_t at = pick(4) ? pick(headersEnd) : pick(damaged.size());
      damaged[at] = pick(2) ? uint8_t(pick(256)) : uint8_t(damaged[at] ^ (1u << pick(8)));
    }
    for (const auto& [at, size] : pagesOf(damaged)) {
      const uint32_t crc = OggPageCrc({damaged.data() + at, size});
      for (int b = 0; b < 4; ++b) damaged[at + kCrcAt + b] = uint8_t(crc >> (8 * b));
    }
    VorbisStreamInfo info;
    if (!InspectVorbis(damaged, info).empty()) continue;
    try {
      VorbisDecoder decoder(std::make_shared<const Bytes>(damaged));
      std::vector<float> out(1024 * size_t(decoder.channels()));
      while (decoder.read(out.data(), 1024) > 0) {
      }
      ++decoded;
    } catch (const std::runtime_error&) {
    }
  }
  EXPECT_GT(decoded, 0) << "no damaged stream got past the check to be decoded";
}

}  // namespace
