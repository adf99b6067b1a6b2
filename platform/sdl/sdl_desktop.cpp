// The desktop program on SDL.
#include "platform/desktop.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_backend.h"

std::unique_ptr<Backend> OpenDesktopWindow(const std::string& caption,
                                           const DesktopWindowOptions& options) {
  // The path defaults to Fastest, so SDL_RENDER_DRIVER or else the renderer probe decides it.
  return std::make_unique<SdlBackend>(caption, options);
}

std::unique_ptr<AudioDevice> OpenDesktopSound(bool verbose) {
  SdlAudioOptions sound;
  // The driver list keeps its default: the system's choice, then "dummy".
  sound.verbose = verbose;
  return MakeSdlAudioDevice(sound);
}

// Deadlines passed to waitEvents must come from this clock, which it measures them against.
Clock& DesktopClock() {
  return SdlClock();
}
