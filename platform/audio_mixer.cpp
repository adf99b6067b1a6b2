#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/errors.h"
#include "platform/vorbis.h"

namespace mix {

namespace {

// At least one frame, because the fades divide by this result.
int FramesOf(double milliseconds) {
  return std::max(1, int(std::lround(milliseconds * kRate / 1000.0)));
}

}  // namespace

// Below this the limiter counts as at work (0.1 dB down).
constexpr float kAtWork = 0.9886f;

// The delay holds lookAhead_ stereo frames and needed_ one gain for each of them. After releaseMs
// at a steady target, the gain has made up about 63 % of the way back.
Limiter::Limiter(int rate, float ceiling, double lookAheadMs, double releaseMs)
    : ceiling_(ceiling),
      lookAhead_(std::max(1, int(std::lround(lookAheadMs * rate / 1000.0)))),
      // Within the look-ahead the gain comes to 99.3 % of the way down.
      attack_(1.0f - float(std::exp(-5.0 / lookAhead_))),
      release_(1.0f - float(std::exp(-1000.0 / (releaseMs * rate)))),
      delay_(size_t(lookAhead_) * 2, 0.0f),
      needed_(size_t(lookAhead_), 1.0f) {}

void Limiter::process(float* stereo, int frames) {
  for (int i = 0; i < frames; ++i) {
    float* frame = stereo + 2 * size_t(i);
    const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
    const float need = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    const float outLeft = delay_[2 * size_t(at_)];
    const float outRight = delay_[2 * size_t(at_) + 1];
    const float outNeed = needed_[size_t(at_)];
    delay_[2 * size_t(at_)] = frame[0];
    delay_[2 * size_t(at_) + 1] = frame[1];
    needed_[size_t(at_)] = need;
    at_ = at_ + 1 == lookAhead_ ? 0 : at_ + 1;

    float target = outNeed;
    for (float n : needed_) target = std::min(target, n);
    gain_ += (target - gain_) * (target < gain_ ? attack_ : release_);
    if (gain_ < kAtWork) ++limitedFrames_;
    // The gain has all but reached what the frame needs; the clamp takes
    // the last fraction of a percent, so nothing passes the ceiling.
    frame[0] = std::clamp(outLeft * gain_, -ceiling_, ceiling_);
    frame[1] = std::clamp(outRight * gain_, -ceiling_, ceiling_);
  }
}

// One sounding start of an effect: where it is and its fade.
struct Playback {
  bool active = false;
  size_t frame = 0;
  float gain = 1.0f;
  float step = 0.0f;  // per frame; below 0 while fading out
  uint64_t startOrder = 0;
  bool loop = false;

  // The step is sized for a fall from full gain; a playback already below 1 reaches silence
  // sooner.
  void fadeOut(double milliseconds) { step = -1.0f / float(FramesOf(milliseconds)); }
};

struct EffectSound {
  std::string name;
  // At kRate, interleaved in the wave's own channels: a mono effect is
  // heard the same on both sides, and held once.
  std::vector<float> samples;
  size_t channels = 1;
  size_t frames = 0;
  std::vector<Playback> voices;
  std::vector<Playback> fading;  // stolen or stopped, on their way out

  void mix(Playback& p, float* out, int count) const {
    for (int i = 0; i < count && p.active; ++i) {
      if (p.frame >= frames) {
        p.frame = 0;
        if (!p.loop) {
          p.active = false;
          break;
        }
      }
      const float g = p.gain * kEffectGain;
      const float* frame = samples.data() + p.frame * channels;
      out[2 * size_t(i)] += frame[0] * g;
      out[2 * size_t(i) + 1] += frame[channels - 1] * g;
      ++p.frame;
      p.gain += p.step;
      if (p.gain <= 0.0f) p.active = false;
    }
  }
};

// Holds the encoded stream only. Each start opens its own decoder on it, so a piece can fade out
// while a new start of it fades in.
struct MusicPiece {
  std::string name;
  std::shared_ptr<const std::vector<uint8_t>> stream;
};

// A music as it plays: its decoder, a linear resampler to kRate when the
// stream has another rate, and its fade.
struct MixEngine::Music {
  // `piece` must stay declared before `decoder`, which is built from it after `p` has been moved
  // away.
  Music(std::shared_ptr<MusicPiece> p, bool loopIt)
      : piece(std::move(p)), decoder(piece->stream), loop(loopIt) {
    ratio = double(decoder.sampleRate()) / kRate;
    decoded.resize(size_t(kChunk) * size_t(decoder.channels()));
  }

  static constexpr int kChunk = 1024;
  std::shared_ptr<MusicPiece> piece;
  VorbisDecoder decoder;
  bool loop;
  // Starting at 0 does not end the music, since mix adds the step before it tests for silence.
  float gain = 0.0f;
  float step = 1.0f / float(FramesOf(kMusicFadeInMs));
  bool ended = false;
  bool decoderDone = false;
  // Stream frames per output frame: a stream at half kRate gives 0.5, so each decoded frame spans
  // two output frames.
  double ratio = 1.0;
  double position = 0.0;       // in `frames`, at the stream's rate
  std::vector<float> frames;   // stereo, the stream's rate
  std::vector<float> decoded;  // one read of the decoder
  // `position` keeps counting through loops, so this offset is what turns it into an index into
  // `frames`.
  size_t firstFrame = 0;       // frames before this were dropped

  // Makes sure frame `index` (and the one after, when there is one) is in
  // `frames`; false at the end of a stream that does not loop.
  bool have(size_t index) {
    while (index + 1 >= firstFrame + frames.size() / 2 && !decoderDone) {
      int got = decoder.read(decoded.data(), kChunk);
      if (got == 0 && loop && decoder.rewind()) got = decoder.read(decoded.data(), kChunk);
      if (got == 0) {
        decoderDone = true;
        break;
      }
      // Drop what is behind the position before appending.
      const size_t keepFrom = std::min(index, firstFrame + frames.size() / 2);
      frames.erase(frames.begin(), frames.begin() + std::ptrdiff_t(2 * (keepFrom - firstFrame)));
      firstFrame = keepFrom;
      const int channels = decoder.channels();
      for (int i = 0; i < got; ++i) {
        const float left = decoded[size_t(i) * size_t(channels)];
        const float right = channels > 1 ? decoded[size_t(i) * size_t(channels) + 1] : left;
        frames.push_back(left);
        frames.push_back(right);
      }
    }
    return index < firstFrame + frames.size() / 2;
  }

  void mix(float* out, int count) {
    for (int i = 0; i < count; ++i) {
      const size_t index = size_t(position);
      if (!have(index)) {
        ended = true;
        return;
      }
      const float fraction = float(position - double(index));
      const size_t at = 2 * (index - firstFrame);
      const bool next = at + 3 < frames.size();
      float left = frames[at], right = frames[at + 1];
      if (next && fraction > 0.0f) {
        left += (frames[at + 2] - left) * fraction;
        right += (frames[at + 3] - right) * fraction;
      }
      const float g = gain * kMusicGain;
      out[2 * size_t(i)] += left * g;
      out[2 * size_t(i) + 1] += right * g;
      position += ratio;
      gain = std::min(1.0f, gain + step);
      if (gain <= 0.0f) {
        ended = true;
        return;
      }
    }
  }
};

MixEngine::MixEngine() : limiter_(kRate, kLimiterCeiling, kLimiterLookAheadMs, kLimiterReleaseMs) {}
MixEngine::~MixEngine() = default;

// The caller must hold mutex_. The limiter runs last because it has to see the whole sum.
void MixEngine::mixInto(float* out, int frames) {
  std::fill(out, out + 2 * size_t(frames), 0.0f);
  for (const std::shared_ptr<EffectSound>& sound : effects_) {
    for (Playback& p : sound->voices) sound->mix(p, out, frames);
    for (Playback& p : sound->fading) sound->mix(p, out, frames);
    std::erase_if(sound->fading, [](const Playback& p) { return !p.active; });
  }
  if (music_) {
    music_->mix(out, frames);
    // musicOwner_ stays set after a natural end, which is why musicPlaying also tests music_.
    if (music_->ended) music_.reset();
  }
  for (auto& music : fadingMusic_) music->mix(out, frames);
  std::erase_if(fadingMusic_, [](const auto& music) { return music->ended; });
  limiter_.process(out, frames);
}

void MixEngine::renderFloat(float* out, int frames) {
  std::lock_guard lock(mutex_);
  mixInto(out, frames);
}

// Scaling by 32767 keeps the range symmetric: 1.0 becomes 32767 and -1.0 becomes -32767.
void MixEngine::render(int16_t* out, int frames) {
  std::lock_guard lock(mutex_);
  scratch_.resize(2 * size_t(frames));
  mixInto(scratch_.data(), frames);
  for (size_t i = 0; i < scratch_.size(); ++i)
    out[i] = int16_t(std::clamp(std::lround(scratch_[i] * 32767.0f), -32767L, 32767L));
}

uint64_t MixEngine::limitedFrames() const {
  std::lock_guard lock(mutex_);
  return limiter_.limitedFrames();
}

int MixEngine::soundingCount() const {
  std::lock_guard lock(mutex_);
  int count = int(fadingMusic_.size()) + (music_ ? 1 : 0);
  for (const auto& sound : effects_) {
    count += int(sound->fading.size());
    for (const Playback& p : sound->voices) count += p.active ? 1 : 0;
  }
  return count;
}

std::shared_ptr<EffectSound> MixEngine::addEffect(const WaveEntry& wave) {
  const size_t sourceFrames = wave.frameCount();
  // The wave lists' budget, for a wave that did not come from one.
  const uint64_t mixedFrames =
      asset_limits::MixedFrames(sourceFrames, uint64_t(std::max(wave.sampleRate, 0)), kRate);
  if (mixedFrames > asset_limits::kMaxWaveListMixedFrames)
    throw EPlatformError("Wave '" + wave.name + "': " + std::to_string(mixedFrames) +
                         " frames at the mixer's rate, over the budget of " +
                         std::to_string(asset_limits::kMaxWaveListMixedFrames));
  auto sound = std::make_shared<EffectSound>();
  sound->name = wave.name;
  const int channels = wave.channels;
  auto sample = [&](size_t frame, int channel) {
    return float(wave.samples[frame * size_t(channels) + size_t(std::min(channel, channels - 1))]) /
           32768.0f;
  };
  // Converted once on loading, so that playing costs only the sum.
  const double ratio = double(wave.sampleRate) / kRate;
  sound->frames = size_t(double(sourceFrames) / ratio);
  sound->channels = size_t(std::clamp(channels, 1, 2));
  sound->samples.resize(sound->frames * sound->channels);
  for (size_t i = 0; i < sound->frames; ++i) {
    const double at = double(i) * ratio;
    const size_t index = std::min(size_t(at), sourceFrames - 1);
    const size_t next = std::min(index + 1, sourceFrames - 1);
    const float fraction = float(at - double(index));
    for (size_t c = 0; c < sound->channels; ++c)
      sound->samples[i * sound->channels + c] =
          sample(index, int(c)) + (sample(next, int(c)) - sample(index, int(c))) * fraction;
  }
  sound->voices.resize(size_t(VoicesFor(wave.name)));
  std::lock_guard lock(mutex_);
  effects_.push_back(sound);
  return sound;
}

// Cuts the sound off with no fade, tails included; the lock keeps this from happening in the
// middle of a block.
void MixEngine::removeEffect(const std::shared_ptr<EffectSound>& sound) {
  std::lock_guard lock(mutex_);
  std::erase(effects_, sound);
}

void MixEngine::startEffect(EffectSound& sound, bool loop) {
  std::lock_guard lock(mutex_);
  std::vector<VoiceSlot> slots;
  for (const Playback& p : sound.voices) slots.push_back({p.active, p.startOrder});
  const VoicePick pick = PickVoice(slots);
  Playback& voice = sound.voices[size_t(pick.voice)];
  if (pick.steals) {
    // The old playback goes on as a fading copy, so its slot can start the new one at once.
    Playback old = voice;
    old.fadeOut(kVoiceStealFadeMs);
    sound.fading.push_back(old);
  }
  voice = Playback{true, 0, 1.0f, 0.0f, ++starts_, loop};
}

// Active playbacks become fading copies and their slots are freed, so effectPlaying is false at
// once while the tail is still heard.
void MixEngine::stopEffect(EffectSound& sound) {
  std::lock_guard lock(mutex_);
  for (Playback& p : sound.voices) {
    if (!p.active) continue;
    Playback old = p;
    old.fadeOut(kEffectStopFadeMs);
    sound.fading.push_back(old);
    p.active = false;
  }
}

// The trial decoder is thrown away; it makes a bad stream fail on loading, under the wave's name,
// instead of at the first play.
std::shared_ptr<MusicPiece> MixEngine::addMusic(const SharedBytes& stream,
                                                const std::string& name) {
  auto piece = std::make_shared<MusicPiece>();
  piece->name = name;
  piece->stream = stream.shared();
  try {
    VorbisDecoder check(piece->stream);
  } catch (const std::exception& e) {
    throw EPlatformError("Wave '" + name + "': cannot load: " + e.what());
  }
  return piece;
}

// The caller must hold mutex_ and update musicOwner_ itself. This leaves music_ empty.
void MixEngine::fadeOutCurrentMusic() {
  if (!music_) return;
  // From wherever its fade-in got to, so a short-lived music fades faster.
  music_->step = -1.0f / float(FramesOf(kMusicFadeOutMs));
  fadingMusic_.push_back(std::move(music_));
}

// If the decoder cannot be opened, the failure is logged and whatever was playing carries on.
void MixEngine::startMusic(const std::shared_ptr<MusicPiece>& piece, bool loop) {
  std::unique_ptr<Music> music;
  try {
    music = std::make_unique<Music>(piece, loop);  // opened outside the lock
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot play music '%s': %s\n", piece->name.c_str(), e.what());
    return;
  }
  std::lock_guard lock(mutex_);
  fadeOutCurrentMusic();
  music_ = std::move(music);
  musicOwner_ = piece.get();
}

void MixEngine::stopMusic(const MusicPiece& piece) {
  std::lock_guard lock(mutex_);
  // A piece that no longer owns the music slot must not stop its successor, for instance when its
  // voice is destroyed late.
  if (musicOwner_ != &piece) return;
  fadeOutCurrentMusic();
  musicOwner_ = nullptr;
}

namespace {

// Whether a voice plays is SoundVoice's rule, on the game's clock; what the
// engine sounds now (soundingCount) runs on the sound card's time.
class EffectVoice : public SoundVoice {
 public:
  EffectVoice(std::shared_ptr<MixEngine> engine, const WaveEntry& wave)
      : SoundVoice(PlayingMs(wave), nullptr),
        engine_(std::move(engine)),
        sound_(engine_->addEffect(wave)) {}
  ~EffectVoice() override { engine_->removeEffect(sound_); }
  EffectVoice(const EffectVoice&) = delete;
  EffectVoice& operator=(const EffectVoice&) = delete;

 protected:
  void start(bool loop) override { engine_->startEffect(*sound_, loop); }
  void halt() override { engine_->stopEffect(*sound_); }

 private:
  std::shared_ptr<MixEngine> engine_;
  std::shared_ptr<EffectSound> sound_;
};

// One music plays at a time; starting one fades out any other, and a music
// whose list is replaced fades out on its own.
class MusicVoice : public SoundVoice {
 public:
  MusicVoice(std::shared_ptr<MixEngine> engine, WaveEntry& wave, MusicTurn& turn)
      : SoundVoice(PlayingMs(wave), &turn),
        engine_(std::move(engine)),
        piece_(engine_->addMusic(wave.vorbis, wave.name)) {}
  ~MusicVoice() override { engine_->stopMusic(*piece_); }
  MusicVoice(const MusicVoice&) = delete;
  MusicVoice& operator=(const MusicVoice&) = delete;

 protected:
  void start(bool loop) override { engine_->startMusic(piece_, loop); }
  void halt() override { engine_->stopMusic(*piece_); }

 private:
  std::shared_ptr<MixEngine> engine_;
  std::shared_ptr<MusicPiece> piece_;
};

class MixerAudioDevice : public AudioDevice {
 public:
  explicit MixerAudioDevice(std::shared_ptr<MixEngine> engine) : engine_(std::move(engine)) {}
  std::unique_ptr<SoundVoice> load(WaveEntry wave) override {
    // Nothing to hear: never playing.
    if (!HasSamples(wave)) return MakeSilentVoice(0, IsMusic(wave) ? &music_ : nullptr);
    if (IsMusic(wave)) return std::make_unique<MusicVoice>(engine_, wave, music_);
    return std::make_unique<EffectVoice>(engine_, wave);
  }

 private:
  std::shared_ptr<MixEngine> engine_;
  MusicTurn music_;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeMixerAudioDevice(std::shared_ptr<MixEngine> engine) {
  return std::make_unique<MixerAudioDevice>(std::move(engine));
}

}  // namespace mix
