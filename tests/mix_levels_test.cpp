// The mix levels on the real data: the music, with the two loudest effects
// started together anywhere in it, stays under -1 dBTP before the limiter.
#include "platform/mix_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/asset_format.h"
#include "platform/audio_mixer.h"
#include "platform/vorbis.h"
#include "tools/loudness/loudness.h"

namespace {

// Each sample is written twice, as left and right, so the result lines up index by index with
// interleaved stereo music. Dividing by 32768 brings 16-bit values into -1 to just under 1.
std::vector<float> EffectStereo(const std::vector<WaveEntry>& effects, const char* name) {
  for (const WaveEntry& e : effects)
    if (e.name == name) {
      std::vector<float> out;
      for (int16_t s : e.samples) {
        out.push_back(float(s) / 32768.0f * mix::kEffectGain);
        out.push_back(float(s) / 32768.0f * mix::kEffectGain);
      }
      return out;
    }
  // ADD_FAILURE rather than an ASSERT, whose bare return would not compile in a function that
  // returns a value.
  ADD_FAILURE() << name << " not in Sound.dxw";
  return {};
}

TEST(MixLevels, EachEffectHasTheTablesVoicesWhateverTheLetterCase) {
  for (const SoundEffectRow& effect : kSoundEffects) {
    std::string upper(effect.name);
    // The cast matters: toupper is undefined for a negative char.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(mix::VoicesFor(effect.name), effect.voices) << effect.name;
    EXPECT_EQ(mix::VoicesFor(upper), effect.voices) << upper;
  }
  EXPECT_EQ(mix::VoicesFor("Musik"), mix::kDefaultVoices);
}

TEST(MixLevels, MusicAndTheTwoLoudestEffectsAtOnceStayUnderMinusOneDbtp) {
  const std::string dir = TESSARIL_DATA_DIR;
  const std::vector<WaveEntry> effects = readWaveList(dir + "/Sound.dxw");
  const std::vector<float> boom = EffectStereo(effects, "Explow");
  const std::vector<float> gun = EffectStereo(effects, "MiniGun");
  for (const char* file :
       {"Musik1.dxw", "Musik2.dxw", "Musik3.dxw", "ShopMusik.dxw", "EndMusik.dxw"}) {
    const WaveEntry music = readWaveList(dir + "/" + file).at(0);
    const std::vector<int16_t> pcm = DecodeVorbis(music.vorbis);
    ASSERT_EQ(music.channels, 2);
    std::vector<float> sum(boom.size());
    std::vector<float> worst;
    float worstPeak = 0.0f;
    // Both effects start together every 100 ms of the piece.
    const size_t step = size_t(mix::kRate / 10) * 2;
    // The offset moves by whole frames of two values, so it stays even and left is always added to
    // left. Only places where the whole of boom fits are tried.
    for (size_t at = 0; at + boom.size() <= pcm.size(); at += step) {
      float peak = 0.0f;
      for (size_t i = 0; i < boom.size(); ++i) {
        // The sum lasts as long as boom; once gun has ended it adds silence.
        sum[i] = float(pcm[at + i]) / 32768.0f * mix::kMusicGain + boom[i] +
                 (i < gun.size() ? gun[i] : 0.0f);
        peak = std::max(peak, std::fabs(sum[i]));
      }
      // The place is chosen by sample peak, and the true peak is then measured once, on that
      // stretch alone.
      if (peak > worstPeak) {
        worstPeak = peak;
        worst = sum;
      }
    }
    const LoudnessFigures f = MeasureLoudness(worst, 2, mix::kRate);
    EXPECT_LT(f.truePeakDbtp, -1.0) << file;
    std::printf("%-14s with Explow and MiniGun: at worst %.2f dBTP\n", file, f.truePeakDbtp);
  }
}

}  // namespace

namespace {

// The engine plays a looping music on without a gap or a seam: past the end
// of the stream comes its first sample, exactly as the decoded piece has it.
TEST(MixLevels, TheMixerLoopsTheMusicSampleForSample) {
  const WaveEntry music = readWaveList(std::string(TESSARIL_DATA_DIR) + "/ShopMusik.dxw").at(0);
  const std::vector<int16_t> pcm = DecodeVorbis(music.vorbis);
  const size_t frames = pcm.size() / 2;
  auto engine = std::make_shared<mix::MixEngine>();
  auto device = mix::MakeMixerAudioDevice(engine);
  auto voice = device->load(music);
  voice->play(true);
  const size_t lookAhead = size_t(std::lround(mix::kLimiterLookAheadMs * mix::kRate / 1000.0));
  // One second more than the piece, so that the rendering crosses the seam.
  const size_t rendered = frames + size_t(mix::kRate);
  std::vector<float> out(2 * rendered);
  engine->renderFloat(out.data(), int(rendered));
  const size_t fadeIn = size_t(mix::kMusicFadeInMs * mix::kRate / 1000.0) + 1;
  size_t mismatches = 0;
  // The limiter's look-ahead delays the output, so frame k is found at k + lookAhead. Frames still
  // fading in are skipped. With a piece of 1000 frames, k = 1000 is compared with frame 0.
  for (size_t k = fadeIn; k + lookAhead < rendered; ++k)
    for (size_t c = 0; c < 2; ++c) {
      const float expected = float(pcm[2 * (k % frames) + c]) / 32768.0f * mix::kMusicGain;
      // Two 16-bit steps are allowed for rounding. Mismatches are counted, so a bad seam gives one
      // failure, not thousands.
      mismatches += std::fabs(out[2 * (k + lookAhead) + c] - expected) > 2.0f / 32768.0f;
    }
  EXPECT_EQ(mismatches, 0u);
  EXPECT_EQ(engine->limitedFrames(), 0u);
}

}  // namespace
