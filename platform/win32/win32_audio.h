#pragma once
// Sound on Windows: the game's own mixer (platform/audio_mixer.h) through
// WASAPI in shared mode, or winmm's waveOut where WASAPI does not open, about
// 40 ms buffered either way. No device is the silent device.
#include <memory>

#include "platform/audio.h"

struct Win32AudioOptions {
  bool verbose = false;  // names the device opened, or why none was
  // False skips WASAPI, so that waveOut plays as on a system without it
  // (tests of the fallback on systems that have WASAPI).
  bool wasapi = true;
};

std::unique_ptr<AudioDevice> MakeWin32AudioDevice(const Win32AudioOptions& options = {});

// What the player reads when the game plays without sound.
inline constexpr const char* kWin32NoSoundMessage =
    "tessaril: no sound device found; playing without sound";
