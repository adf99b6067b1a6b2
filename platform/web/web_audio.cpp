#include "platform/web/web_audio.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/mix_levels.h"

extern "C" {
int tessaril_audio_open(double effectGain, double musicGain, double ceiling, double lookAheadMs,
                        double releaseMs, double voiceStealFadeMs, double effectStopFadeMs,
                        double musicFadeInMs, double musicFadeOutMs);
int tessaril_audio_pcm_buffer(const float* planes, int frames, int channels, int rate);
void tessaril_audio_free_buffer(int buffer);
int tessaril_audio_load_pcm(int buffer, int voices);
int tessaril_audio_prepare_vorbis(const uint8_t* bytes, int size);
int tessaril_audio_load_vorbis(const uint8_t* bytes, int size, int prepared);
void tessaril_audio_play(int voice, int loop, int slot, int steals);
void tessaril_audio_stop(int voice);
void tessaril_audio_free(int voice);
}

namespace {

// Tells one effect's sound from another by name, shape and a hash of every
// sample: a copy of a wave list holds copies of its samples, elsewhere.
struct PcmKey {
  std::string name;
  int sampleRate = 0;
  int channels = 0;
  size_t frames = 0;
  uint64_t hash = 0;
  bool operator<(const PcmKey& o) const {
    return std::tie(name, sampleRate, channels, frames, hash) <
           std::tie(o.name, o.sampleRate, o.channels, o.frames, o.hash);
  }
};

PcmKey KeyOf(const WaveEntry& wave) {
  // FNV-1a's prime, taken over 64-bit words: a few tenths of a millisecond
  // for every effect of the game.
  constexpr uint64_t kPrime = 0x100000001B3ull;
  uint64_t hash = 0xCBF29CE484222325ull;
  const int16_t* samples = wave.samples.data();
  const size_t count = wave.samples.size();
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    uint64_t word;
    std::memcpy(&word, samples + i, sizeof word);
    hash = (hash ^ word) * kPrime;
  }
  for (; i < count; ++i) hash = (hash ^ uint16_t(samples[i])) * kPrime;
  return {wave.name, wave.sampleRate, wave.channels, wave.frameCount(), hash};
}

// A voice of the page's audio graph. Whether it plays is SoundVoice's rule,
// so the game sees the same whether or not the browser lets the page make a
// sound yet and however long the music takes to decode.
class WebVoice : public SoundVoice {
 public:
  // `effectVoices`: how many starts of an effect may sound at once; 0 for a music.
  WebVoice(int id, int64_t durationMs, int effectVoices, MusicTurn* music)
      : SoundVoice(durationMs, music),
        id_(id),
        effect_(effectVoices > 0),
        slots_(effectVoices, durationMs) {}
  ~WebVoice() override { tessaril_audio_free(id_); }
  WebVoice(const WebVoice&) = delete;
  WebVoice& operator=(const WebVoice&) = delete;

 protected:
  void start(bool loop) override {
    // The page plays the start in the voice the mixer's rule picks.
    const mix::VoicePick pick = effect_ ? slots_.start(loop) : mix::VoicePick{};
    tessaril_audio_play(id_, loop ? 1 : 0, pick.voice, pick.steals ? 1 : 0);
  }
  void halt() override {
    slots_.stopAll();
    tessaril_audio_stop(id_);
  }

 private:
  int id_;
  bool effect_;
  ClockedVoices slots_;
};

class WebAudioDevice : public AudioDevice {
 public:
  std::unique_ptr<SoundVoice> load(WaveEntry wave) override {
    const bool music = IsMusic(wave);
    MusicTurn* turn = music ? &music_ : nullptr;
    if (!HasSamples(wave)) return MakeSilentVoice(0, turn);
    const int id = music ? loadVorbis(wave) : loadPcm(wave);
    return std::make_unique<WebVoice>(id, PlayingMs(wave), music ? 0 : mix::VoicesFor(wave.name),
                                      turn);
  }

  // An effect read ahead gets its buffer in the page now, which its load
  // in a frame then shares.
  void prepare(const WaveEntry& wave) override {
    if (wave.codec == WaveCodec::Pcm) {
      if (!HasSamples(wave)) return;
      PcmKey key = KeyOf(wave);
      if (!preparedPcm_.contains(key)) preparedPcm_.emplace(std::move(key), pcmBuffer(wave));
      return;
    }
    prepareVorbis(wave);
  }

 private:
  // The browser decodes music from a buffer of its own, which decoding
  // takes away: the page copies the stream out of the program's memory
  // between frames, ready for the load, and again after each load.
  void prepareVorbis(const WaveEntry& wave) {
    if (wave.vorbis.empty()) return;
    auto [at, added] = prepared_.try_emplace(wave.vorbis.data());
    if (!added) return;
    // Held here, the bytes stay where the page copies them from.
    at->second.bytes = wave.vorbis.shared();
    at->second.handle = tessaril_audio_prepare_vorbis(wave.vorbis.data(), int(wave.vorbis.size()));
  }

  struct PreparedStream {
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    int handle = 0;
  };

  int loadVorbis(const WaveEntry& wave) {
    // Held by the device, prepared bytes cannot give their place to others.
    const auto found = prepared_.find(wave.vorbis.data());
    const int handle = found != prepared_.end() ? found->second.handle : 0;
    return tessaril_audio_load_vorbis(wave.vorbis.data(), int(wave.vorbis.size()), handle);
  }

  int loadPcm(const WaveEntry& wave) {
    const int voices = mix::VoicesFor(wave.name);
    const auto found = preparedPcm_.find(KeyOf(wave));
    if (found != preparedPcm_.end()) return tessaril_audio_load_pcm(found->second, voices);
    const int buffer = pcmBuffer(wave);
    const int id = tessaril_audio_load_pcm(buffer, voices);
    tessaril_audio_free_buffer(buffer);  // the voice keeps it
    return id;
  }

  // Web Audio keeps a sound as one float plane per channel; made here, the
  // page only copies the planes into its buffer.
  int pcmBuffer(const WaveEntry& wave) {
    const size_t frames = wave.frameCount();
    const int channels = wave.channels;
    planes_.resize(frames * size_t(channels));
    for (int c = 0; c < channels; ++c) {
      float* plane = planes_.data() + size_t(c) * frames;
      const int16_t* in = wave.samples.data() + c;
      for (size_t i = 0; i < frames; ++i)
        plane[i] = float(in[i * size_t(channels)]) * (1.0f / 32768.0f);
    }
    return tessaril_audio_pcm_buffer(planes_.data(), int(frames), channels, wave.sampleRate);
  }

  MusicTurn music_;
  std::vector<float> planes_;
  std::map<const uint8_t*, PreparedStream> prepared_;  // by where the stream's bytes are
  std::map<PcmKey, int> preparedPcm_;                  // the page's buffers
};

}  // namespace

std::unique_ptr<AudioDevice> MakeWebAudioDevice() {
  // The desktop mixer's balance, voices and fades.
  if (tessaril_audio_open(mix::kEffectGain, mix::kMusicGain, mix::kLimiterCeiling,
                          mix::kLimiterLookAheadMs, mix::kLimiterReleaseMs, mix::kVoiceStealFadeMs,
                          mix::kEffectStopFadeMs, mix::kMusicFadeInMs, mix::kMusicFadeOutMs) == 0)
    return MakeSilentAudioDevice();
  return std::make_unique<WebAudioDevice>();
}
