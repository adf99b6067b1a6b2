// The enemy types TG1 to TG8: what each constructor sets, how each flies,
// when and what it fires, what it pays and where it leaves.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "enemies/gschuss.h"
#include "enemies/tg1.h"
#include "enemies/tg2.h"
#include "enemies/tg3.h"
#include "enemies/tg4.h"
#include "enemies/tg5.h"
#include "enemies/tg6.h"
#include "enemies/tg7.h"
#include "enemies/tg8.h"
#include "game/base/state.h"
#include "platform/random.h"
#include "platform/timers.h"
#include "player/kampf.h"
#include "player/projectiles.h"
#include "support/enemy_handle.h"
#include "support/fixtures.h"
#include "support/level_session.h"
#include "support/param_name.h"
#include "support/quiet_session.h"
#include "support/set_state.h"

namespace {

// Gives every type the same function signature, so a table row can hold its constructor as a plain
// function pointer.
template <typename T>
Enemy Make(TSpriteEngine* engine) {
  return Wrap(new T(engine));
}

// The expected values of one enemy type. The tests reach the type itself through make and count,
// so one test body serves every row.
struct TypeCase {
  const char* name;
  Enemy (*make)(TSpriteEngine*);
  int (*count)(GameSession&);
  const char* image;
  int hitPoints[3];  // Easy, Normal, Hard
  int rammingCost;
  int reward;
  double leftLimit;
  double animSpeed;  // 0: a still picture
  double startX;     // 0: left to the spawner
  int yLow, yHigh;   // range of the constructor's random Y; 0, 0: none
};
// GoogleTest finds this by argument-dependent lookup and prints the short name on a failure
// instead of the bytes of the struct, so it must stay in the namespace of TypeCase.
void PrintTo(const TypeCase& c, std::ostream* os) {
  *os << c.name;
}

// T picks both Make and Count, so a row can't build one type and count another. The values below
// follow the field order of TypeCase; a field added there has to be added here in the same place.
template <typename T>
constexpr TypeCase Type(const char* name, const char* image, int hp1, int hp2, int hp3, int ram,
                        int reward, double leftLimit, double anim, double startX, int yLow,
                        int yHigh) {
  return {name, Make<T>, Count<T>, image, {hp1, hp2, hp3}, ram, reward, leftLimit,
          anim, startX,  yLow,     yHigh};
}

// Hit points are the Easy value times the difficulty: TG5 has 25, 50 and 75. The Y ranges are
// those of Random(500) + 50 and Random(580) + 10, whose highest draws are 499 and 579.
const TypeCase kTypes[] = {
    Type<TG1>("TG1", "Gegner1", 15, 30, 45, 25, 1, -50, 0.015, 870, 50, 549),
    Type<TG2>("TG2", "Gegner2", 20, 40, 60, 15, 2, -50, 0, 870, 0, 0),
    Type<TG3>("TG3", "Gegner3", 10, 20, 30, 20, 2, -70, 0.015, 940, 0, 0),
    Type<TG4>("TG4", "Gegner4", 8, 16, 24, 15, 3, -140, 0.015, 880, 50, 549),
    Type<TG5>("TG5", "Gegner5", 25, 50, 75, 20, 5, -50, 0.005, 0, 0, 0),
    Type<TG6>("TG6", "Gegner6", 20, 40, 60, 20, 8, -50, 0, 0, 0, 0),
    Type<TG7>("TG7", "Gegner7", 20, 40, 60, 20, 7, -50, 0.01, 0, 0, 0),
    Type<TG8>("TG8", "Gegner8", 3, 6, 9, 15, 1, -20, 0, 840, 10, 589),
};

class EnemiesAType : public testing::TestWithParam<TypeCase> {};

TEST_P(EnemiesAType, ConstructorSetsTheTypeValues) {
  const TypeCase& c = GetParam();
  GameSession g;
  Quiet(g);
  const TPictureCollectionItem* picture = g.form().DXImageList.Items.Find(c.image);
  for (int difficulty = 1; difficulty <= 3; ++difficulty) {
    SCOPED_TRACE("Difficulty " + std::to_string(difficulty));
    // The difficulty has to be set before the enemy is built, because the hit points checked below
    // are fixed by the constructor.
    SetState("Difficulty", uint8_t(difficulty));
    const Enemy e = c.make(Engine(g));
    TGegner& s = *e.sprite;
    EXPECT_EQ(s.Image, picture);
    EXPECT_EQ(s.Z, 5);
    EXPECT_EQ(s.Width, picture->Width());
    EXPECT_EQ(s.Height, picture->Height());
    EXPECT_EQ(*e.HitPoints, c.hitPoints[difficulty - 1]);
    EXPECT_FALSE(*e.Exploded);
    EXPECT_TRUE(s.Collisioned);
    EXPECT_EQ(s.AnimPos, 0);
    EXPECT_EQ(s.AnimSpeed, c.animSpeed);
    // A still picture has no animation at all: count 0 and no loop. Otherwise the animation runs
    // over every pattern of the picture and loops.
    EXPECT_EQ(s.AnimCount, c.animSpeed != 0 ? picture->PatternCount() : 0);
    EXPECT_EQ(s.AnimLooped, c.animSpeed != 0);
    EXPECT_EQ(s.X, c.startX);
    // Types with a random Y are left out here; their range and their draw have tests of their own.
    if (c.yHigh == 0) {
      EXPECT_EQ(s.Y, 0);
    }
  }
}

class EnemiesARandomY : public testing::TestWithParam<TypeCase> {};

// Builds 300 enemies at different moments and looks at the lowest and highest Y. The bounds show
// that no draw leaves the range, the two 10 percent checks that the draws are not bunched in part
// of it. For TG1 the lowest must lie in 50 to 99 and the highest above 499.1.
TEST_P(EnemiesARandomY, StartYStaysInItsRange) {
  const TypeCase& c = GetParam();
  GameSession g;
  Quiet(g);
  double low = 1e9, high = -1e9;
  for (int i = 0; i < 300; ++i) {
    const Enemy e = c.make(Engine(g));
    EXPECT_EQ(e.sprite->Y, double(int(e.sprite->Y))) << "whole pixels";
    low = std::min(low, e.sprite->Y);
    high = std::max(high, e.sprite->Y);
    // Ended at once, so that the 300 enemies don't pile up in the session.
    e.sprite->Dead();
    g.frames(1);  // a new moment: Randomize gives another seed
  }
  EXPECT_GE(low, c.yLow);
  EXPECT_LE(high, c.yHigh);
  const double range = c.yHigh - c.yLow;
  EXPECT_LT(low, c.yLow + range * 0.1) << "the draws cover the range";
  EXPECT_GT(high, c.yHigh - range * 0.1);
}

TEST_P(EnemiesAType, ExplosionPaysTheRewardOnce) {
  const TypeCase& c = GetParam();
  GameSession g;
  Quiet(g);
  SetState("Money", 10);
  const Enemy e = c.make(Engine(g));
  e.sprite->Explode();
  // The second call must change nothing: a TG6 takes Money from 10 to 18, not to 26.
  e.sprite->Explode();
  EXPECT_EQ(Fighter().Money, 10 + c.reward);
  EXPECT_TRUE(*e.Exploded);
  EXPECT_FALSE(e.sprite->Collisioned);
  EXPECT_EQ(e.sprite->Image, g.form().DXImageList.Items.Find("Explob"));
}

// Uses a session with a real fighter in it, unlike the quiet ones, because the collision has to
// reach the fighter's Energy. The enemy is laid over the fighter, so the very next frame makes
// them meet.
TEST_P(EnemiesAType, RammingCostsTheFighterTheTypesPrice) {
  const TypeCase& c = GetParam();
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  SetState("Energy", 100);
  SetState("Money", 0);
  const Enemy e = c.make(Engine(g));
  e.sprite->X = kampf->X + 20;
  e.sprite->Y = kampf->Y + 5;
  g.frames(1);
  // A type that fires in this same frame leaves a shot close to the fighter. Frozen, it can't take
  // Energy as well and spoil the second check below.
  for (TGSchuss* shot : SpritesOf<TGSchuss>(g)) shot->Moved = false;  // not part of this test
  EXPECT_TRUE(*e.Exploded);
  EXPECT_EQ(Fighter().Energy, 100 - c.rammingCost);
  EXPECT_EQ(Fighter().Money, c.reward);
  EXPECT_EQ(Fighter().PlayerState, PlayerStates::Playing);
  // Lets the explosion run until the sprite is gone, still overlapping the fighter at first, then
  // checks both amounts again for a second charge or payment.
  g.runUntil([&] { return c.count(g) == 0; }, 60);
  EXPECT_EQ(Fighter().Money, c.reward) << "paid once";
  EXPECT_EQ(Fighter().Energy, 100 - c.rammingCost) << "the exploding enemy touches nothing";
}

TEST_P(EnemiesAType, OneBulletHitsOnce) {
  const TypeCase& c = GetParam();
  GameSession g;
  Quiet(g);
  const Enemy e = c.make(Engine(g));
  e.sprite->X = 700;
  e.sprite->Y = 300;
  TMiniGun* bullet = new TMiniGun(Engine(g));
  // The bullet stays where it is put, overlapping the enemy, so the hit doesn't depend on the
  // bullet's speed.
  bullet->Moved = false;
  bullet->X = 690;
  bullet->Y = 310;
  g.frames(1);
  // Index 1 is Normal, the difficulty this session runs at, and the bullet takes one point. A TG8
  // goes from 6 to 5; a second collision test in the frame would make it 4.
  EXPECT_EQ(*e.HitPoints, c.hitPoints[1] - 1) << "one collision test a frame";
  EXPECT_TRUE(SpritesOf<TMiniGun>(g).empty());
}

TEST_P(EnemiesAType, RemovedOnReachingItsLeftLimit) {
  const TypeCase& c = GetParam();
  GameSession g({}, 1);  // 1 ms frames: each step is a fraction of a pixel
  Quiet(g);
  const Enemy e = c.make(Engine(g));
  e.sprite->X = c.leftLimit + 5;
  e.sprite->Y = 300;
  // Holds the X from before the frame that removes the enemy, since the sprite must not be read
  // afterwards.
  double lastX = e.sprite->X;
  for (int i = 0; i < 200 && c.count(g) == 1; ++i) {
    lastX = e.sprite->X;
    g.frames(1);
  }
  ASSERT_EQ(c.count(g), 0);
  EXPECT_GT(lastX, c.leftLimit);
  // The last position seen may be at most one step from the limit. The fastest type here, TG8,
  // flies 0.4 pixels in a millisecond, so half a pixel is enough room for all of them.
  EXPECT_LE(lastX, c.leftLimit + 0.5);
  EXPECT_EQ(Fighter().Money, 0) << "leaving pays nothing";
}

INSTANTIATE_TEST_SUITE_P(All, EnemiesAType, testing::ValuesIn(kTypes), ByName());
// The types whose constructor draws a random Y.
INSTANTIATE_TEST_SUITE_P(All, EnemiesARandomY, testing::Values(kTypes[0], kTypes[3], kTypes[7]),
                         ByName());

// --- start position and the random generator ---------------------------

TEST(EnemiesA, TG1AndTG8DrawTheirYThenReseed) {
  GameSession g;
  Quiet(g);
  RandSeed = 4711;
  const int y1 = Random(500) + 50;
  // The expected draw has moved the generator on, so the seed is put back and the constructor
  // makes the same draw. Both comparisons with the clock rely on it standing still between frames.
  RandSeed = 4711;
  TG1* tg1 = new TG1(Engine(g));
  EXPECT_EQ(tg1->Y, y1);
  EXPECT_EQ(RandSeed, uint32_t(TimeOfDayMs()));

  RandSeed = 815;
  const int y8 = Random(580) + 10;
  RandSeed = 815;
  TG8* tg8 = new TG8(Engine(g));
  EXPECT_EQ(tg8->Y, y8);
  EXPECT_EQ(RandSeed, uint32_t(TimeOfDayMs()));
}

// Opposite order to TG1 and TG8: the clock is taken as the seed first, so the seeds 4711 and 815
// set here have no effect and both enemies get the Y worked out from the time of day.
TEST(EnemiesA, TG4ReseedsBeforeDrawingItsY) {
  GameSession g;
  Quiet(g);
  RandSeed = uint32_t(TimeOfDayMs());
  const int y = Random(500) + 50;
  RandSeed = 4711;
  TG4* first = new TG4(Engine(g));
  RandSeed = 815;
  TG4* second = new TG4(Engine(g));
  EXPECT_EQ(first->Y, y);
  EXPECT_EQ(second->Y, y) << "two built in the same millisecond stand level";
}

// --- movement ------------------------------------------------------------

struct MoveCase {
  // A flight case: build the enemy, run the given number of frames of frameMs each, then compare
  // the place. Running the same 160 ms as 10 frames of 16 and as 16 frames of 10 shows whether a
  // speed depends on the frame rate.
  const char* name;
  std::function<TGegner*(TSpriteEngine*)> make;
  int frames;
  int frameMs;
  double x, y;  // expected after the frames
};
void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

template <typename T>
std::function<TGegner*(TSpriteEngine*)> Placed(double x, double y,
                                               std::function<void(T&)> fields = nullptr) {
  // Captures by copy, because the returned function is called long after Placed has returned.
  // Position and extra fields are set after the constructor, so they override whatever it chose.
  return [=](TSpriteEngine* engine) -> TGegner* {
    T* e = new T(engine);
    e->X = x;
    e->Y = y;
    // An empty function tests false, so a case without extra fields skips the call.
    if (fields) fields(*e);
    return e;
  };
}

// TG3's X after n frames of `ms`, starting at `x`: Speed gains 2 first.
double TG3X(double x, int n, int ms) {
  // The gain counts from the first frame on: at 16 ms that step is 52 / 1000 * 16 = 0.832 pixels,
  // and ten frames together make 9.76. Sixteen frames of 10 ms cover the same time but 10.72
  // pixels.
  for (int k = 1; k <= n; ++k) x -= (50 + 2 * k) / 1000.0 * ms;
  return x;
}

// Most rows are speed times 160 ms. The TG7 rows probe the band edges: from 600 the slow step of
// 3.2 leads into the band and the fast step of 8 follows in the same frame, while 603.3 ends at
// 600.1 and gets no fast step. From 200.5 it takes the fast step alone, from 200 the slow one
// alone.
const MoveCase kMoves[] = {
    {"TG1Straight", Placed<TG1>(870, 300), 10, 16, 870 - 0.2 * 160, 300},
    {"TG1OtherFrameRate", Placed<TG1>(870, 300), 16, 10, 870 - 0.2 * 160, 300},
    {"TG2Rises", Placed<TG2>(870, 400), 10, 16, 870 - 0.2 * 160, 400 - 0.02 * 160},
    {"TG2Descends", Placed<TG2>(870, 100, [](TG2& e) { e.Descend = true; }), 10, 16,
     870 - 0.2 * 160, 100 + 0.02 * 160},
    {"TG3Accelerates", Placed<TG3>(940, 192), 10, 16, TG3X(940, 10, 16), 192},
    {"TG3AtAnotherFrameRate", Placed<TG3>(940, 192), 16, 10, TG3X(940, 16, 10), 192},
    {"TG4Straight", Placed<TG4>(880, 300), 10, 16, 880 - 0.2 * 160, 300},
    {"TG5Slow", Placed<TG5>(800, 268), 10, 16, 800 - 0.15 * 160, 268},
    {"TG6Straight", Placed<TG6>(880, 126), 10, 16, 880 - 0.2 * 160, 126},
    {"TG7EntersSlowly", Placed<TG7>(900, 10, [](TG7& e) { e.Lane = 1; }), 10, 16, 900 - 0.2 * 160,
     10},
    {"TG7At600TakesBothSteps", Placed<TG7>(600, 10, [](TG7& e) { e.Lane = 1; }), 1, 16,
     600 - 0.2 * 16 - 0.5 * 16, 10 + 0.5 * 16},
    {"TG7JustRightOf600", Placed<TG7>(603.3, 10, [](TG7& e) { e.Lane = 1; }), 1, 16, 603.3 - 3.2,
     10},
    {"TG7Lane1Descends", Placed<TG7>(400, 10, [](TG7& e) { e.Lane = 1; }), 1, 16, 400 - 8, 18},
    {"TG7Lane2Rises", Placed<TG7>(400, 523, [](TG7& e) { e.Lane = 2; }), 1, 16, 400 - 8, 515},
    {"TG7WithoutLaneStaysLevel", Placed<TG7>(400, 300), 1, 16, 400 - 8, 300},
    {"TG7JustRightOf200", Placed<TG7>(200.5, 10, [](TG7& e) { e.Lane = 1; }), 1, 16, 200.5 - 8, 18},
    {"TG7At200LeavesSlowly", Placed<TG7>(200, 10, [](TG7& e) { e.Lane = 1; }), 1, 16, 200 - 3.2,
     10},
    {"TG8Fast", Placed<TG8>(840, 300), 10, 16, 840 - 0.4 * 160, 300},
};

class EnemiesAMove : public testing::TestWithParam<MoveCase> {};

TEST_P(EnemiesAMove, FliesItsPattern) {
  const MoveCase& c = GetParam();
  GameSession g({}, c.frameMs);
  Quiet(g);
  TGegner* e = c.make(Engine(g));
  g.frames(c.frames);
  // The steps are added up as doubles frame by frame, so the sum may differ from the product in
  // the last digits.
  EXPECT_NEAR(e->X, c.x, 1e-9);
  EXPECT_NEAR(e->Y, c.y, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(All, EnemiesAMove, testing::ValuesIn(kMoves), ByName());

TEST(EnemiesA, TG3CountsFramesForItsSpeed) {
  // The same 320 ms at two frame rates: more frames, more speed.
  double xAt16 = 0, xAt8 = 0;
  // At 16 ms there are 20 frames, Speed ends at 90 and the enemy has flown 22.72 pixels; at 8 ms
  // there are 40 frames, Speed 130 and 29.12 pixels. The gap of 6.4 is why the last check can ask
  // for 5.
  for (int ms : {16, 8}) {
    GameSession g({}, ms);
    Quiet(g);
    TG3* e = new TG3(Engine(g));
    EXPECT_EQ(e->Speed, 50);
    const int n = 320 / ms;
    g.frames(n);
    EXPECT_EQ(e->Speed, 50 + 2 * n);
    (ms == 16 ? xAt16 : xAt8) = e->X;
  }
  EXPECT_LT(xAt8, xAt16 - 5) << "the higher frame rate has flown further";
}

TEST(EnemiesA, TG2StaysAliveOffTheScreenUntilItsLeftLimit) {
  struct Case {
    double y;
    bool descend;
  };
  for (const Case& c : {Case{-30, false}, Case{610, true}}) {
    SCOPED_TRACE(c.descend ? "off the bottom" : "off the top");
    // At 50 ms a frame TG2 flies 10 pixels left and 1 up or down, so it passes X 0 from 870 in 88
    // frames, within the 100 allowed.
    GameSession g({}, 50);
    Quiet(g);
    TG2* e = new TG2(Engine(g));
    e->Y = c.y;
    e->Descend = c.descend;
    g.runUntil([&] { return e->X < 0; }, 100);
    ASSERT_EQ(Count<TG2>(g), 1);
    if (c.descend) {
      EXPECT_GT(e->Y, 600) << "below the screen and still there";
    } else {
      EXPECT_LT(e->Y + e->Height, 0) << "above the screen and still there";
    }
    double lastX = e->X;  // its X in the frame that removed it
    for (int i = 0; i < 100 && Count<TG2>(g) == 1; ++i) {
      g.frames(1);
      // X can be read only while the enemy lives, so the place of the next frame is worked out in
      // advance. After the frame that ends at -40 this holds -50, and that is where the next frame
      // removes it.
      if (Count<TG2>(g) == 1) lastX = e->X - 0.2 * 50;
    }
    ASSERT_EQ(Count<TG2>(g), 0);
    EXPECT_LE(lastX, -50) << "removed only at its left limit";
    EXPECT_GT(lastX, -50 - 0.2 * 50);
  }
}

TEST(EnemiesA, TG7CrossesTheMiddleBandDiagonally) {
  GameSession g;
  Quiet(g);
  TG7* upper = new TG7(Engine(g));
  upper->X = 900;
  upper->Y = 10;
  upper->Lane = 1;
  TG7* lower = new TG7(Engine(g));
  lower->X = 900;
  lower->Y = 523;
  lower->Lane = 2;
  // The slow approach reaches the band in frame 94, and 50 steps of 8 pixels, the first in that
  // same frame, bring X to 199.2 and the upper one's Y to 410. The tolerance of 8 is one such
  // step.
  g.runUntil([&] { return upper->X <= 200; }, 400);
  // Through the 400 px band at 0.5 px/ms both ways: each drops or climbs
  // about as far as it flies, and the two change places.
  EXPECT_NEAR(upper->Y, 10 + 400, 8);
  EXPECT_NEAR(lower->Y, 523 - 400, 8);
  EXPECT_NEAR(lower->X, upper->X, 1e-9);
}

// --- firing -------------------------------------------------------------

std::vector<TGSchuss*> Shots(GameSession& g) {
  // The tests below index this list, so they depend on SpritesOf returning the shots in a fixed
  // order.
  return SpritesOf<TGSchuss>(g);
}

TEST(EnemiesA, TG4FiresTwoShotsOnceWhenLevel) {
  GameSession g;
  Quiet(g);
  SetState("PlayerY", 300);
  TG4* e = new TG4(Engine(g));
  // With PlayerY 300, TG4 fires strictly between 290 and 370: 500 is outside, the 320 set later is
  // inside.
  e->Y = 500;
  g.frames(3);
  EXPECT_TRUE(Shots(g).empty());
  EXPECT_FALSE(e->Fired);
  e->Y = 320;
  g.frames(1);
  const std::vector<TGSchuss*> shots = Shots(g);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(e->Fired);
  EXPECT_EQ(Enemies().EnemyShotKind, 1);
  for (TGSchuss* s : shots) {
    EXPECT_EQ(s->Image, g.form().DXImageList.Items.Find("G4S"));
    // Damage is the difficulty, 2 here, times a factor of the type, which is also 2 for TG4.
    EXPECT_EQ(s->Damage, 2 * 2);
    EXPECT_EQ(s->Motion, 1);
    // The enemy has already moved in this frame and the new shots have not, so the two X values
    // are equal.
    EXPECT_EQ(s->X, e->X);
  }
  EXPECT_EQ(shots[0]->Y, 320 + 7);
  EXPECT_EQ(shots[1]->Y, 320 + 60);
  g.frames(20);
  EXPECT_EQ(Shots(g).size(), 2u) << "one volley in its life";
}

// Steps of 1.5 pixels take it from 503 to 501.5, then exactly 500, then 498.5. The shot comes with
// the third, so the limit itself doesn't count as crossed.
TEST(EnemiesA, TG5FiresOnceOnCrossing500) {
  GameSession g({}, 10);  // 1.5 px a frame
  Quiet(g);
  TG5* e = new TG5(Engine(g));
  e->X = 503;
  e->Y = 268;
  g.frames(2);  // reaches 500.0: not yet below
  EXPECT_EQ(e->X, 500);
  EXPECT_TRUE(Shots(g).empty());
  g.frames(1);
  const std::vector<TGSchuss*> shots = Shots(g);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(e->Fired);
  EXPECT_EQ(shots[0]->Image, g.form().DXImageList.Items.Find("G5S"));
  EXPECT_EQ(shots[0]->Damage, 2 * 4);
  EXPECT_EQ(shots[0]->Motion, 1);
  EXPECT_EQ(shots[0]->X, e->X);
  EXPECT_EQ(shots[0]->Y, 268 + e->Height / 2);
  g.frames(30);
  EXPECT_EQ(Shots(g).size(), 1u);
}

TEST(EnemiesA, TG5PlacedLeftOf500FiresInItsFirstFrame) {
  GameSession g;
  Quiet(g);
  TG5* e = new TG5(Engine(g));
  // The rule is a plain test for X below 500 together with Fired; the enemy need not have been to
  // the right of it before.
  e->X = 300;
  g.frames(1);
  EXPECT_EQ(Shots(g).size(), 1u);
}

// Frames (counted from the enemy's first move) in which a TG6 fires.
std::vector<int> TG6VolleyFrames(GameSession& g, TG6* e, int frames, int explodeAfter = -1) {
  std::vector<int> fired;
  for (int frame = 1; frame <= frames && Count<TG6>(g) == 1; ++frame) {
    const int before = e->ShotCount;
    g.frames(1);
    // The count is tested first, because the enemy may have been removed in this very frame and
    // must not be read then. A rise in ShotCount marks a volley.
    if (Count<TG6>(g) == 1 && e->ShotCount > before) fired.push_back(frame);
    if (frame == explodeAfter) e->Explode();
  }
  return fired;
}

TEST(EnemiesA, TG6FiresTenVolleysMoreThan100msApart) {
  GameSession g;
  Quiet(g);
  SetState("PlayerY", 300);
  TG6* e = new TG6(Engine(g));
  e->X = 880;
  e->Y = 300;
  // The clock passes 100 at the eighth frame (112 ms), then 7 frames apart.
  const std::vector<int> expected = {8, 15, 22, 29, 36, 43, 50, 57, 64, 71};
  EXPECT_EQ(TG6VolleyFrames(g, e, 100), expected);
  EXPECT_EQ(e->ShotCount, 10);
  EXPECT_EQ(e->Clock, 100 * 16);
  // The clock is compared before the frame's 16 ms are added: frame 71 sees 70 * 16 = 1120 and
  // stores that. The 29 frames after it bring no eleventh volley.
  EXPECT_EQ(e->LastShot, 70 * 16);
}

TEST(EnemiesA, TG6WaitsStrictlyMoreThan100ms) {
  GameSession g({}, 10);  // the clock meets 100 exactly and fires only at 110
  Quiet(g);
  SetState("PlayerY", 300);
  TG6* e = new TG6(Engine(g));
  e->X = 880;
  e->Y = 300;
  // Frame 11 sees a clock of exactly 100 and stays silent, frame 12 sees 110. From there every gap
  // is 11 frames, as 10 frames again make just 100.
  const std::vector<int> expected = {12, 23, 34, 45, 56, 67, 78, 89, 100, 111};
  EXPECT_EQ(TG6VolleyFrames(g, e, 150), expected);
}

TEST(EnemiesA, TG6VolleyIsTwoShotsOfKind3) {
  GameSession g;
  Quiet(g);
  SetState("PlayerY", 300);
  TG6* e = new TG6(Engine(g));
  e->X = 880;
  e->Y = 300;
  // LastShot is still 0, so 101 is the smallest clock value at which a volley is due. It is stored
  // as it stood, and the frame's 16 ms are added afterwards.
  e->Clock = 101;
  g.frames(1);
  const std::vector<TGSchuss*> shots = Shots(g);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(Enemies().EnemyShotKind, 3);
  for (TGSchuss* s : shots) {
    EXPECT_EQ(s->Image, g.form().DXImageList.Items.Find("G6S"));
    EXPECT_EQ(s->Damage, 2 * 1);
    EXPECT_EQ(s->Motion, 3);
    EXPECT_EQ(s->X, e->X);
  }
  EXPECT_EQ(shots[0]->Y, 303);
  EXPECT_EQ(shots[1]->Y, 345);
  EXPECT_EQ(e->LastShot, 101);
  EXPECT_EQ(e->Clock, 101 + 16);
}

TEST(EnemiesA, TG6OutOfTheBandNeverFires) {
  GameSession g;
  Quiet(g);
  // Puts the firing band at 90 to 170, well away from the enemy's Y of 300. After 200 frames it is
  // at X 240, so it is still there to be read.
  SetState("PlayerY", 100);
  TG6* e = new TG6(Engine(g));
  e->X = 880;
  e->Y = 300;
  EXPECT_TRUE(TG6VolleyFrames(g, e, 200).empty());
  EXPECT_EQ(e->Clock, 200 * 16) << "its clock runs all the same";
}

TEST(EnemiesA, TG6ExplosionSetsItsClockBackAndItFiresOn) {
  GameSession g;
  Quiet(g);
  SetState("PlayerY", 300);
  TG6* e = new TG6(Engine(g));
  e->X = 880;
  e->Y = 300;
  // Exploded after frame 10: Clock 11, LastShot still 112, so the next volley
  // waits for Clock 219 (frame 24); the explosion ends in frame 44.
  const std::vector<int> expected = {8, 24, 31, 38};
  EXPECT_EQ(TG6VolleyFrames(g, e, 100, 10), expected);
  EXPECT_EQ(Count<TG6>(g), 0);
}

TEST(EnemiesA, TG7FiresOnceWhenLevelInTheBand) {
  GameSession g;
  Quiet(g);
  SetState("PlayerY", 300);
  TG7* e = new TG7(Engine(g));
  e->X = 900;
  e->Y = 10;
  e->Lane = 1;
  g.runUntil([&] { return !Shots(g).empty(); }, 400);
  const std::vector<TGSchuss*> shots = Shots(g);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(e->Fired);
  EXPECT_GT(e->Y, 290);
  // In steps of 8 from Y 10 it lands exactly on 290, the edge that doesn't fire, and then on 298,
  // where it does. The tiny allowance covers rounding.
  EXPECT_LT(e->Y, 290 + 8 + 1e-9) << "the first frame in the band";
  EXPECT_EQ(shots[0]->Image, g.form().DXImageList.Items.Find("G7S"));
  EXPECT_EQ(shots[0]->Damage, 2 * 7);
  EXPECT_EQ(shots[0]->Motion, 4);
  EXPECT_EQ(shots[0]->X, e->X);
  EXPECT_EQ(shots[0]->Y, e->Y + e->Height / 2);
  g.frames(5);
  EXPECT_EQ(Shots(g).size(), 1u);
}

// The level test of the three aiming types at its edges, PlayerY 300.
struct LevelCase {
  const char* name;
  std::function<TGegner*(TSpriteEngine*, double y)> make;
  double y;
  bool fires;
};
void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << c.name;
}

TGegner* LevelTG4(TSpriteEngine* engine, double y) {
  TG4* e = new TG4(engine);
  e->Y = y;
  return e;
}
TGegner* LevelTG6(TSpriteEngine* engine, double y) {
  TG6* e = new TG6(engine);
  e->X = 880;
  e->Y = y;
  // More than 100 ms past LastShot, so the level test alone decides whether TG6 fires.
  e->Clock = 500;
  return e;
}
TGegner* LevelTG7(TSpriteEngine* engine, double y) {
  TG7* e = new TG7(engine);
  e->X = 900;  // outside the band: Y stays
  e->Y = y;
  e->Lane = 1;
  return e;
}

// Edges are excluded on both sides. For PlayerY 300 the band runs from 290 to 370 for TG4 and TG6
// and to 390 for TG7; rows half a pixel apart pin down each edge.
const LevelCase kLevelCases[] = {
    {"TG4AtTopEdge", LevelTG4, 290, false},         {"TG4JustInsideTop", LevelTG4, 290.5, true},
    {"TG4JustInsideBottom", LevelTG4, 369.5, true}, {"TG4AtBottomEdge", LevelTG4, 370, false},
    {"TG6AtTopEdge", LevelTG6, 290, false},         {"TG6JustInsideTop", LevelTG6, 290.5, true},
    {"TG6JustInsideBottom", LevelTG6, 369.5, true}, {"TG6AtBottomEdge", LevelTG6, 370, false},
    {"TG7AtTopEdge", LevelTG7, 290, false},         {"TG7JustInsideTop", LevelTG7, 290.5, true},
    {"TG7JustInsideBottom", LevelTG7, 389.5, true}, {"TG7AtBottomEdge", LevelTG7, 390, false},
};

class EnemiesALevel : public testing::TestWithParam<LevelCase> {};

TEST_P(EnemiesALevel, FiresOnlyStrictlyInsideTheBand) {
  const LevelCase& c = GetParam();
  GameSession g;
  Quiet(g);
  SetState("PlayerY", 300);
  c.make(Engine(g), c.y);
  g.frames(1);
  EXPECT_EQ(!Shots(g).empty(), c.fires);
}

INSTANTIATE_TEST_SUITE_P(All, EnemiesALevel, testing::ValuesIn(kLevelCases), ByName());

// A fatal hit in the frame in which the enemy would fire: TG4 tests for hits
// before firing, the others fire first.
struct FireOrderCase {
  const char* name;
  std::function<TGegner*(TSpriteEngine*)> make;
  // HitPoints is reached through the concrete type, so each row brings a function that finds it
  // from the base pointer.
  int32_t* (*hitPoints)(TGegner*);
  size_t shots;
};
void PrintTo(const FireOrderCase& c, std::ostream* os) {
  *os << c.name;
}

template <typename T>
int32_t* HitPointsOf(TGegner* e) {
  // An unchecked downcast: the row's make must build exactly this T, or the address would be
  // wrong.
  return &static_cast<T*>(e)->HitPoints;
}

// Each enemy is placed so that it would fire in its first frame: level with the fighter, TG5 left
// of 500, TG6 with its clock run up. The last number is how many shots appear although the bullet
// kills it in that frame.
const FireOrderCase kFireOrder[] = {
    {"TG4HitFirstNeverFires", Placed<TG4>(700, 300), HitPointsOf<TG4>, 0},
    {"TG5FiresFirst", Placed<TG5>(400, 300), HitPointsOf<TG5>, 1},
    {"TG6FiresFirst", Placed<TG6>(700, 300, [](TG6& e) { e.Clock = 500; }), HitPointsOf<TG6>, 2},
    {"TG7FiresFirst", Placed<TG7>(700, 300), HitPointsOf<TG7>, 1},
};

class EnemiesAFireOrder : public testing::TestWithParam<FireOrderCase> {};

TEST_P(EnemiesAFireOrder, AgainstTheCollisionTest) {
  const FireOrderCase& c = GetParam();
  GameSession g;
  Quiet(g);
  SetState("PlayerY", 300);
  TGegner* e = c.make(Engine(g));
  *c.hitPoints(e) = 1;
  TMiniGun* bullet = new TMiniGun(Engine(g));
  bullet->Moved = false;
  bullet->X = e->X - 10;
  bullet->Y = e->Y + 10;
  g.frames(1);
  EXPECT_TRUE(SpritesOf<TMiniGun>(g).empty()) << "the bullet hit";
  EXPECT_EQ(Shots(g).size(), c.shots);
  g.frames(5);
  // For TG6 this holds because exploding sets Clock back to 11 while LastShot stays at 500, so
  // five frames are far too few to bring another volley.
  EXPECT_EQ(Shots(g).size(), c.shots) << "an exploding enemy holds its fire";
}

INSTANTIATE_TEST_SUITE_P(All, EnemiesAFireOrder, testing::ValuesIn(kFireOrder), ByName());

TEST(EnemiesA, SingleVolleyTypesHoldTheirFireWhenExploding) {
  GameSession g;
  Quiet(g);
  SetState("PlayerY", 300);
  TG4* tg4 = new TG4(Engine(g));
  tg4->Y = 300;
  TG5* tg5 = new TG5(Engine(g));
  tg5->X = 400;
  tg5->Y = 300;
  TG7* tg7 = new TG7(Engine(g));
  tg7->X = 900;
  tg7->Y = 300;
  // All three stand where they would otherwise fire in the next frame. Explode sets Fired, and
  // that flag is what keeps them silent.
  tg4->Explode();
  tg5->Explode();
  tg7->Explode();
  EXPECT_TRUE(tg4->Fired);
  EXPECT_TRUE(tg5->Fired);
  EXPECT_TRUE(tg7->Fired);
  g.frames(10);
  EXPECT_TRUE(Shots(g).empty());
}

TEST(EnemiesA, TG6ExplosionKeepsItsVolleyCount) {
  GameSession g;
  Quiet(g);
  TG6* e = new TG6(Engine(g));
  e->Clock = 900;
  e->LastShot = 800;
  e->ShotCount = 4;
  e->Explode();
  // Only Clock is set back. With LastShot left at 800 the next volley would have to wait until the
  // clock passes 900 again.
  EXPECT_EQ(e->Clock, 11);
  EXPECT_EQ(e->LastShot, 800);
  EXPECT_EQ(e->ShotCount, 4);
}

TEST(EnemiesA, TG6CountsMilliseconds) {
  for (int ms : {7, 16, 33}) {
    GameSession g({}, ms);
    Quiet(g);
    TG6* e = new TG6(Engine(g));
    // Moved away from its starting X of 0: at 33 ms the nine frames cover 59.4 pixels, which would
    // take it past its left limit of -50 before the clock is read.
    e->X = 880;
    g.frames(9);
    ASSERT_EQ(Count<TG6>(g), 1);
    EXPECT_EQ(e->Clock, 9 * ms);
  }
}

}  // namespace
