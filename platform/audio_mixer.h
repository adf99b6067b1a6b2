#pragma once
// The game's own mixer, without any audio library: effect voices, the music
// with its fades, and the output limiter, mixed in float and converted to
// 16-bit stereo at mix::kRate only at the very end, so no sum can wrap or
// clip on the way. A backend calls render() from its audio thread; the
// voices are driven from the game's thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/audio.h"
#include "platform/mix_levels.h"

namespace mix {

// A peak limiter with look-ahead: the gain starts to fall before a peak
// reaches the output, so it is never met by a step, and no sample leaves
// above the ceiling. Below the ceiling it passes the signal untouched
// (delayed by the look-ahead).
class Limiter {
 public:
  Limiter(int rate, float ceiling, double lookAheadMs, double releaseMs);
  // Interleaved stereo, in place.
  void process(float* stereo, int frames);
  // Frames so far in which the gain was below 1 (for measuring).
  uint64_t limitedFrames() const { return limitedFrames_; }

 private:
  float ceiling_;
  int lookAhead_;
  float attack_;
  float release_;
  float gain_ = 1.0f;
  std::vector<float> delay_;   // stereo frames, ring
  std::vector<float> needed_;  // gain each delayed frame needs, ring
  int at_ = 0;
  uint64_t limitedFrames_ = 0;
};

class MixEngine;

// One effect's samples at kRate, stereo interleaved, with its voices.
struct EffectSound;
// One music piece: its Vorbis stream, shared with any fading copy.
struct MusicPiece;

class MixEngine {
 public:
  MixEngine();
  ~MixEngine();

  // Fills `out` with frames x 2 samples of 16-bit stereo.
  void render(int16_t* out, int frames);
  // The same mix before conversion, for measuring.
  void renderFloat(float* out, int frames);

  uint64_t limitedFrames() const;
  // Effect voices and music playbacks sounding now, fading ones included.
  int soundingCount() const;

  // The voices' side, from the game's thread.
  std::shared_ptr<EffectSound> addEffect(const WaveEntry& wave);
  void removeEffect(const std::shared_ptr<EffectSound>& sound);
  void startEffect(EffectSound& sound, bool loop);
  void stopEffect(EffectSound& sound);

  std::shared_ptr<MusicPiece> addMusic(const SharedBytes& stream, const std::string& name);
  void startMusic(const std::shared_ptr<MusicPiece>& piece, bool loop);
  // Fades it out when it is the one playing.
  void stopMusic(const MusicPiece& piece);

 private:
  struct Music;
  void mixInto(float* out, int frames);
  void fadeOutCurrentMusic();

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<EffectSound>> effects_;
  std::unique_ptr<Music> music_;
  std::vector<std::unique_ptr<Music>> fadingMusic_;
  const MusicPiece* musicOwner_ = nullptr;
  uint64_t starts_ = 0;
  Limiter limiter_;
  std::vector<float> scratch_;
};

// An audio device whose voices play through `engine`.
std::unique_ptr<AudioDevice> MakeMixerAudioDevice(std::shared_ptr<MixEngine> engine);

}  // namespace mix
