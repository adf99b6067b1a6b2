/*
 * Turns floating-point mixes into 16-bit samples at a set level. Both masters work on copies and
 * take the same path: a gain that brings the material up to `drive`, the soft limiter, then a
 * second gain for the final level. The stereo one aims at a loudness under a peak limit, the mono
 * one at an exact peak. Silence passes through as zeros.
 */
#include "assets/synth/mastering.h"

#include <algorithm>
#include <cmath>

#include "assets/synth/dsp.h"
#include "tools/loudness/loudness.h"

namespace synth {
namespace {

float peakOf(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float sample : samples) peak = std::max(peak, std::fabs(sample));
  return peak;
}

int16_t toInt16(float sample) {
  // Clamping comes before the narrowing, where a larger value would wrap around. The range is
  // symmetric: -32768 is never produced.
  return int16_t(std::clamp<long>(std::lround(sample * 32767.0f), -32767, 32767));
}

// Limits in place and returns the new peak.
float limit(std::vector<float>& samples, float gain) {
  float peak = 0.0f;
  for (float& sample : samples) {
    sample = softLimit(sample * gain, 0.7f);
    peak = std::max(peak, std::fabs(sample));
  }
  return peak;
}

// The level that all but the loudest 1/2000 of the samples stay below: a
// single stray peak then cannot turn the whole piece down.
float loudLevel(const StereoBuffer& mix) {
  std::vector<float> magnitudes;
  magnitudes.reserve(mix.frames() * 2);
  for (size_t i = 0; i < mix.frames(); ++i) {
    magnitudes.push_back(std::fabs(mix.left[i]));
    magnitudes.push_back(std::fabs(mix.right[i]));
  }
  if (magnitudes.empty()) return 0.0f;
  // One second of stereo at 44100 Hz gives 88200 magnitudes and rank 88155, leaving 44 above it.
  const auto rank = magnitudes.begin() + std::ptrdiff_t(magnitudes.size() * 0.9995);
  std::nth_element(magnitudes.begin(), rank, magnitudes.end());
  return *rank;
}

}  // namespace

std::vector<int16_t> MasterStereo(const StereoBuffer& mix, int sampleRate, float loudnessLufs,
                                  float peakLimit, float drive) {
  std::vector<float> left = mix.left;
  std::vector<float> right = mix.right;
  const float level = loudLevel(mix);
  const float gain = level > 0.0f ? drive / level : 0.0f;
  // Both channels get the same gain, which keeps the stereo balance.
  const float limited = std::max(limit(left, gain), limit(right, gain));
  std::vector<float> interleaved(left.size() * 2);
  for (size_t i = 0; i < left.size(); ++i) {
    interleaved[2 * i] = left[i];
    interleaved[2 * i + 1] = right[i];
  }
  // To the loudness asked for, unless that would take the peak past its limit.
  const double measured = MeasureLoudness(interleaved, 2, sampleRate).integratedLufs;
  float scale = measured > -70.0 ? float(std::pow(10.0, (loudnessLufs - measured) / 20.0)) : 0.0f;
  // Measured at -15.8 LUFS for a target of -18.8, the scale is 0.708. A limited peak of 0.9 would
  // become 0.637, so with a limit of 0.5 the scale drops to 0.556 and the piece ends up quieter
  // than asked.
  if (limited * scale > peakLimit) scale = limited > 0.0f ? peakLimit / limited : 0.0f;
  std::vector<int16_t> samples(interleaved.size());
  for (size_t i = 0; i < interleaved.size(); ++i) samples[i] = toInt16(interleaved[i] * scale);
  return samples;
}

std::vector<int16_t> MasterMono(const std::vector<float>& mono, float peak, float drive) {
  std::vector<float> work = mono;
  const float rawPeak = peakOf(work);
  const float limited = limit(work, rawPeak > 0.0f ? drive / rawPeak : 0.0f);
  // Sets the peak exactly, turning quiet sounds up as well as loud ones down.
  const float scale = limited > 0.0f ? peak / limited : 0.0f;
  std::vector<int16_t> samples(work.size());
  for (size_t i = 0; i < work.size(); ++i) samples[i] = toInt16(work[i] * scale);
  return samples;
}

void FadeEnds(std::vector<float>& mono, int fadeInFrames, int fadeOutFrames) {
  // The outermost sample at each faded end becomes exactly 0. A fade of 0 frames skips its loop
  // and thus the division; overlapping fades multiply.
  const int size = int(mono.size());
  for (int i = 0; i < std::min(fadeInFrames, size); ++i)
    mono[i] *= 0.5f - 0.5f * float(std::cos(kPi * i / fadeInFrames));
  for (int i = 0; i < std::min(fadeOutFrames, size); ++i)
    mono[size - 1 - i] *= 0.5f - 0.5f * float(std::cos(kPi * i / fadeOutFrames));
}

}  // namespace synth
