/*
 * Turns interleaved samples into loudness, peak and clipping figures. Both MeasureLoudness
 * overloads call Measure with the scale that brings full scale to 1.0, and Measure splits the
 * samples into one vector per channel. The peaks come from those plain channels, while a filtered
 * copy goes through the shelf and then the high pass to IntegratedLoudness. That function averages
 * block energies twice, the second time with a gate derived from the first result.
 */
#include "tools/loudness/loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <vector>

namespace {

// Full scale 1.0 gives 0 dB and 0.5 about -6 dB; zero has no finite logarithm, so silence gets
// -120.
double Decibels(double level) {
  return level > 0.0 ? 20.0 * std::log10(level) : -120.0;
}

// A second-order section, direct form I.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  // The histories shift oldest first and carry over between calls, so samples must arrive in order
  // and each channel needs its own Biquad.
  double step(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The two K-weighting stages (a high shelf for the head, then the high pass
// of the revised low-frequency B curve), from their analogue prototypes for
// any sample rate.
Biquad Shelf(double rate) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  const double k = std::tan(std::numbers::pi * f0 / rate);
  const double vh = std::pow(10.0, gainDb / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / q + k * k;
  // Dividing by a0 makes the leading feedback coefficient 1, as step assumes. The gain is 1 for a
  // constant signal and vh, about 1.585 or 4 dB, at half the sample rate.
  return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}
Biquad HighPass(double rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(std::numbers::pi * f0 / rate);
  const double a0 = 1.0 + k / q + k * k;
  // The numerator sums to zero, so a constant offset is filtered out.
  return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double IntegratedLoudness(const std::vector<std::vector<double>>& channels, int rate) {
  const size_t frames = channels.empty() ? 0 : channels[0].size();
  const size_t block = size_t(0.4 * rate), hop = size_t(0.1 * rate);
  // Mean square of the weighted signal in each 100 ms step, summed over the
  // channels (front left and right weigh 1).
  std::vector<double> stepEnergy;
  // At 44100 Hz hop is 4410 and block 17640, so one second gives 10 steps and 7 overlapping
  // blocks. A tail shorter than a step is left out.
  for (size_t start = 0; start + hop <= frames; start += hop) {
    double sum = 0.0;
    for (const auto& c : channels)
      for (size_t i = start; i < start + hop; ++i) sum += c[i] * c[i];
    stepEnergy.push_back(sum);
  }
  std::vector<double> blocks;  // mean square per 400 ms block, 75 % overlap
  const size_t stepsPerBlock = block / hop;
  if (frames > 0 && frames < block) {
    // A sound shorter than one block is one block of its own length.
    double sum = 0.0;
    for (const auto& c : channels)
      for (double s : c) sum += s * s;
    blocks.push_back(sum / double(frames));
  }
  for (size_t s = 0; s + stepsPerBlock <= stepEnergy.size(); ++s) {
    double sum = 0.0;
    for (size_t k = 0; k < stepsPerBlock; ++k) sum += stepEnergy[s + k];
    blocks.push_back(sum / double(block));
  }
  auto lufs = [](double z) { return z > 0.0 ? -0.691 + 10.0 * std::log10(z) : -200.0; };
  // Averages the energies, not the loudness values, of the blocks above the gate. If none passes,
  // the result is 0.0, which lufs maps to -200.
  auto gatedMean = [&](double gate) {
    double sum = 0.0;
    int count = 0;
    for (double z : blocks)
      if (lufs(z) > gate) {
        sum += z;
        ++count;
      }
    return count ? sum / count : 0.0;
  };
  const double absolute = gatedMean(-70.0);
  if (absolute <= 0.0) return -70.0;
  // A first mean of -20 sets the second gate at -30. A mean of -65 would set it at -75, so the
  // absolute gate of -70 applies instead.
  const double relativeGate = lufs(absolute) - 10.0;
  return std::max(-70.0, lufs(gatedMean(std::max(-70.0, relativeGate))));
}

// 4x oversampling: the values at a quarter, half and three quarters between
// samples, each from 16 neighbours through a Blackman-windowed sinc.
double TruePeak(const std::vector<std::vector<double>>& channels) {
  constexpr int kFactor = 4, kReach = 8;
  // Built once, on the first call. Phase 0 stays empty because the samples themselves are compared
  // directly; for the other phases t is never a whole number, so the division by x never meets
  // zero.
  static const auto kernels = [] {
    std::vector<std::vector<double>> k(kFactor);
    for (int phase = 1; phase < kFactor; ++phase)
      for (int j = -kReach + 1; j <= kReach; ++j) {
        const double t = j - double(phase) / kFactor;
        const double x = std::numbers::pi * t;
        const double window = 0.42 + 0.5 * std::cos(x / kReach) + 0.08 * std::cos(2 * x / kReach);
        k[size_t(phase)].push_back(std::sin(x) / x * window);
      }
    return k;
  }();
  double peak = 0.0;
  for (const auto& c : channels) {
    const long frames = long(c.size());
    for (long i = 0; i < frames; ++i) {
      peak = std::max(peak, std::fabs(c[size_t(i)]));
      for (int phase = 1; phase < kFactor; ++phase) {
        double sum = 0.0;
        for (int j = -kReach + 1; j <= kReach; ++j) {
          // Neighbours beyond either end count as silence. The kernel index j + 7 runs from 0 to
          // 15.
          const long at = i + j;
          if (at >= 0 && at < frames)
            sum += kernels[size_t(phase)][size_t(j + kReach - 1)] * c[size_t(at)];
        }
        peak = std::max(peak, std::fabs(sum));
      }
    }
  }
  return peak;
}

template <typename Sample>
LoudnessFigures Measure(std::span<const Sample> samples, int channelCount, int rate, double scale) {
  LoudnessFigures figures;
  if (channelCount <= 0 || rate <= 0) return figures;
  // An incomplete last frame is dropped: 7 stereo samples make 3 frames.
  const size_t frames = samples.size() / size_t(channelCount);
  figures.seconds = double(frames) / rate;
  std::vector<std::vector<double>> plain(size_t(channelCount), std::vector<double>(frames, 0.0));
  double samplePeak = 0.0;
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channelCount; ++c) {
      const Sample s = samples[i * size_t(channelCount) + size_t(c)];
      if constexpr (std::is_same_v<Sample, int16_t>)
        figures.clippedSamples += s >= 32767 || s <= -32767 ? 1 : 0;
      plain[size_t(c)][i] = double(s) * scale;
      samplePeak = std::max(samplePeak, std::fabs(plain[size_t(c)][i]));
    }
  figures.samplePeakDbfs = Decibels(samplePeak);
  figures.truePeakDbtp = Decibels(TruePeak(plain));
  // The filters work in place, so they get a copy; their state starts at zero for each channel.
  std::vector<std::vector<double>> weighted = plain;
  for (auto& c : weighted) {
    Biquad shelf = Shelf(rate), highPass = HighPass(rate);
    for (double& s : c) s = highPass.step(shelf.step(s));
  }
  figures.integratedLufs = IntegratedLoudness(weighted, rate);
  return figures;
}

}  // namespace

LoudnessFigures MeasureLoudness(std::span<const int16_t> samples, int channels, int rate) {
  return Measure(samples, channels, rate, 1.0 / 32768.0);
}

LoudnessFigures MeasureLoudness(std::span<const float> samples, int channels, int rate) {
  return Measure(samples, channels, rate, 1.0);
}
