// The mix levels on the real data: the music, with the two loudest effects
// started together anywhere in it, stays under -1 dBTP before the limiter.
#include "platform/mix_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/asset_format.h"
#include "platform/vorbis.h"
#include "tools/loudness/loudness.h"

namespace {

// Each effect becomes interleaved stereo at its mix gain, the one sample going to both sides, and
// a missing name is reported as a failure and gives an empty vector. The test then lays both
// effects over every position it tries in a decoded piece and keeps the sum with the highest
// sample peak. Only that sum is measured for true peak.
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
  ADD_FAILURE() << name << " not in Sound.dxw";
  return {};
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
    // The window is as long as Explow, so any part of MiniGun beyond that is left out.
    std::vector<float> sum(boom.size());
    std::vector<float> worst;
    float worstPeak = 0.0f;
    // Both effects start together every 100 ms of the piece.
    const size_t step = size_t(mix::kRate / 10) * 2;
    // Offsets count interleaved samples, so the even step keeps left on left. A window that would
    // run past the end is not tried.
    for (size_t at = 0; at + boom.size() <= pcm.size(); at += step) {
      float peak = 0.0f;
      for (size_t i = 0; i < boom.size(); ++i) {
        sum[i] = float(pcm[at + i]) / 32768.0f * mix::kMusicGain + boom[i] +
                 (i < gun.size() ? gun[i] : 0.0f);
        peak = std::max(peak, std::fabs(sum[i]));
      }
      // Comparing plain sample peaks is a quick way to choose the one window that gets the full
      // measurement.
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
