#pragma once
// Turns a parsed score into one looping stereo wave.
#include "assets/synth/score.h"
#include "platform/asset_format.h"

namespace synth {

struct RenderSettings {
  int sampleRate = 44100;
  float loudness = -19.0f;   // integrated, LUFS; the score's level is added
  float peak = 0.6f;         // the highest the peak may go, full scale = 1
  double tailSeconds = 6.0;  // how long echoes and releases may ring on
};

// The wave holds exactly one pass of the song. Whatever rings on past the
// end (releases, echoes, the hall) is added onto the beginning, which is what
// the piece sounds like from the second pass on, so the loop has no seam.
WaveEntry RenderSong(const Score& score, const std::string& waveName,
                     const RenderSettings& settings);

}  // namespace synth
