/*
 * Checks the bonus carrier, from construction through flight, hits and explosion, and the pickup
 * it leaves behind. Each test flies the fighter in, puts sprites at chosen places in the session's
 * engine, runs whole 16 ms frames and then reads the sprites and the shared game state. Level,
 * energy, money, lives and BonusRoll are set through SetState before the sprite or frame that
 * depends on them. Random results are predicted by repeating the seed and the draw. Sprites can be
 * freed during a frame, so the tests look them up in the engine again before reading one that may
 * have gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "enemies/gschuss.h"
#include "enemies/tg1.h"
#include "game/base/state.h"
#include "platform/random.h"
#include "player/kampf.h"
#include "player/projectiles.h"
#include "support/fixtures.h"
#include "support/level_session.h"
#include "support/set_state.h"
#include "waves/bonus/bonus_carrier.h"
#include "waves/bonus/bonus_pickup.h"

namespace {

// The pickup a drop roll gives, as the player sees it.
int KindOfDrop(int drop) {
  // Repeats the limits of the pickup's own choice, so both must change together. Rolls run from 0
  // to 100: 41 of them give kind 1, 40 give kind 2 and 20 give kind 3.
  return drop <= 40 ? 1 : drop <= 80 ? 2 : 3;
}

// The position is set after construction and replaces whatever the constructor chose. The raw
// pointer is not deleted by the tests and is good only while the sprite is still in the engine.
TBonus* NewPickup(GameSession& g, int drop, double x, double y) {
  auto* pickup = new TBonus(Engine(g), uint8_t(drop));
  pickup->X = x;
  pickup->Y = y;
  return pickup;
}

TEST(TBonusG, StartsAtTheRightEdgeWithHitPointsByLevelOnly) {
  struct Case {
    int level;
    int difficulty;
    int hitPoints;
  };
  // Hit points are ten times the level: level 4 gives 40. Levels 1 and 7 appear with two
  // difficulties each to show that difficulty changes nothing.
  const Case cases[] = {{1, 1, 10}, {1, 3, 10}, {4, 2, 40}, {7, 1, 70}, {7, 3, 70}};
  GameSession g;
  FlyIn(g);
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", difficulty " +
                 std::to_string(c.difficulty));
    SetState("Level", uint8_t(c.level));
    SetState("Difficulty", uint8_t(c.difficulty));
    // The same seed is set twice, so that the draw made here and the one in the constructor agree.
    // Level 4 with difficulty 2 seeds 1030 both times. The prediction needs Y to be the
    // constructor's first draw; another draw ahead of it would break the test.
    RandSeed = uint32_t(1000 + c.level * 7 + c.difficulty);
    const int y = Random(500) + 50;
    RandSeed = uint32_t(1000 + c.level * 7 + c.difficulty);
    auto* carrier = new TBonusG(Engine(g));
    EXPECT_EQ(carrier->X, 920);
    EXPECT_EQ(carrier->Y, y);
    EXPECT_EQ(carrier->Z, 5);
    EXPECT_EQ(carrier->Image, Picture(g, "BonusG"));
    EXPECT_EQ(carrier->Width, Picture(g, "BonusG")->Width());
    EXPECT_EQ(carrier->Height, Picture(g, "BonusG")->Height());
    EXPECT_EQ(carrier->HitPoints, c.hitPoints);
    EXPECT_FALSE(carrier->Exploded);
    EXPECT_TRUE(carrier->Collisioned);
    carrier->Dead();
  }
}

TEST(TBonusG, FliesLeftAndLeavesIntactAtMinus120) {
  struct Case {
    double startX;
    int framesUntilGone;
  };
  // 3.2 pixels a frame at 16 ms.
  const Case cases[] = {{-118, 1}, {-116, 2}, {-100, 7}};
  // From -116 the first frame ends at -119.2, still inside the limit, and the second at -122.4,
  // which is past it.
  for (const Case& c : cases) {
    SCOPED_TRACE("from X " + std::to_string(c.startX));
    GameSession g;
    FlyIn(g);
    // Starting from 0 makes the last check meaningful: a carrier that leaves intact must not turn
    // the rolls on again, as a destroyed one does.
    SetState("BonusRoll", 0);
    auto* carrier = new TBonusG(Engine(g));
    carrier->X = c.startX;
    carrier->Y = 550;
    for (int frame = 1; frame < c.framesUntilGone; ++frame) {
      g.frames(1);
      ASSERT_EQ(The<TBonusG>(g), carrier) << "frame " << frame;
      ASSERT_NEAR(carrier->X, c.startX - 3.2 * frame, 1e-6);
    }
    g.frames(1);
    EXPECT_EQ(The<TBonusG>(g), nullptr);
    EXPECT_TRUE(SpritesOf<TBonus>(g).empty()) << "nothing dropped";
    EXPECT_EQ(Waves().BonusRoll, 0) << "no further carrier this level";
  }
}

TEST(TBonusG, RammingDestroysItForTenEnergyAndStillDrops) {
  struct Case {
    int energyBefore;
    int energyAfter;
    int playerState;
  };
  // Ten energy goes in each case and the result is not held at zero, so 4 becomes -6. Exactly 0
  // already puts the fighter in state 10.
  const Case cases[] = {{100, 90, 1}, {11, 1, 1}, {10, 0, 10}, {4, -6, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE("energy " + std::to_string(c.energyBefore));
    GameSession g;
    TKampf* kampf = FlyIn(g);
    ASSERT_NE(kampf, nullptr);
    SetState("Energy", c.energyBefore);
    SetState("Money", 20);
    SetState("BonusRoll", 0);
    auto* carrier = new TBonusG(Engine(g));
    carrier->X = kampf->X + 10;
    carrier->Y = kampf->Y;
    g.frames(1);

    EXPECT_EQ(Fighter().Energy, c.energyAfter);
    EXPECT_EQ(Fighter().PlayerState, c.playerState);
    EXPECT_TRUE(carrier->Exploded);
    EXPECT_FALSE(carrier->Collisioned);
    EXPECT_EQ(carrier->HitPoints, 0);
    EXPECT_EQ(carrier->Image, Picture(g, "Explob"));
    EXPECT_EQ(carrier->AnimSpeed, 0.015);
    EXPECT_FALSE(carrier->AnimLooped);
    EXPECT_EQ(carrier->AnimCount, 8);
    EXPECT_TRUE(Played(g, "Explow"));
    EXPECT_EQ(Fighter().Money, 20) << "a carrier pays nothing";
    EXPECT_EQ(Waves().BonusRoll, 1) << "the rolls are on again";

    // The drop is rolled right after a reseed at the moment of the hit.
    Randomize();
    // This matches the game's roll only while Randomize yields the same seed as it did during the
    // frame, with no draw between the two calls.
    const int drop = Random(101);
    EXPECT_EQ(Waves().BonusDrop, drop);
    TBonus* pickup = The<TBonus>(g);
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->Kind, KindOfDrop(drop));
    // Holds right after the frame of the hit. Later the two drift apart, the carrier moving 3.2
    // pixels a frame and the pickup 1.6.
    EXPECT_EQ(pickup->X, carrier->X + 50);
    EXPECT_EQ(pickup->Y, carrier->Y + carrier->Height / 2 - pickup->Height / 2);

    // The exploding carrier touches nothing more. The fighter is moved off
    // the pickup, which would otherwise be collected at once.
    kampf->Y = 500;
    g.frames(1);
    EXPECT_EQ(Fighter().Energy, c.energyAfter);
    EXPECT_EQ(SpritesOf<TBonus>(g).size(), 1u);
  }
}

TEST(TBonusG, ProjectilesWearItDown) {
  struct Case {
    int hitPoints;
    bool explodes;
  };
  // The bullet takes one hit point here, so 2 survives with 1 left, while 1 reaches exactly 0 and
  // explodes.
  for (const Case c : {Case{10, false}, Case{2, false}, Case{1, true}}) {
    SCOPED_TRACE("hit points " + std::to_string(c.hitPoints));
    GameSession g;
    FlyIn(g);
    SetState("MiniGunLevel", 1);
    auto* carrier = new TBonusG(Engine(g));
    carrier->X = 600;
    carrier->Y = 100;
    carrier->HitPoints = c.hitPoints;
    auto* bullet = new TMiniGun(Engine(g));
    bullet->X = 620;
    bullet->Y = 110;
    const int damage = Fighter().MiniGunDamage;
    // With no damage the hit point comparison below would hold even if the bullet had missed.
    ASSERT_GT(damage, 0);
    g.frames(1);
    EXPECT_EQ(carrier->HitPoints, c.hitPoints - damage);
    EXPECT_TRUE(SpritesOf<TMiniGun>(g).empty()) << "the bullet is used up";
    EXPECT_EQ(carrier->Exploded, c.explodes);
    EXPECT_EQ(SpritesOf<TBonus>(g).size(), c.explodes ? 1u : 0u);
    EXPECT_EQ(Fighter().Energy, 100);
  }
}

// Eight patterns at 0.015 per millisecond advance 0.24 a frame: 7.92 after 33 frames, 8.16 after
// 34, which is past the end.
TEST(TBonusG, ExplosionEndsAfterAbout533Milliseconds) {
  GameSession g;
  FlyIn(g);
  auto* carrier = new TBonusG(Engine(g));
  carrier->X = 600;
  carrier->Y = 100;
  carrier->Explode();
  const double x = carrier->X;
  int frames = 0;
  // The limit of 100 frames keeps a carrier that is never removed from hanging the test.
  while (The<TBonusG>(g) && frames < 100) {
    g.frames(1);
    ++frames;
    if (The<TBonusG>(g)) {
      EXPECT_NEAR(carrier->X, x - 3.2 * frames, 1e-6) << "it drifts on";
    }
  }
  EXPECT_EQ(frames, 34) << "533 ms at 16 ms a frame";
  // The pickup starts 50 pixels right of the carrier, near X 650, and is still far from its own
  // limit of -50 after 34 frames.
  EXPECT_EQ(SpritesOf<TBonus>(g).size(), 1u) << "the pickup stays";
}

TEST(TBonus, DropRollChoosesThePickup) {
  struct Case {
    int drop;
    int kind;
    const char* image;
  };
  // Both sides of each limit, 40 and 41, 80 and 81, and the two ends of the roll.
  const Case cases[] = {{0, 1, "Energy"}, {40, 1, "Energy"}, {41, 2, "Money"},
                        {80, 2, "Money"}, {81, 3, "1Up"},    {100, 3, "1Up"}};
  GameSession g;
  FlyIn(g);
  for (const Case& c : cases) {
    SCOPED_TRACE("drop " + std::to_string(c.drop));
    TBonus* pickup = NewPickup(g, c.drop, 600, 100);
    EXPECT_EQ(pickup->Kind, c.kind);
    EXPECT_EQ(pickup->Image, Picture(g, c.image));
    EXPECT_EQ(pickup->Z, 3);
    EXPECT_EQ(pickup->Width, Picture(g, c.image)->Width());
    EXPECT_EQ(pickup->Height, Picture(g, c.image)->Height());
    EXPECT_EQ(pickup->AnimCount, Picture(g, c.image)->PatternCount());
    EXPECT_EQ(pickup->AnimSpeed, 0.015);
    EXPECT_TRUE(pickup->AnimLooped);
    EXPECT_EQ(pickup->AnimPos, 0);
    pickup->Explode();
    // Removal shows after a frame has run, and it leaves the engine without pickups for the next
    // case.
    g.frames(1);
    EXPECT_TRUE(SpritesOf<TBonus>(g).empty()) << "Explode removes it";
  }
}

TEST(TBonus, DriftsLeftAndGoesAtMinus50) {
  GameSession g;
  FlyIn(g);
  // At 1.6 pixels a frame, -45 becomes -46.6, -48.2, -49.8 and then -51.4, where it goes.
  TBonus* pickup = NewPickup(g, 0, -45, 100);
  g.frames(1);
  EXPECT_DOUBLE_EQ(pickup->X, -46.6);
  g.frames(2);
  EXPECT_DOUBLE_EQ(pickup->X, -49.8);
  g.frames(1);
  EXPECT_TRUE(SpritesOf<TBonus>(g).empty());
  EXPECT_EQ(Fighter().Energy, 100);
}

TEST(TBonus, TheFighterCollectsIt) {
  struct Case {
    const char* name;
    int drop;
    int level;
    int energy, maxEnergy, money, lives;
    int energyAfter, moneyAfter, livesAfter;
  };
  // Energy adds 25 up to MaxEnergy, so 90 ends at 100 and not 115. Money adds 15 times the level:
  // 10 becomes 25 on level 1 and 115 on level 7. Lives stop at 9.
  const Case cases[] = {
      {"energy", 0, 1, 50, 100, 0, 3, 75, 0, 3},
      {"energy up to the maximum", 40, 1, 90, 100, 0, 3, 100, 0, 3},
      {"energy at the maximum", 10, 1, 100, 100, 0, 3, 100, 0, 3},
      {"energy, larger maximum", 20, 1, 100, 150, 0, 3, 125, 0, 3},
      {"money on level 1", 41, 1, 100, 100, 10, 3, 100, 25, 3},
      {"money on level 7", 80, 7, 100, 100, 10, 3, 100, 115, 3},
      {"extra life", 81, 1, 100, 100, 0, 3, 100, 0, 4},
      {"ninth life", 90, 1, 100, 100, 0, 8, 100, 0, 9},
      {"no tenth life", 100, 1, 100, 100, 0, 9, 100, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameSession g;
    TKampf* kampf = FlyIn(g);
    ASSERT_NE(kampf, nullptr);
    SetState("Level", uint8_t(c.level));
    SetState("Energy", c.energy);
    SetState("MaxEnergy", c.maxEnergy);
    SetState("Money", c.money);
    SetState("Lives", int8_t(c.lives));
    NewPickup(g, c.drop, kampf->X + 20, kampf->Y + 10);
    g.frames(1);
    EXPECT_TRUE(SpritesOf<TBonus>(g).empty()) << "collected";
    EXPECT_EQ(Fighter().Energy, c.energyAfter);
    EXPECT_EQ(Fighter().Money, c.moneyAfter);
    EXPECT_EQ(Fighter().Lives, c.livesAfter);
    EXPECT_EQ(Fighter().PlayerState, PlayerStates::Playing) << "a pickup never harms";
  }
}

TEST(TBonus, IgnoresEverythingButTheFighter) {
  struct Case {
    const char* name;
    std::function<void(GameSession&, double x, double y)> place;
  };
  // Each entry puts one sprite on the pickup's own spot. The last one moves the fighter there
  // instead, with its collisions switched off.
  const Case cases[] = {
      {"enemy",
       [](GameSession& g, double x, double y) {
         auto* e = new TG1(Engine(g));
         e->X = x;
         e->Y = y;
       }},
      {"enemy shot",
       [](GameSession& g, double x, double y) {
         auto* s = new TGSchuss(Engine(g), 1);
         s->X = x;
         s->Y = y;
       }},
      {"minigun bullet",
       [](GameSession& g, double x, double y) {
         auto* b = new TMiniGun(Engine(g));
         b->X = x;
         b->Y = y;
       }},
      {"bonus carrier",
       [](GameSession& g, double x, double y) {
         auto* b = new TBonusG(Engine(g));
         b->X = x;
         b->Y = y;
       }},
      {"another pickup", [](GameSession& g, double x, double y) { NewPickup(g, 90, x, y); }},
      {"the fighter, not collidable",
       [](GameSession& g, double x, double y) {
         TKampf* kampf = The<TKampf>(g);
         kampf->Collisioned = false;
         kampf->X = x;
         kampf->Y = y;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameSession g;
    FlyIn(g);
    SetState("Energy", 50);
    SetState("Money", 0);
    SetState("Lives", 3);
    // Roll 50 is a money pickup, so a wrong collection would show as Money above 0.
    TBonus* pickup = NewPickup(g, 50, 600, 100);
    c.place(g, 600, 100);
    g.frames(1);
    const std::vector<TBonus*> left = SpritesOf<TBonus>(g);
    // Searched by address, because the case with another pickup leaves two in the engine, and done
    // before the pointer is read below.
    EXPECT_NE(std::find(left.begin(), left.end(), pickup), left.end()) << "not collected";
    EXPECT_FALSE(pickup->Deaded());
    EXPECT_EQ(Fighter().Energy, 50);
    EXPECT_EQ(Fighter().Money, 0);
    EXPECT_EQ(Fighter().Lives, 3);
  }
}

}  // namespace
