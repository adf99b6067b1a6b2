#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>

#include "platform/audio_mixer.h"
#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int kBufferFrames = 1024;

// The device's callback plays the game's own mix (platform/audio_mixer.h),
// which mixes in float and limits before converting to the device's 16 bits.
void Render(void* engine, Uint8* stream, int bytes) {
  static_cast<mix::MixEngine*>(engine)->render(reinterpret_cast<int16_t*>(stream),
                                               bytes / int(2 * sizeof(int16_t)));
}

// The open device is the engine the voices share: it is closed only when the
// last of them is gone, whichever order they are freed in.
std::weak_ptr<mix::MixEngine> s_current;

// Opens the system's sound device for `engine`, in exactly the engine's
// format (SDL converts for the device if it must); 0 if it does not open.
SDL_AudioDeviceID OpenDevice(mix::MixEngine* engine) {
  SDL_AudioSpec wanted{};
  wanted.freq = mix::kRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = kBufferFrames;
  wanted.callback = Render;
  wanted.userdata = engine;
  SDL_AudioSpec given{};
  return SDL_OpenAudioDevice(nullptr, 0, &wanted, &given, 0);
}

void Close(SDL_AudioDeviceID device, mix::MixEngine* engine) {
  SDL_CloseAudioDevice(device);  // waits for the callback to return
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
    auto engine = std::make_unique<mix::MixEngine>();
    const SDL_AudioDeviceID device =
        SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 ? OpenDevice(engine.get()) : 0;
    if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (device != 0) {
      if (verbose) std::fprintf(stderr, "tessaril: sound: audio driver '%s'\n", asked.c_str());
      // Only the first driver is a sound device; the others play to nobody.
      if (&driver != &drivers.front()) std::fprintf(stderr, "%s\n", kNoSoundDeviceMessage);
      std::shared_ptr<mix::MixEngine> shared(engine.release(),
                                             [device](mix::MixEngine* e) { Close(device, e); });
      s_current = shared;
      SDL_PauseAudioDevice(device, 0);  // opened paused
      return shared;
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
