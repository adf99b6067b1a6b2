#pragma once
// Loudness and true peak as broadcast meters measure them: K-weighted,
// gated loudness in 400 ms blocks (ITU-R BS.1770; a sound shorter than one
// block is measured as one block) and the peak between
// samples found by 4x oversampling.
#include <cstdint>
#include <span>

struct LoudnessFigures {
  double integratedLufs = -70.0;  // -70 and below: nothing above the gate
  double truePeakDbtp = -120.0;
  double samplePeakDbfs = -120.0;
  int64_t clippedSamples = 0;  // samples at full scale (+-32767 or -32768)
  double seconds = 0.0;
};

// Interleaved 16-bit samples of `channels` channels at `rate`.
LoudnessFigures MeasureLoudness(std::span<const int16_t> samples, int channels, int rate);
// The same for float samples, full scale 1.0; none count as clipped.
LoudnessFigures MeasureLoudness(std::span<const float> samples, int channels, int rate);
