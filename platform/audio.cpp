#include "platform/audio.h"

#include <algorithm>

#include "platform/timers.h"

void PlayingTime::started(bool loop) {
  playing_ = true;
  loop_ = loop;
  startedAt_ = NowMs();
}

bool PlayingTime::playing() const {
  return playing_ && (loop_ || NowMs() - startedAt_ < durationMs_);
}

ClockedVoices::ClockedVoices(int voices, int64_t durationMs)
    : times_(size_t(std::max(voices, 1)), PlayingTime(durationMs)),
      startOrders_(times_.size(), 0) {}

mix::VoicePick ClockedVoices::start(bool loop) {
  std::vector<mix::VoiceSlot> slots;
  for (size_t i = 0; i < times_.size(); ++i)
    slots.push_back({times_[i].playing(), startOrders_[i]});
  const mix::VoicePick pick = mix::PickVoice(slots);
  times_[size_t(pick.voice)].started(loop);
  startOrders_[size_t(pick.voice)] = ++starts_;
  return pick;
}

void ClockedVoices::stopAll() {
  for (PlayingTime& time : times_) time.stopped();
}

namespace {

class SilentVoice : public SoundVoice {
 public:
  explicit SilentVoice(int64_t durationMs) : time_(durationMs) {}
  void play(bool loop) override { time_.started(loop); }
  void stop() override { time_.stopped(); }
  bool playing() const override { return time_.playing(); }

 private:
  PlayingTime time_;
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
