#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/asset_format.h"
#include "platform/mix_levels.h"

// A sound loaded into an output device.
class SoundVoice {
 public:
  virtual ~SoundVoice() = default;
  virtual void play(bool loop) = 0;  // never blocks; restarts if playing
  virtual void stop() = 0;
  virtual bool playing() const = 0;
};

// Whether a sound would still be heard, told on the platform clock from its
// length: for voices that cannot ask their sound (none at all, or one the
// browser plays), so the game sees the same as with a sound card.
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

// The device the wave lists load into; the backend installs it at start-up.
void SetAudioDevice(AudioDevice* device);
AudioDevice& GetAudioDevice();
