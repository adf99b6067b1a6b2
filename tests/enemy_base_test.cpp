// What every enemy shares: the hit rule, the explosion, the removal tests,
// the level test, steering and firing. A TG1 stands in for all of them.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "enemies/gegner.h"
#include "enemies/gschuss.h"
#include "enemies/tg1.h"
#include "enemies/tg2.h"
#include "game/base/state.h"
#include "player/kampf.h"
#include "player/projectiles.h"
#include "support/fixtures.h"
#include "support/level_session.h"
#include "support/param_name.h"
#include "support/quiet_session.h"
#include "support/set_state.h"

namespace {

// Quiet, with every weapon on its first level.
void QuietArmed(GameSession& g) {
  // Every test built on this starts from the same weapon state: minigun hits cost 1, missile hits
  // 5. Cases that need other damage change a level or MegaReady afterwards.
  Quiet(g);
  for (const char* level : {"MiniGunLevel", "LaserLevel", "MisselLevel"}) SetState(level, 1);
  SetState("MegaReady", 0);
}

// Counts exploding subjects too, since they stay in the engine until their animation ends. Inside
// this namespace the name hides the global Enemies(), so the shot test further down has to write
// ::Enemies().
int Enemies(GameSession& g) {
  return int(SpritesOf<TG1>(g).size());
}

// A TG1 at (500, 300) with 30 hit points (Normal).
TG1* Subject(GameSession& g, double x = 500, double y = 300) {
  // Constructed with the engine as parent, so nothing here deletes it. Once a frame may have
  // removed the enemy, tests ask Enemies(g) instead of reading through this pointer.
  TG1* e = new TG1(Engine(g));
  e->X = x;
  e->Y = y;
  return e;
}

// A projectile that stays where it is put, over the subject after its move.
template <typename T>
T* Over(GameSession& g, const TSprite& target) {
  T* p = new T(Engine(g));
  // The subject flies left 0.2 pixels per millisecond, 3.2 in a 16 ms frame. From X 500 it reaches
  // 496.8 and covers 60 by 40 pixels, so a projectile held at (505, 310) still lies inside it when
  // the hit is tested.
  p->Moved = false;
  p->X = target.X + 5;
  p->Y = target.Y + 10;
  return p;
}

// --- projectiles -------------------------------------------------------------

struct HitCase {
  const char* name;
  // The returned sprite is ignored by the test; what matters is that the level is set before the
  // projectile is constructed.
  std::function<TSprite*(GameSession&, const TSprite&)> fire;  // sets the level first
  // Subtracted from the subject's 30 hit points, so 30 or more also means an explosion.
  int damage;
  bool projectileGone;  // minigun and laser go; a missile bursts in place
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const HitCase& c, std::ostream* os) {
  *os << c.name;
}

// The level 2 laser lands exactly on zero (30 - 30), and the mega laser goes to -90, which shows
// that hit points are not clamped.
const HitCase kHits[] = {
    {"MiniGunLevel1", [](GameSession& g, const TSprite& t) { return Over<TMiniGun>(g, t); }, 1,
     true},
    {"MiniGunLevel3",
     [](GameSession& g, const TSprite& t) {
       SetState("MiniGunLevel", 3);
       return Over<TMiniGun>(g, t);
     },
     3, true},
    {"LaserLevel2",
     [](GameSession& g, const TSprite& t) {
       SetState("LaserLevel", 2);
       return Over<TLaser>(g, t);
     },
     30, true},
    {"MegaLaser",
     [](GameSession& g, const TSprite& t) {
       // The laser level stays at 1 here; MegaReady alone raises the damage to 120.
       SetState("MegaReady", 1);
       return Over<TLaser>(g, t);
     },
     120, true},
    {"Missel", [](GameSession& g, const TSprite& t) { return Over<TMissel>(g, t); }, 5, false},
    {"MisselLevel4",
     [](GameSession& g, const TSprite& t) {
       SetState("MisselLevel", 4);
       return Over<TMissel>(g, t);
     },
     10, false},
};

class EnemyBaseHit : public testing::TestWithParam<HitCase> {};

TEST_P(EnemyBaseHit, TakesTheProjectilesDamageAndEndsIt) {
  const HitCase& c = GetParam();
  GameSession g;
  QuietArmed(g);
  TG1* e = Subject(g);
  c.fire(g, *e);
  g.frames(1);
  EXPECT_EQ(e->HitPoints, 30 - c.damage);
  EXPECT_EQ(e->Exploded, c.damage >= 30);
  if (c.projectileGone) {
    // Only one projectile was fired, so one of these two lists is empty anyway; checking both
    // saves a type field in the case.
    EXPECT_TRUE(SpritesOf<TMiniGun>(g).empty());
    EXPECT_TRUE(SpritesOf<TLaser>(g).empty());
  } else {
    // Asserted rather than expected, because the next line indexes the first element.
    ASSERT_EQ(SpritesOf<TMissel>(g).size(), 1u);
    EXPECT_EQ(SpritesOf<TMissel>(g)[0]->Exploding, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(All, EnemyBaseHit, testing::ValuesIn(kHits), ByName());

TEST(EnemyBase, DamageIsTheValueAtTheMomentOfTheHit) {
  GameSession g;
  QuietArmed(g);
  TG1* e = Subject(g);
  Over<TMiniGun>(g, *e);
  // Changed after the bullet exists and before the frame that hits. A damage value copied at
  // construction would leave 29 hit points instead of 23.
  SetState("MiniGunDamage", 7);
  g.frames(1);
  EXPECT_EQ(e->HitPoints, 30 - 7);
}

struct ZeroCase {
  // Value before the hit, which takes 1: 2 becomes 1 and survives, 1 becomes 0 and explodes, -5
  // becomes -6 and explodes as well.
  int hitPoints;
  bool explodes;
};

class EnemyBaseZero : public testing::TestWithParam<ZeroCase> {};

TEST_P(EnemyBaseZero, ExplodesAtZeroOrLess) {
  GameSession g;
  QuietArmed(g);
  TG1* e = Subject(g);
  e->HitPoints = GetParam().hitPoints;
  Over<TMiniGun>(g, *e);  // takes 1
  g.frames(1);
  EXPECT_EQ(e->HitPoints, GetParam().hitPoints - 1);
  EXPECT_EQ(e->Exploded, GetParam().explodes);
  EXPECT_EQ(Fighter().Money, GetParam().explodes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(All, EnemyBaseZero,
                         testing::Values(ZeroCase{2, false}, ZeroCase{1, true},
                                         ZeroCase{-5, true}));

// --- the explosion -----------------------------------------------------------

TEST(EnemyBase, ExplosionTurnsTheEnemyIntoExplob) {
  GameSession g;
  QuietArmed(g);
  // A balance other than zero shows that the reward is added, 40 to 41, and not simply stored.
  SetState("Money", 40);
  TG1* e = Subject(g);
  e->HitPoints = 1;
  Over<TMiniGun>(g, *e);
  g.frames(1);
  const TPictureCollectionItem* explob = g.form().DXImageList.Items.Find("Explob");
  EXPECT_TRUE(e->Exploded);
  // With this cleared the wreck takes no more hits from the next frame on, though hits later in
  // the same frame still count.
  EXPECT_FALSE(e->Collisioned);
  EXPECT_EQ(Fighter().Money, 41);
  EXPECT_EQ(e->Image, explob);
  // Still zero at the end of the frame of the hit: the animation starts to advance only in the
  // following frame.
  EXPECT_EQ(e->AnimPos, 0);
  EXPECT_EQ(e->AnimSpeed, 0.015);
  EXPECT_FALSE(e->AnimLooped);
  EXPECT_EQ(e->AnimCount, explob->PatternCount());
  EXPECT_EQ(e->Width, 60) << "keeps the size of its own picture";
  EXPECT_EQ(e->Height, 40);
  EXPECT_EQ(Sounded(g, "Explow"), 1);
}

// Only SoundOn 1 sounds; any other value is as silent as 0.
class EnemyBaseSilent : public testing::TestWithParam<int> {};

TEST_P(EnemyBaseSilent, ExplosionIsSilentUnlessSoundOnIs1) {
  GameSession g;
  QuietArmed(g);
  // The cast gives SetState a one-byte value, so 255 is the largest that fits.
  SetState("SoundOn", uint8_t(GetParam()));
  TG1* e = Subject(g);
  e->HitPoints = 1;
  Over<TMiniGun>(g, *e);
  g.frames(1);
  EXPECT_TRUE(e->Exploded);
  EXPECT_EQ(Fighter().Money, 1);
  EXPECT_EQ(e->Image, g.form().DXImageList.Items.Find("Explob"));
  EXPECT_TRUE(g.sim().sounds().empty());
}

INSTANTIATE_TEST_SUITE_P(All, EnemyBaseSilent, testing::Values(0, 2, 255));

// The animation gains 0.015 patterns per millisecond and ends on passing 8, after about 533 ms.
// With 16 ms frames, 33 frames give 7.92 and the enemy lives; the 34th would give 8.16 and removes
// it.
struct ExplosionTimeCase {
  int frameMs;
  int framesAlive;  // frames after the one that began it; the next ends it
};

class EnemyBaseExplosionTime : public testing::TestWithParam<ExplosionTimeCase> {};

TEST_P(EnemyBaseExplosionTime, DriftsOnAndEndsAfterAbout533ms) {
  const ExplosionTimeCase& c = GetParam();
  GameSession g({}, c.frameMs);
  QuietArmed(g);
  // Starting at 700, the drift of roughly 107 pixels stays far from the left limit, so only the
  // end of the animation can remove the enemy.
  TG1* e = Subject(g, 700);
  // Called directly, outside any frame, so the first frame below already advances the animation by
  // a full step.
  e->Explode();
  g.frames(c.framesAlive);
  // Must hold before the next lines read through e, which is only usable while the enemy is still
  // in the engine.
  ASSERT_EQ(Enemies(g), 1);
  EXPECT_NEAR(e->AnimPos, 0.015 * c.frameMs * c.framesAlive, 1e-6) << "on its last pattern";
  EXPECT_NEAR(e->X, 700 - 0.2 * c.frameMs * c.framesAlive, 1e-9) << "still flying its course";
  g.frames(1);
  EXPECT_EQ(Enemies(g), 0);
}

INSTANTIATE_TEST_SUITE_P(All, EnemyBaseExplosionTime,
                         testing::Values(ExplosionTimeCase{16, 33}, ExplosionTimeCase{1, 533},
                                         ExplosionTimeCase{50, 10}, ExplosionTimeCase{10, 53}));

TEST(EnemyBase, ExplodingEnemyAtItsLeftLimitGoesAtOnce) {
  GameSession g;
  QuietArmed(g);
  // Starts at -33.9. Five frames of 3.2 pixels bring it to -49.9, just right of the limit at -50,
  // and the sixth to -53.1. The animation is then only at about 1.4, so it cannot be what removes
  // the enemy.
  TG1* e = Subject(g, -50 + 5 * 3.2 + 0.1);
  e->Explode();
  g.frames(5);
  EXPECT_EQ(Enemies(g), 1);
  g.frames(1);
  EXPECT_EQ(Enemies(g), 0);
}

TEST(EnemyBase, PaysOnceWhenSeveralBulletsHitInOneFrame) {
  GameSession g;
  QuietArmed(g);
  TG1* e = Subject(g);
  e->HitPoints = 1;
  Over<TMiniGun>(g, *e);
  // The bullets sit at Y 310, 315 and 320, all within the subject's 40 pixels of height.
  Over<TMiniGun>(g, *e)->Y += 5;
  Over<TMiniGun>(g, *e)->Y += 10;
  g.frames(1);
  EXPECT_EQ(Fighter().Money, 1);
  EXPECT_EQ(e->HitPoints, 1 - 3) << "the bullets after the fatal one still hit";
  EXPECT_TRUE(SpritesOf<TMiniGun>(g).empty()) << "and are used up";
  EXPECT_EQ(Sounded(g, "Explow"), 1);
}

TEST(EnemyBase, ExplodingEnemyTouchesNothingFromTheNextFrameOn) {
  GameSession g;
  QuietArmed(g);
  TG1* e = Subject(g);
  e->HitPoints = 1;
  Over<TMiniGun>(g, *e);
  g.frames(1);
  ASSERT_TRUE(e->Exploded);
  // Over reads the enemy's present position, so the new bullet really does overlap the wreck after
  // its drift.
  Over<TMiniGun>(g, *e);
  g.frames(1);
  EXPECT_EQ(SpritesOf<TMiniGun>(g).size(), 1u) << "the bullet flies through";
  EXPECT_EQ(e->HitPoints, 0);
  EXPECT_EQ(Fighter().Money, 1);
}

// --- ramming -------------------------------------------------------------------

struct RamCase {
  const char* name;
  int32_t energy;
  // Hit points before the collision. Ramming sets them to zero whatever they were, unlike a
  // bullet, which subtracts.
  int32_t hitPoints;
  bool fighterDies;
};
void PrintTo(const RamCase& c, std::ostream* os) {
  *os << c.name;
}

// A collision costs 25 energy: 26 leaves 1 and the fighter lives, 25 leaves 0 and it dies, 10
// leaves -15, again without clamping.
const RamCase kRams[] = {
    {"LeavesOne", 26, 30, false},
    {"LeavesExactlyZero", 25, 30, true},
    {"LeavesLess", 10, 30, true},
    {"DestroysAnyHitPoints", 100, 100000, false},
};

class EnemyBaseRam : public testing::TestWithParam<RamCase> {};

TEST_P(EnemyBaseRam, CostsTheFighterAndDestroysTheEnemy) {
  const RamCase& c = GetParam();
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  // Set after FlyIn, so whatever happened on the way in cannot affect the sums below.
  SetState("Energy", c.energy);
  SetState("Money", 0);
  TG1* e = Subject(g, kampf->X + 20, kampf->Y + 5);
  e->HitPoints = c.hitPoints;
  g.frames(1);
  EXPECT_TRUE(e->Exploded);
  EXPECT_EQ(e->HitPoints, 0);
  EXPECT_EQ(Fighter().Energy, c.energy - 25);
  EXPECT_EQ(Fighter().Money, 1);
  EXPECT_EQ(Fighter().PlayerState, c.fighterDies ? 10 : 1);
}

INSTANTIATE_TEST_SUITE_P(All, EnemyBaseRam, testing::ValuesIn(kRams), ByName());

TEST(EnemyBase, FighterAndBulletInTheSameFrameBothCount) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  SetState("Energy", 100);
  SetState("Money", 0);
  TG1* e = Subject(g, kampf->X + 20, kampf->Y + 5);
  Over<TMiniGun>(g, *e);  // after the fighter in the engine's order
  g.frames(1);
  EXPECT_EQ(Fighter().Money, 1);
  EXPECT_EQ(Fighter().Energy, 75);
  // Shows the order of the two contacts: the fighter sets the hit points to 0, then the bullet
  // takes 1. The other way round, 29 would be reset to 0. The reward is still paid once.
  EXPECT_EQ(e->HitPoints, -1);
  EXPECT_TRUE(SpritesOf<TMiniGun>(g).empty());
}

// --- other sprites ------------------------------------------------------------

TEST(EnemyBase, OtherEnemiesAndShotsChangeNothing) {
  GameSession g;
  QuietArmed(g);
  TG1* e = Subject(g);
  TG1* other = Subject(g, 510, 305);
  TGSchuss* shot = new TGSchuss(Engine(g), 1);
  shot->X = 505;
  shot->Y = 310;
  g.frames(1);
  EXPECT_EQ(e->HitPoints, 30);
  EXPECT_EQ(other->HitPoints, 30);
  EXPECT_FALSE(e->Exploded);
  EXPECT_EQ(SpritesOf<TGSchuss>(g).size(), 1u);
}

TEST(EnemyBase, AnyTouchExplodesAnEnemyWithoutHitPoints) {
  GameSession g;
  QuietArmed(g);
  TG1* touched = Subject(g);
  // At Y 100 and 40 pixels high it ends well above the others at 300, so nothing touches it.
  TG1* alone = Subject(g, 500, 100);
  Subject(g, 510, 305);
  touched->HitPoints = 0;
  alone->HitPoints = 0;
  g.frames(1);
  EXPECT_TRUE(touched->Exploded) << "the zero test runs for any touching sprite";
  EXPECT_FALSE(alone->Exploded) << "no touch, no test";
}

// --- the shared helpers, one by one ------------------------------------------

struct RemovalCase {
  const char* name;
  double x;
  // False removes at X equal to the limit or less, true only at less than the limit.
  bool strict;
  // Only exactly 7, the last pattern, counts as finished; 6.99 and 7.5 do not. A running explosion
  // passes through values between 7 and 8 and must survive them.
  double animPos;
  bool dead;
};
void PrintTo(const RemovalCase& c, std::ostream* os) {
  *os << c.name;
}

const RemovalCase kRemovals[] = {
    {"RightOfTheLimit", -49.99, false, 0, false},
    {"AtTheLimit", -50, false, 0, true},
    {"LeftOfTheLimit", -60, false, 0, true},
    {"AtTheLimitStrict", -50, true, 0, false},
    {"LeftOfTheLimitStrict", -50.01, true, 0, true},
    {"ExplosionAtRest", 300, false, 7, true},
    {"ExplosionNotQuiteAtRest", 300, false, 6.99, false},
    {"PastTheLastPattern", 300, false, 7.5, false},
};

class EnemyBaseRemoval : public testing::TestWithParam<RemovalCase> {};

TEST_P(EnemyBaseRemoval, LeftLimitThenEndOfExplosion) {
  const RemovalCase& c = GetParam();
  GameSession g;
  QuietArmed(g);
  TG1* e = Subject(g, c.x);
  e->AnimPos = c.animPos;
  // Called directly with no frame in between, since a frame would move the enemy and carry -49.99
  // across the limit. Explode is not called either: the animation position alone decides.
  EnemyRemovalTests(*e, -50, c.strict);
  EXPECT_EQ(e->Deaded(), c.dead);
}

INSTANTIATE_TEST_SUITE_P(All, EnemyBaseRemoval, testing::ValuesIn(kRemovals), ByName());

struct LevelCase {
  double y;
  // Distance below PlayerY at which the band ends. With PlayerY 300 and 70 the band runs from 290
  // to 370, both ends excluded.
  int below;
  bool level;
};

class EnemyBaseLevel : public testing::TestWithParam<LevelCase> {};

TEST_P(EnemyBaseLevel, StrictlyBetweenPlayerYMinus10AndPlayerYPlusB) {
  // No session is needed, because the helper works from the game state that SetState writes.
  SetState("PlayerY", 300);
  EXPECT_EQ(LevelWithFighter(GetParam().y, GetParam().below), GetParam().level)
      << "Y " << GetParam().y << ", B " << GetParam().below;
}

INSTANTIATE_TEST_SUITE_P(All, EnemyBaseLevel,
                         testing::Values(LevelCase{290, 70, false}, LevelCase{290.01, 70, true},
                                         LevelCase{369.99, 70, true}, LevelCase{370, 70, false},
                                         LevelCase{389.99, 90, true}, LevelCase{390, 90, false},
                                         LevelCase{329.99, 30, true}, LevelCase{330, 30, false},
                                         LevelCase{100, 90, false}, LevelCase{500, 90, false}));

// The step is speed times moveCount: 0.1 * 16 = 1.6. From 301 the enemy goes up to 299.4, is now
// above PlayerY and comes back down to 301. An either-or choice would leave it at 299.4.
struct SteerCase {
  double y;
  double speed;
  int moveCount;
  double after;
};

class EnemyBaseSteer : public testing::TestWithParam<SteerCase> {};

TEST_P(EnemyBaseSteer, UpFirstThenDownTestedAgain) {
  SetState("PlayerY", 300);
  // A local copy, because the helper changes its first argument in place.
  double y = GetParam().y;
  SteerTowardsFighter(y, GetParam().speed, GetParam().moveCount);
  EXPECT_NEAR(y, GetParam().after, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(All, EnemyBaseSteer,
                         testing::Values(SteerCase{400, 0.1, 16, 398.4},  // above PlayerY: up
                                         SteerCase{200, 0.1, 16, 201.6},  // below: down
                                         SteerCase{300, 0.1, 16, 300},    // level: stays
                                         SteerCase{301, 0.1, 16, 301},    // overshoots, back
                                         SteerCase{310, 0.05, 10, 309.5}));

TEST(EnemyBase, FireEnemyShotFollowsTheFiringProtocol) {
  GameSession g;
  QuietArmed(g);
  SetState("Difficulty", Difficulties::Hard);
  // The arguments are kind, X, Y and motion. The kind goes into the shared enemy state, and the
  // picture checked below belongs to it.
  TGSchuss* shot = FireEnemyShot(9, 412.5, 217, 6);
  EXPECT_EQ(::Enemies().EnemyShotKind, 9);
  EXPECT_EQ(shot->Image, g.form().DXImageList.Items.Find("G13S"));
  EXPECT_EQ(shot->Damage, 90);
  EXPECT_EQ(shot->X, 412.5);
  EXPECT_EQ(shot->Y, 217);
  EXPECT_EQ(shot->Motion, 6);
  // The second shot of a volley keeps the kind already set.
  TGSchuss* second = FireEnemyShot(1, 0, 0, 1, false);
  // The 1 passed above is ignored because of the final false, so the shot gets the picture of kind
  // 9.
  EXPECT_EQ(::Enemies().EnemyShotKind, 9);
  EXPECT_EQ(second->Image, shot->Image);
}

TEST(EnemyBase, SetUpEnemyTakesPictureAndAnimation) {
  GameSession g;
  QuietArmed(g);
  // Made without a parent: outside the engine, on a still TG2.
  TG2 still(nullptr);
  // With the animation arguments left out, count and speed stay at 0, while the size still comes
  // from the picture.
  SetUpEnemy(still, "Gegner8");
  EXPECT_EQ(still.Image, g.form().DXImageList.Items.Find("Gegner8"));
  EXPECT_EQ(still.Z, 5);
  EXPECT_EQ(still.Width, 36);
  EXPECT_EQ(still.Height, 20);
  EXPECT_EQ(still.AnimCount, 0);
  EXPECT_EQ(still.AnimSpeed, 0);
  TG2 animated(nullptr);
  // Here the count of 4 comes from the picture, while speed and looping are taken from the
  // arguments.
  SetUpEnemy(animated, "Gegner3", true, 0.02, true);
  EXPECT_EQ(animated.AnimCount, 4);
  EXPECT_EQ(animated.AnimSpeed, 0.02);
  EXPECT_TRUE(animated.AnimLooped);
  EXPECT_EQ(animated.AnimPos, 0);
}

}  // namespace
