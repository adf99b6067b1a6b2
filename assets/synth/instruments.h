#pragma once
// The voices the score's tracks play. Each note is rendered on its own into
// the track's buffer, so there is no voice stealing and no shared state
// between notes: the result depends only on the note and its seed.
#include <cstdint>
#include <memory>
#include <string>

namespace synth {

enum class Drum { Kick, Snare, ClosedHat, OpenHat, Crash, Clap, HighTom, MidTom, LowTom };

struct NoteRequest {
  double frequency = 440.0;
  float velocity = 0.8f;
  int holdFrames = 0;  // frames until the key is released
  uint32_t seed = 1;   // for any noise in the voice
  Drum drum = Drum::Kick;
};

class Instrument {
 public:
  virtual ~Instrument() = default;
  // Frames the voice may still sound after its release.
  virtual int releaseFrames() const = 0;
  // Adds the note into out[0 .. count), count = holdFrames + releaseFrames()
  // or less where the buffer ends.
  virtual void render(const NoteRequest& note, float* out, int count) const = 0;
};

// "lead", "chip", "pluck", "bell", "epiano", "pad", "strings", "bass",
// "subbass", "drums"; nullptr for an unknown name.
std::unique_ptr<Instrument> MakeInstrument(const std::string& name, double sampleRate);

}  // namespace synth
