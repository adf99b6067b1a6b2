#pragma once
#include <memory>
#include <string>

#include "platform/asset_format.h"

// A sound loaded into an output device.
class SoundVoice {
 public:
  virtual ~SoundVoice() = default;
  virtual void play(bool loop) = 0;  // never blocks; restarts if playing
  virtual void stop() = 0;
  virtual bool playing() const = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Takes the wave, so a voice can keep what it plays from (a Vorbis
  // stream) without a copy, and drop whatever the device has copied.
  virtual std::unique_ptr<SoundVoice> load(WaveEntry wave) = 0;
};

// Plays nothing; used without a sound card and by the headless backend. It
// still knows how long each sound would play, on the platform clock.
std::unique_ptr<AudioDevice> MakeSilentAudioDevice();

// The device the wave lists load into; the backend installs it at start-up.
void SetAudioDevice(AudioDevice* device);
AudioDevice& GetAudioDevice();
