// The desktop program on SDL.
#include "platform/desktop.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_backend.h"

std::unique_ptr<Backend> OpenDesktopWindow(const std::string& caption,
                                           const DesktopWindowOptions& options) {
  SdlWindowOptions window;
  window.fullScreen = options.fullScreen;
  window.scale = options.scale;
  window.verbose = options.verbose;
  return std::make_unique<SdlBackend>(caption, window);
}

std::unique_ptr<AudioDevice> OpenDesktopSound(bool verbose) {
  SdlAudioOptions sound;
  sound.verbose = verbose;
  return MakeSdlAudioDevice(sound);
}

Clock& DesktopClock() {
  return SdlClock();
}
