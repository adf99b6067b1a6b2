#pragma once
// The one-shot effects of "Sound.dxw".
#include <vector>

#include "platform/asset_format.h"

namespace synth {

// The effects of kSoundEffects (platform/effect_table.h), in its order;
// mono, not looped, each peak-normalised to `peak`.
std::vector<WaveEntry> RenderSoundEffects(int sampleRate, float peak);

}  // namespace synth
