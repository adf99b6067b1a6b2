// Ogg Vorbis streams as the game stores its music: exact lengths, a loop
// that stays seamless through the codec, and damaged streams refused with
// the reason before anything plays them.
#include "platform/vorbis.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

#include "platform/audio.h"
#include "platform/timers.h"
#include "platform/vorbis_encoder.h"
#include "support/fixtures.h"
#include "support/param_name.h"

namespace {

// A sum of tones with a whole number of periods in `frames`, so that the
// sound repeated end to start has no seam at all.
std::vector<int16_t> loopingChord(int channels, size_t frames) {
  std::vector<int16_t> samples(frames * size_t(channels));
  const double periods[] = {110, 277, 1013, 3001};
  for (size_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) {
      double v = 0;
      for (double p : periods) v += std::sin(2 * std::numbers::pi * p * (f + 7 * c) / frames);
      samples[f * channels + c] = int16_t(std::lround(v * 4000));
    }
  return samples;
}

struct LengthCase {
  const char* name;
  int sampleRate;
  int channels;
  size_t frames;
};

class VorbisLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(VorbisLengthTest, StreamDecodesToExactlyTheEncodedFrames) {
  const LengthCase& c = GetParam();
  const std::vector<int16_t> pcm = loopingChord(c.channels, c.frames);
  const std::vector<uint8_t> stream = EncodeVorbis(pcm, c.channels, c.sampleRate, {});
  VorbisStreamInfo info;
  ASSERT_EQ(InspectVorbis(stream, info), "");
  EXPECT_EQ(info.channels, c.channels);
  EXPECT_EQ(info.sampleRate, c.sampleRate);
  EXPECT_EQ(info.frames, c.frames);
  EXPECT_EQ(DecodeVorbis(stream).size(), pcm.size());
}

INSTANTIATE_TEST_SUITE_P(Lengths, VorbisLengthTest,
                         ::testing::Values(LengthCase{"OneFrame", 44100, 2, 1},
                                           LengthCase{"ShortMono", 8000, 1, 1000},
                                           LengthCase{"OddLength", 22050, 2, 44101},
                                           LengthCase{"Music", 44100, 2, 3 * 44100 + 17}),
                         ByName());

// The encoder pads the end of the last block and the granule position trims
// it, and the start needs no priming: so the decoded loop runs from its last
// frame into its first as smoothly as through any other pair of frames.
TEST(VorbisSeamTest, EncodingAddsNoDiscontinuityAtTheLoopSeam) {
  constexpr int kRate = 44100;
  constexpr size_t kFrames = 2 * kRate;
  const std::vector<int16_t> pcm = loopingChord(2, kFrames);
  const std::vector<int16_t> decoded =
      DecodeVorbis(EncodeVorbis(pcm, 2, kRate, {kMusicVorbisQuality, 1}));
  ASSERT_EQ(decoded.size(), pcm.size());
  // The coding error near the seam against the error over the whole piece.
  auto errorAt = [&](size_t frame, int c) {
    return std::abs(int(decoded[frame * 2 + c]) - int(pcm[frame * 2 + c]));
  };
  int errorAnywhere = 0, errorAtSeam = 0;
  for (size_t f = 0; f < kFrames; ++f)
    for (int c = 0; c < 2; ++c) {
      errorAnywhere = std::max(errorAnywhere, errorAt(f, c));
      if (f < 256 || f >= kFrames - 256) errorAtSeam = std::max(errorAtSeam, errorAt(f, c));
    }
  EXPECT_LE(errorAtSeam, errorAnywhere);
  // A few per cent of the tone's 16000 peak: a click would be of its order.
  EXPECT_LT(errorAnywhere, 800);
  for (int c = 0; c < 2; ++c) {
    const int before = std::abs(int(pcm[c]) - int(pcm[(kFrames - 1) * 2 + c]));
    const int after = std::abs(int(decoded[c]) - int(decoded[(kFrames - 1) * 2 + c]));
    EXPECT_LE(after, before + 2 * errorAtSeam) << "channel " << c;
  }
}

// --- damaged streams ----------------------------------------------------------

std::vector<uint8_t> goodStream() {
  static const std::vector<uint8_t> stream = EncodeVorbis(loopingChord(1, 4000), 1, 8000, {});
  return stream;
}

// Where the Ogg pages of a stream lie.
struct Page {
  size_t start, headerSize, size;
};

std::vector<Page> pagesOf(const std::vector<uint8_t>& bytes) {
  std::vector<Page> pages;
  for (size_t at = 0; at + 27 <= bytes.size();) {
    const size_t segments = bytes[at + 26];
    size_t body = 0;
    for (size_t s = 0; s < segments; ++s) body += bytes[at + 27 + s];
    pages.push_back({at, 27 + segments, 27 + segments + body});
    at += 27 + segments + body;
  }
  return pages;
}

// Recomputes a page's checksum after a change, so only the Vorbis checks
// behind libogg's can catch it.
void resealPage(std::vector<uint8_t>& bytes, const Page& p) {
  ogg_page page;
  page.header = bytes.data() + p.start;
  page.header_len = long(p.headerSize);
  page.body = bytes.data() + p.start + p.headerSize;
  page.body_len = long(p.size - p.headerSize);
  ogg_page_checksum_set(&page);
}

struct DamageCase {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> damage;
  const char* reason;
};

class VorbisDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(VorbisDamageTest, IsRefusedWithTheReason) {
  std::vector<uint8_t> bytes = goodStream();
  GetParam().damage(bytes);
  VorbisStreamInfo info;
  EXPECT_EQ(InspectVorbis(bytes, info), GetParam().reason);
}

using Bytes = std::vector<uint8_t>;

INSTANTIATE_TEST_SUITE_P(
    Streams, VorbisDamageTest,
    ::testing::Values(
        DamageCase{"Empty", [](Bytes& b) { b.clear(); },
                   "only 0 bytes, too short for an Ogg Vorbis stream"},
        DamageCase{"NotOgg", [](Bytes& b) { std::memcpy(b.data(), "RIFF", 4); },
                   "not an Ogg stream (no page at its start)"},
        DamageCase{"CutInTheHeaders", [](Bytes& b) { b.resize(pagesOf(b)[1].start + 100); },
                   "ends inside its Vorbis headers"},
        DamageCase{"FlippedHeaderBit", [](Bytes& b) { b[pagesOf(b)[1].start + 40] ^= 0x04; },
                   "damaged Ogg page among the headers"},
        DamageCase{"NotVorbis",
                   [](Bytes& b) {
                     const Page first = pagesOf(b)[0];
                     b[first.start + first.headerSize + 1] = 'V';  // "Vorbis"
                     resealPage(b, first);
                   },
                   "not a Vorbis stream"},
        DamageCase{"UnknownVorbisVersion",
                   [](Bytes& b) {
                     const Page first = pagesOf(b)[0];
                     b[first.start + first.headerSize + 7] = 1;
                     resealPage(b, first);
                   },
                   "bad Vorbis identification header"},
        DamageCase{"NoBeginningOfStream",
                   [](Bytes& b) {
                     const Page first = pagesOf(b)[0];
                     b[first.start + 5] &= uint8_t(~0x02);
                     resealPage(b, first);
                   },
                   "the first page does not begin a stream"},
        DamageCase{"LastPageCut", [](Bytes& b) { b.resize(b.size() - 1); },
                   "its last page is cut short"},
        DamageCase{"TrailingBytes", [](Bytes& b) { b.insert(b.end(), 5, 0); },
                   "5 bytes after its last page"},
        DamageCase{"NoEndOfStream",
                   [](Bytes& b) {
                     const Page last = pagesOf(b).back();
                     b[last.start + 5] &= uint8_t(~0x04);
                     resealPage(b, last);
                   },
                   "its last page does not end the stream"},
        DamageCase{"LastPageOfAnotherStream",
                   [](Bytes& b) {
                     const Page last = pagesOf(b).back();
                     b[last.start + 14] ^= 0x01;  // serial number
                     resealPage(b, last);
                   },
                   "its last page belongs to another logical stream"},
        DamageCase{"TwoStreamsChained",
                   [](Bytes& b) {
                     const Bytes other = EncodeVorbis(loopingChord(1, 800), 1, 8000, {1, 2});
                     b.insert(b.end(), other.begin(), other.end());
                   },
                   "its last page belongs to another logical stream"}),
    ByName());

// --- the header is all the game reads --------------------------------------------

// The silent device knows how long a Vorbis wave plays from the item's
// header alone, as it does for PCM.
TEST(VorbisWaveTest, SilentDeviceTimesAVorbisWaveByItsHeader) {
  struct FixedClock : Clock {
    int64_t now = 1000;
    int64_t nowMs() override { return now; }
    int64_t timeOfDayMs() override { return now; }
  } clock;
  SetClock(&clock);
  auto device = MakeSilentAudioDevice();
  WaveEntry wave = ShortVorbisWave("Explow", false, 250);
  EXPECT_EQ(wave.frameCount(), 2000u);
  auto voice = device->load(std::move(wave));
  voice->play(false);
  clock.now += 249;
  EXPECT_TRUE(voice->playing());
  clock.now += 1;
  EXPECT_FALSE(voice->playing());
  voice->play(true);
  clock.now += 10000;
  EXPECT_TRUE(voice->playing());
  SetClock(nullptr);
}

}  // namespace
