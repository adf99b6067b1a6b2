#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

#include "platform/errors.h"

namespace {

constexpr int kFirstChannelCount = 32;

// One open mixer. Voices share it with the device, so it is closed only when
// the last of them is gone, whichever order they are freed in.
class Mixer {
 public:
  static std::shared_ptr<Mixer> open(const std::vector<std::string>& drivers) {
    if (std::shared_ptr<Mixer> current = s_current.lock()) return current;
    for (const std::string& driver : drivers) {
      // "" leaves the choice to SDL, which takes SDL_AUDIODRIVER when it is set.
      const char* hinted = SDL_GetHint(SDL_HINT_AUDIODRIVER);
      const std::string asked = !driver.empty() ? driver : hinted && *hinted ? hinted : "default";
      if (!driver.empty())
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
      const bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                          Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
      // Without the Ogg decoder the music fails to load, and says so then.
      if (opened) Mix_Init(MIX_INIT_OGG);
      if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
      if (opened) {
        std::shared_ptr<Mixer> mixer(new Mixer());
        s_current = mixer;
        return mixer;
      }
      std::fprintf(stderr, "no sound on audio driver '%s': %s\n", asked.c_str(), SDL_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return nullptr;
  }

  ~Mixer() {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }

  // Every voice has a channel of its own: a sound is heard once at a time and
  // starting it again restarts it, as the game expects of a wave.
  int takeChannel() {
    if (!freeChannels_.empty()) {
      const int channel = freeChannels_.back();
      freeChannels_.pop_back();
      return channel;
    }
    const int channel = channelCount_++;
    if (channelCount_ > Mix_AllocateChannels(-1)) Mix_AllocateChannels(channelCount_ * 2);
    return channel;
  }
  void giveBack(int channel) {
    Mix_HaltChannel(channel);
    freeChannels_.push_back(channel);
  }

  static bool isOpen() { return !s_current.expired(); }

  // The mixer has one music stream; this is whose music is in it.
  const void* musicOwner = nullptr;

 private:
  Mixer() { Mix_AllocateChannels(kFirstChannelCount); }

  inline static std::weak_ptr<Mixer> s_current;
  int channelCount_ = 0;
  std::vector<int> freeChannels_;
};

void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// A RIFF wave of the entry's samples, so that SDL converts its rate and
// channel count to the mixer's on loading.
std::vector<uint8_t> WavFile(const WaveEntry& wave) {
  const uint32_t dataBytes = uint32_t(wave.frameCount() * wave.channels * sizeof(int16_t));
  const uint32_t blockAlign = uint32_t(wave.channels) * 2;
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  PutLittleEndian(out, 36 + dataBytes, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLittleEndian(out, 16, 4);
  PutLittleEndian(out, 1, 2);  // PCM
  PutLittleEndian(out, uint32_t(wave.channels), 2);
  PutLittleEndian(out, uint32_t(wave.sampleRate), 4);
  PutLittleEndian(out, uint32_t(wave.sampleRate) * blockAlign, 4);
  PutLittleEndian(out, blockAlign, 2);
  PutLittleEndian(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutLittleEndian(out, dataBytes, 4);
  const size_t sampleCount = wave.frameCount() * size_t(wave.channels);
  if constexpr (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(wave.samples.data());
    out.insert(out.end(), bytes, bytes + sampleCount * sizeof(int16_t));
  } else {
    for (size_t i = 0; i < sampleCount; ++i) PutLittleEndian(out, uint16_t(wave.samples[i]), 2);
  }
  return out;
}

class MixerVoice : public SoundVoice {
 public:
  MixerVoice(std::shared_ptr<Mixer> mixer, Mix_Chunk* chunk)
      : mixer_(std::move(mixer)), chunk_(chunk), channel_(mixer_->takeChannel()) {}
  ~MixerVoice() override {
    mixer_->giveBack(channel_);
    Mix_FreeChunk(chunk_);
  }
  MixerVoice(const MixerVoice&) = delete;
  MixerVoice& operator=(const MixerVoice&) = delete;

  void play(bool loop) override {
    Mix_HaltChannel(channel_);
    Mix_PlayChannel(channel_, chunk_, loop ? -1 : 0);
  }
  void stop() override { Mix_HaltChannel(channel_); }
  bool playing() const override { return Mix_Playing(channel_) != 0; }

 private:
  std::shared_ptr<Mixer> mixer_;
  Mix_Chunk* chunk_;
  int channel_;
};

// A Vorbis wave, played through the mixer's music stream: the mixer decodes
// it while it plays, so loading costs only a look at its headers. One music
// plays at a time; starting one ends any other.
class MusicVoice : public SoundVoice {
 public:
  MusicVoice(std::shared_ptr<Mixer> mixer, const std::string& name, std::vector<uint8_t> stream)
      : mixer_(std::move(mixer)), stream_(std::move(stream)) {
    // The mixer reads the stream from our buffer for as long as it plays.
    SDL_RWops* source = SDL_RWFromConstMem(stream_.data(), int(stream_.size()));
    music_ = source ? Mix_LoadMUSType_RW(source, MUS_OGG, 1) : nullptr;
    if (!music_)
      throw EPlatformError("Wave '" + name + "': cannot load: " + std::string(Mix_GetError()));
  }
  ~MusicVoice() override {
    if (mixer_->musicOwner == this) {
      Mix_HaltMusic();
      mixer_->musicOwner = nullptr;
    }
    Mix_FreeMusic(music_);
  }
  MusicVoice(const MusicVoice&) = delete;
  MusicVoice& operator=(const MusicVoice&) = delete;

  void play(bool loop) override {
    // The music stream loops without a gap: it goes on decoding from the
    // start within the same buffer of output.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) == 0)
      mixer_->musicOwner = this;
    else
      std::fprintf(stderr, "cannot play music: %s\n", Mix_GetError());
  }
  void stop() override {
    if (mixer_->musicOwner != this) return;
    Mix_HaltMusic();
    mixer_->musicOwner = nullptr;
  }
  bool playing() const override { return mixer_->musicOwner == this && Mix_PlayingMusic() != 0; }

 private:
  std::shared_ptr<Mixer> mixer_;
  std::vector<uint8_t> stream_;
  Mix_Music* music_ = nullptr;
};

// A sound without samples: nothing to hear, and never playing.
class EmptyVoice : public SoundVoice {
 public:
  void play(bool) override {}
  void stop() override {}
  bool playing() const override { return false; }
};

class MixerDevice : public AudioDevice {
 public:
  explicit MixerDevice(std::shared_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {}

  std::unique_ptr<SoundVoice> load(WaveEntry wave) override {
    if (wave.frameCount() == 0 || wave.sampleRate <= 0) return std::make_unique<EmptyVoice>();
    if (wave.codec == WaveCodec::Vorbis)
      return std::make_unique<MusicVoice>(mixer_, wave.name, std::move(wave.vorbis));
    const std::vector<uint8_t> file = WavFile(wave);
    std::vector<int16_t>().swap(wave.samples);  // the chunk gets a copy of its own
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(file.data(), int(file.size())), 1);
    if (!chunk)
      throw EPlatformError("Wave '" + wave.name + "': cannot load: " + std::string(Mix_GetError()));
    return std::make_unique<MixerVoice>(mixer_, chunk);
  }

 private:
  std::shared_ptr<Mixer> mixer_;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeSdlAudioDevice(const std::vector<std::string>& drivers) {
  if (std::shared_ptr<Mixer> mixer = Mixer::open(drivers))
    return std::make_unique<MixerDevice>(std::move(mixer));
  return MakeSilentAudioDevice();
}

std::string SdlAudioDriverInUse() {
  if (!Mixer::isOpen()) return "";
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver ? driver : "";
}
