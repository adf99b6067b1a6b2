/*
 * Tells whether sounds play from their length and the platform clock, and provides a device that
 * makes no sound. Playing a voice takes the music turn if it has one, starts its clock, then calls
 * the device's start; stopping clears the clock before halt.
 */
#include "platform/audio.h"

#include <algorithm>

#include "platform/timers.h"

bool HasSamples(const WaveEntry& wave) {
  return wave.frameCount() > 0 && wave.sampleRate > 0 && wave.channels > 0;
}

int64_t PlayingMs(const WaveEntry& wave) {
  // The fraction is cut off, so 20 frames at 44100 Hz give 0 ms and never count as playing.
  return HasSamples(wave) ? int64_t(wave.seconds() * 1000.0) : 0;
}

void PlayingTime::started(bool loop) {
  playing_ = true;
  loop_ = loop;
  startedAt_ = NowMs();
}

bool PlayingTime::playing() const {
  // A 500 ms sound started at 1000 plays through 1499 and has ended at 1500.
  return playing_ && durationMs_ > 0 && (loop_ || NowMs() - startedAt_ < durationMs_);
}

void MusicTurn::take(SoundVoice* music) {
  // Only the old holder's clock stops; its halt is not called, so silencing it is left to the
  // device's start.
  if (holder_ && holder_ != music) holder_->time_.stopped();
  holder_ = music;
}

void MusicTurn::leave(const SoundVoice* music) {
  if (holder_ == music) holder_ = nullptr;
}

SoundVoice::~SoundVoice() {
  // Clears the turn's bare pointer to this voice; the MusicTurn must therefore outlive its voices.
  if (music_) music_->leave(this);
}

void SoundVoice::play(bool loop) {
  if (music_) music_->take(this);
  time_.started(loop);
  start(loop);
}

void SoundVoice::stop() {
  time_.stopped();
  halt();
}

bool SoundVoice::playing() const {
  return time_.playing();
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
  // Counting from 1 leaves 0 for voices that have never started.
  startOrders_[size_t(pick.voice)] = ++starts_;
  return pick;
}

void ClockedVoices::stopAll() {
  for (PlayingTime& time : times_) time.stopped();
}

namespace {

class SilentVoice : public SoundVoice {
 public:
  using SoundVoice::SoundVoice;

 protected:
  void start(bool) override {}
  void halt() override {}
};

class SilentAudioDevice : public AudioDevice {
 public:
  std::unique_ptr<SoundVoice> load(WaveEntry wave) override {
    return MakeSilentVoice(PlayingMs(wave), IsMusic(wave) ? &music_ : nullptr);
  }

 private:
  MusicTurn music_;
};

AudioDevice* g_device = nullptr;

}  // namespace

std::unique_ptr<SoundVoice> MakeSilentVoice(int64_t durationMs, MusicTurn* music) {
  return std::make_unique<SilentVoice>(durationMs, music);
}

std::unique_ptr<AudioDevice> MakeSilentAudioDevice() {
  return std::make_unique<SilentAudioDevice>();
}

void SetAudioDevice(AudioDevice* device) {
  // Only the pointer is kept, so the caller must keep the device alive while it is installed.
  g_device = device;
}

AudioDevice& GetAudioDevice() {
  static SilentAudioDevice fallback;
  return g_device ? *g_device : fallback;
}
