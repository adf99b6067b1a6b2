// Crafted music streams, valid in every checksum, must be refused when their
// file is read, with the file and item named: the mixer decodes while the
// game plays, where a decoder's fault would end the program.
#include <gtest/gtest.h>

#include "platform/asset_format.h"
#include "platform/audio_mixer.h"
#include "platform/vorbis.h"
#include "platform/vorbis_headers.h"
#include "support/crafted_vorbis.h"
#include "support/param_name.h"

namespace {

constexpr const char* kMusicFile = "Musik1.dxw";

class VorbisCraftedTest : public testing::TestWithParam<CraftedStream> {};

TEST_P(VorbisCraftedTest, MusicFileIsRefusedNamingFileAndItem) {
  const CraftedStream& c = GetParam();
  const Bytes file =
      VorbisWaveList("Musik", kCraftedChannels, kCraftedRate, kCraftedFrames, c.stream);
  try {
    parseWaveList(file, kMusicFile);
    FAIL() << "accepted";
  } catch (const EPlatformError& e) {
    EXPECT_EQ(std::string(e.what()),
              std::string(kMusicFile) + ": item 0 ('Musik'): Vorbis stream: " + c.reason);
  }
}

// Whatever hands it a stream, the mixer's decoder refuses it before decoding.
TEST_P(VorbisCraftedTest, MixerRefusesToLoadIt) {
  mix::MixEngine engine;
  EXPECT_THROW(engine.addMusic(Bytes(GetParam().stream), "Musik"), EPlatformError);
  EXPECT_THROW(DecodeVorbis(GetParam().stream), std::runtime_error);
}

INSTANTIATE_TEST_SUITE_P(Streams, VorbisCraftedTest, testing::ValuesIn(CraftedStreams()), ByName());

// The crafting itself keeps a stream valid: the base stream passed through
// it unchanged in its headers plays as before.
TEST(VorbisCraftingTest, RewrittenHeadersKeepAStreamValid) {
  VorbisHeaderPackets headers;
  ASSERT_EQ(ReadVorbisHeaderPackets(CraftedBase(), headers), "");
  const Bytes same = WithVorbisHeaders(CraftedBase(), headers.comment, headers.setup);
  VorbisStreamInfo info;
  EXPECT_EQ(InspectVorbis(same, info), "");
  EXPECT_EQ(info.frames, uint64_t(kCraftedFrames));
  EXPECT_EQ(DecodeVorbis(same).size(), size_t(kCraftedFrames) * kCraftedChannels);
}

}  // namespace
