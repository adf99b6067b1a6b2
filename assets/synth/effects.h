#pragma once
// Time-based effects of the mixing stage. All of them are linear and
// time-invariant, which is what lets a loop's tail be folded back onto its
// start (see song_renderer.cpp).
#include <cstddef>
#include <vector>

namespace synth {

struct StereoBuffer {
  std::vector<float> left;
  std::vector<float> right;

  explicit StereoBuffer(size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
  size_t frames() const { return left.size(); }
  // Constant-power panning, pan -1 (left) .. +1 (right).
  void addPanned(const std::vector<float>& mono, float gain, float pan);
  void add(const StereoBuffer& other, float gain);
};

// Removes DC and subsonic rumble (one-pole high-pass at about 20 Hz).
void BlockDc(std::vector<float>& samples, double sampleRate);

// Echo whose repeats alternate between the channels.
class PingPongDelay {
 public:
  PingPongDelay(double delaySeconds, float feedback, double sampleRate);
  // Mono send in, wet stereo out (added to `out`).
  void process(const std::vector<float>& send, StereoBuffer& out);

 private:
  size_t length_;
  float feedback_;
  double sampleRate_;
};

// Two modulated delay lines, one per side, that widen a mono part.
class Chorus {
 public:
  Chorus(float depthSeconds, float rateHz, double sampleRate);
  // Returns the dry signal with the two chorus voices, panned apart.
  StereoBuffer process(const std::vector<float>& mono, float width) const;

 private:
  float depth_;
  float rate_;
  double sampleRate_;
};

// A plain Schroeder-Moorer hall: parallel damped combs into series
// all-passes, with slightly different lengths per channel.
class Reverb {
 public:
  Reverb(float roomSize, float damping, double sampleRate);
  void process(const StereoBuffer& send, StereoBuffer& out) const;

 private:
  float roomSize_;
  float damping_;
  double sampleRate_;
};

}  // namespace synth
