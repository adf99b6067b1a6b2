/*
 * Steps the game frame by frame and checks the player's fighter, the weapon selector and the
 * weapon level display against exact positions, pictures and state values. Tests that need sprites
 * build their own GameSession, bring a level up, put the fighter or the state where the case needs
 * it, and run frames. Keys set with Hold take effect when the next frame runs. Expected distances
 * are speed times frame length, which is 16 ms unless the session is built with 20. A sprite
 * pointer is used only while the sprite still exists, so the fly-off tests ask SpritesOf instead
 * once it may be gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/base/state.h"
#include "platform/wave_list.h"
#include "player/kampf.h"
#include "player/waffenlevel.h"
#include "player/waffenwahl.h"
#include "support/fixtures.h"
#include "support/game_screen.h"
#include "support/level_session.h"
#include "support/set_state.h"

namespace {

// Looks for leftovers of the in-game sprites by type. Sprites of the title itself are not counted,
// because the title may already have built some in the same frame.
bool OnlyTheTitleIsLeft(GameSession& g) {
  return SpritesOf<TKampf>(g).empty() && SpritesOf<TWaffenwahl>(g).empty() &&
         SpritesOf<TWaffenlevel>(g).empty() && SpritesOf<THint>(g).empty();
}

TEST(Kampf, FliesInAndThenStartsTheWaves) {
  GameSession g;
  StartLevel(g);
  // This frame leaves the new fighter at its start position; the movement begins with the frame
  // after it.
  g.frames(1);
  TKampf* kampf = The<TKampf>(g);
  ASSERT_NE(kampf, nullptr);
  EXPECT_EQ(kampf->X, -80);
  EXPECT_EQ(kampf->Y, 265);
  EXPECT_EQ(Fighter().PlayerState, PlayerStates::FlyingIn);

  bool animating = false;
  // The way from -80 to 400 takes 86 steps of 5.6 pixels and ends at about 401.6, so the limit of
  // 200 frames is hit only if the fighter gets stuck.
  for (int frame = 1; Fighter().PlayerState == PlayerStates::FlyingIn; ++frame) {
    ASSERT_LT(frame, 200) << "never arrived";
    // Checked before the frame runs, because the frame that arrives is the one that enables the
    // timer.
    ASSERT_FALSE(g.form().GegnerT.Enabled()) << "X " << kampf->X;
    const double before = kampf->X;
    g.frames(1);
    ASSERT_DOUBLE_EQ(kampf->X, before + 0.35 * 16);
    ASSERT_EQ(kampf->Y, 265);
    // The picture stands still on pattern 0 until X reaches 200; from there the animation runs
    // during the rest of the approach.
    if (kampf->X < 200) {
      ASSERT_EQ(kampf->AnimSpeed, 0) << "X " << kampf->X;
      ASSERT_EQ(kampf->AnimPos, 0);
    } else if (!animating) {
      animating = true;
      EXPECT_EQ(kampf->AnimCount, 7);
      // Checked just once, at the start: the speed drops to 0 again when the animation has played
      // through. Seven patterns at 0.015 per ms need about 467 ms, and the 200 pixels left at 0.35
      // per ms take about 571 ms.
      EXPECT_EQ(kampf->AnimSpeed, 0.015);
    }
    if (kampf->X < 400) {
      ASSERT_EQ(Fighter().PlayerState, PlayerStates::FlyingIn) << "X " << kampf->X;
    }
  }
  // The frame that reached 400 switched the waves on.
  EXPECT_GE(kampf->X, 400);
  // Less than one step beyond 400, so the state changed in the very frame that crossed the line.
  EXPECT_LT(kampf->X, 400 + 0.35 * 16);
  EXPECT_EQ(Fighter().PlayerState, PlayerStates::Playing);
  EXPECT_TRUE(g.form().GegnerT.Enabled());
  EXPECT_TRUE(animating);
  // Patterns count from 0, so 6 is the last of the seven.
  EXPECT_EQ(kampf->ShownPattern(), 6);

  // With the timer off no new waves disturb the next 60 frames, 960 ms in which a looping
  // animation would have left pattern 6.
  g.form().GegnerT.SetEnabled(false);
  g.frames(60);
  EXPECT_EQ(kampf->ShownPattern(), 6);
  EXPECT_EQ(kampf->AnimSpeed, 0);
}

// The clamp to the screen must not apply during the fly-in, or X would jump from -80 to 0. Of the
// two frames only the second moves: -80 + 5.6 = -74.4.
TEST(Kampf, FlyInIsNotKeptOnScreen) {
  GameSession g;
  StartLevel(g);
  g.frames(2);
  EXPECT_DOUBLE_EQ(The<TKampf>(g)->X, -80 + 0.35 * 16);
}

// The direction of a key as -1, 0 or 1 on each axis; the test multiplies it by the distance
// covered.
struct KeyMove {
  Key key;
  double dx, dy;
};

TEST(Kampf, EachMovementKeyMovesAQuarterPixelPerMillisecond) {
  const KeyMove moves[] = {
      {Key::Up, 0, -1},  {Key::K, 0, -1},    {Key::KP8, 0, -1},  {Key::Down, 0, 1},
      {Key::J, 0, 1},    {Key::KP2, 0, 1},   {Key::Left, -1, 0}, {Key::H, -1, 0},
      {Key::KP4, -1, 0}, {Key::Right, 1, 0}, {Key::L, 1, 0},     {Key::KP6, 1, 0},
  };
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  for (const KeyMove& m : moves) {
    // Every key starts from the same point, far enough from the edges that the clamp cannot
    // shorten the move.
    kampf->X = 300;
    kampf->Y = 300;
    Hold(g, m.key);
    // Three frames are 48 ms, so 12 pixels: Right ends at 312, Left at 288. The steps of 4 are
    // exact in a double, which allows the plain equality below.
    g.frames(3);
    Hold(g, m.key, false);
    EXPECT_EQ(kampf->X, 300 + m.dx * 0.25 * 48) << int(m.key);
    EXPECT_EQ(kampf->Y, 300 + m.dy * 0.25 * 48) << int(m.key);
    g.frames(1);  // the release is read by the next frame
  }
}

// Here dx and dy are the pixels moved in one frame, 0.25 * 16 = 4 for a single key, not directions
// as in KeyMove.
struct KeyPair {
  Key first, second;
  double dx, dy;
};

// Each axis sums its keys independently. A diagonal is therefore not slowed down, and opposite
// keys cancel even when they come from different key groups, such as KP8 and J.
TEST(Kampf, TwoKeysAddUp) {
  const KeyPair pairs[] = {
      {Key::Up, Key::Left, -4, -4}, {Key::Down, Key::Right, 4, 4}, {Key::K, Key::L, 4, -4},
      {Key::Up, Key::Down, 0, 0},   {Key::Left, Key::Right, 0, 0}, {Key::KP8, Key::J, 0, 0},
      {Key::H, Key::KP6, 0, 0},
  };
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  for (const KeyPair& p : pairs) {
    kampf->X = 300;
    kampf->Y = 300;
    Hold(g, p.first);
    Hold(g, p.second);
    g.frames(1);
    Hold(g, p.first, false);
    Hold(g, p.second, false);
    EXPECT_EQ(kampf->X, 300 + p.dx) << int(p.first) << "+" << int(p.second);
    EXPECT_EQ(kampf->Y, 300 + p.dy) << int(p.first) << "+" << int(p.second);
    g.frames(1);
  }
}

// A start position, a key held for one frame and the position expected afterwards. Key::Count
// stands for no key, so those cases show that the clamp works without movement too.
struct ClampCase {
  double x, y;
  Key key;
  double expectedX, expectedY;
};

// A step of 4 overshoots the edge and is cut back: 2 - 4 = -2 becomes 0, and 718 + 4 = 722 becomes
// 720. A fighter exactly on an edge stays there.
TEST(Kampf, StaysInsideTheScreenWhilePlaying) {
  // The fixture's fighter is 80 x 50: the far edges are 720 and 550.
  const ClampCase cases[] = {
      {2, 300, Key::Left, 0, 300},      {718, 300, Key::Right, 720, 300},
      {300, 2, Key::Up, 300, 0},        {300, 548, Key::Down, 300, 550},
      {-30, -30, Key::Count, 0, 0},     {900, 700, Key::Count, 720, 550},
      {720, 550, Key::Count, 720, 550}, {0, 0, Key::Count, 0, 0},
  };
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  for (const ClampCase& c : cases) {
    kampf->X = c.x;
    kampf->Y = c.y;
    if (c.key != Key::Count) Hold(g, c.key);
    g.frames(1);
    if (c.key != Key::Count) Hold(g, c.key, false);
    EXPECT_EQ(kampf->X, c.expectedX) << c.x << "," << c.y;
    EXPECT_EQ(kampf->Y, c.expectedY) << c.x << "," << c.y;
    g.frames(1);
  }
}

// Ties go to the even neighbour: 265.5 and 266.5 both give 266, where rounding halves up would
// turn the second into 267. Values off the tie, such as 265.49, go to the nearest integer.
TEST(Kampf, RoundsHalfToEven) {
  const std::pair<double, int> cases[] = {{265.5, 266}, {266.5, 266},  {267.5, 268},  {0.5, 0},
                                          {1.5, 2},     {265.49, 265}, {265.51, 266}, {-0.5, 0},
                                          {-1.5, -2},   {-2.5, -2},    {300, 300}};
  for (auto [y, expected] : cases) EXPECT_EQ(RoundHalfToEven(y), expected) << y;
}

TEST(Kampf, PlayerYIsWrittenInEveryState) {
  struct Case {
    int state;
    double y;
    int expected;
  };
  // The halves tell rounding methods apart: 300.5 must give 300, which rounding up misses, and
  // 301.5 must give 302, which truncation misses.
  const Case cases[] = {{1, 265.5, 266}, {1, 266.5, 266}, {0, 300.5, 300}, {0, 301.5, 302},
                        {2, 300.5, 300}, {3, 301.5, 302}, {9, 298.5, 298}, {10, 299.5, 300}};
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  for (const Case& c : cases) {
    kampf->X = 100;
    kampf->Y = c.y;
    SetState("PlayerState", c.state);
    // No case expects -1, so a state that skipped the write would show up instead of passing on an
    // old value.
    SetState("PlayerY", -1);
    g.frames(1);
    EXPECT_EQ(Fighter().PlayerY, c.expected) << "state " << c.state << " Y " << c.y;
  }
}

TEST(Kampf, FireClockCountsOnlyWhilePlaying) {
  const std::pair<int, int> cases[] = {{1, 16}, {0, 0}, {2, 0}, {3, 0}, {9, 0}, {10, 0}};
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  for (auto [state, added] : cases) {
    kampf->X = 100;  // far from where the fly-in ends
    SetState("PlayerState", state);
    // The clock keeps its value between cases, so the test compares the growth over one frame and
    // not the reading itself.
    const int before = kampf->FireClock;
    g.frames(1);
    EXPECT_EQ(kampf->FireClock - before, added) << "state " << state;
  }
}

// No frame runs between Explode and the checks, so everything checked here must be done by the
// call itself, the lost life included.
TEST(Kampf, ExplodeTakesALifeAndPlaysTheExplosion) {
  for (int sound : {1, 0}) {
    GameSession g;
    TKampf* kampf = FlyIn(g);
    ASSERT_NE(kampf, nullptr);
    SetState("SoundOn", uint8_t(sound));
    // Drops what the fly-in may have logged, so that the count below covers this explosion alone:
    // one with sound on, none with it off.
    PlayLog::started().clear();
    kampf->Explode();
    EXPECT_FALSE(kampf->Collisioned);
    EXPECT_EQ(Fighter().PlayerState, PlayerStates::Exploding);
    EXPECT_EQ(kampf->Image, Picture(g, "Explob"));
    EXPECT_EQ(kampf->Width, 80);  // the fighter's size stays
    EXPECT_EQ(kampf->Height, 50);
    EXPECT_EQ(kampf->AnimPos, 0);
    EXPECT_EQ(kampf->AnimCount, 8);
    EXPECT_EQ(kampf->AnimSpeed, 0.015);
    EXPECT_FALSE(kampf->AnimLooped);
    EXPECT_EQ(Fighter().Lives, 2);
    const auto& played = PlayLog::started();
    EXPECT_EQ(std::count(played.begin(), played.end(), "Explow"), sound) << "SoundOn " << sound;
  }
}

TEST(Kampf, RespawnsAfterTheExplosion) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  ASSERT_FALSE(g.form().GegnerT.Enabled());
  // A maximum of 130 and an energy below zero make the refill visible: it must set the energy to
  // MaxEnergy, not add to what was left.
  SetState("MaxEnergy", 130);
  SetState("Energy", -3);
  kampf->X = 500;
  kampf->Y = 100;
  kampf->Explode();
  int frames = 0;
  while (Fighter().PlayerState == PlayerStates::Exploding && frames < 100) {
    g.frames(1);
    ++frames;
    if (Fighter().PlayerState == PlayerStates::Exploding) {
      ASSERT_EQ(kampf->X, 500);  // it does not move
    }
  }
  // 8 patterns at 0.015 per ms: 533 ms, so the 34th frame of 16 ms.
  EXPECT_EQ(frames, 34);
  EXPECT_EQ(Fighter().PlayerState, PlayerStates::Playing);
  EXPECT_EQ(kampf->X, 10);
  EXPECT_EQ(kampf->Y, 266);
  EXPECT_EQ(kampf->Image, Picture(g, "KampfAni"));
  EXPECT_EQ(kampf->ShownPattern(), 6);
  EXPECT_EQ(kampf->AnimSpeed, 0);
  EXPECT_EQ(kampf->Z, 7);
  EXPECT_EQ(kampf->Width, 80);
  EXPECT_EQ(kampf->Height, 50);
  EXPECT_EQ(Fighter().Energy, 130);
  EXPECT_TRUE(kampf->Collisioned);
  EXPECT_EQ(Fighter().Lives, 2);
  EXPECT_FALSE(g.form().GegnerT.Enabled());  // a respawn leaves the waves alone
  g.frames(5);
  EXPECT_EQ(kampf->ShownPattern(), 6);
}

// Explodes the fighter and waits for the explosion to end.
void Die(GameSession& g, TKampf* kampf) {
  kampf->Explode();
  // Stops on whatever state follows, Playing or GameOver, and callers check which one it was. An
  // explosion lasts 34 frames, well within the limit.
  g.runUntil([] { return Fighter().PlayerState != PlayerStates::Exploding; }, 100);
}

// Lives counts the spare ones: from 3, the first three deaths leave 2, 1 and 0 and respawn, and
// the fourth takes it to -1, which ends the game.
TEST(Kampf, TheFourthDeathEndsTheGame) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  for (int death = 1; death <= 3; ++death) {
    Die(g, kampf);
    ASSERT_EQ(Fighter().PlayerState, PlayerStates::Playing) << death;
    ASSERT_EQ(Fighter().Lives, 3 - death);
  }
  Die(g, kampf);
  EXPECT_EQ(Fighter().Lives, -1);
  EXPECT_EQ(Fighter().PlayerState, PlayerStates::GameOver);
  EXPECT_EQ(kampf->X, 285);
  EXPECT_EQ(kampf->Y, 267);
  EXPECT_EQ(kampf->Z, 20);
  EXPECT_EQ(kampf->Image, Picture(g, "GameOver"));
  EXPECT_EQ(kampf->Width, 230);
  EXPECT_EQ(kampf->Height, 66);
  EXPECT_EQ(kampf->AnimPos, 0);
  EXPECT_EQ(Fighter().WeaponSwitchAllowed, 0);
  EXPECT_FALSE(kampf->Collisioned);

  g.frames(20);  // shown until Return
  EXPECT_EQ(Fighter().PlayerState, PlayerStates::GameOver);
  EXPECT_TRUE(TheGameIsOn(GameScreens::InGame));
  ASSERT_TRUE(MusicPlaying(g));

  // Switched on just before leaving, so that finding the timer off at the end proves that the exit
  // stopped it.
  g.form().GegnerT.SetEnabled(true);
  Hold(g, Key::Return);
  g.frames(1);
  EXPECT_EQ(Screens().ReturnToTitle, 0);
  // The title section of the same frame may already have built its menu.
  EXPECT_TRUE(Screens().GameScreen == GameScreens::TitleFade ||
              Screens().GameScreen == GameScreens::TitleMenu)
      << int(Screens().GameScreen);
  EXPECT_TRUE(OnlyTheTitleIsLeft(g));
  EXPECT_FALSE(MusicPlaying(g));
  EXPECT_FALSE(g.form().GegnerT.Enabled());
}

TEST(Kampf, ReturnHeldWhenTheLastExplosionEndsLeavesAtOnce) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  // With no spare life left, this one explosion takes Lives to -1.
  SetState("Lives", 0);
  kampf->Explode();
  Hold(g, Key::Return);
  for (int frame = 0; frame < 100 && Screens().GameScreen == GameScreens::InGame; ++frame) {
    g.frames(1);
    // Looks at the end of each frame. Game over and the exit must fall into the same frame, so a
    // frame that ends in game over while still in the game fails.
    ASSERT_FALSE(Screens().GameScreen == GameScreens::InGame &&
                 Fighter().PlayerState == PlayerStates::GameOver)
        << "game over left standing";
  }
  EXPECT_EQ(Fighter().Lives, -1);
  EXPECT_TRUE(Screens().GameScreen == GameScreens::TitleFade ||
              Screens().GameScreen == GameScreens::TitleMenu)
      << int(Screens().GameScreen);
  EXPECT_TRUE(OnlyTheTitleIsLeft(g));
  EXPECT_FALSE(MusicPlaying(g));
}

// Flying off moves 0.5 * 16 = 8 pixels a frame: 880, 888, 896, then 904, which is past 900 and
// removes the fighter. The fraction in Y shows that the height is neither changed nor rounded.
TEST(Kampf, FliesOffAndCompletesTheLevel) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  kampf->X = 880;
  kampf->Y = 123.25;
  Hold(g, Key::Up);  // not read while flying off
  SetState("PlayerState", PlayerStates::FlyingOff);
  for (double x : {888.0, 896.0}) {
    g.frames(1);
    // Confirms that the sprite still exists before its fields are read.
    ASSERT_EQ(The<TKampf>(g), kampf);
    EXPECT_EQ(kampf->X, x);
    EXPECT_EQ(kampf->Y, 123.25);
    EXPECT_FALSE(kampf->Collisioned);
    EXPECT_EQ(Screens().LevelComplete, 0);
  }
  g.frames(1);  // past 900
  EXPECT_TRUE(SpritesOf<TKampf>(g).empty());
  EXPECT_EQ(Screens().LevelComplete, 1);
  EXPECT_NE(Screens().GamePhase,
            GamePhases::LevelRunning);  // the in-game section has left the level
}

TEST(Kampf, ParkedGlidesToTheLeftEdgeAtMidHeight) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  kampf->X = 100;
  kampf->Y = 300;
  Hold(g, Key::Right);  // not read while parked
  SetState("PlayerState", PlayerStates::Parked);
  g.frames(1);
  EXPECT_EQ(kampf->X, 96);
  EXPECT_EQ(kampf->Y, 296);
  EXPECT_FALSE(kampf->Collisioned);
  g.frames(100);
  // Steps of 4 land exactly on the goal: 17 of them from 100 to 32, and 8 from 300 to 268. The
  // remaining frames show that the fighter rests there.
  EXPECT_EQ(kampf->X, 32);
  EXPECT_EQ(kampf->Y, 268);
  // Starts on the other side of 268 to show that the glide also corrects Y upwards in value, by
  // the same 4 pixels.
  kampf->Y = 250;
  g.frames(1);
  EXPECT_EQ(kampf->Y, 254);
}

TEST(Kampf, FlyingOffCutsAnExplosionShort) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  kampf->X = 700;
  kampf->Explode();
  g.frames(5);
  ASSERT_EQ(Fighter().PlayerState, PlayerStates::Exploding);
  SetState("PlayerState", PlayerStates::FlyingOff);  // a boss destroyed meanwhile
  double x = kampf->X;
  while (!SpritesOf<TKampf>(g).empty()) {
    ASSERT_LE(kampf->X, 900) << "still there beyond 900";
    g.frames(1);
    // The fighter may go in the frame just run, and then kampf must not be read any more.
    if (SpritesOf<TKampf>(g).empty()) break;
    ASSERT_EQ(Fighter().PlayerState, PlayerStates::FlyingOff)
        << "the explosion never reaches the respawn";
    ASSERT_EQ(kampf->Image, Picture(g, "Explob"));
    ASSERT_EQ(kampf->X, x + 0.5 * 16);
    ASSERT_FALSE(kampf->Collisioned);
    x = kampf->X;
  }
  EXPECT_EQ(Screens().LevelComplete, 1);
  // The one life went with the explosion; flying off takes no further one.
  EXPECT_EQ(Fighter().Lives, 2);
}

TEST(Kampf, ParkingTakesTheGameOverPictureAlong) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  SetState("Lives", 0);
  Die(g, kampf);
  ASSERT_EQ(Fighter().PlayerState, PlayerStates::GameOver);
  SetState("PlayerState", PlayerStates::Parked);  // the last boss breaking up
  Hold(g, Key::Return);                           // only the game-over state reads it
  g.frames(1);
  EXPECT_EQ(kampf->Image, Picture(g, "GameOver"));
  EXPECT_EQ(kampf->X, 285 - 0.25 * 16);
  // Y is one pixel from the resting height of 268, less than a step of 4, and is left as it is.
  EXPECT_EQ(kampf->Y, 267);
  EXPECT_EQ(kampf->Z, 20);
  EXPECT_FALSE(kampf->Collisioned);
  EXPECT_EQ(Screens().ReturnToTitle, 0);
  EXPECT_TRUE(TheGameIsOn(GameScreens::InGame));
  EXPECT_EQ(Fighter().PlayerState, PlayerStates::Parked);
}

TEST(Waffenwahl, SwitchesEvery200MillisecondsWhileReturnIsHeld) {
  struct Case {
    int allowed;
    bool held;
    std::vector<int> switchTimes;
  };
  const Case cases[] = {{1, true, {200, 400, 600}}, {0, true, {}}, {1, false, {}}};
  const char* pictures[] = {"MiniGunSE", "LaserSE", "MisselSE"};
  for (const Case& c : cases) {
    // Frames of 20 ms reach 200, 400 and 600 exactly; 16 ms frames would pass from 192 to 208.
    GameSession g({}, 20);
    StartLevel(g);
    g.frames(1);
    TWaffenwahl* wahl = The<TWaffenwahl>(g);
    ASSERT_NE(wahl, nullptr);
    SetState("WeaponSwitchAllowed", uint8_t(c.allowed));
    if (c.held) Hold(g, Key::Return);
    std::vector<int> switchTimes;
    int weapon = 1;
    for (int frame = 0; frame < 31; ++frame) {
      const int last = wahl->LastSwitchTime;
      g.frames(1);
      // A changed LastSwitchTime is the sign of a switch; frames without one have nothing to
      // check.
      if (wahl->LastSwitchTime == last) continue;
      switchTimes.push_back(wahl->LastSwitchTime);
      // Goes round the three weapons: 1 to 2, 2 to 3, and 3 % 3 + 1 = 1 back to the first.
      weapon = weapon % 3 + 1;
      EXPECT_EQ(Fighter().SelectedWeapon, weapon);
      EXPECT_EQ(wahl->Image, Picture(g, pictures[weapon - 1]));
    }
    EXPECT_EQ(switchTimes, c.switchTimes) << "allowed " << c.allowed << " held " << c.held;
    // The clock runs on in all three cases, whether or not switching is allowed or Return is held.
    EXPECT_EQ(wahl->SwitchClock, 31 * 20);
    if (c.switchTimes.empty()) {
      EXPECT_EQ(wahl->LastSwitchTime, 0);
      EXPECT_EQ(Fighter().SelectedWeapon, Weapons::MiniGun);
      EXPECT_EQ(wahl->Image, Picture(g, "MiniGunSE"));
    }
  }
}

TEST(Waffenlevel, ShowsTheLevelOfTheSelectedWeapon) {
  struct Case {
    int weapon, miniGun, laser, missel;
    const char* picture;
  };
  // Within a row the selected weapon's level differs from at least one other, so showing the wrong
  // weapon's level can be noticed: weapon 2 with levels 4, 1, 2 must give WL1.
  const Case cases[] = {{1, 2, 3, 4, "WL2"}, {2, 2, 3, 4, "WL3"}, {3, 2, 3, 4, "WL4"},
                        {1, 4, 1, 1, "WL4"}, {2, 4, 1, 2, "WL1"}, {3, 1, 1, 3, "WL3"}};
  GameSession g;
  StartLevel(g);
  g.frames(1);
  TWaffenlevel* display = The<TWaffenlevel>(g);
  ASSERT_NE(display, nullptr);
  for (const Case& c : cases) {
    SetState("SelectedWeapon", uint8_t(c.weapon));
    SetState("MiniGunLevel", uint8_t(c.miniGun));
    SetState("LaserLevel", uint8_t(c.laser));
    SetState("MisselLevel", uint8_t(c.missel));
    g.frames(1);
    EXPECT_EQ(display->Image, Picture(g, c.picture)) << "weapon " << c.weapon;
  }
}

TEST(Waffenlevel, FollowsAWeaponSwitchFromTheNextFrame) {
  GameSession g({}, 20);
  StartLevel(g);
  // The laser needs a level other than the minigun's, or the picture would be the same before and
  // after the switch.
  SetState("LaserLevel", 3);
  g.frames(1);
  TWaffenlevel* display = The<TWaffenlevel>(g);
  ASSERT_NE(display, nullptr);
  Hold(g, Key::Return);
  // Returns right after the frame of the switch, the one moment when the new weapon is selected
  // but the old level is still shown.
  g.runUntil([] { return Fighter().SelectedWeapon == Weapons::Laser; }, 50);
  // The display moved before the selector in the frame of the switch.
  EXPECT_EQ(display->Image, Picture(g, "WL1"));
  g.frames(1);
  EXPECT_EQ(display->Image, Picture(g, "WL3"));
}

}  // namespace
