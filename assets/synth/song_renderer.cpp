#include "assets/synth/song_renderer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "assets/synth/dsp.h"
#include "assets/synth/effects.h"
#include "assets/synth/mastering.h"

namespace synth {
namespace {

// Seeds depend on where a note sits in the song, not on its index, so a
// piece rendered twice in a row repeats itself sample for sample.
uint32_t eventSeed(int track, int step, int voice) {
  uint32_t seed = 0x811c9dc5u;
  seed = (seed ^ uint32_t(track + 1)) * 0x01000193u;
  seed = (seed ^ uint32_t(step + 1)) * 0x01000193u;
  seed = (seed ^ uint32_t(voice + 1)) * 0x01000193u;
  return seed ? seed : 1;
}

// Renders every event of one track into a mono buffer.
std::vector<float> renderTrack(const Score& score, int track, size_t frames, double sampleRate) {
  std::vector<float> mono(frames, 0.0f);
  const auto instrument = MakeInstrument(score.tracks[track].instrument, sampleRate);
  const double framesPerStep = score.secondsPerStep() * sampleRate;
  const auto frameAt = [&](int step) { return size_t(std::llround(step * framesPerStep)); };
  for (const ScoreEvent& event : score.events) {
    if (event.track != track) continue;
    const size_t start = frameAt(event.startStep);
    const int hold = int(frameAt(event.startStep + event.lengthSteps) - start);
    const int count = int(std::min<size_t>(hold + instrument->releaseFrames(), frames - start));
    const int step = event.startStep % score.totalSteps;
    NoteRequest note;
    note.holdFrames = hold;
    int voice = 0;
    for (const DrumHit& hit : event.drums) {
      note.drum = hit.drum;
      note.velocity = hit.velocity;
      note.seed = eventSeed(track, step, voice++);
      instrument->render(note, mono.data() + start, count);
    }
    // Chord tones a little softer each, so a triad is not three times as loud.
    const float chordGain =
        event.pitches.size() > 1 ? 1.0f / std::sqrt(float(event.pitches.size())) : 1.0f;
    for (int pitch : event.pitches) {
      note.frequency = midiToFrequency(pitch);
      note.velocity = event.velocity * chordGain;
      note.seed = eventSeed(track, step, voice++);
      instrument->render(note, mono.data() + start, count);
    }
  }
  return mono;
}

}  // namespace

WaveEntry RenderSong(const Score& score, const std::string& waveName,
                     const RenderSettings& settings) {
  const double sampleRate = settings.sampleRate;
  const size_t loopFrames = size_t(std::llround(score.seconds() * sampleRate));
  const size_t frames = loopFrames + size_t(settings.tailSeconds * sampleRate);

  StereoBuffer mix(frames);
  StereoBuffer reverbSend(frames);
  std::vector<float> echoSend(frames, 0.0f);
  for (int track = 0; track < int(score.tracks.size()); ++track) {
    const TrackSettings& settingsOfTrack = score.tracks[track];
    std::vector<float> mono = renderTrack(score, track, frames, sampleRate);
    BlockDc(mono, sampleRate);
    StereoBuffer placed(frames);
    if (settingsOfTrack.chorus > 0.0f) {
      // A whole number of chorus sweeps per pass keeps the loop exact.
      const float sweeps = std::max(1.0f, std::round(0.35f * float(score.seconds())));
      placed = Chorus(0.004f, sweeps / float(score.seconds()), sampleRate)
                   .process(mono, settingsOfTrack.chorus);
      // A chorused part keeps its width; pan only tilts it.
      const float tilt = settingsOfTrack.pan;
      for (size_t i = 0; i < frames; ++i) {
        placed.left[i] *= std::min(1.0f, 1.0f - tilt) * 0.707f;
        placed.right[i] *= std::min(1.0f, 1.0f + tilt) * 0.707f;
      }
    } else {
      placed.addPanned(mono, 1.0f, settingsOfTrack.pan);
    }
    mix.add(placed, settingsOfTrack.volume);
    if (settingsOfTrack.reverb > 0.0f)
      reverbSend.add(placed, settingsOfTrack.volume * settingsOfTrack.reverb);
    if (settingsOfTrack.echo > 0.0f) {
      const float send = settingsOfTrack.volume * settingsOfTrack.echo;
      for (size_t i = 0; i < frames; ++i)
        echoSend[i] += (placed.left[i] + placed.right[i]) * 0.5f * send;
    }
  }
  StereoBuffer echoes(frames);
  PingPongDelay(score.echoBeats * 60.0 / score.tempo, score.echoFeedback, sampleRate)
      .process(echoSend, echoes);
  mix.add(echoes, 1.0f);
  reverbSend.add(echoes, 0.3f);
  Reverb(score.reverbSize, score.reverbDamping, sampleRate).process(reverbSend, mix);

  // Fold the ringing past the loop's end onto its start.
  for (size_t i = loopFrames; i < frames; ++i) {
    mix.left[i - loopFrames] += mix.left[i];
    mix.right[i - loopFrames] += mix.right[i];
  }
  mix.left.resize(loopFrames);
  mix.right.resize(loopFrames);

  WaveEntry wave;
  wave.name = waveName;
  wave.loop = true;
  wave.sampleRate = settings.sampleRate;
  wave.channels = 2;
  wave.samples = MasterStereo(mix, settings.sampleRate, settings.loudness + score.levelDecibels,
                              settings.peak);
  return wave;
}

}  // namespace synth
