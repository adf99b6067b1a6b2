// The title screen with its two menu pages, the new-game set-up and the
// options page with its arrow cursor, all driven through the frame loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/base/state.h"
#include "menu/new_game.h"
#include "menu/pfeil.h"
#include "menu/seite.h"
#include "platform/application.h"
#include "support/fixtures.h"
#include "support/game_screen.h"
#include "support/run_program.h"
#include "support/session_access.h"
#include "support/set_state.h"
#include "support/sim_screenshot.h"

namespace {

// Returns the first sprite in the engine's list that is a T or derived from it, or null if there
// is none. The engine keeps the sprite, so look it up again after running frames, because a page
// or arrow may have left by then.
template <typename T>
T* FindSprite(GameSession& g) {
  for (TSprite* s : g.form().DXSprite.Engine->Sprites())
    if (auto* found = dynamic_cast<T*>(s)) return found;
  return nullptr;
}

// The page heights for the three entries, 140 pixels apart; a page shows its choice by where it
// stands.
constexpr double kStartY = 184, kOptionY = 324, kExitY = 464;

// The title entered the way a return to the title enters it: the pages are
// created by the first frame after the data has been loaded.
class TitleMenu {
 public:
  // The order matters: the first frame stores its own settings, so a test that wants others must
  // set them after construction. Setting ScreenTicks to 250 skips the logo and the fade, and the
  // next frame creates both pages and leaves the counter at 251.
  explicit TitleMenu(int frameMs = 16) : g({}, frameMs) {
    g.frames(1);  // loads the data; the logo sets SoundOn 1 and Difficulty 2
    SetState("GameScreen", GameScreens::TitleFade);
    SetState("ScreenTicks", 250);
    g.frames(1);
  }
  // Searched for on each call, and null once the page has left, which leftPageGone() relies on.
  TSeite1* left() { return FindSprite<TSeite1>(g); }
  TSeite2* right() { return FindSprite<TSeite2>(g); }
  void hold(Key key, bool down = true) { Hold(g, key, down); }
  void release(Key key) { hold(key, false); }
  // Phase 2 is the resting phase, the first in which keys are read. The assertion only leaves this
  // helper, not the calling test.
  void comeToRest() {
    ASSERT_TRUE(g.runUntil([&] { return left()->Phase == 2; }, 400));
  }
  // Moves the pages to an entry, as the player would, and lets go of the key.
  void tap(Key key) {
    // One frame with the key down is enough for a move when the pages are at rest; the second
    // frame lets the program see the key released.
    hold(key);
    g.frames(1);
    release(key);
    g.frames(1);
  }
  // Return until the pages start sliding out, then let go.
  void choose() {
    // A single frame of Return must be enough to reach phase 3, the slide out. The chosen entry
    // takes effect later, when the pages have gone, so callers go on running frames.
    hold(Key::Return);
    g.frames(1);
    release(Key::Return);
    ASSERT_EQ(left()->Phase, 3);
  }
  bool leftPageGone() { return left() == nullptr; }

  GameSession g;
};

// Checks the pages in the frame that made them, before their first move: the left one spans -40 to
// 0 and the right one starts at 800.
TEST(MenuPages, CreatedByTheTitleSectionAsTheDesignPlacesThem) {
  TitleMenu m;
  EXPECT_TRUE(TheGameIsOn(GameScreens::TitleMenu));
  EXPECT_EQ(Screens().ScreenTicks, 251);
  TSeite1* l = m.left();
  TSeite2* r = m.right();
  ASSERT_NE(l, nullptr);
  ASSERT_NE(r, nullptr);
  const auto& sprites = m.g.form().DXSprite.Engine->Sprites();
  // Both iterators come from the same list, so comparing them compares the positions of the two
  // pages in it.
  EXPECT_LT(std::find(sprites.begin(), sprites.end(), l),
            std::find(sprites.begin(), sprites.end(), r))
      << "the left page is created first";
  EXPECT_EQ(l->X, -40);
  EXPECT_EQ(r->X, 800);
  EXPECT_EQ(l->Y, kStartY);
  EXPECT_EQ(r->Y, kStartY);
  EXPECT_EQ(l->Phase, 1);
  EXPECT_EQ(r->Phase, 1);
  EXPECT_EQ(l->Z, 3);
  EXPECT_EQ(r->Z, 3);
  EXPECT_EQ(l->Width, 40);
  EXPECT_EQ(l->Height, 100);
  EXPECT_EQ(l->Image->Name(), "Seite1");
  EXPECT_EQ(r->Image->Name(), "Seite2");
}

// Takes the natural way from the logo, which TitleMenu skips, and pins the counter values at which
// the title becomes visible and the pages appear.
TEST(MenuPages, TitleFadesInFromTheLogoAndCreatesThePagesAt250) {
  GameSession g;
  ASSERT_TRUE(g.runUntil([] { return Screens().GameScreen == GameScreens::TitleFade; }, 300));
  EXPECT_EQ(Screens().ScreenTicks, 151);  // the frame that ended the logo ran the title once
  EXPECT_EQ(FindSprite<TSeite1>(g), nullptr);
  // The fixture's title is a 0x404040 block at (292, 20, 216, 144).
  auto titlePixel = [&] { return g.form().DXDraw.Surface.Pixel(400, 90); };
  while (Screens().ScreenTicks < 196) g.frames(1);
  // At 196 the title is still black at this point, which lies inside the block, so the next frame
  // can be shown to be the first visible one.
  EXPECT_EQ(titlePixel(), 0u);
  g.frames(1);  // 197: the first visible step of the fade
  EXPECT_NE(titlePixel(), 0u);
  while (Screens().ScreenTicks < 249) g.frames(1);
  EXPECT_TRUE(TheGameIsOn(GameScreens::TitleFade));
  EXPECT_EQ(FindSprite<TSeite1>(g), nullptr);
  // The counter goes from 249 to 250 and the pages appear in this very frame. TitleMenu starts
  // from 250 and therefore sees 251 after its frame.
  g.frames(1);
  EXPECT_EQ(Screens().ScreenTicks, 250);
  EXPECT_TRUE(TheGameIsOn(GameScreens::TitleMenu));
  EXPECT_NE(FindSprite<TSeite1>(g), nullptr);
  EXPECT_NE(FindSprite<TSeite2>(g), nullptr);
}

struct SlideInCase {
  int frameMs;
  // The way is 340 / 0.35 = 971.4 ms, rounded up to whole frames: at 16 ms, 60 moves make 960 ms
  // and fall short, 61 make 976 ms and arrive.
  int moves;  // first frame count whose 0.35 px/ms reaches 340 px
};

class MenuSlideIn : public ::testing::TestWithParam<SlideInCase> {};

// Stops one move early to see both pages still sliding, then runs the deciding frame. The creating
// frame is not a move, so the count starts after the constructor.
TEST_P(MenuSlideIn, PagesComeToRestAfterAbout971Ms) {
  const SlideInCase c = GetParam();
  TitleMenu m(c.frameMs);
  m.g.frames(c.moves - 1);
  EXPECT_EQ(m.left()->Phase, 1);
  EXPECT_EQ(m.right()->Phase, 1);
  EXPECT_LT(m.left()->X, 300);
  m.g.frames(1);
  EXPECT_EQ(m.left()->Phase, 2);
  EXPECT_EQ(m.right()->Phase, 2);
  // The page's clock counts only its own moves, so it equals the time slid and not the time since
  // the program started.
  EXPECT_EQ(m.left()->Clock, c.moves * c.frameMs);
  EXPECT_GE(c.moves * c.frameMs, 971);
  // Together with the line above this checks the table itself: a case whose count is too small or
  // too large for its frame length fails here.
  EXPECT_LT((c.moves - 1) * c.frameMs, 972);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, MenuSlideIn,
                         ::testing::Values(SlideInCase{16, 61}, SlideInCase{10, 98},
                                           SlideInCase{20, 49}, SlideInCase{33, 30}),
                         [](const auto& info) {
                           return std::to_string(info.param.frameMs) + "ms";
                         });

// The page may never leave 280 to 300 and must touch both ends exactly, so a sway that overshoots
// or turns early fails.
TEST(MenuPages, SwayTwentyPixelsAtTheRestingPlace) {
  TitleMenu m;
  m.comeToRest();
  double lowest = 1e9, highest = -1e9;
  for (int i = 0; i < 120; ++i) {  // almost two seconds: more than one sway each way
    m.g.frames(1);
    lowest = std::min(lowest, m.left()->X);
    highest = std::max(highest, m.left()->X);
    ASSERT_GE(m.left()->X, 280);
    ASSERT_LE(m.left()->X, 300);
  }
  EXPECT_EQ(lowest, 280);
  EXPECT_EQ(highest, 300);
}

struct LockCase {
  int frameMs;
  // 100 ms divided by the frame length, rounded up: 16 ms needs 7 frames, because 6 make only 96
  // ms. The options page's lock test uses the same type.
  int framesPerMove;  // whole frames that make up 100 ms or more
};

class MenuKeyLock : public ::testing::TestWithParam<LockCase> {};

// Runs exactly long enough for eight moves: at 16 ms these are frames 0, 7, 14 and so on to 49 out
// of 56. Each frame also compares the sound with the movement, so a sound without a move, or a
// move without one, is caught.
TEST_P(MenuKeyLock, HeldDownMovesOneEntryPer100MsWithOneSelectEach) {
  const LockCase c = GetParam();
  TitleMenu m(c.frameMs);
  m.comeToRest();
  m.hold(Key::Down);
  std::vector<int> moveFrames;
  const double cycle[] = {kOptionY, kExitY, kStartY};
  double y = m.left()->Y;
  for (int frame = 0; frame < 8 * c.framesPerMove; ++frame) {
    m.g.frames(1);
    const bool moved = m.left()->Y != y;
    EXPECT_EQ(Sounded(m.g, "Select"), moved ? 1 : 0) << "frame " << frame;
    if (moved) {
      // The number of moves so far picks the next stop, so the first move must reach Option and
      // the third is back on Start.
      EXPECT_EQ(m.left()->Y, cycle[moveFrames.size() % 3]);
      moveFrames.push_back(frame);
    }
    y = m.left()->Y;
    EXPECT_EQ(m.right()->Y, y);
  }
  // Has to be fatal, since the next line reads the first element, which does not exist if nothing
  // moved.
  ASSERT_EQ(moveFrames.size(), 8u);
  // The pages have slid for some 976 ms by now, so no lock is running. The arrow on the options
  // page differs: it is new and has to wait.
  EXPECT_EQ(moveFrames[0], 0) << "the first press is taken at once";
  for (size_t i = 1; i < moveFrames.size(); ++i)
    EXPECT_EQ(moveFrames[i] - moveFrames[i - 1], c.framesPerMove);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, MenuKeyLock,
                         ::testing::Values(LockCase{16, 7}, LockCase{10, 10}, LockCase{20, 5},
                                           LockCase{50, 2}),
                         [](const auto& info) {
                           return std::to_string(info.param.frameMs) + "ms";
                         });

struct WrapCase {
  const char* name;
  Key key;
  MenuEntry from, to;
  double toY;
};

class MenuWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(MenuWrap, StepsBetweenTheThreeEntries) {
  const WrapCase c = GetParam();
  TitleMenu m;
  m.comeToRest();
  // Puts both pages straight on the starting entry without using up a key press or starting the
  // lock. Each page keeps an entry of its own, so setting only one would leave the pair out of
  // step.
  m.left()->Frame(c.from);
  m.right()->Frame(c.from);
  m.hold(c.key);
  m.g.frames(1);
  EXPECT_EQ(m.left()->Entry(), c.to);
  EXPECT_EQ(m.right()->Entry(), c.to);
  EXPECT_EQ(m.left()->Y, c.toY);
  EXPECT_EQ(m.right()->Y, c.toY);
}

// Covers each step in both directions, including the two that wrap round, and two further keys
// that act as Down and Up: the keypad's 2 and the letter K.
INSTANTIATE_TEST_SUITE_P(
    Entries, MenuWrap,
    ::testing::Values(
        WrapCase{"UpFromStartGoesToExit", Key::Up, MenuEntry::Start, MenuEntry::Exit, kExitY},
        WrapCase{"DownFromExitGoesToStart", Key::Down, MenuEntry::Exit, MenuEntry::Start, kStartY},
        WrapCase{"DownFromStart", Key::Down, MenuEntry::Start, MenuEntry::Option, kOptionY},
        WrapCase{"DownFromOption", Key::Down, MenuEntry::Option, MenuEntry::Exit, kExitY},
        WrapCase{"UpFromOption", Key::Up, MenuEntry::Option, MenuEntry::Start, kStartY},
        WrapCase{"UpFromExit", Key::Up, MenuEntry::Exit, MenuEntry::Option, kOptionY},
        WrapCase{"KeypadDown", Key::KP2, MenuEntry::Start, MenuEntry::Option, kOptionY},
        WrapCase{"LetterK", Key::K, MenuEntry::Start, MenuEntry::Exit, kExitY}),
    [](const auto& info) { return std::string(info.param.name); });

// At 16 ms the moves fall on frames 0, 7, 14 and 21, so 22 frames hold four. If Up were obeyed as
// well, the stops would not follow the downward cycle.
TEST(MenuPages, DownAndUpTogetherMoveDownOnly) {
  TitleMenu m;
  m.comeToRest();
  m.hold(Key::Down);
  m.hold(Key::Up);
  std::vector<double> stops;
  for (int i = 0; i < 22; ++i) {
    m.g.frames(1);
    EXPECT_LE(Sounded(m.g, "Select"), 1);
    if (Sounded(m.g, "Select") == 1) stops.push_back(m.left()->Y);
  }
  EXPECT_EQ(stops, (std::vector<double>{kOptionY, kExitY, kStartY, kOptionY}));
}

// 30 frames are 480 ms, about half of the slide. LastKey staying 0 shows that the press was not
// even noted, so it cannot start the lock.
TEST(MenuPages, KeysAreNotReadWhileSlidingIn) {
  TitleMenu m;
  m.hold(Key::Down);
  m.g.frames(30);
  EXPECT_EQ(m.left()->Y, kStartY);
  EXPECT_EQ(m.left()->LastKey, 0);
}

struct SoundCase {
  uint8_t soundOn;
  int selects, locks;
};

class MenuSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(MenuSound, OneSelectPerMoveOneLockPerChoiceSilentWithSoundOff) {
  const SoundCase c = GetParam();
  TitleMenu m;
  // Must follow the constructor, whose first frame sets SoundOn to 1.
  SetState("SoundOn", c.soundOn);
  m.comeToRest();
  int selects = 0, locks = 0;
  auto count = [&] {
    selects += Sounded(m.g, "Select");
    locks += Sounded(m.g, "Lock");
  };
  // Three moves from Start: Option, Exit, and back to Option, which gives the three expected
  // "Select" sounds.
  for (Key key : {Key::Down, Key::Down, Key::Up}) {  // ends on "Option"
    m.hold(key);
    m.g.frames(1);
    count();
    m.release(key);
    // With the frame of the press this makes 8 frames, or 128 ms, between two presses, which is
    // more than the 100 ms lock; otherwise the next key would be ignored.
    for (int i = 0; i < 7; ++i) {
      m.g.frames(1);
      count();
    }
  }
  // Return held all the way out: the Return test is no longer reached.
  m.hold(Key::Return);
  // Counts in every frame until the page is gone, so a second "Lock" from the held key would show.
  // The key is never released here.
  while (!m.leftPageGone()) {
    m.g.frames(1);
    count();
  }
  EXPECT_TRUE(TheGameIsOn(GameScreens::Options));
  EXPECT_EQ(selects, c.selects);
  EXPECT_EQ(locks, c.locks);
}

INSTANTIATE_TEST_SUITE_P(Sound, MenuSound,
                         ::testing::Values(SoundCase{1, 3, 1}, SoundCase{0, 0, 0}));

class MenuMirror : public ::testing::TestWithParam<int> {};

// Follows both pages through sliding in, swaying, a move to Option and sliding out, for several
// frame lengths, since rounding to whole frames could make one page turn or arrive earlier than
// the other.
TEST_P(MenuMirror, PagesMirrorEachOtherFromArrivalToDeparture) {
  const int frameMs = GetParam();
  TitleMenu m(frameMs);
  int frame = 0;
  // One frame; false once the pages are gone or have stopped mirroring.
  auto step = [&] {
    m.g.frames(1);
    ++frame;
    TSeite1* l = m.left();
    TSeite2* r = m.right();
    EXPECT_EQ(l == nullptr, r == nullptr) << "the pages leave in the same frame, " << frame;
    if (!l || !r) return false;
    // The sum is fixed by the starting places, -40 + 800 = 760. The small tolerance is for
    // rounding, as the positions are sums of many fractional steps.
    EXPECT_NEAR(l->X + r->X, 760, 1e-9) << "frame " << frame;
    EXPECT_EQ(l->Y, r->Y) << "frame " << frame;
    EXPECT_EQ(l->Phase, r->Phase) << "frame " << frame;
    EXPECT_EQ(l->BobDir, r->BobDir) << "frame " << frame;
    // Ends the run at the first mismatch; otherwise the same failure would be reported again for
    // each later frame.
    return !::testing::Test::HasFailure();
  };
  // Rounds up to whole frames: 1000 ms at 17 ms per frame are 59 frames. Stops early if step()
  // does.
  auto run = [&](int ms) {
    for (int t = 0; t < ms; t += frameMs)
      if (!step()) return false;
    return true;
  };
  // Enough for each frame length to arrive, though barely at 40 ms: 25 frames make 1000 ms, while
  // 24 make 960 and fall short of 971.
  ASSERT_TRUE(run(1000));
  ASSERT_EQ(m.left()->Phase, 2);
  ASSERT_TRUE(run(2000));  // several sways each way
  m.hold(Key::Down);
  ASSERT_TRUE(step());
  m.release(Key::Down);
  ASSERT_TRUE(run(330));
  m.hold(Key::Return);
  // step() returns false both when the pages have left and after a mismatch; the two checks below
  // make sure it was the departure.
  while (step()) {
  }
  EXPECT_EQ(m.left(), nullptr);
  EXPECT_TRUE(TheGameIsOn(GameScreens::Options));
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, MenuMirror, ::testing::Values(16, 10, 17, 20, 25, 40),
                         [](const auto& info) { return std::to_string(info.param) + "ms"; });

// Up from Start wraps round to Exit, so one tap is enough. The screen number stays that of the
// title menu, because leaving the program opens no other screen.
TEST(MenuPages, ExitTerminatesAndShowsThePointer) {
  TitleMenu m;
  EXPECT_FALSE(m.g.sim().backend().cursorVisible());
  m.comeToRest();
  m.tap(Key::Up);
  ASSERT_EQ(m.left()->Y, kExitY);
  m.choose();
  ASSERT_TRUE(m.g.runUntil([] { return Application.Terminated(); }, 100));
  EXPECT_TRUE(m.g.sim().backend().cursorVisible());
  EXPECT_TRUE(m.g.sim().finished());
  EXPECT_TRUE(TheGameIsOn(GameScreens::TitleMenu));
}

TEST(MenuPages, OptionOpensTheOptionsPageWithTheArrow) {
  TitleMenu m;
  m.comeToRest();
  m.tap(Key::Down);
  m.choose();
  ASSERT_TRUE(m.g.runUntil([&] { return m.leftPageGone(); }, 100));
  EXPECT_TRUE(TheGameIsOn(GameScreens::Options));
  EXPECT_EQ(m.right(), nullptr);
  // Kept across the 40 frames below, which is possible because no key is held and the arrow stays
  // on the options page.
  TPfeil* arrow = FindSprite<TPfeil>(m.g);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->X, 240);
  EXPECT_EQ(arrow->Y, 170);
  EXPECT_EQ(arrow->Z, 3);
  EXPECT_EQ(arrow->Width, 40);
  EXPECT_EQ(arrow->Height, 20);
  EXPECT_EQ(arrow->AnimCount, 8);
  EXPECT_TRUE(arrow->AnimLooped);
  EXPECT_DOUBLE_EQ(arrow->AnimSpeed, 0.015);
  EXPECT_EQ(arrow->Image->Name(), "Pfeil");
  // 9.6 mod 8 is 1.6, and the fraction is dropped, so pattern 1 is shown.
  m.g.frames(40);  // 640 ms at 0.015 patterns per ms: pattern 9.6 mod 8
  EXPECT_EQ(arrow->ShownPattern(), 1);
}

// --- The new-game set-up ---------------------------------------------------

struct SetUpValue {
  const char* name;
  // Wide enough for each state variable, whatever its own type, as the variables are read and set
  // through a common interface.
  int64_t value;
};

// What a new game stores, in the order it stores it.
const std::vector<SetUpValue>& NewGameValues() {
  static const std::vector<SetUpValue> values = {
      {"GamePhase", 0},     {"GameScreen", 5},       {"ScrollSpeed", 60},
      {"MiniGunLevel", 1},  {"LaserLevel", 1},       {"MisselLevel", 1},
      {"LevelComplete", 0}, {"WavesLeft", 30},       {"Money", 0},
      {"WaveActive", 0},    {"ScoreBackCreated", 0}, {"ScorePoints", 0},
      {"ScoreMiniGun", 0},  {"ScoreLaser", 0},       {"ScoreMissel", 0},
      {"ScorePower", 0},    {"ScoreMega", 0},        {"ScoreTotal", 0},
      {"Lives", 3},         {"MegaOwned", 0},        {"MegaBarrage", 0},
      {"Energy", 100},      {"MaxEnergy", 100},      {"WeaponSwitchAllowed", 1},
      {"Level", 1},         {"BonusRoll", 1},
  };
  return values;
}

// Null means that a new game must leave the variable alone.
const SetUpValue* NewGameValue(const std::string& name) {
  for (const SetUpValue& v : NewGameValues())
    if (name == v.name) return &v;
  return nullptr;
}

class NewGame : public ::testing::TestWithParam<uint8_t> {};

// 77 is not among the new game's values, so a variable that was forgotten still holds it, and one
// that was changed by mistake no longer does.
TEST_P(NewGame, StoresItsValuesAndLeavesEverythingElse) {
  const uint8_t soundOn = GetParam();
  GameSession g;
  g.frames(1);
  for (const StateVariable& v : StateVariables()) v.set(77);
  // Set after the loop, which has just overwritten it, because the set-up reads it to decide about
  // the music.
  SetState("SoundOn", soundOn);
  NewGameSetUp();
  for (const StateVariable& v : StateVariables()) {
    if (const SetUpValue* expected = NewGameValue(v.name)) {
      EXPECT_EQ(v.get(), expected->value) << v.name;
    } else if (std::string(v.name) != "SoundOn") {
      EXPECT_EQ(v.get(), 77) << v.name << " is not the new game's to change";
    }
  }
  EXPECT_EQ(Options().SoundOn, soundOn);
  EXPECT_EQ(g.form().GegnerT.Interval(), 1000);
  EXPECT_FALSE(g.form().GegnerT.Enabled());
  EXPECT_EQ(g.form().DXMusikList.Items.LoadedFile(), "Musik1.dxw");
  // The music file is loaded in either case; SoundOn only decides whether it plays.
  EXPECT_EQ(g.form().DXMusikList.Items.Find("Musik")->Playing(), soundOn == 1);
}

// Does the same through the menu. The leftovers are all 2, a value the set-up stores nowhere, so
// each variable that is reset can be told from one that is not.
TEST_P(NewGame, StartChosenOnTheMenuSetsUpTheGameInTheFrameThePageLeaves) {
  const uint8_t soundOn = GetParam();
  TitleMenu m;
  SetState("SoundOn", soundOn);
  // Leftovers of an earlier game.
  for (const char* name :
       {"ScrollSpeed", "MiniGunLevel", "LaserLevel",  "MisselLevel",      "LevelComplete",
        "WavesLeft",   "Money",        "WaveActive",  "ScoreBackCreated", "Lives",
        "MegaOwned",   "MegaBarrage",  "Energy",      "MaxEnergy",        "WeaponSwitchAllowed",
        "Level",       "BonusRoll",    "ScorePoints", "ScoreMiniGun",     "ScoreLaser",
        "ScoreMissel", "ScorePower",   "ScoreMega"})
    FindStateVariable(name)->set(2);
  SetState("ScoreTotal", 4321);
  // These two do not belong to the set-up and must keep their values, even though they too come
  // from the earlier game.
  SetState("ShopMessage", ShopMessages::Maxed);
  SetState("LastWaveKind", 9);
  // The interval before the set-up, checked so that the 1000 further down is known to come from
  // it.
  EXPECT_EQ(m.g.form().GegnerT.Interval(), 3000);
  m.comeToRest();
  m.choose();
  // As long as the page is there the title menu must still be on, so the loop ends right after the
  // frame in which the page left and the game was set up.
  while (!m.leftPageGone()) {
    ASSERT_TRUE(TheGameIsOn(GameScreens::TitleMenu));
    m.g.frames(1);
  }
  EXPECT_TRUE(TheGameIsOn(GameScreens::InGame));
  // GamePhase is left to the in-game section, which runs in the same frame.
  for (const SetUpValue& v : NewGameValues()) {
    if (std::string(v.name) != "GamePhase") {
      EXPECT_EQ(FindStateVariable(v.name)->get(), v.value) << v.name;
    }
  }
  EXPECT_EQ(Score().ScoreTotal, 0);
  EXPECT_EQ(Shop().ShopMessage, ShopMessages::Maxed);
  EXPECT_EQ(Waves().LastWaveKind, 9);
  EXPECT_EQ(m.g.form().GegnerT.Interval(), 1000);
  EXPECT_FALSE(m.g.form().GegnerT.Enabled());
  EXPECT_EQ(m.g.form().DXMusikList.Items.LoadedFile(), "Musik1.dxw");
  EXPECT_EQ(m.g.form().DXMusikList.Items.Find("Musik")->Playing(), soundOn == 1);
}

INSTANTIATE_TEST_SUITE_P(SoundOnAndOff, NewGame, ::testing::Values(uint8_t{1}, uint8_t{0}),
                         [](const auto& info) {
                           return std::string(info.param ? "SoundOn" : "SoundOff");
                         });

// --- The options page --------------------------------------------------------

// The options page opened from the menu, with the arrow on Easy.
class OptionsPage {
 public:
  // With keepReturnHeld the key is still down when the page opens, which choose() would prevent by
  // letting go. The check is not fatal because the ASSERT macros cannot be used in a constructor.
  explicit OptionsPage(bool keepReturnHeld = false, int frameMs = 16) : m(frameMs) {
    m.comeToRest();
    m.tap(Key::Down);
    if (keepReturnHeld) {
      m.hold(Key::Return);
    } else {
      m.choose();
    }
    EXPECT_TRUE(m.g.runUntil([&] { return Screens().GameScreen == GameScreens::Options; }, 100));
  }
  TPfeil* arrow() { return FindSprite<TPfeil>(m.g); }
  // Holds a key until the arrow sits at x, then lets go.
  void walkTo(double x) {
    // Holding Right would step off an entry the arrow is already on and go once round the ring.
    if (arrow()->X == x) return;
    m.hold(Key::Right);
    // X alone names the entry, because the two rows are set 2 pixels apart and no two of the six
    // share an X.
    EXPECT_TRUE(m.g.runUntil([&] { return arrow()->X == x; }, 100));
    m.release(Key::Right);
  }
  // Reads what the last frame drew, so a changed setting shows only after another frame.
  uint32_t pixel(int x, int y) { return m.g.form().DXDraw.Surface.Pixel(x, y); }

  TitleMenu m;
};

struct Position {
  double x, y;
  bool operator==(const Position&) const = default;
};

// Lets a failed comparison print coordinates instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Position& p) {
  return out << "(" << p.x << ", " << p.y << ")";
}

// In the order in which Right walks round them; after Back it returns to Easy. The second row is
// 220 pixels lower and 2 pixels to the left.
const Position kEasy{240, 170}, kNormal{470, 170}, kHard{700, 170}, kSoundOn{238, 390},
    kSoundOff{468, 390}, kBack{698, 390};

struct RingCase {
  const char* name;
  std::vector<Key> held;
  std::vector<Position> stops;
};

class OptionsRing : public ::testing::TestWithParam<RingCase> {};

// The six steps of a full round come 7 frames apart, the last on the 43rd frame, so the limit of
// 60 is reached only if a step is missing.
TEST_P(OptionsRing, HeldKeysStepRoundTheSixEntries) {
  const RingCase c = GetParam();
  OptionsPage page;
  for (Key key : c.held) page.m.hold(key);
  std::vector<Position> stops;
  std::vector<int> stepFrames;
  for (int frame = 0; frame < 60 && stops.size() < c.stops.size(); ++frame) {
    const Position before{page.arrow()->X, page.arrow()->Y};
    page.m.g.frames(1);
    const Position after{page.arrow()->X, page.arrow()->Y};
    // A step sounds in its own frame, and a frame without a step stays silent.
    EXPECT_EQ(Sounded(page.m.g, "Select"), after == before ? 0 : 1) << "frame " << frame;
    if (!(after == before)) {
      stops.push_back(after);
      stepFrames.push_back(frame);
    }
  }
  EXPECT_EQ(stops, c.stops);
  for (size_t i = 1; i < stepFrames.size(); ++i)
    EXPECT_EQ(stepFrames[i] - stepFrames[i - 1], 7) << "100 ms lock at 16 ms frames";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, OptionsRing,
    ::testing::Values(RingCase{"RightSixTimesComesBackToEasy",
                               {Key::Right},
                               {kNormal, kHard, kSoundOn, kSoundOff, kBack, kEasy}},
                      RingCase{"LeftFromEasyGoesToBack",
                               {Key::Left},
                               {kBack, kSoundOff, kSoundOn, kHard, kNormal, kEasy}},
                      RingCase{"RightAndLeftTogetherStepRightOnly",
                               {Key::Right, Key::Left},
                               {kNormal, kHard, kSoundOn, kSoundOff, kBack, kEasy}},
                      RingCase{"UpAndDownDoNothing", {Key::Up, Key::Down}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class OptionsLock : public ::testing::TestWithParam<LockCase> {};

// The first step comes one frame later than the lock alone would take, and the others follow
// framesPerMove apart: at 16 ms on frames 8, 15, 22 and 29.
TEST_P(OptionsLock, ArrowStepsOncePer100MsOfItsOwnClock) {
  const LockCase c = GetParam();
  OptionsPage page(false, c.frameMs);
  page.m.hold(Key::Right);
  // The arrow's clock starts at 0 when it is created, so even the first step
  // waits for 100 ms.
  std::vector<int> stepFrames;
  double x = page.arrow()->X;
  // Counted from 1, and ending on the very frame of the fourth expected step.
  for (int frame = 1; frame <= 4 * c.framesPerMove + 1; ++frame) {
    page.m.g.frames(1);
    if (page.arrow()->X != x) stepFrames.push_back(frame);
    x = page.arrow()->X;
  }
  std::vector<int> expected;
  for (int i = 1; i <= 4; ++i) expected.push_back(i * c.framesPerMove + 1);
  EXPECT_EQ(stepFrames, expected);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, OptionsLock,
                         ::testing::Values(LockCase{16, 7}, LockCase{10, 10}, LockCase{20, 5},
                                           LockCase{50, 2}),
                         [](const auto& info) {
                           return std::to_string(info.param.frameMs) + "ms";
                         });

struct MarkerCase {
  const char* name;
  double arrowX;
  // Run after the page has been opened, because the program's first frame sets the difficulty to
  // Normal and the sound to on and would undo an earlier choice.
  std::function<void()> before;  // the setting before Return
  const char* variable;
  int64_t value;
  int litX, litY;    // inside the marker Return lights
  int darkX, darkY;  // inside the marker it puts out
};

class OptionsMarkers : public ::testing::TestWithParam<MarkerCase> {};

// Looks at one point in each of two markers before and after Return. Both must change over, so a
// marker that lights without the old one going out fails.
TEST_P(OptionsMarkers, FollowReturnInTheSameFrame) {
  const MarkerCase& c = GetParam();
  OptionsPage page;
  c.before();
  page.walkTo(c.arrowX);
  // Draws the page once more with the setting in place; without it the points could still show the
  // state before the change.
  page.m.g.frames(1);
  EXPECT_EQ(page.pixel(c.litX, c.litY), 0u);
  EXPECT_NE(page.pixel(c.darkX, c.darkY), 0u);
  page.m.hold(Key::Return);
  page.m.g.frames(1);
  EXPECT_EQ(FindStateVariable(c.variable)->get(), c.value);
  EXPECT_NE(page.pixel(c.litX, c.litY), 0u);
  EXPECT_EQ(page.pixel(c.darkX, c.darkY), 0u);
  EXPECT_TRUE(page.m.g.sim().sounds().empty()) << "Return makes no sound here";
}

// Hard and SoundOff need no preparation, as they start from the default settings. The others first
// choose something else, or Return would change nothing that can be seen.
INSTANTIATE_TEST_SUITE_P(
    Entries, OptionsMarkers,
    ::testing::Values(MarkerCase{"Hard", 700, [] {}, "Difficulty", 3, 630, 125, 400, 125},
                      MarkerCase{"Easy", 240,
                                 [] { OptionsRoom::ChooseDifficulty(Difficulties::Hard); },
                                 "Difficulty", 1, 170, 125, 630, 125},
                      MarkerCase{"Normal", 470,
                                 [] { OptionsRoom::ChooseDifficulty(Difficulties::Easy); },
                                 "Difficulty", 2, 400, 125, 170, 125},
                      MarkerCase{"SoundOff", 468, [] {}, "SoundOn", 0, 400, 345, 170, 345},
                      MarkerCase{"SoundOn", 238, [] { OptionsRoom::TurnSound(false); }, "SoundOn",
                                 1, 170, 345, 400, 345}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OptionsPage, DrawsTheSixEntriesAndNoTitle) {
  OptionsPage page;
  page.m.g.frames(1);
  for (auto [x, y] :
       {std::pair{170, 180}, {400, 180}, {630, 180}, {170, 400}, {400, 400}, {630, 400}})
    EXPECT_NE(page.pixel(x, y), 0u) << x << "," << y;
  // This point lies inside the fixture's title block, which covers 292 to 508 across and 20 to 164
  // down, so a drawn title would show here.
  EXPECT_EQ(page.pixel(400, 60), 0u) << "the title is not drawn here";
}

// Left from Easy goes straight to Back. The counter at 251 with one new page on each side shows
// that the title skips its fade, and the clock at 0 that the pages have not moved yet.
TEST(OptionsPage, ReturnOnBackGoesToTheTitleWithNewPagesAtOnce) {
  OptionsPage page;
  page.m.hold(Key::Left);
  ASSERT_TRUE(page.m.g.runUntil([&] { return page.arrow()->X == kBack.x; }, 20));
  page.m.release(Key::Left);
  page.m.hold(Key::Return);
  page.m.g.frames(1);
  EXPECT_TRUE(TheGameIsOn(GameScreens::TitleMenu));
  EXPECT_EQ(Screens().ScreenTicks, 251);
  EXPECT_EQ(Count<TPfeil>(page.m.g), 0);
  ASSERT_EQ(Count<TSeite1>(page.m.g), 1);
  ASSERT_EQ(Count<TSeite2>(page.m.g), 1);
  EXPECT_EQ(page.m.left()->X, -40);
  EXPECT_EQ(page.m.right()->X, 800);
  EXPECT_EQ(page.m.left()->Phase, 1);
  EXPECT_EQ(page.m.left()->Clock, 0);
}

// The frame in which the pages arrive already reads the keys, so a Return still held chooses Start
// at once. Without a key the same frame leaves them in phase 2, as the slide-in test shows.
TEST(OptionsPage, ReturnHeldFromBackStartsAGameAsSoonAsThePagesArrive) {
  OptionsPage page;
  page.m.hold(Key::Left);
  ASSERT_TRUE(page.m.g.runUntil([&] { return page.arrow()->X == kBack.x; }, 20));
  page.m.release(Key::Left);
  page.m.hold(Key::Return);
  page.m.g.frames(1);
  ASSERT_TRUE(TheGameIsOn(GameScreens::TitleMenu));
  int moves = 0;
  while (page.m.left()->Phase == 1) {
    page.m.g.frames(1);
    ++moves;
    // "Lock" must sound in the frame that starts the slide out and in none before it.
    EXPECT_EQ(Sounded(page.m.g, "Lock"), page.m.left()->Phase == 3 ? 1 : 0);
  }
  // The same 61 frames of 16 ms as for any arrival; the held key does not shorten the slide.
  EXPECT_EQ(moves, 61);
  EXPECT_EQ(page.m.left()->Phase, 3) << "no frame waits in phase 2";
  EXPECT_EQ(page.m.left()->Y, kStartY);
  ASSERT_TRUE(page.m.g.runUntil([&] { return page.m.leftPageGone(); }, 100));
  EXPECT_TRUE(TheGameIsOn(GameScreens::InGame));
  EXPECT_EQ(Waves().Level, 1);
}

// Return does not wait for the 100 ms that hold back the arrow's first step. The arrow starts on
// Easy, so the first frame already replaces the Normal set at the start.
TEST(OptionsPage, ReturnStillHeldFromTheOptionChoiceSelectsEasyAtOnce) {
  OptionsPage page(/*keepReturnHeld=*/true);
  EXPECT_EQ(Options().Difficulty, Difficulties::Normal) << "the arrow has not moved yet";
  ASSERT_NE(page.arrow(), nullptr);
  page.m.g.frames(1);
  EXPECT_EQ(Options().Difficulty, Difficulties::Easy);
  EXPECT_TRUE(TheGameIsOn(GameScreens::Options));
}

TEST(OptionsPage, SoundOffStopsNothingThatPlays) {
  OptionsPage page;
  // No new game has loaded the music here, so the test loads and starts it itself.
  page.m.g.form().DXMusikList.Items.LoadFromFile("Musik1.dxw");
  TWaveCollectionItem* music = page.m.g.form().DXMusikList.Items.Find("Musik");
  music->Play(false);
  page.walkTo(kSoundOff.x);
  page.m.hold(Key::Return);
  page.m.g.frames(1);
  ASSERT_EQ(Options().SoundOn, 0);
  // Gives a delayed stop the chance to show before the music is checked.
  page.m.g.frames(10);
  EXPECT_TRUE(music->Playing());
  // Later sounds do not start: a step of the arrow is silent now.
  page.m.release(Key::Return);
  page.m.hold(Key::Right);
  int selects = 0;
  // Three frames are enough for the step, since the arrow has not moved for more than 100 ms and
  // its lock has run out.
  for (int i = 0; i < 3; ++i) {
    page.m.g.frames(1);
    selects += Sounded(page.m.g, "Select");
  }
  // Proves that the arrow did step, since otherwise the missing sound would mean nothing.
  EXPECT_EQ(page.arrow()->X, kBack.x);
  EXPECT_EQ(selects, 0);
}

TEST(OptionsPage, SettingsSurviveTheWayBackToTheTitle) {
  OptionsPage page;
  page.walkTo(kSoundOff.x);
  page.m.hold(Key::Return);
  page.m.g.frames(1);
  page.m.release(Key::Return);
  ASSERT_EQ(Options().SoundOn, 0);
  page.walkTo(kBack.x);
  page.m.hold(Key::Return);
  page.m.g.frames(1);
  page.m.release(Key::Return);
  ASSERT_TRUE(TheGameIsOn(GameScreens::TitleMenu));
  page.m.g.frames(200);
  EXPECT_EQ(Options().SoundOn, 0);
  EXPECT_EQ(Options().Difficulty, Difficulties::Normal);
}

// --- The key script and screenshots with the real data ----------------------

const std::filesystem::path kTestsDir = std::filesystem::path(__FILE__).parent_path();

// A file that cannot be opened gives an empty text and no error, so check that it exists before
// relying on the content.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Goes through the logo and the whole title by recorded keys alone, with no state set by the test,
// unlike the cases built on TitleMenu.
TEST(MenuKeyScript, StartGameFromAColdStart) {
  const auto path = kTestsDir / "scripts" / "start_game.keys";
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  GameSession g(ParseKeyScript(ReadFile(path), path.string()));
  EXPECT_TRUE(g.runUntil([] { return Screens().GameScreen == GameScreens::InGame; }, 600));
  EXPECT_EQ(Waves().Level, 1);
  EXPECT_EQ(Waves().WavesLeft, 30);
}

struct ScreenshotCase {
  const char* file;
  const char* keys;  // key script
  // Both the length of the run and the frame of the picture, so the last trace line describes the
  // screen that was saved.
  int frames;
  int gameScreen;
};

class MenuScreenshot : public ::testing::TestWithParam<ScreenshotCase> {};

// Runs the simulator as a program of its own with the generated data, while the tests above drive
// the frame loop in this process.
TEST_P(MenuScreenshot, WithTheGameData) {
  const ScreenshotCase c = GetParam();
  const std::filesystem::path data = TESSARIL_DATA_DIR;
  if (!HaveGameData()) GTEST_SKIP() << "no generated data yet";
  const std::filesystem::path outDir = TESSARIL_TEST_OUTPUT_DIR;
  std::filesystem::create_directories(outDir);
  const std::filesystem::path png = outDir / c.file;
  const std::filesystem::path keys = outDir / (std::string(c.file) + ".keys");
  // The stream is a temporary and is closed at the end of this statement, so the keys are fully
  // written before the simulator reads them.
  std::ofstream(keys) << c.keys;
  // A picture left by an earlier run would otherwise satisfy the size check below even if this run
  // saved none.
  std::filesystem::remove(png);
  const std::string args = "--data " + ShellQuoted(data.string()) + " --frames " +
                           std::to_string(c.frames) + " --keys " + ShellQuoted(keys.string()) +
                           " --trace - --screenshot " + std::to_string(c.frames) + ":" +
                           ShellQuoted(png.string());
  const SimRun run = RunSim(args);
  ASSERT_EQ(run.status, 0) << run.out.substr(0, 2000);
  const std::string last = LastLine(run.out);
  // The comma belongs to the searched text: without it a screen number of 3 would also match 30.
  EXPECT_NE(last.find("\"GameScreen\":" + std::to_string(c.gameScreen) + ","), std::string::npos)
      << last.substr(0, 300);
  EXPECT_GT(std::filesystem::file_size(png), 0u);
}

// The numbers 3 and 4 are the title menu and the options page in the trace; the name function
// below also tells the cases apart by them.
INSTANTIATE_TEST_SUITE_P(
    Pages, MenuScreenshot,
    ::testing::Values(
        // The pages have come to rest on "Start" (frame 360) and sway.
        ScreenshotCase{"title.png", "", 380, 3},
        // Down to "Option", Return; the pages have left by about frame 450.
        ScreenshotCase{"options.png",
                       "380 down Down\n382 up Down\n390 down Return\n392 up Return\n", 480, 4}),
    [](const auto& info) { return std::string(info.param.gameScreen == 3 ? "Title" : "Options"); });

}  // namespace
