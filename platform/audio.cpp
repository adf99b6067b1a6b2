#include "platform/audio.h"

#include "platform/timers.h"

namespace {

// Tracks on the platform clock how long the sound would be heard.
class SilentVoice : public SoundVoice {
 public:
  explicit SilentVoice(int64_t durationMs) : durationMs_(durationMs) {}
  void play(bool loop) override {
    playing_ = true;
    loop_ = loop;
    startedAt_ = NowMs();
  }
  void stop() override { playing_ = false; }
  bool playing() const override {
    return playing_ && (loop_ || NowMs() - startedAt_ < durationMs_);
  }

 private:
  int64_t durationMs_;
  bool playing_ = false;
  bool loop_ = false;
  int64_t startedAt_ = 0;
};

class SilentAudioDevice : public AudioDevice {
 public:
  std::unique_ptr<SoundVoice> load(WaveEntry wave) override {
    return std::make_unique<SilentVoice>(int64_t(wave.seconds() * 1000.0));
  }
};

AudioDevice* g_device = nullptr;

}  // namespace

std::unique_ptr<AudioDevice> MakeSilentAudioDevice() {
  return std::make_unique<SilentAudioDevice>();
}

void SetAudioDevice(AudioDevice* device) {
  g_device = device;
}

AudioDevice& GetAudioDevice() {
  static SilentAudioDevice fallback;
  return g_device ? *g_device : fallback;
}
