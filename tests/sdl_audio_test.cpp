/*
 * Plays generated tones through SDL audio devices and checks what the voices report, which driver
 * is in use and what is printed when one fails to open. A device is made from a list of drivers,
 * waves are loaded into voices, and the voices are played and stopped. The dummy driver needs no
 * sound card, and names that do not exist force the fallbacks. The driver in use is one state for
 * the whole process and voices keep it open, so devices and voices are local to each test or loop
 * pass.
 */
#include "platform/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <thread>

#include "platform/mix_levels.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/timers.h"
#include "platform/vorbis_encoder.h"
#include "support/fixtures.h"
#include "tools/loudness/loudness.h"

namespace {

// A 440 Hz sine at about a quarter of full scale, with the same sample written to each channel of
// a frame in turn. A length of 0 seconds gives a wave without samples.
WaveEntry Tone(int sampleRate, int channels, double seconds) {
  WaveEntry wave;
  wave.name = "Tone";
  wave.sampleRate = sampleRate;
  wave.channels = channels;
  const int frames = int(sampleRate * seconds);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      wave.samples.push_back(int16_t(8000 * std::sin(i * 2 * std::numbers::pi * 440 / sampleRate)));
  return wave;
}

class SdlAudioTest : public ::testing::Test {
 protected:
  // The clock is global to the test program, so TearDown takes SDL's out again before other tests
  // run.
  void SetUp() override { SetClock(&SdlClock()); }
  void TearDown() override { SetClock(nullptr); }
};

struct FormatCase {
  int sampleRate, channels;
};

// WithParamInterface adds the parameter to the fixture above, so these cases get its SetUp and
// TearDown too.
class SdlAudioFormatTest : public SdlAudioTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SdlAudioFormatTest, AnyRateAndChannelCountPlays) {
  auto device = MakeSdlAudioDevice({"dummy"});
  ASSERT_EQ(SdlAudioDriverInUse(), "dummy");
  // Five seconds are far longer than the test takes, so the voice can only fall silent through
  // stop().
  auto voice = device->load(Tone(GetParam().sampleRate, GetParam().channels, 5.0));
  EXPECT_FALSE(voice->playing());
  voice->play(false);
  EXPECT_TRUE(voice->playing());
  voice->stop();
  EXPECT_FALSE(voice->playing());
}

INSTANTIATE_TEST_SUITE_P(Formats, SdlAudioFormatTest,
                         ::testing::Values(FormatCase{44100, 2}, FormatCase{22050, 1},
                                           FormatCase{11025, 2}, FormatCase{48000, 1}));

// Two looped plays need only one stop, so the second play must not leave the first one sounding.
// The other voice holds the same tone and has to go on, which shows that voices are stopped one by
// one.
TEST_F(SdlAudioTest, PlayingAgainRestartsTheSameVoice) {
  auto device = MakeSdlAudioDevice({"dummy"});
  auto voice = device->load(Tone(22050, 1, 5.0));
  auto other = device->load(Tone(22050, 1, 5.0));
  voice->play(true);
  voice->play(true);
  other->play(false);
  EXPECT_TRUE(voice->playing());
  EXPECT_TRUE(other->playing());
  voice->stop();
  EXPECT_FALSE(voice->playing());
  EXPECT_TRUE(other->playing());
}

TEST_F(SdlAudioTest, ManyVoicesEachGetAChannel) {
  auto device = MakeSdlAudioDevice({"dummy"});
  std::vector<std::unique_ptr<SoundVoice>> voices;
  for (int i = 0; i < 80; ++i) voices.push_back(device->load(Tone(8000, 1, 2.0)));
  // Looped, so a voice found silent below has lost its channel and has not just come to its end.
  for (auto& v : voices) v->play(true);
  for (auto& v : voices) EXPECT_TRUE(v->playing());
}

// The audio stays open as long as the device or a voice of it exists. Resetting the device leaves
// the dummy driver in use, and the voice can even be started afterwards; only when the voice goes
// too is the driver closed.
TEST_F(SdlAudioTest, VoicesMayOutliveTheirDevice) {
  auto device = MakeSdlAudioDevice({"dummy"});
  auto voice = device->load(Tone(22050, 1, 5.0));
  device.reset();
  EXPECT_EQ(SdlAudioDriverInUse(), "dummy");
  voice->play(false);
  EXPECT_TRUE(voice->playing());
  voice.reset();
  EXPECT_EQ(SdlAudioDriverInUse(), "");
}

// Without samples even a looped play has nothing to sound, and the voice must not claim to be
// playing.
TEST_F(SdlAudioTest, EmptyWaveNeverPlays) {
  auto device = MakeSdlAudioDevice({"dummy"});
  WaveEntry empty;
  empty.sampleRate = 22050;
  empty.channels = 1;
  auto voice = device->load(empty);
  voice->play(true);
  EXPECT_FALSE(voice->playing());
}

// The tone of Tone() as an encoded wave, which takes the way of the music instead of that of the
// effects.
WaveEntry VorbisTone(int sampleRate, int channels, double seconds) {
  const WaveEntry pcm = Tone(sampleRate, channels, seconds);
  return MakeVorbisWave("Musik", true, EncodeVorbis(pcm.samples, channels, sampleRate, {}),
                        "Musik");
}

// Vorbis waves go through the mixer's one music stream, decoded as they play.
TEST_F(SdlAudioTest, VorbisMusicStreamsAndLoopsBesideTheEffects) {
  auto device = MakeSdlAudioDevice({"dummy"});
  auto music = device->load(VorbisTone(44100, 2, 0.2));
  // Outlasts the wait below, so that both can still be playing after it.
  auto effect = device->load(Tone(22050, 1, 5.0));
  EXPECT_FALSE(music->playing());
  music->play(true);
  effect->play(false);
  // Several passes of the 200 ms piece: a looping music keeps playing.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_TRUE(music->playing());
  EXPECT_TRUE(effect->playing());
  music->stop();
  EXPECT_FALSE(music->playing());
  EXPECT_TRUE(effect->playing());
}

TEST_F(SdlAudioTest, MusicPlayedOnceEnds) {
  auto device = MakeSdlAudioDevice({"dummy"});
  auto music = device->load(VorbisTone(22050, 1, 0.1));
  music->play(false);
  EXPECT_TRUE(music->playing());
  // Waits for at most 2 seconds, though the piece lasts only 0.1, so a slow machine does not fail
  // the test. The loop ends as soon as the music does.
  for (int i = 0; i < 200 && music->playing(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(music->playing());
}

// As when the game loads the next music file: the new music takes over the
// stream, the old one neither plays nor stops the new one any more.
TEST_F(SdlAudioTest, ANewMusicTakesOverTheStream) {
  auto device = MakeSdlAudioDevice({"dummy"});
  auto first = device->load(VorbisTone(44100, 2, 1.0));
  auto second = device->load(VorbisTone(22050, 1, 1.0));
  first->play(true);
  second->play(true);
  EXPECT_FALSE(first->playing());
  EXPECT_TRUE(second->playing());
  // The first voice no longer owns the stream, so neither stopping it nor freeing it may touch the
  // second.
  first->stop();
  EXPECT_TRUE(second->playing());
  first.reset();
  EXPECT_TRUE(second->playing());
  second.reset();  // freed while it plays: the stream stops with it
  // Loaded but not started: it must not pass for playing because another music held the stream
  // before it.
  auto third = device->load(VorbisTone(44100, 2, 1.0));
  EXPECT_FALSE(third->playing());
}

// The caller gets a device in any case. Its voices keep the same state as audible ones, playing
// from play() until stop(), so the game needs no special path for a machine without sound.
TEST_F(SdlAudioTest, WithoutAWorkingDriverTheDeviceIsSilent) {
  auto device = MakeSdlAudioDevice({"no-such-driver"});
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(SdlAudioDriverInUse(), "");
  auto voice = device->load(Tone(22050, 1, 1.0));
  voice->play(true);
  EXPECT_TRUE(voice->playing());
  voice->stop();
  EXPECT_FALSE(voice->playing());
}

TEST_F(SdlAudioTest, AFailingDriverFallsBackToTheNext) {
  auto device = MakeSdlAudioDevice({"no-such-driver", "dummy"});
  EXPECT_EQ(SdlAudioDriverInUse(), "dummy");
}

// The environment of the whole test program: set for one test, then put back.
class ScopedEnv {
 public:
  // The old value is copied before setenv, which may invalidate the pointer from getenv. The name
  // is kept as a pointer only and has to outlive the object, as a literal does.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty when the variable was not set, so that the destructor removes it again instead of
  // leaving it set to an empty string.
  std::optional<std::string> old_;
};

// Without a sound device the player reads one line in the game's words and
// nothing from the libraries below; the game plays on, on the next driver
// or the silent device.
TEST_F(SdlAudioTest, WithoutASoundDeviceOneLineSaysSo) {
  struct Case {
    const char* environment;  // SDL_AUDIODRIVER; "" for the system's choice
    std::vector<std::string> drivers;
    const char* inUse;
  };
  // An empty driver name follows the environment, so the first case fails on no-such-driver before
  // it comes to dummy. The second fails on a name from the list itself. In the third nothing opens
  // and the silent device is left. The line is due in all three, even where dummy takes over.
  const Case cases[] = {
      {"no-such-driver", {"", "dummy"}, "dummy"},
      {"", {"other-driver", "dummy"}, "dummy"},
      {"", {"no-such-driver"}, ""},
  };
  for (const Case& c : cases) {
    // Declared before the device and the voice, so it is destroyed after them: the variable is put
    // back once the audio of this pass is closed.
    ScopedEnv env("SDL_AUDIODRIVER", c.environment);
    ::testing::internal::CaptureStderr();
    auto device = MakeSdlAudioDevice(c.drivers);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(SdlAudioDriverInUse(), c.inUse);
    // Compared as a whole, so a single extra word from a library fails the test.
    EXPECT_EQ(err, std::string(kNoSoundDeviceMessage) + "\n");
    auto voice = device->load(Tone(22050, 1, 1.0));
    voice->play(false);
    EXPECT_TRUE(voice->playing());
  }
}

TEST_F(SdlAudioTest, ASoundDeviceThatOpensSaysNothing) {
  ::testing::internal::CaptureStderr();
  auto device = MakeSdlAudioDevice({"dummy"});
  EXPECT_EQ(SdlAudioDriverInUse(), "dummy");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Verbose, each driver that does not open is named with SDL's reason, then
// the one that plays.
TEST_F(SdlAudioTest, VerboseNamesEveryDriverTried) {
  struct Case {
    const char* environment;
    std::vector<std::string> drivers;
    const char* named;
  };
  // In the second case the variable names a driver as well, but the name in the list wins and is
  // the one reported.
  const Case cases[] = {
      {"no-such-driver", {"", "dummy"}, "'no-such-driver'"},
      {"no-such-driver", {"other-driver", "dummy"}, "'other-driver'"},
  };
  for (const Case& c : cases) {
    ScopedEnv env("SDL_AUDIODRIVER", c.environment);
    SdlAudioOptions options;
    options.drivers = c.drivers;
    options.verbose = true;
    ::testing::internal::CaptureStderr();
    auto device = MakeSdlAudioDevice(options);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(SdlAudioDriverInUse(), "dummy");
    // One line for the driver that failed, one for the missing sound device and one for the driver
    // that plays.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
    EXPECT_NE(err.find(std::string("no sound on audio driver ") + c.named + ": "),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("sound: audio driver 'dummy'"), std::string::npos) << err;
    EXPECT_NE(err.find(kNoSoundDeviceMessage), std::string::npos) << err;
    // A driver chosen through the variable is reported by its name, not as some default.
    EXPECT_EQ(err.find("default"), std::string::npos) << err;
  }
}

}  // namespace

namespace {

// SDL's disk driver writes what the device plays to a file: the engine's
// mix, limited, in the format the mixer was opened with.
TEST_F(SdlAudioTest, TheDeviceOutputIsTheEnginesLimitedMix) {
  TempDir dir;
  const std::string path = dir.file("out.raw");
  {
    // Has to be set before the device opens, since the disk driver takes its file name from there.
    ScopedEnv file("SDL_DISKAUDIOFILE", path.c_str());
    auto device = MakeSdlAudioDevice({"disk"});
    ASSERT_EQ(SdlAudioDriverInUse(), "disk");
    // One second at full scale, longer than the wait below, so the voices overlap for all of it.
    // The block around them closes the voice and the device before the file is read.
    WaveEntry loud("Explow", false, 22050, 1, std::vector<int16_t>(22050, 32767));
    auto boom = device->load(loud);
    // Four voices at full scale: 1.1 x full scale summed, before the limiter.
    for (int i = 0; i < mix::VoicesFor("Explow"); ++i) boom->play(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being read as the declaration of a function.
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  // Samples of both channels are counted, so this asks for more than 50 ms of sound. It also rules
  // out an empty file, on which the lines below would dereference the end.
  ASSERT_GT(samples.size(), size_t(mix::kRate / 10));
  const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
  const int ceiling = int(std::lround(mix::kLimiterCeiling * 32767));
  EXPECT_LE(*high, ceiling);
  EXPECT_GE(*low, -ceiling);
  // The peak has to come close to the ceiling as well, or silence and a mix that is far too quiet
  // would pass the two checks above.
  EXPECT_GT(*high, ceiling * 9 / 10);
  EXPECT_EQ(MeasureLoudness(samples, 2, mix::kRate).clippedSamples, 0);
}

}  // namespace
