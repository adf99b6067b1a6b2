#pragma once
// Small building blocks of the synthesizer: a seeded noise source,
// band-limited oscillators, an ADSR envelope and a state-variable filter.
// Everything works on float samples at a sample rate given once.
#include <cmath>
#include <cstdint>

namespace synth {

inline constexpr double kPi = 3.14159265358979323846;

inline double midiToFrequency(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
inline float decibelsToGain(float db) {
  return std::pow(10.0f, db / 20.0f);
}

// xorshift32: the only source of randomness, so a fixed seed gives the same
// bytes on every build and every machine.
class NoiseSource {
 public:
  explicit NoiseSource(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  uint32_t nextBits() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // White noise in [-1, 1).
  float next() { return float(int32_t(nextBits())) * (1.0f / 2147483648.0f); }
  // Uniform in [0, 1).
  float unit() { return float(nextBits() >> 8) * (1.0f / 16777216.0f); }

 private:
  uint32_t state_;
};

enum class Waveform { Sine, Saw, Square, Triangle };

// Phase-accumulating oscillator. The discontinuities of saw and square are
// smoothed with PolyBLEP residuals; the triangle integrates the smoothed
// square, so all three stay clean up to the top octaves.
class Oscillator {
 public:
  Oscillator(Waveform shape, double sampleRate) : shape_(shape), sampleRate_(sampleRate) {}
  void setFrequency(double hz) { increment_ = hz / sampleRate_; }
  void setPulseWidth(double width) { pulseWidth_ = width; }
  // The triangle's integrator starts at the wave's value there too, so a
  // note begins on its own shape, centred on zero.
  void setPhase(double phase) {
    phase_ = phase - std::floor(phase);
    triangle_ = phase_ < 0.5 ? 4.0 * phase_ - 1.0 : 3.0 - 4.0 * phase_;
  }
  float next();

 private:
  static double polyBlep(double t, double dt);

  Waveform shape_;
  double sampleRate_;
  double increment_ = 0.0;
  double phase_ = 0.0;
  double pulseWidth_ = 0.5;
  double triangle_ = -1.0;
};

// Linear attack, exponential decay and release. `noteOff` may come at any
// time, also during the attack.
class Adsr {
 public:
  Adsr(double attack, double decay, double sustain, double release, double sampleRate);
  void noteOff() { stage_ = Stage::Release; }
  bool finished() const { return stage_ == Stage::Done; }
  float next();

 private:
  enum class Stage { Attack, Decay, Release, Done };
  Stage stage_ = Stage::Attack;
  double level_ = 0.0;
  double attackStep_;
  double decayCoefficient_;
  double sustain_;
  double releaseCoefficient_;
};

// Zero-delay-feedback state-variable filter; gives low-, band- and high-pass
// at once and stays stable while the cutoff moves every sample.
class StateVariableFilter {
 public:
  explicit StateVariableFilter(double sampleRate) : sampleRate_(sampleRate) {}
  void set(double cutoffHz, double resonance);  // resonance 0 (flat) .. ~0.97
  void process(float input);
  float lowPass() const { return low_; }
  float bandPass() const { return band_; }
  float highPass() const { return high_; }

 private:
  double sampleRate_;
  double a1_ = 0.0, a2_ = 0.0, a3_ = 0.0, k_ = 2.0;
  double ic1_ = 0.0, ic2_ = 0.0;
  float low_ = 0.0f, band_ = 0.0f, high_ = 0.0f;
};

// Memoryless soft limiter: linear up to `knee`, then bends smoothly towards
// 1.0 without ever reaching it.
inline float softLimit(float x, float knee = 0.6f) {
  const float magnitude = std::fabs(x);
  if (magnitude <= knee) return x;
  const float room = 1.0f - knee;
  const float over = (magnitude - knee) / room;
  const float bent = knee + room * over / (1.0f + over);
  return x < 0.0f ? -bent : bent;
}

}  // namespace synth
