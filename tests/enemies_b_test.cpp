// The enemy types TG9 to TG16, driven through the real frame loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "enemies/gschuss.h"
#include "enemies/tg10.h"
#include "enemies/tg11.h"
#include "enemies/tg12.h"
#include "enemies/tg13.h"
#include "enemies/tg14.h"
#include "enemies/tg15.h"
#include "enemies/tg16.h"
#include "enemies/tg9.h"
#include "game/base/state.h"
#include "platform/random.h"
#include "platform/timers.h"
#include "player/kampf.h"
#include "player/projectiles.h"
#include "support/enemy_handle.h"
#include "support/fixtures.h"
#include "support/level_session.h"
#include "support/quiet_session.h"
#include "support/set_state.h"

namespace {

// Ten-millisecond frames keep every speed a whole number of pixels per frame.
constexpr int kFrameMs = 10;

// A session parked on Easy, in which only the sprites move.
struct Bare {
  // Parks the session on difficulty 1 before a test adds anything; tests that need another
  // difficulty set it afterwards.
  explicit Bare(int frameMs = kFrameMs) : g({}, frameMs) { Park(g, 1); }
  TSpriteEngine* engine() { return Engine(g); }
  TPictureCollectionItem* picture(const char* name) { return Picture(g, name); }
  bool alive(const TSprite* s) { return Alive(g, s); }
  std::vector<TGSchuss*> shots() { return SpritesOf<TGSchuss>(g); }
  GameSession g;
};

// A minigun bullet laid over a spot, with a given damage.
TMiniGun* BulletAt(TSpriteEngine* engine, double x, double y, int damage) {
  auto* bullet = new TMiniGun(engine);
  bullet->X = x;
  bullet->Y = y;
  // The damage is a value of the whole game, not of this bullet: the latest call decides it for
  // every minigun bullet in flight.
  SetState("MiniGunDamage", damage);
  return bullet;
}

void ExpectShot(Bare& b, const TGSchuss* shot, const char* image, int motion, double x, double y,
                int damageFactor) {
  // ASSERT_NE leaves this helper only, not the calling test, so a caller that indexes a list has
  // to check its size first.
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->Image, b.picture(image));
  EXPECT_EQ(shot->Motion, motion);
  EXPECT_EQ(shot->X, x);
  EXPECT_EQ(shot->Y, y);
  EXPECT_EQ(shot->Z, 4);
  // Damage grows with the difficulty in force now: factor 15 on Hard gives 45. A test must not
  // change the difficulty between the shot and this check.
  EXPECT_EQ(shot->Damage, Options().Difficulty * damageFactor);
}

// One row per type; the parameterised tests below take their expected values from it. Hit points
// are hitPointFactor times the difficulty.
struct TypeCase {
  const char* name;
  Enemy (*make)(TSpriteEngine*);
  const char* image;
  // Separate from animSpeed, because TG14 has its patterns set up but starts with speed 0 and
  // stands still until it winds up.
  bool animated;
  double animSpeed;
  bool looped;
  int hitPointFactor;
  int rammingCost;
  int reward;
  double startX;
  int startY;
  int randomY;  // Y = Random(randomY) + startY, then a reseed
  double leftLimit;
  // True where the enemy is still alive exactly on leftLimit and goes only beyond it; false where
  // reaching the limit is enough.
  bool strictLimit;
};

void PrintTo(const TypeCase& c, std::ostream* os) {
  *os << c.name;
}

// clang-format off
const TypeCase kTypes[] = {
  {"TG9",  [](TSpriteEngine* e) { return Wrap(new TG9(e)); },  "Gegner9",  false, 0,     false,  50, 30, 10, 950,  25, 550, -150, false},
  {"TG10", [](TSpriteEngine* e) { return Wrap(new TG10(e)); }, "Gegner10", false, 0,     false,  30, 20, 15,   0,   0,   0,  -50, false},
  {"TG11", [](TSpriteEngine* e) { return Wrap(new TG11(e)); }, "Gegner11", true,  0.01,  true,   25, 20, 12, 750,  25, 500, -100, true},
  {"TG12", [](TSpriteEngine* e) { return Wrap(new TG12(e)); }, "Gegner12", false, 0,     false, 200, 30, 30, 950, 300,   0,  -50, false},
  {"TG13", [](TSpriteEngine* e) { return Wrap(new TG13(e)); }, "Gegner13", true,  0.015, true,   70, 20, 40, 980,  50, 500,  -80, false},
  {"TG14", [](TSpriteEngine* e) { return Wrap(new TG14(e)); }, "Gegner14", true,  0,     false,  80, 49, 50, 950,  50, 500,  -50, false},
  {"TG15", [](TSpriteEngine* e) { return Wrap(new TG15(e)); }, "Gegner15", true,  0.015, true,   30, 25,  0, 950,  50, 500,  -50, false},
  {"TG16", [](TSpriteEngine* e) { return Wrap(new TG16(e, 0)); }, "Gegner16", true,  0.015, true,  300, 25,  0, 850,   0,   0,  -50, false},
};
// clang-format on

// What the wave spawner sets on the types it places.
void SetSpawnerFields(TGegner* sprite) {
  // The TG10 constructor leaves X, Y and Lane for others to fill. The type is asked for at run
  // time because the table hands out base pointers.
  if (auto* e = dynamic_cast<TG10*>(sprite)) {
    e->X = 900;
    e->Y = 213;
    e->Lane = 1;
  }
  if (auto* e = dynamic_cast<TG16*>(sprite)) {
    // Slot 1 with this base puts TG16 at Y 200 when its first frame places it.
    e->BaseY = 200;
    e->Slot = 1;
  }
}

// Puts the enemy into a state in which it flies left at one known speed and
// returns its step per frame of kFrameMs.
double SteadyLeftwardStep(TGegner* sprite) {
  if (dynamic_cast<TG9*>(sprite)) return 1;
  if (dynamic_cast<TG10*>(sprite)) return 2;  // left of the middle band
  if (auto* e = dynamic_cast<TG11*>(sprite)) {
    // Beyond the wait: TG11 leaves at 4 pixels a frame from 200 on, and TG12 below leaves at 5
    // from a HoverCount of 1000.
    e->Phase = 200;
    return 4;
  }
  if (auto* e = dynamic_cast<TG12*>(sprite)) {
    e->HoverCount = 1000;
    return 5;
  }
  if (dynamic_cast<TG13*>(sprite)) return 2;
  if (dynamic_cast<TG14*>(sprite)) return 1;  // still approaching
  if (dynamic_cast<TG15*>(sprite)) return 3;
  if (auto* e = dynamic_cast<TG16*>(sprite)) {
    // Marked as placed, so that its first frame doesn't overwrite the Y a test has given it.
    e->Placed = true;
    return 1;
  }
  // A type missing from this list gets a step of 0, which would start it one step too far left in
  // the limit test. A new row in kTypes needs its step here.
  return 0;
}

class EnemiesBTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(EnemiesBTypes, ConstructorSetsPictureSizeAnimationPlaceAndHitPoints) {
  const TypeCase& c = GetParam();
  for (int difficulty = 1; difficulty <= 3; ++difficulty) {
    SCOPED_TRACE(difficulty);
    Bare b;
    SetState("Difficulty", uint8_t(difficulty));
    b.g.sim().backend().advance(4321);  // a time of day unlike the seed below
    const uint32_t seed = 12345;
    RandSeed = seed;
    const Enemy e = c.make(b.engine());
    // Saved at once, because the Random call further down changes RandSeed again.
    const uint32_t seedAfter = RandSeed;
    TPictureCollectionItem* picture = b.picture(c.image);
    EXPECT_EQ(e.sprite->Image, picture);
    EXPECT_EQ(e.sprite->Z, 5);
    EXPECT_EQ(e.sprite->Width, picture->Width());
    EXPECT_EQ(e.sprite->Height, picture->Height());
    EXPECT_EQ(e.sprite->AnimCount, c.animated ? picture->PatternCount() : 0);
    EXPECT_EQ(e.sprite->AnimSpeed, c.animSpeed);
    EXPECT_EQ(e.sprite->AnimLooped, c.looped);
    EXPECT_EQ(e.sprite->AnimPos, 0);
    EXPECT_TRUE(e.sprite->Collisioned);
    EXPECT_EQ(e.sprite->X, c.startX);
    if (c.randomY > 0) {
      // Drawn from the generator as it stood, and only then reseeded.
      RandSeed = seed;
      // Repeats the draw from the same seed. A constructor that reseeded before drawing would give
      // another Y, and the line after this shows that it did reseed afterwards.
      EXPECT_EQ(e.sprite->Y, Random(c.randomY) + c.startY);
      EXPECT_EQ(seedAfter, uint32_t(TimeOfDayMs()));
    } else {
      EXPECT_EQ(e.sprite->Y, c.startY);
      // An untouched seed proves both that nothing was drawn and that nothing was reseeded.
      EXPECT_EQ(seedAfter, seed) << "no random draw";
    }
    EXPECT_EQ(*e.HitPoints, difficulty * c.hitPointFactor);
    EXPECT_FALSE(*e.Exploded);
  }
}

TEST_P(EnemiesBTypes, ShotDownPaysItsRewardOnceAndIsGoneWhenTheExplosionEnds) {
  const TypeCase& c = GetParam();
  Bare b;
  SetState("Money", 100);
  Enemy e = c.make(b.engine());
  SetSpawnerFields(e.sprite);
  *e.HitPoints = 3;
  const int width = e.sprite->Width, height = e.sprite->Height;
  // Two bullets in the same frame: the second still ends, but pays nothing.
  auto* first = BulletAt(b.engine(), e.sprite->X + 10, e.sprite->Y + 10, 3);
  // Damage 3 twice on 3 hit points: the first bullet brings 0 and the explosion, the second -3 in
  // the same frame. So the hit points may go below zero, and the reward must hang on the
  // explosion, not on each fatal hit.
  auto* second = BulletAt(b.engine(), e.sprite->X + 10, e.sprite->Y + 12, 3);
  b.g.frames(1);
  EXPECT_FALSE(b.alive(first));
  EXPECT_FALSE(b.alive(second));
  EXPECT_TRUE(*e.Exploded);
  EXPECT_EQ(*e.HitPoints, -3);
  EXPECT_EQ(Fighter().Money, 100 + c.reward);
  const auto& sounds = b.g.sim().sounds();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Explow"), 1);
  EXPECT_FALSE(e.sprite->Collisioned);
  EXPECT_EQ(e.sprite->Image, b.picture("Explob"));
  EXPECT_EQ(e.sprite->AnimCount, 8);
  EXPECT_EQ(e.sprite->AnimSpeed, 0.015);
  EXPECT_FALSE(e.sprite->AnimLooped);
  // The explosion is drawn in the enemy's own size; exploding changes the picture but not Width
  // and Height.
  EXPECT_EQ(e.sprite->Width, width);
  EXPECT_EQ(e.sprite->Height, height);

  // A bullet meeting the wreck does it no harm.
  BulletAt(b.engine(), e.sprite->X + 10, e.sprite->Y + 10, 3);
  b.g.frames(1);
  EXPECT_EQ(*e.HitPoints, -3);
  // 0.15 patterns a frame: the 54th frame after the hit would reach 8.
  b.g.frames(52);
  ASSERT_TRUE(b.alive(e.sprite));
  EXPECT_EQ(Fighter().Money, 100 + c.reward);
  b.g.frames(1);
  EXPECT_FALSE(b.alive(e.sprite));
}

TEST_P(EnemiesBTypes, SilentExplosionWithSoundOff) {
  const TypeCase& c = GetParam();
  Bare b;
  SetState("SoundOn", 0);
  Enemy e = c.make(b.engine());
  SetSpawnerFields(e.sprite);
  *e.HitPoints = 1;
  BulletAt(b.engine(), e.sprite->X + 10, e.sprite->Y + 10, 1);
  b.g.frames(1);
  EXPECT_TRUE(*e.Exploded);
  const auto& sounds = b.g.sim().sounds();
  // The enemy explodes as usual with SoundOn at 0; just the sound call is missing.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Explow"), 0);
}

TEST_P(EnemiesBTypes, RemovedAtItsLeftLimit) {
  const TypeCase& c = GetParam();
  for (double beyond : {1.0, 0.0, -1.0}) {
    SCOPED_TRACE(beyond);
    Bare b;
    Enemy e = c.make(b.engine());
    SetSpawnerFields(e.sprite);
    const double step = SteadyLeftwardStep(e.sprite);
    // Adding the step makes the enemy land exactly on the wanted spot after its move. TG11 with
    // beyond 0 starts at -96 and ends on -100, where its strict limit still lets it live.
    e.sprite->X = c.leftLimit + beyond + step;
    e.sprite->Y = 300;
    b.g.frames(1);
    const bool removed = c.strictLimit ? beyond < 0 : beyond <= 0;
    EXPECT_EQ(b.alive(e.sprite), !removed);
    if (!removed) {
      // Shows that the step was right; otherwise the enemy might have survived just because it had
      // not got that far.
      EXPECT_EQ(e.sprite->X, c.leftLimit + beyond);
    }
  }
}

TEST_P(EnemiesBTypes, RammingDestroysItAndCostsTheFighterItsRammingCost) {
  const TypeCase& c = GetParam();
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  // Hard here and Easy in the next test, with the same cost in both: unlike hit points and shot
  // damage, the price of ramming does not grow with the difficulty.
  SetState("Difficulty", Difficulties::Hard);
  SetState("Money", 0);
  SetState("Energy", 100);
  Enemy e = c.make(g.form().DXSprite.Engine);
  SetSpawnerFields(e.sprite);
  // Without this the first frame would move TG16 to its slot and away from the fighter's height.
  if (auto* tg16 = dynamic_cast<TG16*>(e.sprite)) tg16->Placed = true;
  // Its volley would hit the fighter as well.
  if (auto* tg10 = dynamic_cast<TG10*>(e.sprite)) tg10->Fired = true;
  e.sprite->X = kampf->X + 20;
  e.sprite->Y = kampf->Y;
  g.frames(1);
  EXPECT_TRUE(*e.Exploded);
  // Ramming sets the hit points to zero whatever was left, even the 900 of a TG12...
  EXPECT_EQ(*e.HitPoints, 0);
  EXPECT_EQ(Fighter().Energy, 100 - c.rammingCost);
  EXPECT_EQ(Fighter().Money, c.reward);
  g.frames(2);
  EXPECT_EQ(Fighter().Energy, 100 - c.rammingCost) << "the wreck touches nothing";
  EXPECT_EQ(Fighter().PlayerState, PlayerStates::Playing);
}

TEST_P(EnemiesBTypes, RammingThatTakesTheLastEnergyKillsTheFighter) {
  const TypeCase& c = GetParam();
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  SetState("Difficulty", Difficulties::Easy);
  // Exactly the price, so Energy ends on 0 and not below it. Reaching zero is already enough to
  // end the fighter's Playing state.
  SetState("Energy", c.rammingCost);
  Enemy e = c.make(g.form().DXSprite.Engine);
  SetSpawnerFields(e.sprite);
  if (auto* tg16 = dynamic_cast<TG16*>(e.sprite)) tg16->Placed = true;
  e.sprite->X = kampf->X + 20;
  e.sprite->Y = kampf->Y;
  g.frames(1);
  EXPECT_EQ(Fighter().Energy, 0);
  EXPECT_NE(Fighter().PlayerState, PlayerStates::Playing);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, EnemiesBTypes, ::testing::ValuesIn(kTypes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- TG9

TEST(EnemiesBTG9, CrawlsLeftAndFiresAHeavyShotWhenMoreThanThreeSecondsHavePassed) {
  Bare b;
  SetState("Difficulty", Difficulties::Normal);
  auto* e = new TG9(b.engine());
  const double y = e->Y;
  // The clock is compared before the frame's own 10 ms are added. Frame 301 sees exactly 3000,
  // which is not enough, and frame 302 sees 3010.
  b.g.frames(301);  // the clock before this frame's move: 3000
  EXPECT_EQ(e->X, 950 - 301);
  EXPECT_EQ(e->Y, y);
  EXPECT_TRUE(b.shots().empty());
  b.g.frames(1);
  ASSERT_EQ(b.shots().size(), 1u);
  EXPECT_EQ(e->LastShot, 3010);
  EXPECT_EQ(Enemies().EnemyShotKind, 5);
  // The shot starts from the vertical middle of the enemy: half the enemy's height down, then back
  // up by half the shot's own height.
  ExpectShot(b, b.shots()[0], "G9S", 2, e->X, y + e->Height / 2 - b.picture("G9S")->Height() / 2,
             25);
  b.g.frames(300);  // clock 6010 at the last of these: not more than 3000 later
  EXPECT_EQ(e->LastShot, 3010);
  // Frame 603 sees 6020, which is 3010 after the last shot, so the rhythm is 301 frames and not
  // 300.
  b.g.frames(1);
  EXPECT_EQ(e->LastShot, 6020);
  ASSERT_EQ(b.shots().size(), 1u) << "the first has left the screen";
  EXPECT_EQ(b.shots()[0]->X, e->X);
  EXPECT_EQ(e->Clock, 603 * kFrameMs);
}

// Hit points and whether a due shot is still fired; TG9 and TG12 share this rule.
struct HitPointBound {
  int32_t hitPoints;
  bool fires;
};

TEST(EnemiesBTG9, HoldsFireWithOneHitPointOrLess) {
  for (const HitPointBound& c : {HitPointBound{2, true}, {1, false}, {0, false}, {-5, false}}) {
    SCOPED_TRACE(c.hitPoints);
    Bare b;
    auto* e = new TG9(b.engine());
    e->HitPoints = c.hitPoints;
    // Well past the waiting time of 3000, so nothing but the hit points can hold the shot back.
    e->Clock = 5000;
    b.g.frames(1);
    EXPECT_EQ(b.shots().size(), c.fires ? 1u : 0u);
  }
}

// ---- TG10

struct BandCase {
  double x;
  int lane;
  double xAfter, dy;
};

TEST(EnemiesBTG10, MovesFasterAndSpreadsInTheMiddleBand) {
  // From 601 the slow step of 2 gives 599, now inside the band, so the fast step of 5 follows and
  // X ends on 594. From 202 and 201 the fast step is taken alone. Lane 1 moves up and lane 2 down,
  // the other way round from TG7.
  const BandCase cases[] = {
      {900, 1, 898, 0},  {601, 2, 599 - 5, 2},  // both moves when crossing 600
      {600, 1, 593, -2}, {599, 2, 594, 2},     {300, 1, 295, -2},
      {202, 2, 197, 2},  {201, 1, 196, -2},    {200, 1, 198, 0},  // 200 takes only the slow step
      {150, 2, 148, 0},
  };
  for (const BandCase& c : cases) {
    SCOPED_TRACE(c.x);
    Bare b;
    SetState("PlayerY", -1000);  // never level
    auto* e = new TG10(b.engine());
    e->X = c.x;
    e->Y = 300;
    e->Lane = c.lane;
    b.g.frames(1);
    EXPECT_EQ(e->X, c.xAfter);
    EXPECT_EQ(e->Y, 300 + c.dy);
  }
}

struct LevelCase {
  // Y grows downwards, so a positive value puts the enemy lower on the screen than the fighter.
  double yAbovePlayer;  // enemy Y - PlayerY before the frame
  bool fires;
};

TEST(EnemiesBTG10, FiresOneVolleyOfTwoWhenLevelWithTheFighter) {
  // Both edges are excluded: the volley needs a difference above -10 and below 90.
  const LevelCase cases[] = {{-10, false}, {-9, true}, {0, true}, {89, true}, {90, false}};
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.yAbovePlayer);
    Bare b;
    SetState("Difficulty", Difficulties::Hard);
    SetState("PlayerY", 250);
    auto* e = new TG10(b.engine());
    e->X = 900;
    e->Y = Fighter().PlayerY + c.yAbovePlayer;
    b.g.frames(1);
    const std::vector<TGSchuss*> shots = b.shots();
    EXPECT_EQ(e->Fired, c.fires);
    ASSERT_EQ(shots.size(), c.fires ? 2u : 0u);
    if (!c.fires) continue;
    EXPECT_EQ(Enemies().EnemyShotKind, 6);
    // The lower shot is created first. Both start at the enemy's X after its 2 pixel step from 900
    // and have not moved themselves yet.
    ExpectShot(b, shots[0], "G10S", 1, 898, e->Y + 64, 15);
    ExpectShot(b, shots[1], "G10S", 1, 898, e->Y + 5, 15);
    b.g.frames(20);
    EXPECT_EQ(b.shots().size(), 2u) << "one volley only";
  }
}

TEST(EnemiesBTG10, AWreckNeverFires) {
  Bare b;
  SetState("PlayerY", 300);
  auto* e = new TG10(b.engine());
  e->X = 900;
  e->Y = 300;
  // Explode sets Fired, so the volley counts as spent although the enemy is level and would fire
  // in the next frame.
  e->Explode();
  EXPECT_TRUE(e->Fired);
  b.g.frames(5);
  EXPECT_TRUE(b.shots().empty());
}

// ---- TG11

TEST(EnemiesBTG11, StopsWaitsFiresTwoSteeringShotsAndLeaves) {
  Bare b;
  SetState("Difficulty", Difficulties::Easy);
  SetState("PlayerY", 100);
  auto* e = new TG11(b.engine());
  const double y = e->Y;
  // At 3 pixels a frame 50 frames lead from 750 to exactly 600, which doesn't count as left of it
  // yet.
  b.g.frames(50);
  EXPECT_EQ(e->X, 600);
  EXPECT_EQ(e->Phase, 0);
  b.g.frames(1);  // left of 600: waiting starts and counts in the same frame
  EXPECT_EQ(e->X, 597);
  EXPECT_EQ(e->Phase, 2);
  b.g.frames(97);
  EXPECT_EQ(e->Phase, 99);
  EXPECT_EQ(e->X, 597);
  EXPECT_TRUE(b.shots().empty());
  // The volley comes as Phase reaches 100, the 49 or so earlier values having no effect; both
  // shots start 50 pixels right of the enemy's X, at 597 + 50.
  b.g.frames(1);
  EXPECT_EQ(e->Phase, 100);
  const std::vector<TGSchuss*> shots = b.shots();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(Enemies().EnemyShotKind, 7);
  ExpectShot(b, shots[0], "G11S", 5, 647, y, 5);
  ExpectShot(b, shots[1], "G11S", 5, 647, y + 50, 5);
  b.g.frames(99);
  EXPECT_EQ(e->Phase, 199);
  EXPECT_EQ(e->X, 597);
  // Phase reaches 200 and the first leaving step of 4 pixels falls in the same frame. From then on
  // Phase stays at 200, so the volley can't come round again.
  b.g.frames(1);
  EXPECT_EQ(e->Phase, 200);
  EXPECT_EQ(e->X, 593);
  b.g.frames(10);
  EXPECT_EQ(e->Phase, 200);
  EXPECT_EQ(e->X, 553);
  EXPECT_EQ(b.shots().size(), 2u);
}

TEST(EnemiesBTG11, AWreckStandsCountsOnAndFiresWhenItsCountReaches100) {
  Bare b;
  auto* e = new TG11(b.engine());
  b.g.frames(10);
  const double x = e->X;
  e->Explode();
  // Explode sets Phase to 51 wherever it stood, here still 0. The count then needs 49 frames to
  // reach 100, fewer than the 54 of the explosion, so the wreck is still there to fire.
  EXPECT_EQ(e->Phase, 51);
  b.g.frames(48);
  EXPECT_EQ(e->Phase, 99);
  EXPECT_EQ(e->X, x);
  EXPECT_TRUE(b.shots().empty());
  b.g.frames(1);
  ASSERT_TRUE(b.alive(e));
  EXPECT_EQ(b.shots().size(), 2u);
}

// ---- TG12

TEST(EnemiesBTG12, ApproachesHoversAThousandFramesThenLeaves) {
  Bare b;
  SetState("PlayerY", 300);  // level, so it neither steers nor is kept from firing
  auto* e = new TG12(b.engine());
  // At 2 pixels a frame it goes from 950 to 740 exactly. Hovering starts left of 740, and the
  // frame that crosses the line already counts as the first.
  b.g.frames(105);
  EXPECT_EQ(e->X, 740);
  EXPECT_EQ(e->HoverCount, 0);
  b.g.frames(1);
  EXPECT_EQ(e->X, 738);
  EXPECT_EQ(e->HoverCount, 1);
  b.g.frames(998);
  EXPECT_EQ(e->X, 738);
  EXPECT_EQ(e->HoverCount, 999);
  // The count is raised before the move, so the thousandth frame no longer hovers but takes the
  // first leaving step of 5 pixels.
  b.g.frames(1);
  EXPECT_EQ(e->HoverCount, 1000);
  EXPECT_EQ(e->X, 733);
  b.g.frames(2);
  EXPECT_EQ(e->X, 723);
  EXPECT_EQ(e->Y, 300);
}

TEST(EnemiesBTG12, FollowsTheFighterAtATenthOfAPixelPerMillisecond) {
  for (int playerY : {200, 300, 400}) {
    SCOPED_TRACE(playerY);
    Bare b;
    SetState("PlayerY", playerY);
    auto* e = new TG12(b.engine());
    // One pixel a frame for ten frames. The gap to the fighter is 100, so it can't arrive and stop
    // within the test.
    b.g.frames(10);
    EXPECT_EQ(e->Y, 300 + (playerY > 300 ? 10 : playerY < 300 ? -10 : 0));
  }
}

TEST(EnemiesBTG12, FiresOnceASecondWhileLevelOnItsApproachAsWellAsHovering) {
  Bare b;
  SetState("Difficulty", Difficulties::Normal);
  SetState("PlayerY", 300);
  auto* e = new TG12(b.engine());
  // Frame 101 sees a clock of exactly 1000 and stays silent; frame 102 sees 1010 and fires. X is
  // then 746, before the hovering line.
  b.g.frames(101);
  EXPECT_TRUE(b.shots().empty());
  b.g.frames(1);
  ASSERT_EQ(b.shots().size(), 1u);
  EXPECT_EQ(e->LastShot, 1010);
  EXPECT_EQ(e->HoverCount, 0) << "still approaching";
  EXPECT_EQ(Enemies().EnemyShotKind, 8);
  ExpectShot(b, b.shots()[0], "G12S", 2, e->X,
             300 + e->Height / 2 - b.picture("G12S")->Height() / 2, 15);
  b.g.frames(100);
  EXPECT_EQ(e->LastShot, 1010);
  b.g.frames(1);
  EXPECT_EQ(e->LastShot, 2020);
  EXPECT_EQ(b.shots().size(), 2u);
  // These bring the test to frame 405, which sees 4040. The volleys at 3030 and 4040 both fall in
  // the hovering time, which began in frame 106.
  b.g.frames(202);
  EXPECT_GT(e->HoverCount, 0);
  EXPECT_EQ(e->LastShot, 4040);
}

TEST(EnemiesBTG12, FiresOnlyWhenLevelAfterItsSteeringStep) {
  // One pixel of steering per frame comes before the level test (bound 30).
  const LevelCase cases[] = {
      {31, false}, {30.5, true}, {0, true}, {-10.5, true}, {-11, false},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.yAbovePlayer);
    Bare b;
    SetState("PlayerY", 300);
    auto* e = new TG12(b.engine());
    e->X = 700;
    e->HoverCount = 500;
    e->Clock = 5000;
    e->Y = Fighter().PlayerY + c.yAbovePlayer;
    b.g.frames(1);
    EXPECT_EQ(b.shots().size(), c.fires ? 1u : 0u);
  }
}

TEST(EnemiesBTG12, NeverFiresAtAFighterOutsideItsBand) {
  Bare b;
  SetState("PlayerY", 300);
  auto* e = new TG12(b.engine());
  e->Y = 100;
  for (int frame = 0; frame < 150; ++frame) {
    // The fighter moves along with the enemy, so steering can't close the gap. The 150 frames last
    // 1500 ms, long enough for a shot to fall due.
    SetState("PlayerY", int32_t(e->Y) + 200);  // always far below
    b.g.frames(1);
  }
  EXPECT_TRUE(b.shots().empty());
}

TEST(EnemiesBTG12, HoldsFireWithOneHitPointOrLess) {
  for (const HitPointBound& c : {HitPointBound{2, true}, {1, false}, {0, false}}) {
    SCOPED_TRACE(c.hitPoints);
    Bare b;
    SetState("PlayerY", 300);
    auto* e = new TG12(b.engine());
    e->HitPoints = c.hitPoints;
    e->Clock = 5000;
    b.g.frames(1);
    EXPECT_EQ(b.shots().size(), c.fires ? 1u : 0u);
  }
}

TEST(EnemiesBTG12, NeitherSteersNorFiresOnceItLeaves) {
  Bare b;
  SetState("PlayerY", 200);
  auto* e = new TG12(b.engine());
  e->X = 700;
  e->Y = 205;
  // This frame brings the count to 1000. Y 205 is within the firing band and off the fighter's
  // 200, so steering would show as 204 and a due shot would appear; neither may happen once the
  // count is full.
  e->HoverCount = 999;
  e->Clock = 5000;
  b.g.frames(1);
  EXPECT_EQ(e->X, 695);
  EXPECT_EQ(e->Y, 205);
  EXPECT_TRUE(b.shots().empty());
}

// ---- TG13

TEST(EnemiesBTG13, DropsASlowShotEverySecondWhateverItsState) {
  Bare b;
  SetState("Difficulty", Difficulties::Hard);
  // Far from any level band, so the shots below show that TG13 fires by its clock alone.
  SetState("PlayerY", -1000);
  auto* e = new TG13(b.engine());
  const double y = e->Y;
  b.g.frames(101);
  EXPECT_EQ(e->X, 980 - 2 * 101);
  EXPECT_TRUE(b.shots().empty());
  b.g.frames(1);
  ASSERT_EQ(b.shots().size(), 1u);
  EXPECT_EQ(Enemies().EnemyShotKind, 9);
  ExpectShot(b, b.shots()[0], "G13S", 6, e->X + e->Width / 2,
             y + e->Height / 2 - b.picture("G13S")->Height() / 2, 30);
  // Exploding, it still fires when its time comes.
  b.g.frames(50);
  e->Explode();
  // Frame 202 sees 2010, exactly 1000 after the shot at 1010, so it waits one frame more. The
  // wreck is then 51 frames old and still has a few to go.
  b.g.frames(50);
  EXPECT_EQ(b.shots().size(), 1u);
  b.g.frames(1);
  ASSERT_TRUE(b.alive(e));
  EXPECT_EQ(b.shots().size(), 2u);
  EXPECT_EQ(e->LastShot, 2020);
}

// ---- TG14

TEST(EnemiesBTG14, ApproachesWaitsWindsUpAndCharges) {
  Bare b;
  SetState("PlayerY", 100);
  auto* e = new TG14(b.engine());
  e->Y = 300;
  const double y = e->Y;
  b.g.frames(250);
  EXPECT_EQ(e->X, 700);
  EXPECT_EQ(e->ChargeCount, 0);
  // The wait is counted in the frame that crosses 700, as with the hovering of TG12: 950 less 251
  // steps of 1 pixel is 699.
  b.g.frames(1);
  EXPECT_EQ(e->X, 699);
  EXPECT_EQ(e->ChargeCount, 1);
  b.g.frames(99);
  EXPECT_EQ(e->ChargeCount, 100);
  EXPECT_EQ(e->AnimSpeed, 0);
  EXPECT_EQ(e->AnimPos, 0);
  // Frame 101 of the count starts the wind-up. Speed 0.01 over 10 ms gives 0.1 patterns a frame
  // from the next frame on.
  b.g.frames(1);
  EXPECT_EQ(e->AnimSpeed, 0.01);
  EXPECT_EQ(e->AnimPos, 0) << "the animation step came first";
  b.g.frames(1);
  EXPECT_DOUBLE_EQ(e->AnimPos, 0.1);
  b.g.frames(98);
  EXPECT_EQ(e->ChargeCount, 200);
  EXPECT_EQ(e->X, 699);
  EXPECT_EQ(e->Y, y) << "no steering before the charge";
  // Played once, it rests on the last of its six patterns.
  EXPECT_EQ(e->ShownPattern(), 5);
  // The charge begins after the count of 200: 6 pixels left and 2 towards the fighter's Y in every
  // frame.
  b.g.frames(1);
  EXPECT_EQ(e->X, 693);
  EXPECT_EQ(e->Y, y - 2);
  b.g.frames(50);
  ASSERT_TRUE(b.alive(e));
  EXPECT_EQ(e->ShownPattern(), 5);
  EXPECT_EQ(e->X, 693 - 6 * 50);
  EXPECT_TRUE(b.shots().empty()) << "it never fires";
}

TEST(EnemiesBTG14, AWreckThatHasWoundUpBurnsOutAtItsWindUpPace) {
  Bare b;
  auto* e = new TG14(b.engine());
  e->X = 690;
  // Past 100, so every frame sets AnimSpeed to the wind-up value and overrides the 0.015 of the
  // explosion. At the usual pace the wreck would be gone after 54 frames.
  e->ChargeCount = 150;
  e->Explode();
  b.g.frames(1);
  EXPECT_EQ(e->AnimSpeed, 0.01);
  // 0.1 patterns a frame: the 80th frame reaches 8.
  b.g.frames(78);
  EXPECT_TRUE(b.alive(e));
  b.g.frames(1);
  EXPECT_FALSE(b.alive(e));
}

// ---- TG15

TEST(EnemiesBTG15, ShotDownItBurstsIntoThreeShotsInTheNextFrame) {
  Bare b;
  SetState("Difficulty", Difficulties::Normal);
  SetState("Money", 7);
  auto* e = new TG15(b.engine());
  e->HitPoints = 1;
  BulletAt(b.engine(), e->X + 10, e->Y + 10, 1);
  b.g.frames(1);
  EXPECT_TRUE(e->Exploded);
  // The burst is left to the wreck's next move, so the frame of the hit shows the explosion
  // without shots.
  EXPECT_FALSE(e->Burst);
  EXPECT_TRUE(b.shots().empty());
  b.g.frames(1);
  EXPECT_TRUE(e->Burst);
  const std::vector<TGSchuss*> shots = b.shots();
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(Enemies().EnemyShotKind, 10);
  // The wreck flies on at 3 pixels a frame, so the burst starts from where it has got to and not
  // from where it was hit.
  EXPECT_EQ(e->X, 950 - 2 * 3);
  const int middle = e->Height / 2 - b.picture("G15S")->Height() / 2;
  ExpectShot(b, shots[0], "G15S", 4, e->X, e->Y + middle, 5);
  ExpectShot(b, shots[1], "G15S", 7, e->X + 10, e->Y, 5);
  ExpectShot(b, shots[2], "G15S", 8, e->X + 30, e->Y + 50, 5);
  b.g.frames(5);
  EXPECT_EQ(b.shots().size(), 3u);
  // TG15 pays nothing: its reward in the table is 0.
  EXPECT_EQ(Fighter().Money, 7);
}

TEST(EnemiesBTG15, RammedItDoesNotBurst) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  SetState("Difficulty", Difficulties::Easy);
  auto* e = new TG15(g.form().DXSprite.Engine);
  e->X = kampf->X + 20;
  e->Y = kampf->Y;
  g.frames(1);
  EXPECT_TRUE(e->Exploded);
  // Ramming marks the burst as done straight away, so the next frames find nothing left to fire. A
  // bullet leaves the flag unset.
  EXPECT_TRUE(e->Burst);
  g.frames(3);
  EXPECT_TRUE(SpritesOf<TGSchuss>(g).empty());
}

// ---- TG16

TEST(EnemiesBTG16, EachSlotStandsSeventyPixelsBelowTheOneBefore) {
  for (int slot : {1, 2, 3}) {
    SCOPED_TRACE(slot);
    Bare b;
    auto* e = new TG16(b.engine(), 123);
    e->Slot = slot;
    SetState("WaveBaseY", 0);  // the base it was made with counts
    b.g.frames(1);
    EXPECT_TRUE(e->Placed);
    // With base 123 the three slots stand at 123, 193 and 263.
    EXPECT_EQ(e->Y, 123 + 70 * (slot - 1));
    EXPECT_EQ(e->X, 849);
    e->BaseY = 0;  // used once, in the first frame only
    b.g.frames(10);
    EXPECT_EQ(e->Y, 123 + 70 * (slot - 1));
    EXPECT_EQ(e->X, 839);
  }
}

// The collision test of the first frame comes before the enemy is moved to its slot, so it still
// runs at Y 0. Just the upper bullet counts, for 4 points; if placing came first, the lower one
// would hit instead.
TEST(EnemiesBTG16, ItsFirstCollisionTestRunsAtTheTopOfTheScreen) {
  Bare b;
  auto* e = new TG16(b.engine(), 300);
  e->Slot = 1;
  const int32_t full = e->HitPoints;
  BulletAt(b.engine(), 860, 10, 4);   // where it is before it is placed
  BulletAt(b.engine(), 860, 310, 4);  // where it will stand
  b.g.frames(1);
  EXPECT_EQ(e->HitPoints, full - 4);
  EXPECT_EQ(e->Y, 300);
}

// ---- Frame counters

class EnemiesBFrameCounters : public ::testing::TestWithParam<int> {};

TEST_P(EnemiesBFrameCounters, WaitingIsCountedInFramesNotMilliseconds) {
  Bare b(GetParam());
  auto* tg11 = new TG11(b.engine());
  tg11->X = 500;
  // Each enemy starts inside its waiting stretch with its counter at 1, so 98 frames lead to 99
  // for all three at any frame length.
  tg11->Phase = 1;
  auto* tg12 = new TG12(b.engine());
  tg12->X = 700;
  tg12->HoverCount = 1;
  tg12->HitPoints = 1;  // holds its fire
  auto* tg14 = new TG14(b.engine());
  tg14->X = 650;
  tg14->ChargeCount = 1;
  b.g.frames(98);
  EXPECT_EQ(tg11->Phase, 99);
  b.g.frames(1);
  EXPECT_EQ(tg11->Phase, 100);
  // Both shots are TG11's volley. TG12 would add its own at some frame length if its single hit
  // point didn't keep it silent.
  EXPECT_EQ(b.shots().size(), 2u);
  EXPECT_EQ(tg14->ChargeCount, 100);
  b.g.frames(100);
  EXPECT_EQ(tg14->ChargeCount, 200);
  EXPECT_EQ(tg14->X, 650);
  b.g.frames(1);
  EXPECT_LT(tg14->X, 650);
  // By now 998 frames have passed, which takes TG12 from 1 to 999. The other two have been leaving
  // for a long time and may be gone, so they are not read from here on.
  b.g.frames(798);
  EXPECT_EQ(tg12->HoverCount, 999);
  EXPECT_EQ(tg12->X, 700);
  b.g.frames(1);
  EXPECT_LT(tg12->X, 700);
}

// At 5 ms the 99 frames last 495 ms and at 25 ms 2475 ms, so a wait measured in time would fail
// for at least one of them.
INSTANTIATE_TEST_SUITE_P(FrameLengths, EnemiesBFrameCounters, ::testing::Values(5, 25));

}  // namespace
