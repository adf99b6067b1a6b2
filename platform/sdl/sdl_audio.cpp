#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

#include "platform/audio_mixer.h"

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

std::shared_ptr<mix::MixEngine> Open(const std::vector<std::string>& drivers) {
  if (std::shared_ptr<mix::MixEngine> current = s_current.lock()) return current;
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
      std::shared_ptr<mix::MixEngine> engine(new mix::MixEngine(), Close);
      Mix_HookMusic(RenderHook, engine.get());
      s_current = engine;
      return engine;
    }
    std::fprintf(stderr, "no sound on audio driver '%s': %s\n", asked.c_str(), SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<AudioDevice> MakeSdlAudioDevice(const std::vector<std::string>& drivers) {
  if (std::shared_ptr<mix::MixEngine> engine = Open(drivers))
    return mix::MakeMixerAudioDevice(std::move(engine));
  return MakeSilentAudioDevice();
}

std::string SdlAudioDriverInUse() {
  if (s_current.expired()) return "";
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver ? driver : "";
}
