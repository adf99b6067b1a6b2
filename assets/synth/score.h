#pragma once
// A piece of music as the generator reads it from a text file in
// assets/synth/music/. The notation is described at the top of every piece;
// in short: a header (tempo, tracks, effects), patterns written on a grid of
// steps, one line per track, and a song line giving the order of patterns.
#include <string>
#include <string_view>
#include <vector>

#include "assets/synth/instruments.h"

namespace synth {

struct TrackSettings {
  std::string name;
  std::string instrument;
  float volume = 0.5f;
  float pan = 0.0f;     // -1 left .. +1 right
  float echo = 0.0f;    // send to the ping-pong delay
  float reverb = 0.0f;  // send to the hall
  float chorus = 0.0f;  // width of the chorus, 0 = none
  int arpeggio = 0;     // >0: chords are played as rising notes this many steps long
  int center = 64;      // chords are voiced around this MIDI note (E4)
};

struct DrumHit {
  Drum drum = Drum::Kick;
  float velocity = 0.9f;
};

// One sounding event: a note, a chord (several pitches) or drum hits.
struct ScoreEvent {
  int track = 0;
  int startStep = 0;
  int lengthSteps = 1;
  std::vector<int> pitches;  // MIDI note numbers
  std::vector<DrumHit> drums;
  float velocity = 0.8f;
};

struct Score {
  std::string title;
  double tempo = 120.0;  // beats per minute
  int stepsPerBeat = 4;
  int beatsPerBar = 4;
  double echoBeats = 0.75;
  float echoFeedback = 0.35f;
  float reverbSize = 0.7f;
  float reverbDamping = 0.4f;
  float levelDecibels = 0.0f;  // relative to the common music level
  std::vector<TrackSettings> tracks;
  std::vector<ScoreEvent> events;
  int totalSteps = 0;  // length of one pass through the song

  double secondsPerStep() const { return 60.0 / tempo / stepsPerBeat; }
  double seconds() const { return totalSteps * secondsPerStep(); }
};

// Raises std::runtime_error("<origin>:<line>: <what is wrong>").
Score ParseScore(std::string_view text, const std::string& origin);

}  // namespace synth
