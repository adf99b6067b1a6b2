#pragma once
// Plain RIFF/WAVE output, for listening to the generated sounds.
#include <string>

#include "platform/asset_format.h"

namespace synth {

// Raises std::runtime_error when the file cannot be written.
void WriteWavFile(const std::string& path, const WaveEntry& wave);

}  // namespace synth
