#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/asset_format.h"
#include "platform/mix_levels.h"

// Whether a wave has anything to hear: samples, a rate and channels.
bool HasSamples(const WaveEntry& wave);
// How long a wave plays once, in milliseconds; 0 without samples.
int64_t PlayingMs(const WaveEntry& wave);
// A Vorbis wave is a music: streamed, one at a time on a device.
inline bool IsMusic(const WaveEntry& wave) {
  return wave.codec == WaveCodec::Vorbis;
}

// Whether a sound plays, told on the platform clock from its length: a start
// plays for that long, a loop until stopped, a sound without samples never.
class PlayingTime {
 public:
  explicit PlayingTime(int64_t durationMs) : durationMs_(durationMs) {}
  void started(bool loop);
  void stopped() { playing_ = false; }
  bool playing() const;

 private:
  int64_t durationMs_;
  bool playing_ = false;
  bool loop_ = false;
  int64_t startedAt_ = 0;
};

class SoundVoice;

// A device's one music: a music that starts takes it from the one that
// played, which then plays no more.
class MusicTurn {
 public:
  void take(SoundVoice* music);
  void leave(const SoundVoice* music);
  bool holds(const SoundVoice* music) const { return holder_ == music; }

 private:
  SoundVoice* holder_ = nullptr;
};

// A sound loaded into an output device. Whether it plays is decided here for
// every device alike, by PlayingTime (and a music's MusicTurn), not by what
// the device makes of the sound: the game, and its trace, see the same with
// the desktop's mixer, without a sound card and in the page, whenever the
// sound is heard.
class SoundVoice {
 public:
  // `music`: the device's one music, for a music; null for an effect.
  SoundVoice(int64_t durationMs, MusicTurn* music) : time_(durationMs), music_(music) {}
  virtual ~SoundVoice();
  SoundVoice(const SoundVoice&) = delete;
  SoundVoice& operator=(const SoundVoice&) = delete;

  void play(bool loop);  // never blocks; restarts if playing
  void stop();
  bool playing() const;

 protected:
  // What the device does with a start and a stop.
  virtual void start(bool loop) = 0;
  virtual void halt() = 0;

 private:
  friend class MusicTurn;
  PlayingTime time_;
  MusicTurn* music_;
};

// One effect's voices told on the platform clock, for a device that plays
// the sound elsewhere (the page): which voice a start takes, by the mixer's
// own rule (mix::PickVoice), a voice being busy while its start would still
// be heard.
class ClockedVoices {
 public:
  ClockedVoices(int voices, int64_t durationMs);
  mix::VoicePick start(bool loop);
  void stopAll();

 private:
  std::vector<PlayingTime> times_;
  std::vector<uint64_t> startOrders_;
  uint64_t starts_ = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Takes the wave, so a voice can keep what it plays from (a Vorbis
  // stream) without a copy, and drop whatever the device has copied.
  virtual std::unique_ptr<SoundVoice> load(WaveEntry wave) = 0;
  // A wave read ahead of need, between frames: the device may do now what
  // loading it in a frame would otherwise do.
  virtual void prepare(const WaveEntry& /*wave*/) {}
};

// Plays nothing; used without a sound card and by the headless backend. It
// still knows how long each sound would play, on the platform clock.
std::unique_ptr<AudioDevice> MakeSilentAudioDevice();
// A voice that plays nothing, of a device's: for a sound it has nothing to
// play with (no samples), or a device that plays nothing at all.
std::unique_ptr<SoundVoice> MakeSilentVoice(int64_t durationMs, MusicTurn* music);

// The device the wave lists load into; the backend installs it at start-up.
void SetAudioDevice(AudioDevice* device);
AudioDevice& GetAudioDevice();
