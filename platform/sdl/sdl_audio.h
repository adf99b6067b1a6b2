#pragma once
// Sound output through SDL's audio device. Nothing here names an SDL type.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

struct SdlAudioOptions {
  // Tried in this order; "" is the system's own choice (SDL_AUDIODRIVER
  // when set), "dummy" a device that plays to nobody.
  std::vector<std::string> drivers = {"", "dummy"};
  // Each driver that does not open named with SDL's reason, the driver that
  // plays named, and the sound libraries' own messages let through (also
  // with TESSARIL_VERBOSE set).
  bool verbose = false;
};

// Opens the sound device on the first audio driver that works, in the order given;
// with none, a silent device. A missing or busy sound card is never an
// error: when the first driver does not open, one line says the game plays
// without sound, and the libraries below say nothing unless verbose.
std::unique_ptr<AudioDevice> MakeSdlAudioDevice(const SdlAudioOptions& options = {});
std::unique_ptr<AudioDevice> MakeSdlAudioDevice(const std::vector<std::string>& drivers);

// What the player reads when the game plays without sound.
inline constexpr const char* kNoSoundDeviceMessage =
    "tessaril: no sound device found; playing without sound";

// The driver the open device plays through, or "" when none is open.
std::string SdlAudioDriverInUse();
