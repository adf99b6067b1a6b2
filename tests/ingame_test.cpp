/*
 * Plays levels frame by frame in a GameSession and checks the sprites that get built, the pixels
 * of the head-up display and the way a level ends. The tests write game state by name with
 * SetState, advance with frames(), then read Fighter(), Screens(), the sprite list or the back
 * buffer. For the bars and the life icon, DrawnIn reduces a window of the back buffer to a
 * bounding box, and Shows compares it with the box from Expected. Order matters: the level's
 * sprites exist only after the first frame, so display tests run that frame before they hide the
 * layers and measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/base/sections.h"
#include "game/base/state.h"
#include "game/screens/hint.h"
#include "player/kampf.h"
#include "player/waffenlevel.h"
#include "player/waffenwahl.h"
#include "support/fixtures.h"
#include "support/game_screen.h"
#include "support/level_session.h"
#include "support/screen_checks.h"
#include "support/set_state.h"
#include "support/sim_screenshot.h"

namespace {

// The bounding box of everything drawn inside `window`, and whether all of
// it is the fixture's grey; an empty box when nothing is drawn there.
struct Drawn {
  TRect box;
  // Stays true when nothing is drawn, so an expected width of 0 does not fail the solidity check
  // in Shows.
  bool solid = true;
};

Drawn DrawnIn(const TSurface& s, TRect window) {
  Drawn d;
  // The box starts inside out, so the first drawn pixel sets all four edges. In a window from 190
  // to 350, a pixel at x 200 gives Left min(350, 200) = 200 and Right max(190, 201) = 201.
  d.box = TRect{window.Right, window.Bottom, window.Left, window.Top};
  for (int y = window.Top; y < window.Bottom; ++y)
    for (int x = window.Left; x < window.Right; ++x) {
      // A pixel value of 0 counts as not drawn, which is why the scrolling layers have to be
      // hidden before measuring.
      if (s.Pixel(x, y) == 0) continue;
      d.box.Left = std::min(d.box.Left, x);
      d.box.Top = std::min(d.box.Top, y);
      // Right and Bottom are exclusive: a bar whose last column is 299 gets Right 300, so that
      // Width() is 300 - 200 = 100.
      d.box.Right = std::max(d.box.Right, x + 1);
      d.box.Bottom = std::max(d.box.Bottom, y + 1);
    }
  // With no pixel found the box is still inside out. A plain TRect{} is returned instead, the same
  // value Expected gives for a width of 0.
  if (d.box.Right <= d.box.Left) return Drawn{TRect{}, true};
  // A second pass, because the box is known only after the first. A hole of value 0 inside the box
  // also makes it not solid.
  for (int y = d.box.Top; y < d.box.Bottom; ++y)
    for (int x = d.box.Left; x < d.box.Right; ++x) d.solid = d.solid && s.Pixel(x, y) == kGrey;
  return d;
}

std::string Describe(const TRect& r) {
  return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + " " +
         std::to_string(r.Width()) + "x" + std::to_string(r.Height()) + ")";
}

// The rectangle (x, y, w, h) as DrawnIn reports it; nothing for w <= 0.
TRect Expected(int x, int y, int w, int h) {
  // An empty rectangle at (x, y) would not do for w <= 0: Shows compares all four edges, and
  // DrawnIn reports TRect{} when nothing is drawn.
  return w > 0 ? Bounds(x, y, w, h) : TRect{};
}

::testing::AssertionResult Shows(const Drawn& drawn, const TRect& expected) {
  const TRect& b = drawn.box;
  if (b.Left != expected.Left || b.Top != expected.Top || b.Right != expected.Right ||
      b.Bottom != expected.Bottom)
    return ::testing::AssertionFailure()
           << "drawn " << Describe(b) << ", expected " << Describe(expected);
  if (!drawn.solid) return ::testing::AssertionFailure() << "not one solid block";
  return ::testing::AssertionSuccess();
}

// --- Level set-up ----------------------------------------------------------

TEST(LevelSetUp, BuildsTheLevelInOneFrame) {
  for (int miniGunLevel = 1; miniGunLevel <= 4; ++miniGunLevel) {
    GameSession g;
    StartLevel(g);
    // Set after StartLevel but before the first frame, because it is in that frame that the level
    // is built and the picture WL1 to WL4 chosen.
    SetState("MiniGunLevel", uint8_t(miniGunLevel));
    SetState("SelectedWeapon", Weapons::Missel);  // left from the last game
    // Like the weapon above and the GameOver below, a leftover that building the level must
    // overwrite: the checks expect 0, MiniGun and FlyingIn.
    SetState("MegaReady", 1);
    SetState("PlayerState", PlayerStates::GameOver);
    g.frames(1);
    EXPECT_EQ(Screens().GamePhase, GamePhases::LevelRunning);
    const auto& sprites = g.form().DXSprite.Engine->Sprites();
    // An ASSERT, as the indices up to 5 below need six entries. They follow the list's own order,
    // which is not by Z: 7, 19, 20, -12, -13, -14.
    ASSERT_EQ(sprites.size(), 6u);

    auto* kampf = dynamic_cast<TKampf*>(sprites[0]);
    ASSERT_NE(kampf, nullptr);
    // With a width of 80 the fighter's right edge is at X 0, so it starts just outside the left
    // edge.
    EXPECT_EQ(kampf->X, -80);
    EXPECT_EQ(kampf->Y, 265);
    EXPECT_EQ(kampf->Z, 7);
    EXPECT_EQ(kampf->Width, 80);
    EXPECT_EQ(kampf->Height, 50);
    EXPECT_EQ(kampf->Image->Name(), "KampfAni");
    EXPECT_TRUE(kampf->Collisioned);
    EXPECT_EQ(Fighter().PlayerState, PlayerStates::FlyingIn);
    EXPECT_EQ(Fighter().SelectedWeapon, Weapons::MiniGun);
    EXPECT_EQ(Fighter().MegaReady, 0);

    auto* display = dynamic_cast<TWaffenlevel*>(sprites[1]);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->X, 140);
    EXPECT_EQ(display->Y, 12);
    EXPECT_EQ(display->Z, 19);
    EXPECT_EQ(display->Image->Name(), "WL" + std::to_string(miniGunLevel));
    EXPECT_EQ(display->Width, 50);
    EXPECT_EQ(display->Height, 36);

    auto* selector = dynamic_cast<TWaffenwahl*>(sprites[2]);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->X, 40);
    EXPECT_EQ(selector->Y, 10);
    EXPECT_EQ(selector->Z, 20);
    EXPECT_EQ(selector->Image->Name(), "MiniGunSE");
    EXPECT_EQ(selector->Width, 100);
    EXPECT_EQ(selector->Height, 40);

    struct Layer {
      const char* picture;
      double y;
      int z;
      double speedFactor;
    };
    const Layer layers[] = {
        {"Hint1", 10, -12, 2.0}, {"Hint2", 20, -13, 1.0}, {"Hint3", 20, -14, 0.5}};
    for (int i = 0; i < 3; ++i) {
      auto* hint = dynamic_cast<THint*>(sprites[3 + i]);
      ASSERT_NE(hint, nullptr) << i;
      EXPECT_EQ(hint->Image->Name(), layers[i].picture);
      EXPECT_EQ(hint->X, 0);
      EXPECT_EQ(hint->Y, layers[i].y);
      EXPECT_EQ(hint->Z, layers[i].z);
      EXPECT_EQ(hint->SpeedFactor, layers[i].speedFactor);
      EXPECT_EQ(hint->MapWidth(), 200);
      EXPECT_EQ(hint->MapHeight(), 10);
      EXPECT_TRUE(hint->Tile);
      EXPECT_FALSE(hint->Collisioned);
    }
  }
}

TEST(LevelSetUp, OnlyOnceALevel) {
  GameSession g;
  StartLevel(g);
  g.frames(10);
  // Six is the fighter, two weapon displays and three layers. A build repeated in a later frame
  // would show here as extra sprites.
  EXPECT_EQ(g.form().DXSprite.Engine->Count(), 6);
}

TEST(LevelLayers, ScrollAtTheirOwnSpeeds) {
  // The 10 is the length of a frame in milliseconds, which makes the 100 frames below one second.
  GameSession g({}, 10);
  StartLevel(g);
  // This frame builds the layers and leaves them at X 0. It runs apart from the 100 that follow,
  // so that exactly one second of scrolling is measured.
  g.frames(1);
  g.frames(100);  // one second
  const std::vector<THint*> layers = SpritesOf<THint>(g);
  ASSERT_EQ(layers.size(), 3u);
  // Each speed is the layer's SpeedFactor times a scroll speed of 60: 2.0, 1.0 and 0.5 give 120,
  // 60 and 30.
  const double pixelsPerSecond[] = {120, 60, 30};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(layers[i]->X, -pixelsPerSecond[i], 1e-9) << i;
    EXPECT_EQ(layers[i]->Y, i == 0 ? 10 : 20);
  }
  // Half the speed from here on, so the second adds half the distance: the first layer goes from
  // -120 to -180, which is 1.5 times 120.
  SetState("ScrollSpeed", 30);
  g.frames(100);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(layers[i]->X, -1.5 * pixelsPerSecond[i], 1e-9) << i;
}

// --- Head-up display -------------------------------------------------------

// A level whose fighter is still flying in, drawn over hidden layers.
class Hud : public ::testing::Test {
 protected:
  // HideLayers has to come after the frame, since the layers are created in it.
  void SetUp() override {
    StartLevel(g);
    g.frames(1);
    HideLayers(g);
  }
  // Takes the window's four edges, unlike Expected, which takes a corner and a size.
  Drawn drawnIn(int left, int top, int right, int bottom) {
    return DrawnIn(BackBuffer(g), TRect{left, top, right, bottom});
  }
  GameSession g;
};

TEST_F(Hud, MegaBarShowsTheCharge) {
  struct Case {
    int ready, charge, width;
  };
  // The width is the charge divided by 5, rounded down: 4 gives 0, 9 gives 1 and 499 gives 99.
  // With MegaReady at 1 it is 100 whatever the charge.
  const Case cases[] = {{0, 0, 0},    {0, 4, 0},     {0, 5, 1},   {0, 9, 1},    {0, 250, 50},
                        {0, 499, 99}, {0, 500, 100}, {1, 0, 100}, {1, 250, 100}};
  for (const Case& c : cases) {
    SetState("MegaReady", uint8_t(c.ready));
    SetState("MegaCharge", c.charge);
    g.frames(1);
    // The window is wider than the full bar (200 to 300), so a bar that is shifted or too long is
    // caught, and it ends where the energy bar starts.
    EXPECT_TRUE(Shows(drawnIn(190, 0, 350, 60), Expected(200, 10, c.width, 30)))
        << "MegaReady " << c.ready << " MegaCharge " << c.charge;
  }
}

TEST_F(Hud, EnergyBarIsEnergyPixelsWide) {
  // One pixel for each point of energy; a negative value draws nothing, the same as 0.
  const std::pair<int, int> cases[] = {{100, 100}, {150, 150}, {37, 37}, {1, 1}, {0, 0}, {-5, 0}};
  for (auto [energy, width] : cases) {
    SetState("Energy", energy);
    g.frames(1);
    EXPECT_TRUE(Shows(drawnIn(340, 0, 549, 60), Expected(350, 15, width, 20))) << energy;
  }
  SetState("Energy", 150);
  g.frames(1);
  // The bar starts at X 350, so 150 points fill columns 350 to 499, and column 500 must be empty.
  EXPECT_EQ(BackBuffer(g).Pixel(499, 20), kGrey);  // reaches X 500
  EXPECT_EQ(BackBuffer(g).Pixel(500, 20), 0u);
}

TEST_F(Hud, LifeIcon) {
  g.frames(1);
  EXPECT_TRUE(Shows(drawnIn(690, 0, 739, 60), Expected(700, 15, 30, 29)));
}

TEST_F(Hud, MoneyAndLivesInBlue) {
  struct Case {
    int money, lives;
    const char *moneyText, *livesText;
  };
  const Case cases[] = {{0, 3, "$ 0", "X 3"},
                        {1234, 0, "$ 1234", "X 0"},
                        {987654, -1, "$ 987654", "X -1"},
                        {5, 9, "$ 5", "X 9"}};
  for (const Case& c : cases) {
    SetState("Money", c.money);
    SetState("Lives", int8_t(c.lives));
    g.frames(1);
    EXPECT_TRUE(ShowsText(BackBuffer(g), 550, 15, c.moneyText, 14));
    EXPECT_TRUE(ShowsText(BackBuffer(g), 740, 17, c.livesText, 14));
  }
}

TEST_F(Hud, IsDrawnWhatEverTheFighterDoes) {
  for (int state : {0, 1, 2, 3, 9, 10}) {
    SetState("PlayerState", state);
    g.frames(1);
    EXPECT_TRUE(Shows(drawnIn(690, 0, 739, 60), Expected(700, 15, 30, 29))) << state;
  }
}

TEST(HudWhileCharging, BarGrowsAPixelEveryFiveFramesThenShowsMega) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  HideLayers(g);
  SetState("MegaOwned", 1);
  // The key is never released, so every frame adds one to the charge until it stops at 500.
  g.form().Events().keyChanged(Key::M, true);
  // Runs five frames past the full charge to see that it stays there. On the way, frame 4 still
  // shows no bar, frame 5 one pixel and frame 499 shows 99.
  for (int frame = 1; frame <= 505; ++frame) {
    g.frames(1);
    ASSERT_EQ(Fighter().MegaCharge, std::min(frame, 500));
    ASSERT_EQ(Fighter().MegaReady, frame >= 500 ? 1 : 0) << frame;
    // Frame 500 already shows the full "Mega" picture in the bar's place.
    const int width = frame >= 500 ? 100 : frame / 5;
    ASSERT_TRUE(Shows(DrawnIn(BackBuffer(g), TRect{190, 0, 350, 60}), Expected(200, 10, width, 30)))
        << "frame " << frame;
  }
}

TEST(HudAfterGameOver, ShowsMinusOneLives) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  HideLayers(g);
  SetState("Lives", 0);
  kampf->Explode();
  g.runUntil([] { return Fighter().PlayerState == PlayerStates::GameOver; }, 100);
  // One more frame, so that the display is drawn wholly in the GameOver state before the text is
  // read.
  g.frames(1);
  EXPECT_EQ(Fighter().Lives, -1);
  EXPECT_TRUE(ShowsText(BackBuffer(g), 740, 17, "X -1", 14));
}

// --- Level end -------------------------------------------------------------

TEST(LevelEnd, TheFighterLeavingEndsTheLevel) {
  for (int level = 1; level <= 7; ++level) {
    GameSession g;
    TKampf* kampf = FlyIn(g);
    ASSERT_NE(kampf, nullptr);
    SetState("Level", uint8_t(level));
    SetState("WavesLeft", 0);
    // Far enough right that a single frame of FlyingOff takes the fighter out, which removes its
    // sprite and completes the level.
    kampf->X = 899;
    SetState("PlayerState", PlayerStates::FlyingOff);
    g.frames(1);
    EXPECT_EQ(Screens().LevelComplete, 1);
    EXPECT_TRUE(SpritesOf<TKampf>(g).empty());
    // Levels 1 to 6 stay on the in-game screen while the phase changes; level 7 goes straight to
    // the score screen and clears the sprites and music.
    if (level < 7) {
      EXPECT_TRUE(TheGameIsOn(GameScreens::InGame)) << level;
      EXPECT_NE(Screens().GamePhase, GamePhases::LevelRunning) << level;  // on the way to the shop
    } else {
      EXPECT_TRUE(TheGameIsOn(GameScreens::Score));
      EXPECT_TRUE(SpritesOf<TWaffenwahl>(g).empty());
      EXPECT_TRUE(SpritesOf<TWaffenlevel>(g).empty());
      EXPECT_FALSE(MusicPlaying(g));
    }
  }
}

TEST(LevelEnd, SectionLeavesForTheShopOrTheScoreScreen) {
  for (int level = 1; level <= 7; ++level) {
    GameSession g;
    StartLevel(g);
    SetState("Level", uint8_t(level));
    g.frames(1);
    InGameSection();  // nothing to do yet
    EXPECT_EQ(Screens().GamePhase, GamePhases::LevelRunning);
    SetState("LevelComplete", 1);
    // Called directly and not through frames(), so only the section itself acts between setting
    // the flag and the checks.
    InGameSection();
    if (level < 7) {
      EXPECT_EQ(Screens().GamePhase, GamePhases::LeavingForShop) << level;
      EXPECT_TRUE(TheGameIsOn(GameScreens::InGame)) << level;
      EXPECT_EQ(g.form().DXSprite.Engine->Count(), 6) << level;
      EXPECT_TRUE(MusicPlaying(g)) << level;
    } else {
      // Level 7 does not pass through LeavingForShop: the phase is left as it was and only the
      // screen changes.
      EXPECT_EQ(Screens().GamePhase, GamePhases::LevelRunning);
      EXPECT_TRUE(TheGameIsOn(GameScreens::Score));
      EXPECT_EQ(g.form().DXSprite.Engine->Count(), 0);
      EXPECT_FALSE(MusicPlaying(g));
    }
  }
}

TEST(LevelEnd, LeavingLevelSevenStartsTheScoreScreenInTheSameFrame) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  SetState("Level", 7);
  SetState("WavesLeft", 0);
  // Starting from 0 makes the 1 expected below proof that the score section ran once in the frame
  // of the change.
  SetState("PhaseTicks", 0);  // as the last boss leaves it
  kampf->X = 899;
  SetState("PlayerState", PlayerStates::FlyingOff);
  g.frames(1);
  EXPECT_TRUE(TheGameIsOn(GameScreens::Score));
  EXPECT_TRUE(SpritesOf<TKampf>(g).empty());
  EXPECT_EQ(Screens().PhaseTicks, 1) << "the score section ran in this frame";
  const std::vector<THint*> scoreLayers = SpritesOf<THint>(g);
  EXPECT_EQ(scoreLayers.size(), 3u) << "only the score screen's own layers";
  EXPECT_EQ(g.form().DXSprite.Engine->Count(), 3);
  // Layers at X 0 were made in this frame; the level's own would have scrolled away from 0 while
  // the fighter flew in.
  for (THint* layer : scoreLayers) EXPECT_EQ(layer->X, 0);
}

// --- A look at the real thing ------------------------------------------------

TEST(LevelScreenshot, FighterFlownInWithTheHud) {
  if (!HaveGameData()) GTEST_SKIP() << "no generated data in " << TESSARIL_DATA_DIR;
  // Frame 1 loads the data; frame 2 starts level 1 the way a new game does.
  const Screenshot shot = RunScreenshot(
      {"level",
       130,
       2,
       {"GameScreen=5", "GamePhase=0", "Level=1", "WavesLeft=30", "Lives=3", "Energy=80",
        "MaxEnergy=100", "Money=1250", "ScrollSpeed=60", "WeaponSwitchAllowed=1", "MiniGunLevel=2",
        "LaserLevel=1", "MisselLevel=1", "MegaCharge=0"}});
  // The trace and the picture mean something only if the run succeeded, so a failure stops here
  // and prints the command.
  ASSERT_EQ(shot.status, 0) << shot.command;
  EXPECT_TRUE(std::filesystem::exists(shot.png));
  const std::string& last = shot.lastTraceLine;
  // The comma is part of the search, so that a state of 10 does not pass for 1.
  EXPECT_NE(last.find("\"PlayerState\":1,"), std::string::npos) << last.substr(0, 400);
  EXPECT_NE(last.find("\"class\":\"TKampf\""), std::string::npos);
}

}  // namespace
