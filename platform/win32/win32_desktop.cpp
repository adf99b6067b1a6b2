// The desktop program on Win32.
#include <cstdlib>

#include "platform/desktop.h"
#include "platform/win32/win32_audio.h"
#include "platform/win32/win32_backend.h"

std::unique_ptr<Backend> OpenDesktopWindow(const std::string& caption,
                                           const DesktopWindowOptions& options) {
  return std::make_unique<Win32Backend>(caption, options);
}

std::unique_ptr<AudioDevice> OpenDesktopSound(bool verbose) {
  Win32AudioOptions sound;
  sound.verbose = verbose;
  // The tests' way to play through waveOut where WASAPI is there.
  sound.wasapi = std::getenv("TESSARIL_NO_WASAPI") == nullptr;
  return MakeWin32AudioDevice(sound);
}

Clock& DesktopClock() {
  return Win32Clock();
}
