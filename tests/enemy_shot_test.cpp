// Enemy shots: kind and damage, the eight motions, removal at the left edge,
// and hits on the fighter only.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "enemies/gschuss.h"
#include "enemies/tg1.h"
#include "game/base/state.h"
#include "player/kampf.h"
#include "player/projectiles.h"
#include "support/fixtures.h"
#include "support/level_session.h"
#include "support/param_name.h"
#include "support/quiet_session.h"
#include "support/set_state.h"

namespace {

// A new shot has X, Y and Motion at 0, so this fills them in after the constructor has set picture
// and damage. No test deletes the pointer, and it must not be read once a frame may have removed
// the shot.
TGSchuss* Shot(GameSession& g, int kind, double x, double y, int motion) {
  TGSchuss* s = new TGSchuss(Engine(g), uint8_t(kind));
  s->X = x;
  s->Y = y;
  s->Motion = motion;
  return s;
}

int Shots(GameSession& g) {
  return int(SpritesOf<TGSchuss>(g).size());
}

struct KindCase {
  int kind;
  const char* image;
  // Indexed by difficulty - 1; Normal and Hard are twice and three times the Easy value, as in 7,
  // 14, 21 for kind 4.
  int damage[3];  // Easy, Normal, Hard
};

const KindCase kKinds[] = {
    {1, "G4S", {2, 4, 6}},     {2, "G5S", {4, 8, 12}},    {3, "G6S", {1, 2, 3}},
    {4, "G7S", {7, 14, 21}},   {5, "G9S", {25, 50, 75}},  {6, "G10S", {15, 30, 45}},
    {7, "G11S", {5, 10, 15}},  {8, "G12S", {15, 30, 45}}, {9, "G13S", {30, 60, 90}},
    {10, "G15S", {5, 10, 15}}, {11, "E1S", {10, 20, 30}},
};

std::string KindName(const testing::TestParamInfo<KindCase>& info) {
  return "Kind" + std::to_string(info.param.kind);
}

class EnemyShotKindTable : public testing::TestWithParam<KindCase> {};

TEST_P(EnemyShotKindTable, PictureAndDamageByKindAndDifficulty) {
  const KindCase& c = GetParam();
  GameSession g;
  Quiet(g);
  const TPictureCollectionItem* picture = g.form().DXImageList.Items.Find(c.image);
  for (int difficulty = 1; difficulty <= 3; ++difficulty) {
    SCOPED_TRACE("Difficulty " + std::to_string(difficulty));
    SetState("Difficulty", uint8_t(difficulty));
    const TGSchuss* s = new TGSchuss(Engine(g), uint8_t(c.kind));
    EXPECT_EQ(s->Image, picture);
    EXPECT_EQ(s->Damage, c.damage[difficulty - 1]);
    EXPECT_EQ(s->Z, 4);
    EXPECT_EQ(s->Width, picture->Width());
    EXPECT_EQ(s->Height, picture->Height());
    EXPECT_EQ(s->Motion, 0);
    EXPECT_EQ(s->X, 0);
    EXPECT_EQ(s->Y, 0);
    EXPECT_EQ(s->AnimCount, 0);
    EXPECT_EQ(s->AnimSpeed, 0);
    EXPECT_TRUE(s->Collisioned);
  }
}

INSTANTIATE_TEST_SUITE_P(All, EnemyShotKindTable, testing::ValuesIn(kKinds), KindName);

// No creator makes one, but a kind outside 1 to 11 must not read past the
// table: such a shot is made as kind 1.
TEST(EnemyShot, KindOutsideTheTableIsMadeAsKind1) {
  GameSession g;
  Quiet(g);
  // 0 and 12 lie just outside the table at either end, and 255 is the largest kind a uint8_t can
  // carry.
  for (int kind : {0, 12, 255}) {
    SCOPED_TRACE("Kind " + std::to_string(kind));
    const TGSchuss* s = new TGSchuss(Engine(g), uint8_t(kind));
    EXPECT_EQ(s->Image, g.form().DXImageList.Items.Find("G4S"));
    // Kind 1 does 2 on Easy, doubled here because the session is at Normal without this test
    // setting it.
    EXPECT_EQ(s->Damage, 2 * 2);
  }
}

struct MotionCase {
  int motion;
  double dx, dy;  // px/ms
};

std::string MotionName(const testing::TestParamInfo<MotionCase>& info) {
  return "Motion" + std::to_string(info.param.motion);
}

class EnemyShotMotion : public testing::TestWithParam<MotionCase> {};

TEST_P(EnemyShotMotion, FliesAtItsSpeed) {
  const MotionCase& c = GetParam();
  // Two frame lengths tell speed per millisecond from speed per frame: motion 1 covers 0.4 * 16 *
  // 12 = 76.8 px in the first run and 0.4 * 10 * 12 = 48 px in the second.
  for (int ms : {16, 10}) {
    SCOPED_TRACE(std::to_string(ms) + " ms frames");
    GameSession g({}, ms);
    Quiet(g);
    SetState("PlayerY", 300 - 33);  // a motion-5 shot at Y 300 is on target and holds its height
    TGSchuss* s = Shot(g, 1, 700, 300, c.motion);
    g.frames(12);
    EXPECT_NEAR(s->X, 700 + c.dx * ms * 12, 1e-9);
    EXPECT_NEAR(s->Y, 300 + c.dy * ms * 12, 1e-9);
  }
}

// Motions 0 and 9 lie on either side of the eight flying ones and must stand still.
INSTANTIATE_TEST_SUITE_P(All, EnemyShotMotion,
                         testing::Values(MotionCase{1, -0.4, 0}, MotionCase{2, -0.25, 0},
                                         MotionCase{3, -0.8, 0}, MotionCase{4, -0.3, 0},
                                         MotionCase{5, -0.25, 0}, MotionCase{6, -0.1, 0},
                                         MotionCase{7, -0.2, -0.1}, MotionCase{8, -0.2, 0.1},
                                         MotionCase{0, 0, 0}, MotionCase{9, 0, 0}),
                         MotionName);

struct SteerCase {
  const char* name;
  double startY;
  double settlesAt;  // the first Y within a step of 233 from which it does not move again
};
void PrintTo(const SteerCase& c, std::ostream* os) {
  *os << c.name;
}

class EnemyShotSteer : public testing::TestWithParam<SteerCase> {};

TEST_P(EnemyShotSteer, Motion5ClosesInOnTheFightersMiddleAndStays) {
  GameSession g;
  Quiet(g);
  SetState("PlayerY", 200);  // aims at 233
  // Steering runs at 0.15 px/ms, so a 16 ms frame moves the shot 2.4 px up or down.
  const double step = 0.15 * 16;
  const double startY = GetParam().startY;
  TGSchuss* s = Shot(g, 7, 790, startY, 5);
  double previous = startY;
  int frames = 0;
  // Ends at the first Y less than one step from 233: from 300 after 27 frames at 235.2, from 100
  // after 55 frames at 232. The limit of 100 stops a shot that never closes in.
  while (std::abs(s->Y - 233) >= step && frames < 100) {
    g.frames(1);
    ++frames;
    EXPECT_NEAR(std::abs(s->Y - previous), step, 1e-9) << "one step a frame";
    EXPECT_LT(std::abs(s->Y - 233), std::abs(previous - 233)) << "closer every frame";
    previous = s->Y;
  }
  EXPECT_NEAR(frames, std::abs(startY - 233) / step, 1.0);
  // From below it may still hop once over the mark; then it holds.
  g.frames(1);
  // The extra frame matters for the start at 100: that shot goes from 232 to 234.4 and stays
  // there, while the one from 300 already rests at 235.2. Both resting places have a Y larger than
  // 233.
  const double settled = s->Y;
  EXPECT_LT(std::abs(settled - 233), step);
  EXPECT_NEAR(settled, GetParam().settlesAt, 1e-9);
  g.frames(10);
  EXPECT_NEAR(s->Y, settled, 1e-9) << "stays within one step";
  // The 11 are the settling frame and the ten after it; at 4 px a frame the shot from 300 ends at
  // 790 - 4 * 38 = 638.
  EXPECT_NEAR(s->X, 790 - 0.25 * 16 * (frames + 11), 1e-9) << "flying left all the while";
}

INSTANTIATE_TEST_SUITE_P(All, EnemyShotSteer,
                         testing::Values(SteerCase{"FromBelow", 300, 300 - 27 * 2.4},
                                         SteerCase{"FromAbove", 100, 100 + 56 * 2.4}),
                         [](const testing::TestParamInfo<SteerCase>& info) {
                           return std::string(info.param.name);
                         });

// --- removal ---------------------------------------------------------------

TEST(EnemyShot, RemovedAtOrLeftOfMinus10) {
  GameSession g;
  Quiet(g);
  Shot(g, 1, -9.99, 300, 0);  // a still shot, to meet the edge exactly
  Shot(g, 1, -10, 320, 0);
  Shot(g, 1, -11, 340, 0);
  g.frames(1);
  ASSERT_EQ(Shots(g), 1);
  // The edge itself counts as outside: -10 goes and -9.99 stays.
  EXPECT_EQ(SpritesOf<TGSchuss>(g)[0]->X, -9.99);
}

TEST(EnemyShot, FlyingShotGoesOnPassingMinus10) {
  // Frames of 1 ms make a step of 0.4 px, so the way from 10 to -10 takes about 50 of them, well
  // inside the limit of 100.
  GameSession g({}, 1);
  Quiet(g);
  TGSchuss* s = Shot(g, 1, 10, 300, 1);
  double lastX = s->X;
  for (int i = 0; i < 100 && Shots(g) == 1; ++i) {
    // Saved before the frame, because afterwards the shot may be gone and s no longer readable.
    lastX = s->X;
    g.frames(1);
  }
  ASSERT_EQ(Shots(g), 0);
  EXPECT_GT(lastX, -10);
  EXPECT_LE(lastX, -10 + 0.4 + 1e-9);
}

TEST(EnemyShot, OffTheTopOrBottomStaysUntilTheLeftEdge) {
  GameSession g;
  Quiet(g);
  TGSchuss* up = Shot(g, 10, 300, 20, 7);
  TGSchuss* down = Shot(g, 10, 300, 560, 8);
  // At 3.2 px a frame X first falls below 0 after 94 frames, at -0.8. By then the shots have
  // climbed or sunk 150.4 px, past the top and bottom, and both must still be there.
  g.runUntil([&] { return up->X < 0; }, 200);
  ASSERT_EQ(Shots(g), 2);
  EXPECT_LT(up->Y + up->Height, 0);
  EXPECT_GT(down->Y, 600);
  g.frames(5);
  EXPECT_EQ(Shots(g), 0);
}

// --- hits ------------------------------------------------------------------

TEST(EnemyShot, PassesOverEnemiesShotsAndProjectiles) {
  GameSession g;
  Quiet(g);
  TG1* enemy = new TG1(Engine(g));
  enemy->X = 500;
  enemy->Y = 300;
  Shot(g, 1, 505, 305, 0);  // over the enemy
  // Elsewhere, a bullet and two shots over each other.
  TMiniGun* bullet = new TMiniGun(Engine(g));
  bullet->Moved = false;
  bullet->X = 305;
  bullet->Y = 101;
  Shot(g, 1, 300, 100, 0);
  Shot(g, 1, 301, 102, 0);
  SetState("Energy", 100);
  g.frames(1);
  // One over the enemy and two by the bullet: none of the three is used up by what it overlaps.
  EXPECT_EQ(Shots(g), 3);
  EXPECT_EQ(SpritesOf<TMiniGun>(g).size(), 1u);
  EXPECT_EQ(enemy->HitPoints, 30);
  EXPECT_EQ(Fighter().Energy, 100);
}

struct FighterHitCase {
  const char* name;
  int32_t energy;
  bool dies;
};
void PrintTo(const FighterHitCase& c, std::ostream* os) {
  *os << c.name;
}

const FighterHitCase kFighterHits[] = {
    {"LeavesOne", 15, false},
    {"LeavesExactlyZero", 14, true},
    {"LeavesLess", 3, true},
};

class EnemyShotHit : public testing::TestWithParam<FighterHitCase> {};

TEST_P(EnemyShotHit, TakesItsDamageOnceAndGoes) {
  const FighterHitCase& c = GetParam();
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  SetState("Energy", c.energy);
  Shot(g, 4, kampf->X + 20, kampf->Y + 10, 4);  // 14 on Normal
  g.frames(1);
  EXPECT_EQ(Shots(g), 0) << "gone in the frame of the hit";
  // Energy is not held at 0: with 3 left the hit leaves -11. Exactly 0 already counts as death, so
  // 14 dies and 15 survives with 1.
  EXPECT_EQ(Fighter().Energy, c.energy - 14);
  EXPECT_EQ(Fighter().PlayerState, c.dies ? 10 : 1);
  g.frames(3);
  EXPECT_EQ(Fighter().Energy, c.energy - 14) << "once";
}

INSTANTIATE_TEST_SUITE_P(All, EnemyShotHit, testing::ValuesIn(kFighterHits), ByName());

TEST(EnemyShot, DamageIsFixedWhenTheShotIsMade) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  SetState("Energy", 200);
  SetState("Difficulty", Difficulties::Easy);
  Shot(g, 9, kampf->X + 20, kampf->Y + 10, 6);
  // Changed between making and hitting: the Easy damage of 30 must still apply and leave 170. Read
  // at the hit, it would be 90 and leave 110.
  SetState("Difficulty", Difficulties::Hard);
  g.frames(1);
  EXPECT_EQ(Fighter().Energy, 200 - 30);
}

}  // namespace
