// Whole stretches of a game through the real frame loop and wave timer, keys
// only (and a little help with the fighter's energy), from the menu on.
#include <gtest/gtest.h>

#include "game/state.h"
#include "support/fixtures.h"
#include "support/level_session.h"
#include "waves/endg3.h"

namespace {

// Runs frames, keeping the fighter alive, until pred() or `limit` frames.
template <typename Pred>
bool PlayUntil(GameSession& g, Pred pred, int limit) {
  for (int i = 0; i < limit && !pred(); ++i) {
    if (Energy < 50) Energy = 100;
    g.frames(1);
  }
  return pred();
}

// From a cold start to the first level, through the logo and the menu.
void StartFromTheMenu(GameSession& g) {
  ASSERT_TRUE(g.runUntil([] { return GameScreen == 3; }, 400));
  g.frames(70);  // the pages come to rest on "Start"
  Hold(g, Key::Return, true);
  ASSERT_TRUE(g.runUntil([] { return GameScreen == 5; }, 200));
  Hold(g, Key::Return, false);
}

TEST(Playthrough, FirstLevelToTheShopAndOnToLevelTwo) {
  GameSession g;
  StartFromTheMenu(g);
  EXPECT_EQ(g.form().DXMusikList.Items.LoadedFile(), "Musik1.dxw");
  WavesLeft = 3;  // a short first level
  Hold(g, Key::Space, true);
  ASSERT_TRUE(PlayUntil(
      g, [] { return PlayerState == 1; }, 200));
  EXPECT_TRUE(g.form().GegnerT.Enabled());

  // The waves come and go; the fighter is sent off and the shop opens.
  ASSERT_TRUE(PlayUntil(
      g, [] { return PlayerState == 2; }, 3000));
  EXPECT_LE(WavesLeft, 0);
  ASSERT_TRUE(PlayUntil(
      g, [] { return GamePhase == 3; }, 300));
  EXPECT_EQ(g.form().DXMusikList.Items.LoadedFile(), "ShopMusik.dxw");
  Hold(g, Key::Space, false);
  ASSERT_TRUE(PlayUntil(
      g, [] { return GamePhase == 4; }, 1000));

  // The cursor starts on the next-level item: Return takes it.
  ASSERT_TRUE(PlayUntil(
      g, [] { return ShopCursorCreated == 1; }, 200));
  g.frames(20);
  EXPECT_EQ(ShopMessage, 0);
  Hold(g, Key::Return, true);
  ASSERT_TRUE(PlayUntil(
      g, [] { return Level == 2; }, 100));
  Hold(g, Key::Return, false);
  g.frames(1);
  EXPECT_EQ(GameScreen, 5);
  EXPECT_EQ(GamePhase, 1);
  EXPECT_EQ(WavesLeft, 30);
  EXPECT_EQ(g.form().DXMusikList.Items.LoadedFile(), "Musik2.dxw");
  EXPECT_NE(The<TKampf>(g), nullptr);
  EXPECT_EQ(SpritesOf<THint>(g).size(), 3u);
}

TEST(Playthrough, LastBossToTheScoreScreenAndBackToTheTitle) {
  GameSession g;
  StartFromTheMenu(g);
  Level = 7;
  WavesLeft = 1;
  Hold(g, Key::Space, true);
  ASSERT_TRUE(PlayUntil(
      g, [&g] { return !SpritesOf<TEndG3>(g).empty(); }, 4000));
  EXPECT_EQ(g.form().DXMusikList.Items.LoadedFile(), "EndMusik.dxw");

  // Wear the boss down to its last hit point; the fighter's fire does the rest.
  SpritesOf<TEndG3>(g).front()->HitPoints = 1;
  ASSERT_TRUE(PlayUntil(
      g, [] { return PlayerState == 3; }, 3000));
  ASSERT_TRUE(PlayUntil(
      g, [] { return GameScreen == 6; }, 3000));
  Hold(g, Key::Space, false);
  EXPECT_FALSE(g.form().DXMusikList.Items.Find("Musik")->Playing());

  // The lines come one by one; the back button, then Return, ends it.
  ASSERT_TRUE(g.runUntil([] { return ScoreBackCreated == 1; }, 700));
  EXPECT_EQ(ScoreTotal, ScorePoints + ScoreLaser + ScoreMiniGun + ScoreMissel + ScorePower);
  Hold(g, Key::Return, true);
  ASSERT_TRUE(g.runUntil([] { return GameScreen == 3; }, 10));
  EXPECT_EQ(SpritesOf<TEndG3>(g).size(), 0u);
}

}  // namespace
