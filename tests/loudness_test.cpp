#include "tools/loudness/loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 44100;

// Stereo, both channels alike unless `rightGain` says otherwise.
std::vector<float> Sine(double hz, double amplitude, double seconds, double phase = 0.0,
                        double rightGain = 1.0) {
  std::vector<float> out;
  for (int i = 0; i < int(seconds * kRate); ++i) {
    const double s = amplitude * std::sin(2 * std::numbers::pi * hz * i / kRate + phase);
    out.push_back(float(s));
    out.push_back(float(s * rightGain));
  }
  return out;
}

struct LoudnessCase {
  const char* what;
  std::vector<float> samples;
  double lufs, truePeak, samplePeak;
};

// Reference points of the standard: a 997 Hz sine at -20 dBFS in both
// channels reads -20 LUFS, in one channel 3 dB less; a quarter-rate sine
// sampled 45 degrees off its crests hides 3 dB of peak between samples.
TEST(Loudness, ReferenceSignals) {
  const LoudnessCase cases[] = {
      {"997 Hz, -20 dBFS, stereo", Sine(997, 0.1, 5), -20.0, -20.0, -20.0},
      {"997 Hz, -20 dBFS, left only", Sine(997, 0.1, 5, 0, 0), -23.0, -20.0, -20.0},
      {"997 Hz, -6 dBFS, stereo", Sine(997, 0.5, 5), -6.0, -6.0, -6.0},
      {"quarter rate, between crests", Sine(kRate / 4.0, 1.0, 5, std::numbers::pi / 4), 99, 0.0,
       -3.0},
  };
  for (const LoudnessCase& c : cases) {
    const LoudnessFigures f = MeasureLoudness(c.samples, 2, kRate);
    if (c.lufs < 90) {
      EXPECT_NEAR(f.integratedLufs, c.lufs, 0.1) << c.what;
    }
    EXPECT_NEAR(f.truePeakDbtp, c.truePeak, 0.2) << c.what;
    EXPECT_NEAR(f.samplePeakDbfs, c.samplePeak, 0.05) << c.what;
  }
}

// Silence and quiet passages below the gates do not pull the figure down
// (only the blocks that straddle the tone's end count, a little).
TEST(Loudness, GatesLeaveOutSilence) {
  std::vector<float> tone = Sine(997, 0.1, 5);
  std::vector<float> withSilence = tone;
  withSilence.resize(tone.size() * 3, 0.0f);
  const std::vector<float> faint = Sine(997, 0.001, 10);  // -60 dBFS: under the relative gate
  withSilence.insert(withSilence.end(), faint.begin(), faint.end());
  EXPECT_NEAR(MeasureLoudness(withSilence, 2, kRate).integratedLufs,
              MeasureLoudness(tone, 2, kRate).integratedLufs, 0.2);
  EXPECT_LE(MeasureLoudness(std::vector<float>(kRate * 2, 0.0f), 2, kRate).integratedLufs, -70.0);
}

TEST(Loudness, CountsFullScaleSamplesAsClipped) {
  std::vector<int16_t> samples(2000, 1000);
  samples[10] = 32767;
  samples[11] = -32768;
  samples[12] = 32766;
  EXPECT_EQ(MeasureLoudness(samples, 2, kRate).clippedSamples, 2);
}

}  // namespace
