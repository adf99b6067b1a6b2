#pragma once
// The six one-shot effects of "Sound.dxw".
#include <vector>

#include "platform/asset_format.h"

namespace synth {

// "Select", "Lock", "MiniGun", "Laser", "Missell", "Explow", in this order;
// mono, not looped, each peak-normalised to `peak`.
std::vector<WaveEntry> RenderSoundEffects(int sampleRate, float peak);

}  // namespace synth
