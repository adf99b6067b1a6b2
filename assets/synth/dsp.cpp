/*
 * Computes sound one sample per call: an oscillator steps a phase through 0 to 1 and smooths its
 * jumps, an envelope moves through its stages, and a filter splits its input into three bands.
 * Each object carries its state from call to call, so samples must be requested in order. Set the
 * frequency first, or the phase stands still; likewise the filter's low and band outputs stay at
 * zero until `set` has run.
 */
#include "assets/synth/dsp.h"

#include <algorithm>

namespace synth {

// Non-zero only within one step on either side of the wrap. At t = 0 it returns -1, so the saw
// gives 0 there, halfway through its jump.
double Oscillator::polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

float Oscillator::next() {
  const double t = phase_;
  const double dt = std::min(increment_, 0.5);
  double value = 0.0;
  switch (shape_) {
    case Waveform::Sine:
      value = std::sin(2.0 * kPi * t);
      break;
    case Waveform::Saw:
      value = 2.0 * t - 1.0 - polyBlep(t, dt);
      break;
    case Waveform::Square:
    case Waveform::Triangle: {
      value = t < pulseWidth_ ? 1.0 : -1.0;
      value += polyBlep(t, dt);
      double falling = t - pulseWidth_;
      if (falling < 0.0) falling += 1.0;
      value -= polyBlep(falling, dt);
      if (shape_ == Waveform::Triangle) {
        // The leak keeps rounding errors from drifting into DC; scaled with
        // the pitch so it never bends the shape of low notes.
        triangle_ = triangle_ * (1.0 - 0.02 * dt) + 4.0 * dt * value;
        value = triangle_;
      } else {
        value -= 2.0 * pulseWidth_ - 1.0;  // a narrow pulse is not centred on zero
      }
      break;
    }
  }
  phase_ += increment_;
  if (phase_ >= 1.0) phase_ -= std::floor(phase_);
  return float(value);
}

// exp(-4.6) is about 0.01: after the given decay or release time 1 percent of the distance is
// left. The lower bound of one sample makes a time of zero valid.
Adsr::Adsr(double attack, double decay, double sustain, double release, double sampleRate)
    : attackStep_(1.0 / std::max(1.0, attack * sampleRate)),
      decayCoefficient_(std::exp(-1.0 / std::max(1.0, decay * sampleRate / 4.6))),
      sustain_(sustain),
      releaseCoefficient_(std::exp(-1.0 / std::max(1.0, release * sampleRate / 4.6))) {}

float Adsr::next() {
  switch (stage_) {
    case Stage::Attack:
      level_ += attackStep_;
      if (level_ >= 1.0) {
        level_ = 1.0;
        stage_ = Stage::Decay;
      }
      break;
    case Stage::Decay:
      level_ = sustain_ + (level_ - sustain_) * decayCoefficient_;
      break;
    case Stage::Release:
      // Falls from whatever level was reached, so an early noteOff causes no jump.
      level_ *= releaseCoefficient_;
      if (level_ < 1e-4) {
        level_ = 0.0;
        stage_ = Stage::Done;
      }
      break;
    case Stage::Done:
      break;
  }
  return float(level_);
}

void StateVariableFilter::set(double cutoffHz, double resonance) {
  // The tangent grows without limit towards half the sample rate, so the cutoff stops below it.
  const double cutoff = std::clamp(cutoffHz, 10.0, sampleRate_ * 0.45);
  const double g = std::tan(kPi * cutoff / sampleRate_);
  k_ = 2.0 - 2.0 * std::clamp(resonance, 0.0, 0.985);
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

void StateVariableFilter::process(float input) {
  const double v3 = input - ic2_;
  const double v1 = a1_ * ic1_ + a2_ * v3;
  const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  low_ = float(v2);
  band_ = float(v1);
  high_ = float(input - k_ * v1 - v2);
}

}  // namespace synth
