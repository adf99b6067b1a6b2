// Keys becoming input states: held keys, taps shorter than a frame, and keys
// shared by several sources.
#include "platform/input.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/base/state.h"
#include "support/fixtures.h"
#include "support/param_name.h"

namespace {

// What happens between two frames, as "+Key" and "-Key" words, and whether
// the state is set in the frame after it.
struct Gap {
  std::string events;
  // Looked at after the Update that follows the events, so it already includes their effect.
  bool held;
};

struct TapCase {
  std::string name;
  TDXInputState state;
  std::vector<Gap> gaps;
};

class InputTap : public ::testing::TestWithParam<TapCase> {};

// All events of a gap reach KeyChanged before the single Update, as if they had happened between
// two frames. A gap with no events still runs an Update, which shows whether a state lasts or ends
// by itself.
TEST_P(InputTap, StatesFollowTheKeysFrameByFrame) {
  const TapCase& c = GetParam();
  TDXInput input;
  for (size_t frame = 0; frame < c.gaps.size(); ++frame) {
    std::istringstream words(c.gaps[frame].events);
    for (std::string w; words >> w;) {
      const std::optional<Key> key = KeyByName(w.substr(1));
      // Stops at a misspelt key name, before the empty optional would be dereferenced below.
      ASSERT_TRUE(key) << w;
      input.KeyChanged(*key, w[0] == '+');
    }
    input.Update();
    EXPECT_EQ(input.States.Contains(c.state), c.gaps[frame].held) << "frame " << frame + 1;
  }
}

// The cases turn on what counts as a new press. "-Up +Up -Up" on a held key contains one, so the
// state lasts one more frame; "+Space -Space" on a held key does not, as the key was already down,
// so the state ends at once. H and Left both set isLeft, so a tap of one must not end the hold of
// the other.
INSTANTIATE_TEST_SUITE_P(
    Keys, InputTap,
    ::testing::Values(
        TapCase{"TapBetweenTwoFramesIsHeldForOneFrame",
                isButton2,
                {{"+Return -Return", true}, {"", false}, {"", false}}},
        TapCase{"HoldAcrossFramesLastsUntilTheRelease",
                isButton1,
                {{"+Space", true}, {"", true}, {"-Space", false}, {"", false}}},
        TapCase{"ReleasedAndPressedAgainStaysHeld",
                isButton3,
                {{"+M", true}, {"-M +M", true}, {"", true}, {"-M", false}}},
        TapCase{"ReleasedAndTappedAgainIsHeldOneMoreFrame",
                isUp,
                {{"+Up", true}, {"-Up +Up -Up", true}, {"", false}}},
        TapCase{"ASecondDownOfAHeldKeyIsNoTap",
                isButton1,
                {{"+Space", true}, {"+Space -Space", false}, {"", false}}},
        TapCase{"TwoTapsInOneGapAreOneFrame", isDown, {{"+J -J +J -J", true}, {"", false}}},
        TapCase{"TapOfAKeyWhileAnotherOfItsStateIsHeld",
                isLeft,
                {{"+H", true}, {"+Left -Left", true}, {"", true}, {"-H", false}}},
        TapCase{"TapsOfOtherStatesDoNotLeak", isRight, {{"+Return -Return +KP4 -KP4", false}}},
        TapCase{"AReleaseAloneSetsNothing", isButton1, {{"-Space", false}, {"", false}}}),
    ByName());

// Space is still down and Return has been tapped, but no Update has seen either. ReleaseAll must
// drop both the hold and the waiting tap, or the next Update would set their states.
TEST(Input, ReleaseAllForgetsTapsNotYetSeen) {
  TDXInput input;
  input.KeyChanged(Key::Space, true);
  input.KeyChanged(Key::Return, true);
  input.KeyChanged(Key::Return, false);
  input.ReleaseAll();
  input.Update();
  EXPECT_FALSE(input.States.Contains(isButton1));
  EXPECT_FALSE(input.States.Contains(isButton2));
  EXPECT_FALSE(input.ToldDown(Key::Space));
}

// --- Several sources holding one key -------------------------------------

constexpr int32_t kPad = 7;

// press returns true only if the key was up before, and release returns the key only when no other
// source still holds it. A caller can thus pass on one down and one up, however many sources
// overlap.
TEST(KeyHolders, AKeyGoesUpWithTheLastSourceHoldingIt) {
  KeyHolders h;
  // A source is a device and a number within that device, so two buttons of one pad are separate
  // holders.
  const KeyHolders::Source keyboard{KeyHolders::kKeyboard, 44}, button{kPad, 0};
  EXPECT_TRUE(h.press(keyboard, Key::Space));
  EXPECT_FALSE(h.press(button, Key::Space));  // already down
  EXPECT_EQ(h.release(keyboard), std::nullopt);
  EXPECT_TRUE(h.held(Key::Space));
  EXPECT_EQ(h.release(button), Key::Space);
  EXPECT_FALSE(h.held(Key::Space));
}

TEST(KeyHolders, ASourceHoldsOnceAndReleasesOnlyWhatItHeld) {
  KeyHolders h;
  const KeyHolders::Source s{kPad, 3};
  EXPECT_EQ(h.release(s), std::nullopt);
  EXPECT_TRUE(h.press(s, Key::M));
  // The repeated press adds no second hold, so the one release below is enough to let the key go.
  EXPECT_FALSE(h.press(s, Key::M));
  EXPECT_TRUE(h.holds(s));
  EXPECT_EQ(h.release(s), Key::M);
  EXPECT_EQ(h.release(s), std::nullopt);
}

TEST(KeyHolders, UnpluggingADeviceReleasesOnlyWhatNothingElseHolds) {
  KeyHolders h;
  h.press({kPad, 0}, Key::Space);
  h.press({kPad, 1}, Key::Left);
  h.press({kPad, 2}, Key::Left);
  h.press({kPad + 1, 0}, Key::Return);
  h.press({KeyHolders::kKeyboard, 80}, Key::Left);
  // Left loses both of its pad buttons but is still held by the keyboard, so only Space is
  // reported. Return belongs to another device, kPad + 1, and is not touched.
  EXPECT_EQ(h.releaseDevice(kPad), std::vector<Key>{Key::Space});
  EXPECT_TRUE(h.held(Key::Left));
  EXPECT_TRUE(h.held(Key::Return));
  EXPECT_FALSE(h.holds({kPad, 1}));
  const std::vector<Key> rest = h.releaseAll();
  // Each key is listed once, and the comparison covers their order too.
  EXPECT_EQ(rest, (std::vector<Key>{Key::Return, Key::Left}));
  EXPECT_FALSE(h.held(Key::Left));
}

// --- Taps in the simulator's key files -----------------------------------

// Down to "Option", then Return, on the title menu at rest.
const char* kTaps = "380 down Down\n380 up Down\n390 down Return\n390 up Return\n";
// The same two presses, each released one frame later: the reference that the taps must match.
const char* kOneFrameHolds = "380 down Down\n381 up Down\n390 down Return\n391 up Return\n";

// Every trace record of a run, and the screen it ends on. Game state is the
// process's, so runs go one after the other.
struct KeyRun {
  std::vector<std::string> trace;
  int finalScreen;
};

// The session lives only as long as this call, so one run has ended before the next begins. The
// trace gets one record a frame, with frame 1 at index 0.
KeyRun RunKeys(const char* keys, int frames) {
  GameSession g(ParseKeyScript(keys, "keys"));
  KeyRun run;
  for (int i = 0; i < frames; ++i) {
    g.frames(1);
    run.trace.push_back(g.sim().traceRecord());
  }
  run.finalScreen = Screens().GameScreen;
  return run;
}

// Comparing whole trace records frame by frame shows any difference in the game, not just in the
// final screen.
TEST(KeyFileTap, DownAndUpInOneFrameIsHeldForThatFrameOnly) {
  const KeyRun taps = RunKeys(kTaps, 480);
  const KeyRun holds = RunKeys(kOneFrameHolds, 480);
  ASSERT_EQ(taps.trace.size(), holds.trace.size());
  for (size_t i = 0; i < taps.trace.size(); ++i)
    ASSERT_EQ(taps.trace[i], holds.trace[i]) << "frame " << i + 1;
  EXPECT_EQ(taps.finalScreen, 4);  // the options page: both taps were taken
}

// The control for the test above: with no keys the same 480 frames end on screen 3, so reaching
// screen 4 is the work of the taps.
TEST(KeyFileTap, WithoutTheTapsTheTitleStays) {
  EXPECT_EQ(RunKeys("", 480).finalScreen, 3);
}

}  // namespace
