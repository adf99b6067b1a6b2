// The synthesizer's oscillators, sample by sample.
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/synth/dsp.h"

namespace {

// The ideal triangle: -1 at phase 0, +1 at phase 0.5.
double TriangleAt(double phase) {
  return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
}

// A note given a start phase begins on the wave's own value there, and its
// whole first cycle swings between -1 and +1 around zero, not offset.
TEST(SynthOscillator, TriangleStartsAtItsPhase) {
  constexpr double kRate = 44100.0, kHz = 55.0;
  const int period = int(kRate / kHz);
  for (double phase : {0.0, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.97}) {
    synth::Oscillator triangle(synth::Waveform::Triangle, kRate);
    triangle.setFrequency(kHz);
    triangle.setPhase(phase);
    double low = 1e9, high = -1e9, sum = 0.0;
    const float first = triangle.next();
    EXPECT_NEAR(first, TriangleAt(phase), 0.01) << "phase " << phase;
    for (int i = 1; i < period; ++i) {
      const double s = triangle.next();
      low = std::min(low, s);
      high = std::max(high, s);
      sum += s;
    }
    EXPECT_NEAR(high, 1.0, 0.02) << "phase " << phase;
    EXPECT_NEAR(low, -1.0, 0.02) << "phase " << phase;
    EXPECT_NEAR(sum / period, 0.0, 0.02) << "phase " << phase;
  }
}

}  // namespace
