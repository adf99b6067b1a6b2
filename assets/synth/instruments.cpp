/*
 * Turns single notes into samples that are added to a buffer, by one of three methods: filtered
 * oscillators, phase modulation or drum formulas. MakeInstrument picks the method and its numbers
 * by name; releaseFrames() then tells how much room a note needs past its hold, and render() fills
 * it frame by frame. Oscillators, filters and envelopes are built afresh in each render() call and
 * the instrument itself holds just its settings, so no note depends on another. Starting phases
 * and noise come from the note's seed. Since voices add to what is there, the buffer has to be
 * initialized before the first note.
 */
#include "assets/synth/instruments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "assets/synth/dsp.h"

namespace synth {
namespace {

// Smoothly closes a voice over its last `fade` frames so a cut-off voice
// never ends on a step.
float endFade(int i, int length, int fade) {
  // Counts the current frame too, so it is 1 on the last frame. With a fade of 64 the gain is 1
  // until 64 frames are left, 0.5 at 32 and about 0.0006 on the last one. A voice shorter than its
  // fade starts below full level.
  const int left = length - i;
  if (left >= fade) return 1.0f;
  if (left <= 0) return 0.0f;
  return 0.5f - 0.5f * float(std::cos(kPi * double(left) / double(fade)));
}

// 1200 cents make an octave, so 1200 gives 2.0 and the lead's 7 cents give about 1.00405.
double centsToRatio(double cents) {
  return std::pow(2.0, cents / 1200.0);
}

// A few detuned oscillators through an enveloped low-pass: the lead, pluck,
// pad, strings and bass voices differ only in these numbers.
struct SubtractiveVoice {
  Waveform shape = Waveform::Saw;
  // Offsets for up to three oscillators. Entries past the oscillator count are ignored, and a
  // count above three would index past this array and its copy in render().
  std::array<double, 3> detuneCents = {0.0, 0.0, 0.0};
  int oscillators = 1;
  float subOctaveLevel = 0.0f;  // square one octave down
  Waveform subShape = Waveform::Square;
  double pulseWidth = 0.5;
  double attack = 0.005, decay = 0.2, sustain = 0.7, release = 0.1;
  // The note's own frequency share is added on top, see keyTracking.
  double cutoff = 1500.0;          // Hz, with the envelope closed
  double envelopeCutoff = 2500.0;  // Hz added at the envelope's peak
  // Time for the cutoff envelope to fall to 1/e, about 37 %. It runs from the onset and ignores
  // the key's release.
  double filterDecay = 0.25;       // seconds
  double keyTracking = 0.5;        // share of the note's frequency added to the cutoff
  double resonance = 0.2;
  double vibratoDepth = 0.0;  // fraction of the frequency
  double vibratoRate = 5.5;
  // Seconds before the vibrato starts; it then takes another 0.3 s to reach full depth.
  double vibratoDelay = 0.25;
  double lfoCutoffDepth = 0.0;  // fraction of the cutoff, slow sweep
  float drive = 0.0f;           // 0 = clean, else tanh saturation amount
  float level = 0.5f;
};

class SubtractiveInstrument : public Instrument {
 public:
  SubtractiveInstrument(SubtractiveVoice voice, double sampleRate)
      : voice_(voice), sampleRate_(sampleRate) {}

  // Room for twice the nominal release, plus one frame so the result is at least 1. A pad with a
  // 0.7 s release asks for about 1.4 s.
  int releaseFrames() const override { return int(2.0 * voice_.release * sampleRate_) + 1; }

  // Runs oscillators, filter, saturation and amplitude envelope in series. A count that ends
  // before holdFrames never reaches the release, and endFade alone closes the voice.
  void render(const NoteRequest& note, float* out, int count) const override {
    NoiseSource random(note.seed);
    std::vector<Oscillator> oscillators;
    for (int i = 0; i < voice_.oscillators; ++i) {
      oscillators.emplace_back(voice_.shape, sampleRate_);
      oscillators.back().setPulseWidth(voice_.pulseWidth);
      // A random start phase per oscillator keeps the detuned copies from beginning every note in
      // step. One value is drawn for each, in order, so the same seed gives the same onset.
      oscillators.back().setPhase(random.unit());
    }
    Oscillator sub(voice_.subShape, sampleRate_);
    Adsr amplitude(voice_.attack, voice_.decay, voice_.sustain, voice_.release, sampleRate_);
    StateVariableFilter filter(sampleRate_);
    // Per-frame factor of an exponential decay: after filterDecay seconds of multiplying, the
    // envelope has dropped from 1 to 1/e.
    const double filterFall = std::exp(-1.0 / (voice_.filterDecay * sampleRate_));
    double filterEnvelope = 1.0;
    // A lead at 440 Hz rests at 900 + 440 = 1340 Hz. At velocity 0.8 the envelope adds 4200 * 0.88
    // = 3696 Hz, so the filter opens at 5036 Hz and closes toward 1340.
    const double baseCutoff = voice_.cutoff + voice_.keyTracking * note.frequency;
    const double envelopeCutoff = voice_.envelopeCutoff * (0.4 + 0.6 * note.velocity);
    // Detuned oscillators add up by power rather than amplitude, so dividing by the square root of
    // their number keeps the loudness about equal when voices use one, two or three.
    const float gain = voice_.level * note.velocity / std::sqrt(float(voice_.oscillators));
    const int length = count;
    std::array<double, 3> detune{};
    for (int o = 0; o < voice_.oscillators; ++o) detune[o] = centsToRatio(voice_.detuneCents[o]);
    for (int i = 0; i < count; ++i) {
      // Comes before amplitude.next() below, so the release begins on this very frame. With
      // holdFrames at 0 the note is released at once.
      if (i == note.holdFrames) amplitude.noteOff();
      const double seconds = double(i) / sampleRate_;
      // Pitch and cutoff move slowly enough to be updated every eighth frame.
      if ((i & 7) == 0) {
        double frequency = note.frequency;
        if (voice_.vibratoDepth > 0.0 && seconds > voice_.vibratoDelay) {
          // Ramps the depth from 0 to 1 so the pitch does not jump when the delay ends. The lead's
          // 0.0045 swings the pitch by about 8 cents each way, at full depth from 0.52 s on.
          const double fadeIn = std::min(1.0, (seconds - voice_.vibratoDelay) / 0.3);
          frequency *= 1.0 + voice_.vibratoDepth * fadeIn *
                                 std::sin(2.0 * kPi * voice_.vibratoRate * seconds);
        }
        for (int o = 0; o < voice_.oscillators; ++o)
          oscillators[o].setFrequency(frequency * detune[o]);
        // Follows the vibrato but not the detuning, an octave below the note.
        sub.setFrequency(frequency * 0.5);
      }
      float sum = 0.0f;
      for (int o = 0; o < voice_.oscillators; ++o) sum += oscillators[o].next();
      if (voice_.subOctaveLevel > 0.0f) sum += voice_.subOctaveLevel * sub.next();
      // The first pass through both eighth-frame blocks is at frame 0, so pitch and cutoff are set
      // before the first sample is made. This block reads the envelope before it is stepped, hence
      // the full opening at the onset.
      if ((i & 7) == 0) {
        double cutoff = baseCutoff + envelopeCutoff * filterEnvelope;
        // One sweep takes about 7.7 s. The seed serves as a phase offset in radians, so notes with
        // different seeds are at different points of the sweep; a depth of 0.3 moves the cutoff
        // between 70 % and 130 %.
        if (voice_.lfoCutoffDepth > 0.0)
          cutoff *= 1.0 + voice_.lfoCutoffDepth * std::sin(2.0 * kPi * 0.13 * seconds + note.seed);
        filter.set(cutoff, voice_.resonance);
      }
      filterEnvelope *= filterFall;
      filter.process(sum);
      float sample = filter.lowPass();
      // Raises quiet parts and rounds off loud ones; the divisor takes back some of the gain. With
      // a drive of 1.5, small samples grow by 2.5 / 1.45, about 1.7 times, while the output cannot
      // pass 1 / 1.45, about 0.69.
      if (voice_.drive > 0.0f)
        sample = std::tanh(sample * (1.0f + voice_.drive)) / (1.0f + 0.3f * voice_.drive);
      out[i] += sample * amplitude.next() * gain * endFade(i, length, 64);
      // Leaving early only saves work: the remaining frames would add nothing, and what other
      // notes put there stays.
      if (amplitude.finished()) break;
    }
  }

 private:
  SubtractiveVoice voice_;
  double sampleRate_;
};

// Two-operator phase modulation: electric piano and bell.
struct FmVoice {
  double ratio = 1.0;       // modulator / carrier
  // Reached in full at velocity 1 only; softer notes start with a lower index and so sound duller.
  double startIndex = 2.0;  // modulation index at the onset
  double endIndex = 0.3;    // ... after indexDecay
  double indexDecay = 0.4;  // seconds
  double attack = 0.002, decay = 1.5, sustain = 0.25, release = 0.3;
  double tineRatio = 0.0;  // an extra short, high partial; 0 = none
  float level = 0.5f;
};

// A sine whose phase is pushed by a second sine. The push is strongest at the onset and settles at
// endIndex, which turns a bright attack into a mellow sustain.
class FmInstrument : public Instrument {
 public:
  FmInstrument(FmVoice voice, double sampleRate) : voice_(voice), sampleRate_(sampleRate) {}

  int releaseFrames() const override { return int(2.0 * voice_.release * sampleRate_) + 1; }

  void render(const NoteRequest& note, float* out, int count) const override {
    Adsr amplitude(voice_.attack, voice_.decay, voice_.sustain, voice_.release, sampleRate_);
    // Phases are counted in cycles, not radians, so a step is frequency over sample rate: 440 Hz
    // at 44100 Hz moves 0.00998 cycles per frame.
    const double carrierStep = note.frequency / sampleRate_;
    const double modulatorStep = carrierStep * voice_.ratio;
    const double tineStep = carrierStep * voice_.tineRatio;
    const double indexFall = std::exp(-1.0 / (voice_.indexDecay * sampleRate_));
    // Holds just the part above endIndex, because that part alone decays. The electric piano at
    // velocity 0.5 starts with 1.8 * 0.75 - 0.25 = 1.1, so the total index falls from 1.35 to
    // 0.25.
    double index = voice_.startIndex * (0.5 + 0.5 * note.velocity) - voice_.endIndex;
    double carrier = 0.0, modulator = 0.0, tine = 0.0, tineLevel = 0.25;
    // The tine dies away with a 30 ms time constant whatever the voice's own decay is.
    const double tineFall = std::exp(-1.0 / (0.03 * sampleRate_));
    const float gain = voice_.level * note.velocity;
    for (int i = 0; i < count; ++i) {
      if (i == note.holdFrames) amplitude.noteOff();
      const double modulation = (voice_.endIndex + index) * std::sin(2.0 * kPi * modulator);
      double sample = std::sin(2.0 * kPi * carrier + modulation);
      if (voice_.tineRatio > 0.0) {
        sample += tineLevel * std::sin(2.0 * kPi * tine);
        tineLevel *= tineFall;
        tine += tineStep;
        // Dropping whole cycles leaves the sine unchanged and keeps the phase small, so long notes
        // lose no precision. Each of the three phases can be wrapped because each feeds its own
        // sine unscaled.
        tine -= std::floor(tine);
      }
      index *= indexFall;
      carrier += carrierStep;
      carrier -= std::floor(carrier);
      modulator += modulatorStep;
      modulator -= std::floor(modulator);
      out[i] += float(sample) * amplitude.next() * gain * endFade(i, count, 64);
      if (amplitude.finished()) break;
    }
  }

 private:
  FmVoice voice_;
  double sampleRate_;
};

// The drum kit: every piece is synthesized from sines, noise and a bank of
// detuned squares (the metallic part of cymbals).
class DrumKit : public Instrument {
 public:
  explicit DrumKit(double sampleRate) : sampleRate_(sampleRate) {}

  // Slightly longer than the crash, the longest piece at 2.1 s. A longer piece would need this
  // raised or its tail would be cut.
  int releaseFrames() const override { return int(2.2 * sampleRate_); }

  void render(const NoteRequest& request, float* out, int count) const override {
    // Drums are built hot; this sits them under the tonal parts at equal volume settings.
    NoteRequest note = request;
    // Scaled on a copy because the request is const. A velocity of 0.8 reaches the pieces as 0.36;
    // they ignore the frequency and the hold time.
    note.velocity *= 0.45f;
    switch (note.drum) {
      case Drum::Kick:
        return kick(note, out, count);
      case Drum::Snare:
        return snare(note, out, count);
      case Drum::ClosedHat:
        return cymbal(note, out, count, 0.09, 0.022, 7500.0, 0.55f);
      case Drum::OpenHat:
        return cymbal(note, out, count, 0.5, 0.16, 7000.0, 0.5f);
      case Drum::Crash:
        return cymbal(note, out, count, 2.1, 0.75, 4500.0, 0.6f);
      case Drum::Clap:
        return clap(note, out, count);
      case Drum::HighTom:
        return tom(note, out, count, 190.0);
      case Drum::MidTom:
        return tom(note, out, count, 140.0);
      case Drum::LowTom:
        return tom(note, out, count, 100.0);
    }
  }

 private:
  // A piece's own length, or less where the buffer ends. Pieces pass the result to endFade, so a
  // cut-off hit fades out as well.
  int framesFor(double seconds, int count) const {
    return std::min(count, int(seconds * sampleRate_));
  }

  void kick(const NoteRequest& note, float* out, int count) const {
    const int length = framesFor(0.5, count);
    NoiseSource noise(note.seed);
    double phase = 0.0;
    for (int i = 0; i < length; ++i) {
      const double t = double(i) / sampleRate_;
      const double frequency = 48.0 + 130.0 * std::exp(-t / 0.028);
      // The frequency falls from 178 Hz toward 48 Hz, passing about 96 Hz after 28 ms. Summing the
      // steps keeps the wave continuous during the sweep, which multiplying the current frequency
      // by the time would not.
      phase += frequency / sampleRate_;
      const double body = std::sin(2.0 * kPi * phase) * std::exp(-t / 0.16);
      const double click = noise.next() * std::exp(-t / 0.0025) * 0.35;
      const float sample = float(std::tanh(1.6 * (body + click)));
      out[i] += sample * 0.9f * note.velocity * endFade(i, length, 800);
    }
  }

  void snare(const NoteRequest& note, float* out, int count) const {
    const int length = framesFor(0.35, count);
    NoiseSource noise(note.seed);
    StateVariableFilter filter(sampleRate_);
    filter.set(3800.0, 0.2);
    double phase = 0.0;
    for (int i = 0; i < length; ++i) {
      const double t = double(i) / sampleRate_;
      // Must stay unwrapped: the second partial below uses phase * 1.86, and dropping a whole
      // cycle here would make it jump by 1.86 cycles.
      phase += (175.0 + 60.0 * std::exp(-t / 0.01)) / sampleRate_;
      const double tone = (std::sin(2.0 * kPi * phase) + 0.5 * std::sin(2.0 * kPi * phase * 1.86)) *
                          std::exp(-t / 0.045);
      // One step per frame, before its band and high outputs are read for the rattle.
      filter.process(noise.next());
      const double rattle =
          (filter.bandPass() * 1.4 + filter.highPass() * 0.5) * std::exp(-t / 0.09);
      out[i] += float(0.55 * tone + 0.7 * rattle) * note.velocity * endFade(i, length, 600);
    }
  }

  void cymbal(const NoteRequest& note, float* out, int count, double seconds, double decay,
              double highPass, float level) const {
    const int length = framesFor(seconds, count);
    NoiseSource noise(note.seed);
    constexpr std::array<double, 6> kMetal = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    std::vector<Oscillator> metal;
    for (double frequency : kMetal) {
      metal.emplace_back(Waveform::Square, sampleRate_);
      // Puts the squares at about 353 to 1376 Hz, with no simple ratios between them. Their
      // fundamentals lie below the high-pass settings in use, so mostly the clashing upper
      // harmonics are heard.
      metal.back().setFrequency(frequency * 1.72);
    }
    StateVariableFilter filter(sampleRate_);
    filter.set(highPass, 0.15);
    StateVariableFilter brightness(sampleRate_);
    // A second high-pass in series cuts the lows more steeply; its band output adds some body near
    // the corner.
    brightness.set(highPass * 1.1, 0.35);
    for (int i = 0; i < length; ++i) {
      const double t = double(i) / sampleRate_;
      float metallic = 0.0f;
      for (auto& oscillator : metal) metallic += oscillator.next();
      filter.process(metallic * 0.12f + noise.next() * 0.7f);
      brightness.process(filter.highPass());
      // The second factor is a 0.5 ms attack ramp that avoids a click at the start.
      const float envelope = float(std::exp(-t / decay)) * std::min(1.0f, float(t * 2000.0));
      // The fade covers the last fifth of the piece, so a short hat is not faded for as long as a
      // crash.
      out[i] += (brightness.highPass() + 0.4f * brightness.bandPass()) * envelope * level *
                note.velocity * endFade(i, length, length / 5 + 1);
    }
  }

  void clap(const NoteRequest& note, float* out, int count) const {
    const int length = framesFor(0.3, count);
    NoiseSource noise(note.seed);
    StateVariableFilter filter(sampleRate_);
    filter.set(1300.0, 0.45);
    for (int i = 0; i < length; ++i) {
      const double t = double(i) / sampleRate_;
      // Three quick slaps, then the room.
      const double slap = std::fmod(t, 0.011);
      double envelope = t < 0.033 ? std::exp(-slap / 0.003) : 0.0;
      // The room sets in at 22 ms together with the third slap and outlasts it, with a 70 ms time
      // constant.
      envelope += std::exp(-std::max(0.0, t - 0.022) / 0.07) * (t > 0.022 ? 0.8 : 0.0);
      filter.process(noise.next());
      out[i] += float(filter.bandPass() * envelope * 1.3) * note.velocity * endFade(i, length, 500);
    }
  }

  void tom(const NoteRequest& note, float* out, int count, double pitch) const {
    const int length = framesFor(0.45, count);
    NoiseSource noise(note.seed);
    double phase = 0.0;
    for (int i = 0; i < length; ++i) {
      const double t = double(i) / sampleRate_;
      // Starts at 1.6 times the pitch and settles onto it: the high tom drops from 304 Hz toward
      // 190 Hz.
      phase += pitch * (1.0 + 0.6 * std::exp(-t / 0.04)) / sampleRate_;
      const double body = std::sin(2.0 * kPi * phase) * std::exp(-t / 0.14);
      const double stick = noise.next() * std::exp(-t / 0.004) * 0.2;
      out[i] += float(0.7 * (body + stick)) * note.velocity * endFade(i, length, 800);
    }
  }

  double sampleRate_;
};

// Fields that a voice function does not set keep the defaults of SubtractiveVoice, so changing a
// default changes these voices too.
SubtractiveVoice leadVoice() {
  SubtractiveVoice v;
  v.oscillators = 2;
  v.detuneCents = {-7.0, 7.0, 0.0};
  v.subOctaveLevel = 0.35f;
  v.attack = 0.006, v.decay = 0.35, v.sustain = 0.75, v.release = 0.12;
  v.cutoff = 900.0, v.envelopeCutoff = 4200.0, v.filterDecay = 0.35, v.resonance = 0.3;
  v.keyTracking = 1.0;
  v.vibratoDepth = 0.0045, v.vibratoDelay = 0.22;
  v.level = 0.7f;
  return v;
}

SubtractiveVoice chipVoice() {
  SubtractiveVoice v;
  v.shape = Waveform::Square;
  v.pulseWidth = 0.25;
  v.oscillators = 2;
  v.detuneCents = {-4.0, 4.0, 0.0};
  v.attack = 0.003, v.decay = 0.15, v.sustain = 0.65, v.release = 0.07;
  v.cutoff = 2500.0, v.envelopeCutoff = 4000.0, v.filterDecay = 0.15, v.resonance = 0.1;
  v.vibratoDepth = 0.004, v.vibratoDelay = 0.15, v.vibratoRate = 6.0;
  v.level = 0.55f;
  return v;
}

SubtractiveVoice pluckVoice() {
  SubtractiveVoice v;
  v.oscillators = 2;
  v.detuneCents = {-5.0, 5.0, 0.0};
  // With no sustain level the note dies away even while the key is held.
  v.attack = 0.002, v.decay = 0.35, v.sustain = 0.0, v.release = 0.12;
  v.cutoff = 350.0, v.envelopeCutoff = 5200.0, v.filterDecay = 0.07, v.resonance = 0.45;
  v.keyTracking = 0.8;
  v.level = 0.8f;
  return v;
}

SubtractiveVoice padVoice() {
  SubtractiveVoice v;
  v.oscillators = 3;
  v.detuneCents = {-9.0, 0.0, 9.0};
  v.subOctaveLevel = 0.3f;
  v.subShape = Waveform::Triangle;
  v.attack = 0.4, v.decay = 0.8, v.sustain = 0.85, v.release = 0.7;
  v.cutoff = 700.0, v.envelopeCutoff = 900.0, v.filterDecay = 0.9, v.resonance = 0.15;
  v.keyTracking = 0.6;
  v.lfoCutoffDepth = 0.3;
  v.level = 0.32f;
  return v;
}

SubtractiveVoice stringsVoice() {
  // Starts from the pad and keeps its three detuned oscillators, key tracking, resonance, cutoff
  // sweep and level. Changes to those in padVoice() reach the strings as well.
  SubtractiveVoice v = padVoice();
  v.attack = 0.12, v.decay = 0.4, v.sustain = 0.8, v.release = 0.35;
  v.cutoff = 1400.0, v.envelopeCutoff = 1600.0, v.filterDecay = 0.4;
  v.vibratoDepth = 0.003, v.vibratoDelay = 0.3, v.vibratoRate = 5.0;
  v.subOctaveLevel = 0.0f;
  return v;
}

SubtractiveVoice bassVoice() {
  SubtractiveVoice v;
  v.oscillators = 1;
  v.subOctaveLevel = 0.0f;
  v.oscillators = 2;
  v.detuneCents = {-3.0, 3.0, 0.0};
  v.attack = 0.003, v.decay = 0.3, v.sustain = 0.7, v.release = 0.05;
  v.cutoff = 160.0, v.envelopeCutoff = 2300.0, v.filterDecay = 0.11, v.resonance = 0.55;
  v.keyTracking = 1.0;
  v.drive = 1.5f;
  v.level = 0.6f;
  return v;
}

SubtractiveVoice subBassVoice() {
  SubtractiveVoice v;
  v.shape = Waveform::Triangle;
  v.oscillators = 1;
  v.attack = 0.01, v.decay = 0.5, v.sustain = 0.8, v.release = 0.15;
  v.cutoff = 400.0, v.envelopeCutoff = 500.0, v.filterDecay = 0.2, v.resonance = 0.1;
  v.keyTracking = 1.0;
  v.drive = 0.5f;
  v.level = 0.45f;
  return v;
}

FmVoice electricPianoVoice() {
  FmVoice v;
  v.ratio = 1.0, v.startIndex = 1.8, v.endIndex = 0.25, v.indexDecay = 0.35;
  v.attack = 0.002, v.decay = 1.8, v.sustain = 0.3, v.release = 0.35;
  v.tineRatio = 14.0;
  v.level = 0.4f;
  return v;
}

FmVoice bellVoice() {
  FmVoice v;
  // The ratio of 3.5 places the first side partials at 2.5 and 4.5 times the note, between the
  // harmonics, which gives the metallic ring.
  v.ratio = 3.5, v.startIndex = 2.5, v.endIndex = 0.4, v.indexDecay = 0.5;
  v.attack = 0.001, v.decay = 1.4, v.sustain = 0.0, v.release = 0.6;
  v.level = 0.7f;
  return v;
}

}  // namespace

// Names match exactly, including case. The caller owns the instrument and has to check for
// nullptr.
std::unique_ptr<Instrument> MakeInstrument(const std::string& name, double sampleRate) {
  if (name == "drums") return std::make_unique<DrumKit>(sampleRate);
  if (name == "epiano") return std::make_unique<FmInstrument>(electricPianoVoice(), sampleRate);
  if (name == "bell") return std::make_unique<FmInstrument>(bellVoice(), sampleRate);
  SubtractiveVoice voice;
  if (name == "lead")
    voice = leadVoice();
  else if (name == "chip")
    voice = chipVoice();
  else if (name == "pluck")
    voice = pluckVoice();
  else if (name == "pad")
    voice = padVoice();
  else if (name == "strings")
    voice = stringsVoice();
  else if (name == "bass")
    voice = bassVoice();
  else if (name == "subbass")
    voice = subBassVoice();
  else
    return nullptr;
  return std::make_unique<SubtractiveInstrument>(voice, sampleRate);
}

}  // namespace synth
