#pragma once
// The desktop program's window, sound and real clock, on whichever window
// system the build has: SDL (platform/sdl/sdl_desktop.cpp) or Win32
// (platform/win32/win32_desktop.cpp). game/main/main.cpp is one program for both.
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/picture_scaler.h"
#include "platform/timers.h"

// Both backends take these as they are (SdlBackend, Win32Backend).
struct DesktopWindowOptions {
  bool fullScreen = true;
  ScaleMode scale = ScaleMode::Smooth;
  bool verbose = false;  // say how frames and sound reach the player
};

// Raises std::runtime_error when no window can be opened.
std::unique_ptr<Backend> OpenDesktopWindow(const std::string& caption,
                                           const DesktopWindowOptions& options);
// The sound device, or the silent one with a line saying so; never fails.
std::unique_ptr<AudioDevice> OpenDesktopSound(bool verbose);
// Monotonic time for pacing, and the time of day the game's clock starts at.
Clock& DesktopClock();
