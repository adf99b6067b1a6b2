/*
 * Mixes sample buffers and adds space to them through delay, chorus and reverb. Delay and reverb
 * add only their echoes to `out`, so the dry signal must be mixed in separately, whereas the
 * chorus returns a new buffer that already contains it. Delay lines are created anew in each call,
 * so a sound has to be passed in whole. Processing stops at the shorter of input and output, which
 * means that a tail rings out only if the input ends in enough silence.
 */
#include "assets/synth/effects.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "assets/synth/dsp.h"

namespace synth {

void StereoBuffer::addPanned(const std::vector<float>& mono, float gain, float pan) {
  // Maps pan -1 to 1 onto a quarter circle. The squares of the gains add up to one, so loudness
  // holds while panning: the centre gives both sides about 0.707, and -1 gives left 1 and right 0.
  const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4.0;
  const float leftGain = gain * float(std::cos(angle));
  const float rightGain = gain * float(std::sin(angle));
  const size_t count = std::min(mono.size(), frames());
  for (size_t i = 0; i < count; ++i) {
    left[i] += mono[i] * leftGain;
    right[i] += mono[i] * rightGain;
  }
}

void StereoBuffer::add(const StereoBuffer& other, float gain) {
  const size_t count = std::min(other.frames(), frames());
  for (size_t i = 0; i < count; ++i) {
    left[i] += other.left[i] * gain;
    right[i] += other.right[i] * gain;
  }
}

void BlockDc(std::vector<float>& samples, double sampleRate) {
  // Places the corner at 20 Hz. At 44100 Hz the pole is about 0.997, so a constant offset dies
  // away while audible tones pass nearly unchanged.
  const float pole = float(std::exp(-2.0 * kPi * 20.0 / sampleRate));
  float previousInput = 0.0f, previousOutput = 0.0f;
  for (float& sample : samples) {
    const float output = sample - previousInput + pole * previousOutput;
    previousInput = sample;
    previousOutput = output;
    sample = output;
  }
}

PingPongDelay::PingPongDelay(double delaySeconds, float feedback, double sampleRate)
    : length_(std::max<size_t>(1, size_t(std::lround(delaySeconds * sampleRate)))),
      feedback_(feedback),
      sampleRate_(sampleRate) {}

void PingPongDelay::process(const std::vector<float>& send, StereoBuffer& out) {
  std::vector<float> lineLeft(length_, 0.0f);
  std::vector<float> lineRight(length_, 0.0f);
  // Darkens each repeat a little, as tape echoes do.
  StateVariableFilter toneLeft(sampleRate_);
  StateVariableFilter toneRight(sampleRate_);
  toneLeft.set(4500.0, 0.0);
  toneRight.set(4500.0, 0.0);
  size_t position = 0;
  const size_t count = std::min(send.size(), out.frames());
  for (size_t i = 0; i < count; ++i) {
    const float delayedLeft = lineLeft[position];
    const float delayedRight = lineRight[position];
    // The sides feed each other, and the input enters only on the left. An impulse is heard on the
    // left after one delay, on the right after two, then on the left again, weaker by the feedback
    // each time. Both old values are read before either line is overwritten.
    toneLeft.process(delayedRight * feedback_);
    toneRight.process(delayedLeft * feedback_);
    lineLeft[position] = send[i] + toneLeft.lowPass();
    lineRight[position] = toneRight.lowPass();
    out.left[i] += delayedLeft;
    out.right[i] += delayedRight;
    if (++position == length_) position = 0;
  }
}

Chorus::Chorus(float depthSeconds, float rateHz, double sampleRate)
    : depth_(depthSeconds), rate_(rateHz), sampleRate_(sampleRate) {}

StereoBuffer Chorus::process(const std::vector<float>& mono, float width) const {
  StereoBuffer out(mono.size());
  const double baseDelay = 0.012 * sampleRate_;
  const double depth = depth_ * sampleRate_;
  const double omega = 2.0 * kPi * rate_ / sampleRate_;
  // Reads between two samples by linear interpolation: index 10.25 takes three quarters of sample
  // 10 and one quarter of sample 11. Positions before the start are silent.
  const auto tap = [&](double index) {
    if (index < 0.0) return 0.0f;
    const size_t whole = size_t(index);
    const float fraction = float(index - double(whole));
    const float a = mono[whole];
    const float b = whole + 1 < mono.size() ? mono[whole + 1] : 0.0f;
    return a + (b - a) * fraction;
  };
  double phase = 0.0;
  for (size_t i = 0; i < mono.size(); ++i) {
    phase += omega;
    if (phase > 2.0 * kPi) phase -= 2.0 * kPi;
    // The delay moves between 12 ms and 12 ms plus twice the depth. With a depth of zero or more
    // it never reads ahead of sample i.
    const float voiceA = tap(double(i) - baseDelay - depth * (1.0 + std::sin(phase)));
    const float voiceB = tap(double(i) - baseDelay - depth * (1.0 + std::sin(phase + 2.1)));
    // Subtracting some of the other side's voice makes the channels differ more, which widens the
    // image.
    out.left[i] = mono[i] * 0.8f + voiceA * width - voiceB * width * 0.3f;
    out.right[i] = mono[i] * 0.8f + voiceB * width - voiceA * width * 0.3f;
  }
  return out;
}

Reverb::Reverb(float roomSize, float damping, double sampleRate)
    : roomSize_(roomSize), damping_(damping), sampleRate_(sampleRate) {}

namespace {

class DampedComb {
 public:
  DampedComb(size_t length, float feedback, float damping)
      : line_(length, 0.0f), feedback_(feedback), damping_(damping) {}
  float process(float input) {
    const float output = line_[position_];
    // A one-pole low-pass inside the loop: higher damping makes the treble fade faster with each
    // pass.
    store_ = output * (1.0f - damping_) + store_ * damping_;
    line_[position_] = input + store_ * feedback_;
    if (++position_ == line_.size()) position_ = 0;
    return output;
  }

 private:
  std::vector<float> line_;
  size_t position_ = 0;
  float feedback_;
  float damping_;
  float store_ = 0.0f;
};

class AllPass {
 public:
  explicit AllPass(size_t length) : line_(length, 0.0f) {}
  // Spreads an echo into many closer ones.
  float process(float input) {
    const float delayed = line_[position_];
    const float output = delayed - input;
    line_[position_] = input + delayed * 0.5f;
    if (++position_ == line_.size()) position_ = 0;
    return output;
  }

 private:
  std::vector<float> line_;
  size_t position_ = 0;
};

void reverberateChannel(const std::vector<float>& in, std::vector<float>& out, float roomSize,
                        float damping, double sampleRate, int spread) {
  // Lengths in samples at 44.1 kHz, mutually prime-ish so the echoes smear.
  constexpr std::array<int, 8> kCombLengths = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  constexpr std::array<int, 4> kAllPassLengths = {556, 441, 341, 225};
  const double scale = sampleRate / 44100.0;
  // Room sizes 0 to 1 give 0.7 to 0.98. At 1 or above the combs would no longer die away.
  const float feedback = 0.7f + 0.28f * roomSize;
  std::vector<DampedComb> combs;
  for (int length : kCombLengths)
    combs.emplace_back(size_t((length + spread) * scale), feedback, damping);
  std::vector<AllPass> allPasses;
  for (int length : kAllPassLengths) allPasses.emplace_back(size_t((length + spread) * scale));
  const size_t count = std::min(in.size(), out.size());
  for (size_t i = 0; i < count; ++i) {
    const float input = in[i] * 0.015f;
    float sum = 0.0f;
    // The combs run side by side and are summed; the all-passes follow one after another. The
    // small input gain makes up for eight combs building up at once.
    for (auto& comb : combs) sum += comb.process(input);
    for (auto& allPass : allPasses) sum = allPass.process(sum);
    out[i] += sum;
  }
}

}  // namespace

void Reverb::process(const StereoBuffer& send, StereoBuffer& out) const {
  reverberateChannel(send.left, out.left, roomSize_, damping_, sampleRate_, 0);
  // The right side's lines are 23 samples longer before scaling, so equal input still yields
  // different echoes on the two sides.
  reverberateChannel(send.right, out.right, roomSize_, damping_, sampleRate_, 23);
}

}  // namespace synth
