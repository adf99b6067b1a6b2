// The game's mixer on its own, rendered offline: the voice rule, the
// limiter and the music fades, measured on the samples it produces.
#include "platform/audio_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/timers.h"
#include "platform/vorbis_encoder.h"
#include "platform/web/web_audio.h"

// The page's side of its audio graph, for the page's device built here:
// every call succeeds, and nothing is heard.
extern "C" {
int tessaril_audio_open(double, double, double, double, double, double, double, double, double) {
  return 1;
}
int tessaril_audio_pcm_buffer(const float*, int, int, int) {
  return 1;
}
void tessaril_audio_free_buffer(int) {}
int tessaril_audio_load_pcm(int, int) {
  return 1;
}
int tessaril_audio_prepare_vorbis(const uint8_t*, int) {
  return 1;
}
int tessaril_audio_load_vorbis(const uint8_t*, int, int) {
  return 1;
}
void tessaril_audio_play(int, int, int, int) {}
void tessaril_audio_stop(int) {}
void tessaril_audio_free(int) {}
}

namespace {

using mix::MixEngine;

// Rounds to the nearest frame, where a frame is one left and one right sample. Indices into the
// interleaved buffers are therefore twice these counts.
int Frames(double milliseconds) {
  return int(std::lround(milliseconds * mix::kRate / 1000.0));
}

// Pulls the next stretch of sound out of the engine as interleaved stereo. Consecutive calls carry
// on where the last one ended, so the lengths a test asks for decide how far a fade has got when
// it looks.
std::vector<float> Render(MixEngine& engine, int frames) {
  std::vector<float> out(2 * size_t(frames));
  engine.renderFloat(out.data(), frames);
  return out;
}

// Compares each sample with the one two places back, which is the same channel one frame earlier;
// neighbours in the buffer belong to different channels. Fewer than two frames give 0. A click or
// a stepped gain shows up here as a large value.
float LargestStep(const std::vector<float>& stereo) {
  float step = 0.0f;
  for (size_t i = 2; i < stereo.size(); ++i)
    step = std::max(step, std::fabs(stereo[i] - stereo[i - 2]));
  return step;
}

// Takes the largest magnitude over both channels, so a negative swing counts like a positive one.
// An empty buffer gives 0.
float Peak(const std::vector<float>& stereo) {
  float peak = 0.0f;
  for (float s : stereo) peak = std::max(peak, std::fabs(s));
  return peak;
}

// A steady level, so that what each voice adds shows in the sum.
WaveEntry Level(const char* name, int16_t value, double seconds) {
  // One channel of a constant value: 8192 of 32768 is a quarter of full scale, so n such voices
  // sum to n times that, before the gain.
  return WaveEntry(name, false, mix::kRate, 1,
                   std::vector<int16_t>(size_t(seconds * mix::kRate), value));
}

// The same sample goes to left and right, and the result is run through the real encoder.
// Amplitude must not exceed 1, or the product no longer fits 16 bits. Since the codec is lossy,
// tests on this tone need some tolerance.
WaveEntry VorbisTone(double hz, double amplitude, double seconds) {
  std::vector<int16_t> pcm;
  for (int i = 0; i < int(seconds * mix::kRate); ++i) {
    const auto s =
        int16_t(32767 * amplitude * std::sin(2 * std::numbers::pi * hz * i / mix::kRate));
    pcm.push_back(s);
    pcm.push_back(s);
  }
  return MakeVorbisWave("Musik", true, EncodeVorbis(pcm, 2, mix::kRate, {}), "Musik");
}

// The second number of a slot orders the starts, lower being older. It matters only when no slot
// is free: with 7, 3 and 9 all busy, index 1 is stolen. Among free slots position decides, so
// {false, 2} at index 1 wins over {false, 0} at index 2.
TEST(VoiceRule, TakesAFreeVoiceElseStealsTheOldest) {
  struct Case {
    const char* what;
    std::vector<mix::VoiceSlot> slots;
    mix::VoicePick pick;
  };
  const Case cases[] = {
      {"all free: the first", {{false, 0}, {false, 0}, {false, 0}}, {0, false}},
      {"the first free one", {{true, 4}, {false, 2}, {false, 0}}, {1, false}},
      {"a free one after busy ones", {{true, 4}, {true, 5}, {false, 1}}, {2, false}},
      {"none free: the oldest", {{true, 7}, {true, 3}, {true, 9}}, {1, true}},
      {"none free: the oldest, first", {{true, 2}, {true, 3}, {true, 9}, {true, 5}}, {0, true}},
      {"one voice, busy", {{true, 1}}, {0, true}},
  };
  for (const Case& c : cases) {
    const mix::VoicePick pick = mix::PickVoice(c.slots);
    EXPECT_EQ(pick.voice, c.pick.voice) << c.what;
    EXPECT_EQ(pick.steals, c.pick.steals) << c.what;
  }
}

// A device that plays its sounds elsewhere (the page) picks voices by the
// same rule, a voice being busy while its start would still be heard.
TEST(VoiceRule, OnTheClockAVoiceIsFreeAgainOnceItsStartIsOver) {
  constexpr int64_t kSoundMs = 500;
  constexpr int64_t kBetweenStartsMs = 100;
  const int voices = mix::VoicesFor("Explow");
  ManualClock clock(0);
  SetClock(&clock);
  ClockedVoices explow(voices, kSoundMs);
  std::vector<std::pair<int, bool>> picks;
  for (int start = 0; start < voices + 2; ++start) {
    const mix::VoicePick pick = explow.start(false);
    picks.emplace_back(pick.voice, pick.steals);
    clock.advance(kBetweenStartsMs);
  }
  std::vector<std::pair<int, bool>> expected;
  for (int v = 0; v < voices; ++v) expected.emplace_back(v, false);
  expected.emplace_back(0, true);  // every voice sounds: the oldest is taken
  expected.emplace_back(1, true);
  EXPECT_EQ(picks, expected);

  clock.advance(kSoundMs);  // every start is over
  EXPECT_EQ(explow.start(false).steals, false);
  ClockedVoices looped(1, kSoundMs);
  looped.start(true);
  clock.advance(kSoundMs * 10);
  EXPECT_TRUE(looped.start(false).steals) << "a loop sounds until stopped";
  looped.stopAll();
  EXPECT_FALSE(looped.start(false).steals);
  SetClock(nullptr);
}

// Each voice adds a quarter of full scale times the effect gain.
TEST(AudioMixer, StartsOverlapUntilTheVoicesAreUsedThenTheOldestFadesOut) {
  auto engine = std::make_shared<MixEngine>();
  auto device = mix::MakeMixerAudioDevice(engine);
  const int voices = mix::VoicesFor("Explow");
  auto boom = device->load(Level("Explow", 8192, 2.0));
  const float each = 0.25f * mix::kEffectGain;
  // Output lags the voices by this many frames. Rendering them first means that the delay line
  // holds silence when the first voice starts.
  const int lookAhead = Frames(mix::kLimiterLookAheadMs);
  Render(*engine, lookAhead);  // fills the limiter's delay with silence

  for (int started = 1; started <= voices; ++started) {
    boom->play(false);
    // The 10 ms must outlast the limiter's delay, or the last sample would not yet contain the
    // voice just started.
    const std::vector<float> out = Render(*engine, Frames(10));
    EXPECT_NEAR(out[out.size() - 1], each * float(started), 1e-3) << started << " voices";
    EXPECT_EQ(engine->soundingCount(), started);
  }
  // One more: the oldest goes within the steal fade, and the sum never
  // jumps by more than the new voice's own start.
  boom->play(false);
  // The fade begins lookAhead frames into this buffer because of the delay, so the extra length
  // lets it run to its end before the last sample is read.
  const std::vector<float> during = Render(*engine, Frames(mix::kVoiceStealFadeMs) + lookAhead);
  EXPECT_EQ(engine->soundingCount(), voices);
  EXPECT_NEAR(during.back(), each * float(voices), 1e-3);
  // The new voice enters at full level while the stolen one has hardly begun to fade, so for a
  // moment the sum is that of voices + 1.
  EXPECT_NEAR(Peak(during), each * float(voices + 1), 2e-3);
  // Starts one frame after the new voice becomes audible, so that its own rise is not compared.
  // Stepping by 2 stays on the left channel.
  for (size_t i = 2 * size_t(lookAhead) + 2; i < during.size(); i += 2)
    EXPECT_LE(during[i], during[i - 2] + 1e-6) << "the stolen voice fades steadily, frame " << i;
  // An even fade over N frames drops by each / N per frame; half as much again is allowed.
  EXPECT_LT(LargestStep(std::vector<float>(during.begin() + 2 * lookAhead + 2, during.end())),
            each / float(Frames(mix::kVoiceStealFadeMs)) * 1.5f);
  EXPECT_TRUE(boom->playing());
}

TEST(AudioMixer, EachEffectHasItsOwnVoices) {
  auto engine = std::make_shared<MixEngine>();
  auto device = mix::MakeMixerAudioDevice(engine);
  auto missile = device->load(Level("Missell", 4000, 1.0));
  auto select = device->load(Level("Select", 4000, 1.0));
  // These starts must at least fill the effect's voices for the count below to hold. The 20 ms
  // that follow give stolen voices time to fade out and leave the count.
  for (int i = 0; i < 10; ++i) missile->play(false);
  select->play(false);
  Render(*engine, Frames(20));
  EXPECT_EQ(engine->soundingCount(), mix::VoicesFor("Missell") + 1);
  // stop() makes playing() false at once, yet the voices still sound through their fade. Hence the
  // extra millisecond of rendering before they are counted.
  missile->stop();
  EXPECT_FALSE(missile->playing());
  EXPECT_TRUE(select->playing());
  Render(*engine, Frames(mix::kEffectStopFadeMs + 1));
  EXPECT_EQ(engine->soundingCount(), 1);
}

// The mixer sounds an effect for as long as its samples last, and the game's
// clock, running as the sound card plays, says the same.
TEST(AudioMixer, AnEffectEndsWhenItsSamplesDoUnlessItLoops) {
  constexpr int64_t kPlayedMs = 200;
  ManualClock clock(0);
  SetClock(&clock);
  auto engine = std::make_shared<MixEngine>();
  auto device = mix::MakeMixerAudioDevice(engine);
  auto shot = device->load(Level("Laser", 4000, 0.05));
  WaveEntry hum = Level("Hum", 4000, 0.05);
  hum.loop = true;
  auto loop = device->load(hum);
  shot->play(false);
  loop->play(true);
  EXPECT_EQ(engine->soundingCount(), 2);
  Render(*engine, Frames(kPlayedMs));
  clock.advance(kPlayedMs);
  EXPECT_EQ(engine->soundingCount(), 1) << "the loop alone";
  EXPECT_FALSE(shot->playing());
  EXPECT_TRUE(loop->playing());
  SetClock(nullptr);
}

// Each side of an effect is heard where it was recorded; a mono effect is
// heard the same on both, also once converted from another rate.
TEST(AudioMixer, AnEffectSoundsOnTheSidesItWasRecordedFor) {
  constexpr int16_t kLeft = 4000, kRight = -2000;
  constexpr int kHalfRate = mix::kRate / 2;
  constexpr double kSeconds = 0.05;
  std::vector<int16_t> sides;
  for (int i = 0; i < int(kSeconds * mix::kRate); ++i) sides.insert(sides.end(), {kLeft, kRight});
  struct Case {
    const char* name;
    WaveEntry wave;
    int16_t left, right;
  };
  const Case cases[] = {
      {"stereo", WaveEntry("Laser", false, mix::kRate, 2, sides), kLeft, kRight},
      {"mono", Level("Laser", kLeft, kSeconds), kLeft, kLeft},
      {"mono at half the rate",
       WaveEntry("Laser", false, kHalfRate, 1,
                 std::vector<int16_t>(size_t(kSeconds * kHalfRate), kRight)),
       kRight, kRight},
  };
  for (const Case& c : cases) {
    auto engine = std::make_shared<MixEngine>();
    auto device = mix::MakeMixerAudioDevice(engine);
    auto sound = device->load(c.wave);
    sound->play(false);
    const std::vector<float> out = Render(*engine, Frames(20));
    // The limiter's look-ahead delays everything by as much.
    for (size_t i = 2 * size_t(Frames(mix::kLimiterLookAheadMs) + 1); i < out.size(); i += 2) {
      ASSERT_FLOAT_EQ(out[i], c.left / 32768.0f * mix::kEffectGain) << c.name << " frame " << i / 2;
      ASSERT_FLOAT_EQ(out[i + 1], c.right / 32768.0f * mix::kEffectGain)
          << c.name << " frame " << i / 2;
    }
  }
}

// Far over full scale in, never over the ceiling out; a quiet passage
// passes unchanged.
TEST(Limiter, HoldsTheCeilingWithoutASteppedGain) {
  mix::Limiter limiter(mix::kRate, mix::kLimiterCeiling, mix::kLimiterLookAheadMs,
                       mix::kLimiterReleaseMs);
  std::vector<float> in;
  for (int i = 0; i < Frames(2000); ++i) {
    const double t = double(i) / mix::kRate;
    const double level = t >= 0.5 && t < 1.0 ? 3.0 : 0.3;  // +9.5 dBFS burst
    const auto s = float(level * std::sin(2 * std::numbers::pi * 220 * t));
    // The right channel is the left one inverted, so both polarities reach the limiter in the same
    // frame.
    in.push_back(s);
    in.push_back(-s);
  }
  std::vector<float> out = in;
  limiter.process(out.data(), int(out.size() / 2));
  EXPECT_LE(Peak(out), mix::kLimiterCeiling);
  // Guards the other direction: a limiter that simply turned the burst down too far would pass the
  // ceiling check.
  EXPECT_GT(Peak(out), mix::kLimiterCeiling * 0.97f);
  // A 220 Hz sine at the ceiling moves at most this much in one sample.
  const float sineStep = float(2 * std::numbers::pi * 220 / mix::kRate) * mix::kLimiterCeiling;
  EXPECT_LT(LargestStep(out), sineStep * 1.2f);
  const int lookAhead = Frames(mix::kLimiterLookAheadMs);
  // This stretch ends 100 ms before the burst, so the gain must still be exactly 1. Output frame i
  // + lookAhead holds input frame i.
  for (int i = Frames(100); i < Frames(400); ++i)
    ASSERT_FLOAT_EQ(out[2 * size_t(i + lookAhead)], in[2 * size_t(i)]) << i;
  // The burst itself lasts 500 ms, so a larger count includes frames around it.
  EXPECT_GT(limiter.limitedFrames(), uint64_t(Frames(500)));
}

// Both from and frames count frames, not samples. The range must lie inside the buffer and frames
// must not be 0, as the sum is divided by it. A sine of amplitude 0.3 gives 0.3 / sqrt(2), about
// 0.212.
float RmsOf(const std::vector<float>& stereo, size_t from, size_t frames) {
  double sum = 0.0;
  for (size_t i = 2 * from; i < 2 * (from + frames); ++i) sum += stereo[i] * stereo[i];
  return float(std::sqrt(sum / double(2 * frames)));
}

TEST(AudioMixer, MusicFadesInOnStartAndOutOnStop) {
  auto engine = std::make_shared<MixEngine>();
  auto device = mix::MakeMixerAudioDevice(engine);
  auto music = device->load(VorbisTone(440, 0.3, 1.0));
  music->play(true);
  const std::vector<float> start = Render(*engine, Frames(500));
  const size_t fadeIn = size_t(Frames(mix::kMusicFadeInMs));
  // The window runs from three to four fade lengths after the start, well past the fade, and must
  // still fit in the 500 ms rendered.
  const float full = RmsOf(start, fadeIn * 3, fadeIn);
  EXPECT_NEAR(full, 0.3f / std::sqrt(2.0f), 0.02f);
  EXPECT_LT(Peak(std::vector<float>(start.begin(), start.begin() + 2 * 100)), full * 0.1f);
  EXPECT_LT(RmsOf(start, 0, fadeIn / 2), full * 0.5f);

  music->stop();
  EXPECT_FALSE(music->playing());
  const std::vector<float> end = Render(*engine, Frames(mix::kMusicFadeOutMs + 20));
  const size_t fadeOut = size_t(Frames(mix::kMusicFadeOutMs));
  EXPECT_GT(RmsOf(end, 0, fadeOut / 10), full * 0.8f);  // no jump to silence
  EXPECT_LT(RmsOf(end, fadeOut / 2, fadeOut / 10), full * 0.6f);
  // The last 200 frames must be exactly zero. The 20 ms added to the render cover the limiter's
  // delay as well as this window.
  EXPECT_EQ(Peak(std::vector<float>(end.end() - 2 * 200, end.end())), 0.0f);
  EXPECT_EQ(engine->soundingCount(), 0);
  EXPECT_LT(LargestStep(end), 0.3f * float(2 * std::numbers::pi * 440 / mix::kRate) * 1.3f);
}

// As the game changes music: stop, replace the list (the old voice is
// freed), start the new one. The old one still fades out.
TEST(AudioMixer, AChangeOfMusicFadesTheOldOneOutWhileTheNewOneStarts) {
  auto engine = std::make_shared<MixEngine>();
  auto device = mix::MakeMixerAudioDevice(engine);
  auto level = device->load(VorbisTone(440, 0.3, 1.0));
  level->play(true);
  Render(*engine, Frames(300));
  level->stop();
  level.reset();
  auto boss = device->load(VorbisTone(660, 0.3, 1.0));
  boss->play(true);
  EXPECT_TRUE(boss->playing());
  // Nothing has been rendered since stop(), so the old tune is still counted beside the new one,
  // although its voice object is gone.
  EXPECT_EQ(engine->soundingCount(), 2);
  const std::vector<float> change = Render(*engine, Frames(mix::kMusicFadeOutMs + 50));
  EXPECT_EQ(engine->soundingCount(), 1);
  EXPECT_GT(RmsOf(change, 0, 100), 0.1f);
  // The bound takes both tunes at full amplitude, 0.3 + 0.3, and the higher of the two pitches, so
  // it covers any moment of the overlap.
  EXPECT_LT(LargestStep(change), 0.6f * float(2 * std::numbers::pi * 660 / mix::kRate) * 1.3f);
}

TEST(AudioMixer, ConvertsWithoutEverReachingFullScale) {
  auto engine = std::make_shared<MixEngine>();
  auto device = mix::MakeMixerAudioDevice(engine);
  auto boom = device->load(Level("Explow", 32767, 1.0));
  for (int i = 0; i < 4; ++i) boom->play(false);  // 1.6 x full scale summed
  std::vector<int16_t> out(2 * size_t(Frames(100)));
  engine->render(out.data(), Frames(100));
  const auto [low, high] = std::minmax_element(out.begin(), out.end());
  // The ceiling is scaled by 32767 for both signs. The last check rules out a result that stays
  // under it merely by being too quiet.
  EXPECT_LE(*high, int(std::lround(mix::kLimiterCeiling * 32767)));
  EXPECT_GE(*low, -int(std::lround(mix::kLimiterCeiling * 32767)));
  EXPECT_GT(*high, 20000);
}

// --- Whether a sound plays: one rule on every device -----------------------

// One step of the game with its sounds: what it does, then how much time
// passes (on the game's clock, and as many frames from the sound card).
struct SoundStep {
  const char* what;
  std::function<void()> act;
  int64_t thenMs;
};

// Which of effect, loop, music A, music B and a looped sound without samples
// play after each step.
using Playing = std::array<bool, 5>;

std::vector<Playing> PlayAlong(AudioDevice& device, MixEngine* card) {
  ManualClock clock(0);
  SetClock(&clock);
  auto shot = device.load(Level("Laser", 4000, 0.1));
  WaveEntry hum = Level("Hum", 4000, 0.1);
  hum.loop = true;
  auto loop = device.load(hum);
  auto musicA = device.load(VorbisTone(440, 0.3, 1.0));
  auto musicB = device.load(VorbisTone(660, 0.3, 1.0));
  auto empty = device.load(WaveEntry("Empty", true, mix::kRate, 1, {}));
  const SoundStep steps[] = {
      {"loaded", [] {}, 0},
      {"all started",
       [&] {
         shot->play(false);
         loop->play(true);
         musicA->play(false);
         empty->play(true);
       },
       50},
      {"the effect's 100 ms are over", [] {}, 100},
      {"the effect again, and the other music",
       [&] {
         shot->play(false);
         musicB->play(true);
       },
       0},
      {"two seconds on", [] {}, 2000},
      {"stopped",
       [&] {
         loop->stop();
         musicB->stop();
       },
       0},
      {"music A once more, to its end", [&] { musicA->play(false); }, 1200},
  };
  std::vector<Playing> seen;
  for (const SoundStep& step : steps) {
    step.act();
    if (card) Render(*card, Frames(double(step.thenMs)));
    clock.advance(step.thenMs);
    seen.push_back(
        {shot->playing(), loop->playing(), musicA->playing(), musicB->playing(), empty->playing()});
  }
  SetClock(nullptr);
  return seen;
}

TEST(SoundRule, TheMixerTheSilentDeviceAndThePageAgreeOnWhatPlays) {
  auto engine = std::make_shared<MixEngine>();
  const std::unique_ptr<AudioDevice> mixer = mix::MakeMixerAudioDevice(engine);
  const std::unique_ptr<AudioDevice> silent = MakeSilentAudioDevice();
  const std::unique_ptr<AudioDevice> page = MakeWebAudioDevice();
  const std::vector<Playing> expected = {
      {false, false, false, false, false},  // loaded
      {true, true, true, false, false},     // started; nothing to hear never plays
      {false, true, true, false, false},    // the effect is over
      {true, true, false, true, false},     // music B takes the device's one music
      {false, true, false, true, false},    // B loops, A stays taken
      {false, false, false, false, false},  // stopped
      {false, false, false, false, false},  // A played once to its end
  };
  EXPECT_EQ(PlayAlong(*mixer, engine.get()), expected) << "the desktop's mixer";
  EXPECT_EQ(PlayAlong(*silent, nullptr), expected) << "the silent device";
  EXPECT_EQ(PlayAlong(*page, nullptr), expected) << "the page";
}

}  // namespace
