/*
 * Drives the score screen frame by frame and checks what it draws and what it sums. FinishGame
 * puts a running session into the state at the end of level 7, and RunTo advances it to a chosen
 * PhaseTicks, after which the tests read pixels from the back buffer or the values behind Score().
 * States are written by name into the running game, so a test that wants a different value from
 * one FinishGame sets must write it after that call. The last test runs the simulator on the
 * generated data instead and reads its trace.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/base/form.h"
#include "game/base/state.h"
#include "game/screens/hint.h"
#include "player/kampf.h"
#include "shop/shop_sprites.h"
#include "support/fixtures.h"
#include "support/game_screen.h"
#include "support/level_session.h"
#include "support/screen_checks.h"
#include "support/set_state.h"
#include "support/sim_screenshot.h"

namespace {

// Ten milliseconds a frame keep movement easy to work out by hand: 0.1 px/ms is one pixel a frame,
// and 100 frames are one second.
constexpr int kFrameMs = 10;
// What the player owns at the end of the game. The defaults earn nothing: weapons at level 1,
// MaxEnergy 100, no mega and no money leave each line at 0. The tests fill it with braced lists,
// so the order of the fields matters.
struct Finish {
  int miniGun = 1, laser = 1, missel = 1, maxEnergy = 100, mega = 0, money = 0;
};

// The state the end of level 7 leaves: the next frame begins the score
// screen.
void FinishGame(GameSession& g, const Finish& f) {
  g.frames(1);  // loads the data
  SetState("GameScreen", GameScreens::Score);
  SetState("GamePhase", GamePhases::LevelRunning);
  SetState("PlayerState", PlayerStates::FlyingOff);
  SetState("Level", 7);
  // Both start from zero: the lines are timed by PhaseTicks, and a ScoreBackCreated of 1 would
  // keep the back button from appearing.
  SetState("PhaseTicks", 0);
  SetState("ScoreBackCreated", 0);
  SetState("MiniGunLevel", uint8_t(f.miniGun));
  SetState("LaserLevel", uint8_t(f.laser));
  SetState("MisselLevel", uint8_t(f.missel));
  SetState("MaxEnergy", f.maxEnergy);
  SetState("MegaOwned", uint8_t(f.mega));
  SetState("Money", f.money);
  SetState("ScrollSpeed", 60);
}

// Frames until PhaseTicks is `ticks`, with the background hidden, so that
// the screen's pictures and text are seen on black.
void RunTo(GameSession& g, int ticks) {
  // PhaseTicks stops at 600, so with a larger target this loop would not end. A target already
  // reached runs no frame, which is why the tests go through their ticks in rising order.
  while (Screens().PhaseTicks < ticks) {
    g.frames(1);
    HideLayers(g);
  }
}

// Right and Bottom are exclusive, so an empty rectangle has no ink. A pixel of any colour but 0
// counts.
bool AnyInk(const TSurface& s, TRect r) {
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (s.Pixel(x, y) != 0) return true;
  return false;
}

// A solid grey block exactly at (x, y, w, h): grey inside, black on the
// four sides just outside.
::testing::AssertionResult ShowsBlock(const TSurface& s, int x, int y, int w, int h) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (s.Pixel(i, j) != kGrey)
        return ::testing::AssertionFailure()
               << "pixel (" << i << "," << j << ") is " << std::hex << s.Pixel(i, j);
  // One point beside each edge: for a block at (300, 480) of 100 by 40 these are (299, 480), (400,
  // 480), (300, 479) and (300, 520). Grey there means that the picture is larger than expected or
  // lies elsewhere.
  const int probes[][2] = {{x - 1, y}, {x + w, y}, {x, y - 1}, {x, y + h}};
  for (const auto& p : probes)
    if (s.Pixel(p[0], p[1]) == kGrey)
      return ::testing::AssertionFailure() << "drawn beyond, at (" << p[0] << "," << p[1] << ")";
  return ::testing::AssertionSuccess();
}

// --- The screen's own timeline --------------------------------------------------

TEST(ScoreScreen, BackgroundLayersOnTheFirstFrameOnly) {
  GameSession g({}, kFrameMs);
  FinishGame(g, {});
  g.frames(1);
  EXPECT_EQ(Screens().PhaseTicks, 1);
  const std::vector<THint*> layers = SpritesOf<THint>(g);
  // Must stop the test on failure, as the loop below indexes three layers.
  ASSERT_EQ(layers.size(), 3u);
  struct Layer {
    const char* picture;
    double y;
    int z;
    double speedFactor;
  };
  const Layer expected[] = {
      {"Hint1", 10, -12, 2.0}, {"Hint2", 20, -13, 1.0}, {"Hint3", 20, -14, 0.5}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(layers[i]->Image->Name(), expected[i].picture);
    EXPECT_EQ(layers[i]->Y, expected[i].y);
    EXPECT_EQ(layers[i]->Z, expected[i].z);
    EXPECT_EQ(layers[i]->SpeedFactor, expected[i].speedFactor);
    EXPECT_TRUE(layers[i]->Tile);
  }
  g.frames(100);
  EXPECT_EQ(SpritesOf<THint>(g).size(), 3u);
  EXPECT_EQ(g.form().DXSprite.Engine->Count(), 3);
  // The first frame only creates the layers. The 100 after it last one second, and ScrollSpeed 60
  // times SpeedFactor 2 moves this one 120 pixels to the left.
  EXPECT_NEAR(layers[0]->X, -120, 1e-9);  // they scroll as in a level
}

TEST(ScoreScreen, PhaseTicksStopsAt600) {
  GameSession g({}, kFrameMs);
  FinishGame(g, {});
  for (int frame = 1; frame <= 600; ++frame) {
    g.frames(1);
    ASSERT_EQ(Screens().PhaseTicks, frame);
  }
  // Without a key the screen waits: twenty more frames change neither the counter nor the phase.
  g.frames(20);
  EXPECT_EQ(Screens().PhaseTicks, 600);
  EXPECT_TRUE(TheGameIsOn(GameScreens::Score));
  EXPECT_EQ(Screens().GamePhase, GamePhases::LevelRunning);
  EXPECT_EQ(Fighter().PlayerState, PlayerStates::FlyingOff);
}

// One row of the score, with its label at x 300 and its number at x 450, 7 pixels below y. It
// shows once PhaseTicks is greater than shownAfter: Points is absent at 100 and there at 101.
struct Line {
  const char* label;
  int y, shownAfter;
};
const Line kLines[] = {{"Points", 160, 100},   {"MinigunSE", 220, 170}, {"LaserSE", 270, 240},
                       {"MisselSE", 320, 310}, {"PowerP", 370, 380},    {"MegaP", 420, 450}};

// Checks every tick, so a line that comes a frame early or vanishes again is caught. The default
// Finish makes all numbers "$ 0", which leaves only the timing to look at. Picture and total are
// there from the first tick.
TEST(ScoreScreen, LinesAppearOneAfterAnother) {
  GameSession g({}, kFrameMs);
  FinishGame(g, {});
  for (int ticks = 1; ticks <= 600; ++ticks) {
    RunTo(g, ticks);
    const TSurface& s = BackBuffer(g);
    ASSERT_TRUE(ShowsBlock(s, 351, 20, 98, 93)) << "Extro at " << ticks;
    ASSERT_TRUE(ShowsBlock(s, 300, 480, 100, 40)) << "Total at " << ticks;
    ASSERT_TRUE(ShowsText(s, 450, 487, "$ 0", 16)) << ticks;
    for (const Line& line : kLines) {
      const bool shown = ticks > line.shownAfter;
      if (shown) {
        ASSERT_TRUE(ShowsBlock(s, 300, line.y, 100, 40)) << line.label << " at " << ticks;
        ASSERT_TRUE(ShowsText(s, 450, line.y + 7, "$ 0", 16)) << line.label << " at " << ticks;
      } else {
        // The area covers label and number with a margin of 5 rows, yet stays clear of the
        // neighbours: the row at 220 ends at 260, and the area of the next one begins at 265.
        ASSERT_FALSE(AnyInk(s, TRect{280, line.y - 5, 700, line.y + 45}))
            << line.label << " at " << ticks;
      }
    }
  }
}

// A weapon, power or mega line is drawn before its value is worked out, so its first frame shows
// the old 0: minigun level 3 reads "$ 0" at 171 and "$ 500" at 172. Points already has its number
// at 101, and only the total is a frame late there. At the end 1234 + 500 + 200 + 1800 + 500 make
// 4234, without the 700 for mega.
TEST(ScoreScreen, NumbersFollowTheirLabelByOneFrame) {
  GameSession g({}, kFrameMs);
  FinishGame(g, {3, 2, 4, 120, 1, 1234});
  struct Seen {
    int ticks, y;  // y of the number
    const char* text;
  };
  // The total (487) is summed before the lines are worked out.
  const Seen seen[] = {
      {101, 167, "$ 1234"}, {101, 487, "$ 0"},    {102, 487, "$ 1234"}, {171, 227, "$ 0"},
      {171, 487, "$ 1234"}, {172, 227, "$ 500"},  {172, 487, "$ 1734"}, {241, 277, "$ 0"},
      {242, 277, "$ 200"},  {242, 487, "$ 1934"}, {311, 327, "$ 0"},    {312, 327, "$ 1800"},
      {312, 487, "$ 3734"}, {381, 377, "$ 0"},    {382, 377, "$ 500"},  {382, 487, "$ 4234"},
      {451, 427, "$ 0"},    {452, 427, "$ 700"},  {452, 487, "$ 4234"}, {600, 487, "$ 4234"},
  };
  for (const Seen& s : seen) {
    RunTo(g, s.ticks);
    EXPECT_TRUE(ShowsText(BackBuffer(g), 450, s.y, s.text, 16)) << "PhaseTicks " << s.ticks;
  }
}

// --- The bonuses ---------------------------------------------------------------------

struct BonusCase {
  Finish finish;
  int miniGun, laser, missel, power, mega, total;
};

// Each weapon has its own bonus for levels 1 to 4, and power pays 25 for each point of MaxEnergy
// above 100, so 130 gives 750. The total leaves mega out: 1000 + 1300 + 2400 + 1800 + 1250 is 7750
// in the row with everything at its highest.
TEST(ScoreScreen, BonusesByTheTable) {
  // clang-format off
  const BonusCase cases[] = {
      // mg la mi maxE mega money   mg    la    mi    power mega  total
      {{1, 1, 1, 100, 0, 0},        0,    0,    0,    0,    0,    0},
      {{1, 1, 1, 100, 0, 4321},     0,    0,    0,    0,    0,    4321},
      {{2, 1, 1, 110, 0, 10},       100,  0,    0,    250,  0,    360},
      {{3, 2, 1, 100, 1, 0},        500,  200,  0,    0,    700,  700},
      {{1, 3, 2, 130, 0, 5},        0,    900,  150,  750,  0,    1805},
      {{2, 4, 3, 140, 1, 1},        100,  2400, 700,  1000, 700,  4201},
      {{4, 4, 4, 150, 1, 1000},     1300, 2400, 1800, 1250, 700,  7750},
      {{4, 1, 4, 150, 0, 0},        1300, 0,    1800, 1250, 0,    4350},
  };
  // clang-format on
  for (const BonusCase& c : cases) {
    GameSession g({}, kFrameMs);
    // Weapon and mega lines keep a value they already have, so one left from the case before would
    // hide the bonus this case expects.
    for (const char* line :
         {"ScoreMiniGun", "ScoreLaser", "ScoreMissel", "ScorePower", "ScoreMega", "ScorePoints"})
      SetState(line, 0);
    FinishGame(g, c.finish);
    RunTo(g, 600);
    const std::string what =
        "levels " + std::to_string(c.finish.miniGun) + "/" + std::to_string(c.finish.laser) + "/" +
        std::to_string(c.finish.missel) + " max energy " + std::to_string(c.finish.maxEnergy) +
        " mega " + std::to_string(c.finish.mega);
    EXPECT_EQ(Score().ScorePoints, c.finish.money) << what;
    EXPECT_EQ(Score().ScoreMiniGun, c.miniGun) << what;
    EXPECT_EQ(Score().ScoreLaser, c.laser) << what;
    EXPECT_EQ(Score().ScoreMissel, c.missel) << what;
    EXPECT_EQ(Score().ScorePower, c.power) << what;
    EXPECT_EQ(Score().ScoreMega, c.mega) << what;
    EXPECT_EQ(Score().ScoreTotal, c.total) << what;
    EXPECT_TRUE(ShowsText(BackBuffer(g), 450, 487, "$ " + std::to_string(c.total), 16)) << what;
    EXPECT_TRUE(ShowsText(BackBuffer(g), 450, 427, "$ " + std::to_string(c.mega), 16)) << what;
  }
}

// The values set here are not what the equipment earns: minigun level 2 would give 100, laser
// level 1 nothing, and mega is not owned. A line is worked out only while it is 0, so 1300, 900
// and 700 stay, and the total counts the first two.
TEST(ScoreScreen, WeaponAndMegaLinesKeepAValueTheyHave) {
  // Left from a game finished earlier in the same run: not cleared.
  GameSession g({}, kFrameMs);
  FinishGame(g, {2, 1, 1, 100, 0, 50});
  SetState("ScoreMiniGun", 1300);
  SetState("ScoreLaser", 900);
  SetState("ScoreMissel", 0);
  SetState("ScoreMega", 700);
  RunTo(g, 600);
  EXPECT_EQ(Score().ScoreMiniGun, 1300);
  EXPECT_EQ(Score().ScoreLaser, 900);
  EXPECT_EQ(Score().ScoreMissel, 0);
  EXPECT_EQ(Score().ScoreMega, 700);
  EXPECT_EQ(Score().ScoreTotal, 50 + 1300 + 900);
}

// Power is worked out anew during its first frames, unlike the weapon lines, which keep their
// first value. MaxEnergy raised to 150 at tick 385 is still taken in, giving 1250. Lowered to 120
// at 389 it comes too late, or the line would read 500. Money set at 390 shows in the very next
// frame.
TEST(ScoreScreen, MoneyFollowsEveryFramePowerOnlyInItsFirstFrames) {
  GameSession g({}, kFrameMs);
  FinishGame(g, {1, 1, 1, 110, 0, 100});
  RunTo(g, 385);
  EXPECT_EQ(Score().ScorePower, 250);
  SetState("MaxEnergy", 150);
  RunTo(g, 389);
  EXPECT_EQ(Score().ScorePower, 1250);
  SetState("MaxEnergy", 120);
  RunTo(g, 390);
  EXPECT_EQ(Score().ScorePower, 1250);
  SetState("Money", 333);
  RunTo(g, 391);
  EXPECT_EQ(Score().ScorePoints, 333);
}

TEST(ScoreScreen, MegaLineNeedsMegaOwnedAtThatMoment) {
  GameSession g({}, kFrameMs);
  FinishGame(g, {1, 1, 1, 100, 0, 0});
  SetState("ScoreMega", 0);
  RunTo(g, 500);
  EXPECT_EQ(Score().ScoreMega, 0);
  // Tick 500 is long after the line first appeared at 451, so a line still at 0 is tried again in
  // later frames. The total stays 0 because mega is not part of it.
  SetState("MegaOwned", 1);
  RunTo(g, 501);
  EXPECT_EQ(Score().ScoreMega, 700);
  EXPECT_EQ(Score().ScoreTotal, 0);
}

// --- The back button -----------------------------------------------------------------

TEST(ScoreBack, AppearsAt600AndSlidesIn) {
  GameSession g({}, kFrameMs);
  FinishGame(g, {});
  RunTo(g, 599);
  EXPECT_TRUE(SpritesOf<TBack>(g).empty());
  EXPECT_EQ(Score().ScoreBackCreated, 0);
  // The button is created in the frame that brings PhaseTicks to 600 and does not move until the
  // next one, so X is still 900 below.
  RunTo(g, 600);
  TBack* back = The<TBack>(g);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Score().ScoreBackCreated, 1);
  EXPECT_EQ(back->Image->Name(), "BackGame");
  EXPECT_EQ(back->Z, 5);
  EXPECT_EQ(back->X, 900);
  EXPECT_EQ(back->Y, 400);
  EXPECT_EQ(back->Width, 90);
  EXPECT_EQ(back->Height, 40);
  EXPECT_EQ(back->Arrived, 0);
  // 0.1 px/ms: one pixel a frame, 198 frames to X 702.
  for (int move = 1; move <= 198; ++move) {
    g.frames(1);
    ASSERT_NEAR(back->X, 900 - move, 1e-9);
    ASSERT_EQ(back->Arrived, move == 198 ? 1 : 0) << move;
  }
  // Having arrived, it stays at 702, and no second button is made although PhaseTicks remains at
  // 600.
  g.frames(50);
  EXPECT_NEAR(back->X, 702, 1e-9);
  EXPECT_EQ(SpritesOf<TBack>(g).size(), 1u);
}

TEST(ScoreBack, NotAgainOnceCreated) {
  GameSession g({}, kFrameMs);
  FinishGame(g, {});
  // Has to follow FinishGame, which sets this state to 0.
  SetState("ScoreBackCreated", 1);
  RunTo(g, 600);
  g.frames(10);
  EXPECT_TRUE(SpritesOf<TBack>(g).empty());
}

TEST(ScoreBack, ReturnLeadsToTheTitleOnlyOnceTheButtonExists) {
  GameSession g({}, kFrameMs);
  FinishGame(g, {});
  // Held down from before the first frame to the end, so the key is already pressed when the
  // button comes into being at 600.
  g.form().Events().keyChanged(Key::Return, true);
  for (int frame = 1; frame <= 600; ++frame) {
    g.frames(1);
    ASSERT_TRUE(TheGameIsOn(GameScreens::Score)) << frame;
    ASSERT_EQ(Screens().ReturnToTitle, 0) << frame;
  }
  ASSERT_NE(The<TBack>(g), nullptr);
  g.frames(1);  // the button, still sliding, takes the held Return
  EXPECT_NE(Screens().GameScreen, GameScreens::Score);
  EXPECT_EQ(Screens().ReturnToTitle, 0);
  // Leaving the screen takes its sprites along, both the button and the background layers.
  EXPECT_TRUE(SpritesOf<TBack>(g).empty());
  EXPECT_TRUE(SpritesOf<THint>(g).empty());
}

TEST(ScoreBack, ReturnAfterTheButtonHasArrived) {
  GameSession g({}, kFrameMs);
  FinishGame(g, {});
  RunTo(g, 600);
  // More than the 198 frames that the slide takes.
  g.frames(250);
  ASSERT_EQ(The<TBack>(g)->Arrived, 1);
  EXPECT_TRUE(TheGameIsOn(GameScreens::Score));
  g.form().Events().keyChanged(Key::Return, true);
  g.frames(1);  // input states change at the frame's update
  EXPECT_NE(Screens().GameScreen, GameScreens::Score);
  EXPECT_GE(Screens().ScreenTicks, 250);
}

// --- From the end of level 7 ------------------------------------------------------

TEST(ScoreScreen, BeginsInTheFrameTheFighterLeavesLevelSeven) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  SetState("Level", 7);
  SetState("PhaseTicks", 0);  // as the last boss leaves it
  // Just short of the edge, so that a single frame of flying off is enough to end the level.
  kampf->X = 899;
  SetState("PlayerState", PlayerStates::FlyingOff);
  g.frames(1);
  EXPECT_TRUE(TheGameIsOn(GameScreens::Score));
  EXPECT_EQ(Screens().PhaseTicks, 1);
  // Only the three layers are left. The fighter is gone with the level, so kampf must not be used
  // after this frame.
  EXPECT_EQ(g.form().DXSprite.Engine->Count(), 3);
  EXPECT_EQ(SpritesOf<THint>(g).size(), 3u);
}

// --- A look at the real thing ------------------------------------------------------

TEST(ScoreScreenshot, EveryLineAndTheBackButton) {
  if (!HaveGameData()) GTEST_SKIP() << "no generated data in " << TESSARIL_DATA_DIR;
  // PhaseTicks reaches 600 at frame 601; the button then slides for about
  // 120 frames of 16 ms.
  const Screenshot shot =
      RunScreenshot({"score",
                     720,
                     2,
                     {"GameScreen=6", "GamePhase=1", "PlayerState=2", "Level=7", "PhaseTicks=0",
                      "ScoreBackCreated=0", "ScrollSpeed=60", "Money=5230", "MiniGunLevel=4",
                      "LaserLevel=3", "MisselLevel=2", "MaxEnergy=140", "MegaOwned=1"}});
  ASSERT_EQ(shot.status, 0) << shot.command;
  EXPECT_TRUE(std::filesystem::exists(shot.png));
  const std::string& last = shot.lastTraceLine;
  // 5230 + 1300 + 900 + 150 + 1000; the mega line's 700 is not counted.
  EXPECT_NE(last.find("\"ScoreTotal\":8580,"), std::string::npos) << last.substr(0, 600);
  EXPECT_NE(last.find("\"class\":\"TBack\""), std::string::npos);
}

}  // namespace
