#pragma once
// The last stage before samples are stored: level, limiting, conversion.
#include <cstdint>
#include <vector>

#include "assets/synth/effects.h"

namespace synth {

// Brings the loud passages to `drive` (the few samples above them go into
// the soft limiter), then scales to the integrated loudness asked for, or
// less if the peak would pass `peakLimit`, and converts.
std::vector<int16_t> MasterStereo(const StereoBuffer& mix, int sampleRate, float loudnessLufs,
                                  float peakLimit, float drive = 0.8f);
// Peak-normalises one-shots, with `drive` into the limiter.
std::vector<int16_t> MasterMono(const std::vector<float>& mono, float peak, float drive = 1.1f);

// Raised-cosine fades at both ends, so a one-shot starts and stops at zero.
void FadeEnds(std::vector<float>& mono, int fadeInFrames, int fadeOutFrames);

}  // namespace synth
