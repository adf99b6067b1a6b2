#include "platform/web/web_audio.h"

#include "platform/mix_levels.h"
#include "platform/timers.h"

extern "C" {
int tessaril_audio_open(double effectGain, double musicGain, double ceiling, double lookAheadMs,
                        double releaseMs, double voiceStealFadeMs, double effectStopFadeMs,
                        double musicFadeInMs, double musicFadeOutMs);
int tessaril_audio_load_pcm(const int16_t* samples, int frames, int channels, int rate, int voices);
int tessaril_audio_load_vorbis(const uint8_t* bytes, int size);
void tessaril_audio_play(int voice, int loop);
void tessaril_audio_stop(int voice);
void tessaril_audio_free(int voice);
}

namespace {

// A voice of the page's audio graph. Whether it plays is told by the game's
// clock from the sound's length, as the silent device tells it, so the game
// sees the same whether or not the browser lets the page make a sound yet
// and however long the music takes to decode.
class WebVoice : public SoundVoice {
 public:
  WebVoice(int id, int64_t durationMs) : id_(id), durationMs_(durationMs) {}
  ~WebVoice() override { tessaril_audio_free(id_); }
  WebVoice(const WebVoice&) = delete;
  WebVoice& operator=(const WebVoice&) = delete;

  void play(bool loop) override {
    playing_ = true;
    loop_ = loop;
    startedAt_ = NowMs();
    tessaril_audio_play(id_, loop ? 1 : 0);
  }
  void stop() override {
    playing_ = false;
    tessaril_audio_stop(id_);
  }
  bool playing() const override {
    return playing_ && (loop_ || NowMs() - startedAt_ < durationMs_);
  }

 private:
  int id_;
  int64_t durationMs_;
  bool playing_ = false;
  bool loop_ = false;
  int64_t startedAt_ = 0;
};

class WebAudioDevice : public AudioDevice {
 public:
  std::unique_ptr<SoundVoice> load(WaveEntry wave) override {
    const int64_t durationMs = int64_t(wave.seconds() * 1000.0);
    if (wave.frameCount() == 0 || wave.sampleRate <= 0 || wave.channels <= 0)
      return silent_->load(std::move(wave));
    const int id =
        wave.codec == WaveCodec::Vorbis
            ? tessaril_audio_load_vorbis(wave.vorbis.data(), int(wave.vorbis.size()))
            : tessaril_audio_load_pcm(wave.samples.data(), int(wave.frameCount()), wave.channels,
                                      wave.sampleRate, mix::VoicesFor(wave.name));
    return std::make_unique<WebVoice>(id, durationMs);
  }

 private:
  std::unique_ptr<AudioDevice> silent_ = MakeSilentAudioDevice();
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
