#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cstdio>

#include "platform/audio_mixer.h"
#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int kBufferFrames = 1024;

// The mixer's hook plays the game's own mix (platform/audio_mixer.h): the
// engine mixes in float and limits before converting, which SDL_mixer's
// channels, summing and saturating in 16 bits, cannot.
void RenderHook(void* engine, Uint8* stream, int bytes) {
  static_cast<mix::MixEngine*>(engine)->render(reinterpret_cast<int16_t*>(stream),
                                               bytes / int(2 * sizeof(int16_t)));
}

// The open device is the engine the voices share: it is closed only when the
// last of them is gone, whichever order they are freed in.
std::weak_ptr<mix::MixEngine> s_current;

void Close(mix::MixEngine* engine) {
  Mix_HookMusic(nullptr, nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  delete engine;
}

// alsa-lib writes its errors straight to standard error (eight lines for a
// machine without a sound card) unless it is given a handler. SDL loads the
// library at run time, so it is reached the same way here, with no link to
// it; the handle stays open, so SDL's own load finds the handler in place.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
constexpr const char* kAlsaLibrary = "libasound.so.2";

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  static void* const alsa = dlopen(kAlsaLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;  // no ALSA on this system: nothing to quiet
  using SetHandler = int (*)(AlsaErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(IgnoreAlsaError);
}

void IgnoreSdlLog(void*, int, SDL_LogPriority, const char*) {}

// The libraries under the game speak only when asked to.
void QuietLibraries() {
  QuietAlsa();
  SDL_LogSetOutputFunction(IgnoreSdlLog, nullptr);
}

std::shared_ptr<mix::MixEngine> Open(const SdlAudioOptions& options) {
  if (std::shared_ptr<mix::MixEngine> current = s_current.lock()) return current;
  const bool verbose = VerboseRequested(options.verbose);
  if (!verbose) QuietLibraries();
  const std::vector<std::string>& drivers = options.drivers;
  for (const std::string& driver : drivers) {
    // "" leaves the choice to SDL, which takes SDL_AUDIODRIVER when it is set.
    const char* hinted = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    const std::string asked = !driver.empty() ? driver : hinted && *hinted ? hinted : "default";
    if (!driver.empty())
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    // Exactly the engine's format: SDL converts for the device if it must.
    const bool opened =
        SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
        Mix_OpenAudioDevice(mix::kRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) == 0;
    if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (opened) {
      if (verbose) std::fprintf(stderr, "tessaril: sound: audio driver '%s'\n", asked.c_str());
      // Only the first driver is a sound device; the others play to nobody.
      if (&driver != &drivers.front()) std::fprintf(stderr, "%s\n", kNoSoundDeviceMessage);
      std::shared_ptr<mix::MixEngine> engine(new mix::MixEngine(), Close);
      Mix_HookMusic(RenderHook, engine.get());
      s_current = engine;
      return engine;
    }
    if (verbose)
      std::fprintf(stderr, "tessaril: no sound on audio driver '%s': %s\n", asked.c_str(),
                   SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  std::fprintf(stderr, "%s\n", kNoSoundDeviceMessage);
  return nullptr;
}

}  // namespace

std::unique_ptr<AudioDevice> MakeSdlAudioDevice(const SdlAudioOptions& options) {
  if (std::shared_ptr<mix::MixEngine> engine = Open(options))
    return mix::MakeMixerAudioDevice(std::move(engine));
  return MakeSilentAudioDevice();
}

std::unique_ptr<AudioDevice> MakeSdlAudioDevice(const std::vector<std::string>& drivers) {
  SdlAudioOptions options;
  options.drivers = drivers;
  return MakeSdlAudioDevice(options);
}

std::string SdlAudioDriverInUse() {
  if (s_current.expired()) return "";
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver ? driver : "";
}
