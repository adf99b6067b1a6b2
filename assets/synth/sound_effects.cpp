#include "assets/synth/sound_effects.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "assets/synth/dsp.h"
#include "assets/synth/instruments.h"
#include "assets/synth/mastering.h"
#include "platform/effect_table.h"

namespace synth {
namespace {

// Below the soft limiter's knee: peak normalisation only.
constexpr float kUnlimitedDrive = 0.65f;

using Samples = std::vector<float>;

Samples blank(double seconds, double rate) {
  return Samples(size_t(seconds * rate), 0.0f);
}

// Menu cursor: a bright two-step chirp.
Samples select(double rate) {
  Samples out = blank(0.09, rate);
  Oscillator tone(Waveform::Square, rate);
  StateVariableFilter filter(rate);
  filter.set(5000.0, 0.1);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / rate;
    tone.setFrequency(t < 0.03 ? 988.0 : 1480.0);
    filter.process(tone.next());
    out[i] = filter.lowPass() * float(std::exp(-t / 0.035));
  }
  return out;
}

// Menu choice: a quickly rolled major chord over a short bass.
Samples lock(double rate) {
  Samples out = blank(0.7, rate);
  const auto bell = MakeInstrument("bell", rate);
  const auto pluck = MakeInstrument("pluck", rate);
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    const size_t start = size_t(i * 0.028 * rate);
    NoteRequest note;
    note.frequency = midiToFrequency(notes[i]);
    note.velocity = 0.7f;
    note.holdFrames = int(0.25 * rate);
    note.seed = 11 + i;
    const int count = int(out.size() - start);
    bell->render(note, out.data() + start, count);
    note.velocity = 0.45f;
    pluck->render(note, out.data() + start, count);
  }
  NoteRequest root;
  root.frequency = midiToFrequency(48);
  root.velocity = 0.6f;
  root.holdFrames = int(0.2 * rate);
  pluck->render(root, out.data(), int(out.size()));
  return out;
}

// Minigun: five rounds, each a noisy crack over a short thump.
Samples miniGun(double rate) {
  Samples out = blank(0.29, rate);
  NoiseSource noise(0x6d67u);
  const double interval = 0.058;
  for (int round = 0; round < 5; ++round) {
    const size_t start = size_t(round * interval * rate);
    StateVariableFilter crack(rate);
    crack.set(1700.0 + 400.0 * noise.unit(), 0.35);
    const float level = round == 0 ? 1.0f : 0.8f + 0.15f * noise.unit();
    double phase = 0.0;
    for (size_t i = start; i < out.size() && i < start + size_t(0.055 * rate); ++i) {
      const double t = (i - start) / rate;
      phase += (60.0 + 110.0 * std::exp(-t / 0.008)) / rate;
      crack.process(noise.next());
      const double body = std::sin(2.0 * kPi * phase) * std::exp(-t / 0.014);
      const double snap = (crack.bandPass() * 1.5 + crack.highPass() * 0.4) * std::exp(-t / 0.009);
      out[i] += float(std::tanh(1.5 * (0.8 * body + snap))) * level;
    }
  }
  return out;
}

// Laser: a falling, resonant zap with a fast wobble.
Samples laser(double rate) {
  Samples out = blank(0.32, rate);
  Oscillator saw(Waveform::Saw, rate);
  Oscillator square(Waveform::Square, rate);
  StateVariableFilter filter(rate);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / rate;
    const double frequency = 170.0 + 2300.0 * std::exp(-t / 0.06);
    const double wobble = 1.0 + 0.06 * std::sin(2.0 * kPi * 38.0 * t);
    saw.setFrequency(frequency * wobble);
    square.setFrequency(frequency * 1.505 * wobble);
    filter.set(600.0 + 9000.0 * std::exp(-t / 0.07), 0.65);
    filter.process(saw.next() * 0.6f + square.next() * 0.4f);
    const double envelope = std::min(1.0, t / 0.002) * std::exp(-t / 0.11);
    out[i] = float(filter.lowPass() * envelope);
  }
  return out;
}

// Missile launch: a swelling and fading hiss that sweeps up, over a rumble.
// Short enough that volleys every 250 ms overlap in two or three voices.
Samples missile(double rate) {
  Samples out = blank(0.5, rate);
  NoiseSource noise(0x4d53u);
  StateVariableFilter hiss(rate);
  StateVariableFilter rumble(rate);
  rumble.set(180.0, 0.2);
  Oscillator motor(Waveform::Triangle, rate);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / rate;
    const double sweep =
        t < 0.2 ? 400.0 * std::pow(8.0, t / 0.2) : 3200.0 * std::exp(-(t - 0.2) / 0.2) + 600.0;
    if ((i & 7) == 0) hiss.set(sweep, 0.55);
    const float white = noise.next();
    hiss.process(white);
    rumble.process(white);
    motor.setFrequency(180.0 + 260.0 * std::min(1.0, t / 0.25));
    const double swell = std::min(1.0, t / 0.05) * std::exp(-std::max(0.0, t - 0.1) / 0.13);
    out[i] = float((hiss.bandPass() * 1.2 + rumble.lowPass() * 1.5 + motor.next() * 0.12) * swell);
  }
  return out;
}

// Explosion: a punchy falling thump and a roar whose weight sits between 80
// and 500 Hz, where small speakers still play it, over darkening noise and
// crackle. Below 45 Hz it is cut, and it is only gently saturated.
Samples explosion(double rate) {
  Samples out = blank(1.6, rate);
  NoiseSource noise(0x45584cu);
  StateVariableFilter roar(rate);
  StateVariableFilter body(rate);
  StateVariableFilter crackle(rate);
  StateVariableFilter subCut1(rate);
  StateVariableFilter subCut2(rate);
  body.set(170.0, 0.5);
  crackle.set(2500.0, 0.3);
  subCut1.set(45.0, 0.0);
  subCut2.set(45.0, 0.0);
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = i / rate;
    phase += (70.0 + 130.0 * std::exp(-t / 0.08)) / rate;  // 200 Hz falling to 70 Hz
    const double thump = std::sin(2.0 * kPi * phase) * std::exp(-t / 0.2);
    if ((i & 7) == 0) roar.set(300.0 + 4200.0 * std::exp(-t / 0.16), 0.25);
    const float white = noise.next();
    roar.process(white);
    body.process(white);
    const double rumble = roar.lowPass() * std::exp(-t / 0.5) * 1.1;
    const double weight = body.bandPass() * std::exp(-t / 0.4) * 2.2;
    // Sparse pops that thin out as the fire dies down.
    const float pop = noise.unit() < 0.004 * std::exp(-t / 0.5) ? noise.next() * 3.0f : 0.0f;
    crackle.process(pop);
    const double attack = std::min(1.0, t / 0.003);
    subCut1.process(float(attack * (0.9 * thump + rumble + weight + 0.5 * crackle.bandPass())));
    subCut2.process(subCut1.highPass());
    out[i] = float(std::tanh(0.9 * subCut2.highPass()));
  }
  return out;
}

template <typename Table>
constexpr bool SynthesesFollowTheTable(const Table& table) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].first != kSoundEffects[i].effect) return false;
  return true;
}

}  // namespace

std::vector<WaveEntry> RenderSoundEffects(int sampleRate, float peak) {
  const double rate = sampleRate;
  // One synthesis per effect, in kSoundEffects' order.
  using Synthesis = Samples (*)(double);
  constexpr std::array<std::pair<SoundEffect, Synthesis>, kSoundEffectCount> kSyntheses = {{
      {SoundEffect::Select, select},
      {SoundEffect::Lock, lock},
      {SoundEffect::MiniGun, miniGun},
      {SoundEffect::Laser, laser},
      {SoundEffect::Missell, missile},
      {SoundEffect::Explow, explosion},
  }};
  static_assert(SynthesesFollowTheTable(kSyntheses), "one synthesis per effect, in table order");
  std::vector<WaveEntry> waves;
  for (const auto& [effect, make] : kSyntheses) {
    Samples samples = make(rate);
    FadeEnds(samples, int(0.0015 * rate), int(0.012 * rate));
    WaveEntry wave;
    wave.name = std::string(EffectName(effect));
    wave.loop = false;
    wave.sampleRate = sampleRate;
    wave.channels = 1;
    // The explosion is the loudest and longest: it never touches the
    // limiter, so it keeps its punch instead of being flattened.
    const bool unlimited = effect == SoundEffect::Explow;
    wave.samples =
        unlimited ? MasterMono(samples, peak, kUnlimitedDrive) : MasterMono(samples, peak);
    waves.push_back(std::move(wave));
  }
  return waves;
}

}  // namespace synth
