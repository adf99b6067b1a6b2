#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "enemies/gschuss.h"
#include "game/base/state.h"
#include "player/kampf.h"
#include "player/projectiles.h"
#include "support/fixtures.h"
#include "support/level_session.h"
#include "support/set_state.h"
#include "waves/bosses/endg1.h"
#include "waves/bosses/endg2.h"
#include "waves/bosses/endg3.h"

// The game session runs 16 ms frames: every MoveCount below is 16.
namespace {

constexpr int kFrameMs = 16;

// One frame; returns the sprites of class T created during it. A sprite
// freed in an earlier frame may leave its address to a new one, but never
// one still alive at the start of this frame.
template <typename T>
std::vector<T*> FrameCreating(GameSession& g) {
  const std::vector<TSprite*> before = Engine(g)->Sprites();
  g.frames(1);
  std::vector<T*> created;
  for (T* t : SpritesOf<T>(g))
    if (std::find(before.begin(), before.end(), t) == before.end()) created.push_back(t);
  return created;
}

// A level with the fighter in play, out of the way of every shot unless a
// test asks for hits.
TKampf* FighterInPlay(GameSession& g, bool hittable = false) {
  TKampf* kampf = FlyIn(g);
  if (!hittable) kampf->Collisioned = false;
  SetState("Difficulty", Difficulties::Normal);
  return kampf;
}

template <typename Boss>
bool Alive(GameSession& g, Boss* boss) {
  const std::vector<Boss*> all = SpritesOf<Boss>(g);
  return std::find(all.begin(), all.end(), boss) != all.end();
}

// Runs until the boss has flown in and turned to its patrol or following.
template <typename Boss>
void Enter(GameSession& g, Boss* boss) {
  ASSERT_TRUE(g.runUntil([&] { return boss->Phase != 0; }, 300));
}

// A minigun bullet over the middle of `target`, so that target's next
// collision test meets it.
TMiniGun* BulletOn(GameSession& g, const TSprite& target) {
  auto* bullet = new TMiniGun(Engine(g));
  bullet->X = target.X + target.Width / 2;
  bullet->Y = target.Y + target.Height / 2;
  return bullet;
}

// --- construction ------------------------------------------------------------

struct BossStart {
  const char* name;
  std::function<TGegner*(TSpriteEngine*)> create;
  std::function<int32_t(TGegner*)> hitPoints;
  const char* image;
  int factor;
  double x, y;
};

const std::vector<BossStart>& BossStarts() {
  static const std::vector<BossStart> starts = {
      {"TEndG1", [](TSpriteEngine* e) { return new TEndG1(e); },
       [](TGegner* b) { return static_cast<TEndG1*>(b)->HitPoints; }, "EndG1", 200, 960, 237},
      {"TEndG2", [](TSpriteEngine* e) { return new TEndG2(e); },
       [](TGegner* b) { return static_cast<TEndG2*>(b)->HitPoints; }, "EndG2", 250, 960, 269},
      {"TEndG3", [](TSpriteEngine* e) { return new TEndG3(e); },
       [](TGegner* b) { return static_cast<TEndG3*>(b)->HitPoints; }, "EndG3", 400, 960, 251},
  };
  return starts;
}

TEST(Bosses, ConstructorsTakeImagePositionAndHitPointsByDifficulty) {
  GameSession g;
  g.frames(1);
  for (const BossStart& start : BossStarts()) {
    for (int difficulty = 1; difficulty <= 3; ++difficulty) {
      SCOPED_TRACE(std::string(start.name) + " Difficulty " + std::to_string(difficulty));
      SetState("Difficulty", uint8_t(difficulty));
      TGegner* boss = start.create(Engine(g));
      const TPictureCollectionItem* picture = g.form().DXImageList.Items.Find(start.image);
      EXPECT_EQ(boss->Image, picture);
      EXPECT_EQ(start.hitPoints(boss), difficulty * start.factor);
      EXPECT_EQ(boss->X, start.x);
      EXPECT_EQ(boss->Y, start.y);
      EXPECT_EQ(boss->Z, 5);
      EXPECT_EQ(boss->Width, picture->Width());
      EXPECT_EQ(boss->Height, picture->Height());
      EXPECT_TRUE(boss->Collisioned);
      EXPECT_EQ(boss->AnimSpeed, 0);  // no animation of their own
      boss->Dead();
    }
  }
  auto* g1 = new TEndG1(Engine(g));
  auto* g2 = new TEndG2(Engine(g));
  auto* g3 = new TEndG3(Engine(g));
  EXPECT_EQ(g1->Phase + g1->LastShot + g1->Clock, 0);
  EXPECT_EQ(g2->Phase + g2->DashTicks + g2->LastShot + g2->Clock, 0);
  EXPECT_EQ(g3->Phase + g3->LastShot + g3->Clock, 0);
  EXPECT_FALSE(g1->Exploded || g2->Exploded || g3->Exploded || g3->FinaleStarted);
}

TEST(Bosses, LaunchedPartIsALoopingAnimationWithHitPointsByDifficulty) {
  GameSession g;
  g.frames(1);
  for (int difficulty = 1; difficulty <= 3; ++difficulty) {
    SetState("Difficulty", uint8_t(difficulty));
    auto* part = new TEndG3T(Engine(g));
    const TPictureCollectionItem* picture = g.form().DXImageList.Items.Find("EndGT");
    EXPECT_EQ(part->Image, picture);
    EXPECT_EQ(part->HitPoints, difficulty * 80);
    EXPECT_EQ(part->Z, 5);
    EXPECT_EQ(part->Width, picture->Width());
    EXPECT_EQ(part->Height, picture->Height());
    EXPECT_EQ(part->AnimCount, picture->PatternCount());
    EXPECT_EQ(part->AnimSpeed, 0.015);
    EXPECT_TRUE(part->AnimLooped);
    EXPECT_EQ(part->AnimPos, 0);
    EXPECT_FALSE(part->Exploded);
  }
}

// --- entry and patrol --------------------------------------------------------

template <typename Boss>
void ExpectEntry(double startY) {
  GameSession g;
  FighterInPlay(g);
  auto* boss = new Boss(Engine(g));
  int frames = 0;
  while (boss->Phase == 0) {
    ASSERT_LT(++frames, 300);
    const double x = boss->X;
    g.frames(1);
    ASSERT_DOUBLE_EQ(boss->X, x - 0.1 * kFrameMs);
    if (boss->Phase == 0) {
      ASSERT_GT(boss->X, 600);
      ASSERT_EQ(boss->Y, startY);
    }
  }
  EXPECT_LE(boss->X, 600);
  EXPECT_GT(boss->X, 600 - 0.1 * kFrameMs);
  EXPECT_EQ(boss->Phase, 1);
  EXPECT_EQ(frames, 225);  // 360 pixels at 1.6 per frame
}

TEST(Bosses, EnterFromTheRightUntilX600) {
  ExpectEntry<TEndG1>(237);
  ExpectEntry<TEndG2>(269);  // no patrol: its counter has passed 200 by then
}

TEST(Bosses, FinalBossEntersLikeTheOthers) {
  GameSession g;
  TKampf* kampf = FighterInPlay(g);
  kampf->Y = 271;  // PlayerY - 20 = the boss's Y: no following yet
  auto* boss = new TEndG3(Engine(g));
  Enter(g, boss);
  EXPECT_LE(boss->X, 600);
  EXPECT_GT(boss->X, 598.4);
  EXPECT_EQ(boss->Y, 251);
  EXPECT_EQ(boss->Clock, 225 * kFrameMs);
}

// The patrol of the level-2 boss: up at 2.4 pixels a frame, turning in the
// frame in which Y reaches 0 (and going down in that same frame) and in the
// frame in which it reaches 600 - Height.
TEST(Bosses, Level2BossPatrolsBetweenTopAndBottom) {
  GameSession g;
  FighterInPlay(g);
  auto* boss = new TEndG1(Engine(g));
  Enter(g, boss);
  const double bottom = 600 - boss->Height;
  const double step = 0.15 * kFrameMs;
  int topTurns = 0, bottomTurns = 0;
  double lowest = 1e9, highest = -1e9;
  for (int frame = 0; frame < 1000; ++frame) {
    const double y = boss->Y;
    const int phase = boss->Phase;
    g.frames(1);
    lowest = std::min(lowest, boss->Y);
    highest = std::max(highest, boss->Y);
    if (phase == 1 && y - step <= 0) {
      ++topTurns;
      ASSERT_EQ(boss->Phase, 2);
      ASSERT_DOUBLE_EQ(boss->Y, y - step + step);  // turned within the frame
    } else if (phase == 1) {
      ASSERT_EQ(boss->Phase, 1);
      ASSERT_DOUBLE_EQ(boss->Y, y - step);
    } else {
      ASSERT_EQ(phase, 2);
      ASSERT_DOUBLE_EQ(boss->Y, y + step);
      ASSERT_EQ(boss->Phase, boss->Y >= bottom ? 1 : 2);
      if (boss->Y >= bottom) ++bottomTurns;
    }
    ASSERT_GE(boss->X, 598.4);
    ASSERT_LE(boss->X, 600);  // the patrol never moves sideways
  }
  // 490 pixels each way at 2.4 a frame: about 205 frames per leg.
  EXPECT_EQ(topTurns, 3);
  EXPECT_EQ(bottomTurns, 2);
  EXPECT_GT(lowest, -step);
  EXPECT_LT(highest, bottom + step);
  EXPECT_GE(highest, bottom);
}

// The level-4 boss: DashTicks counts frames from creation; patrol while it
// is below 200, hover to 250, dash left at 8 pixels a frame until X < 100,
// back at 4.8 until X > 600, and the cycle starts again.
TEST(Bosses, Level4BossPatrolsHoversDashesAndReturns) {
  GameSession g;
  FighterInPlay(g);
  auto* boss = new TEndG2(Engine(g));
  for (int frame = 1; frame <= 250; ++frame) {
    const double y = boss->Y;
    g.frames(1);
    ASSERT_EQ(boss->DashTicks, frame);
    ASSERT_EQ(boss->Y, y) << "the entry takes 225 frames, past the patrol";
  }
  // The entry ended at X 600 in frame 225; the hover kept it there, and
  // frame 250 began the dash.
  EXPECT_NEAR(boss->X, 600 - 8, 1e-9);
  int dashFrames = 1;
  double turnX = 0;
  while (boss->DashTicks == 250) {
    ASSERT_LT(++dashFrames, 100);
    const double x = boss->X;
    g.frames(1);
    turnX = x - 0.5 * kFrameMs;
    if (turnX < 100) {
      // The return starts in the frame of the turn.
      ASSERT_EQ(boss->DashTicks, 251);
      ASSERT_DOUBLE_EQ(boss->X, turnX + 0.3 * kFrameMs);
    } else {
      ASSERT_EQ(boss->DashTicks, 250);
      ASSERT_DOUBLE_EQ(boss->X, turnX);
    }
  }
  EXPECT_LT(turnX, 100);
  EXPECT_GE(turnX, 92);
  EXPECT_EQ(dashFrames, 63);  // 500 pixels and a little more
  while (boss->DashTicks == 251) {
    const double x = boss->X, y = boss->Y;
    g.frames(1);
    ASSERT_DOUBLE_EQ(boss->X, x + 0.3 * kFrameMs);
    ASSERT_EQ(boss->Y, y);
    ASSERT_EQ(boss->DashTicks, boss->X > 600 ? 0 : 251);
  }
  EXPECT_GT(boss->X, 600);
  // The patrol again, 200 frames, going up as its Phase still says: 113
  // frames up to the top (turning in the 113th), 87 down.
  const double back = boss->X;
  EXPECT_EQ(boss->Y, 269);
  EXPECT_EQ(boss->Phase, 1);
  for (int frame = 1; frame <= 200; ++frame) {
    g.frames(1);
    ASSERT_EQ(boss->DashTicks, frame);
    ASSERT_EQ(boss->X, back);
    ASSERT_EQ(boss->Phase, frame < 113 ? 1 : 2) << "frame " << frame;
  }
  EXPECT_NEAR(boss->Y, 269 - 113 * 2.4 + 2.4 + 87 * 2.4, 1e-9);
  const double hoverY = boss->Y;
  for (int frame = 201; frame < 250; ++frame) {
    g.frames(1);
    ASSERT_EQ(boss->DashTicks, frame);
    ASSERT_EQ(boss->Y, hoverY);
    ASSERT_EQ(boss->X, back);
  }
  g.frames(1);
  EXPECT_EQ(boss->DashTicks, 250);
  EXPECT_DOUBLE_EQ(boss->X, back - 8);
}

// --- volleys ---------------------------------------------------------------

struct ExpectedShot {
  const char* image;
  int damageFactor;  // times Difficulty
  int dx, dy;
  int motion;
  bool centred;  // at the boss's middle height instead of Y + dy
};

struct VolleyCase {
  const char* name;
  std::function<TGegner*(TSpriteEngine*)> create;
  int firstFrame;  // the first frame in which Clock exceeds the period
  int interval;    // frames between volleys
  std::vector<ExpectedShot> shots;
  int lastKind;  // EnemyShotKind after a volley
};

// 1000 ms: exceeded at Clock 1008, in frame 64, then every 63 frames;
// 2000 ms: exceeded at 2016, in frame 127, then every 126.
class BossVolleys : public ::testing::TestWithParam<VolleyCase> {};

TEST_P(BossVolleys, FireOnTheirClockFromCreationOn) {
  const VolleyCase& c = GetParam();
  GameSession g;
  FighterInPlay(g);
  TGegner* boss = c.create(Engine(g));
  std::vector<int> volleyFrames;
  for (int frame = 1; frame <= 420; ++frame) {
    const std::vector<TGSchuss*> shots = FrameCreating<TGSchuss>(g);
    if (shots.empty()) continue;
    SCOPED_TRACE("frame " + std::to_string(frame));
    volleyFrames.push_back(frame);
    ASSERT_EQ(shots.size(), c.shots.size());
    for (size_t i = 0; i < shots.size(); ++i) {
      const ExpectedShot& e = c.shots[i];
      EXPECT_EQ(shots[i]->Image->Name(), e.image) << "shot " << i;
      EXPECT_EQ(shots[i]->Damage, Options().Difficulty * e.damageFactor);
      EXPECT_EQ(shots[i]->Motion, e.motion);
      EXPECT_EQ(shots[i]->Z, 4);
      EXPECT_EQ(shots[i]->X, boss->X + e.dx);
      const double y =
          e.centred ? boss->Y + boss->Height / 2 - shots[i]->Height / 2 : boss->Y + e.dy;
      EXPECT_EQ(shots[i]->Y, y);
    }
    EXPECT_EQ(Enemies().EnemyShotKind, c.lastKind);
  }
  std::vector<int> expected;
  for (int f = c.firstFrame; f <= 420; f += c.interval) expected.push_back(f);
  EXPECT_EQ(volleyFrames, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bosses, BossVolleys,
    ::testing::Values(VolleyCase{"TEndG1",
                                 [](TSpriteEngine* e) { return new TEndG1(e); },
                                 64,
                                 63,
                                 {{"E1S", 10, 0, 0, 2, false}, {"E1S", 10, 0, 94, 2, false}},
                                 11},
                      VolleyCase{"TEndG2",
                                 [](TSpriteEngine* e) { return new TEndG2(e); },
                                 127,
                                 126,
                                 {{"G5S", 4, -50, 5, 2, false},
                                  {"G5S", 4, -50, 55, 2, false},
                                  {"G11S", 5, 0, 0, 5, true}},
                                 7}),
    [](const ::testing::TestParamInfo<VolleyCase>& info) { return info.param.name; });

// 700 ms: exceeded at 704, in frame 45, then every 44 frames; never a shot.
TEST(Bosses, FinalBossLaunchesPartsFromCreationOnAndNoShots) {
  GameSession g;
  FighterInPlay(g);
  auto* boss = new TEndG3(Engine(g));
  std::vector<int> launches;
  int shots = 0;
  for (int frame = 1; frame <= 400; ++frame) {
    const std::vector<TSprite*> before = Engine(g)->Sprites();
    const std::vector<TEndG3T*> parts = FrameCreating<TEndG3T>(g);
    for (TGSchuss* s : SpritesOf<TGSchuss>(g))
      if (std::find(before.begin(), before.end(), s) == before.end()) ++shots;
    if (parts.empty()) continue;
    launches.push_back(frame);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0]->X, boss->X);
    EXPECT_EQ(parts[0]->Y, boss->Y + boss->Height / 2 - parts[0]->Height / 2);
    EXPECT_EQ(boss->LastShot, (frame - 1) * kFrameMs);
  }
  EXPECT_EQ(launches, (std::vector<int>{45, 89, 133, 177, 221, 265, 309, 353, 397}));
  EXPECT_EQ(shots, 0);
}

// --- the hit rule ------------------------------------------------------------

enum class Hitter { MiniGun, Laser, Missile, Fighter, Puff };

struct HitCase {
  const char* name;
  int boss;  // 1, 2, 3 for TEndG1..TEndG3, 4 for a launched part
  Hitter hitter;
  int energy;  // before
  int frames;  // of contact
  int hitPointsLost;
  int energyLost;
  bool fighterDies;
};

struct AnyBoss {
  TGegner* sprite;
  int32_t* hitPoints;
};

AnyBoss CreateBoss(GameSession& g, int which) {
  if (which == 1) {
    auto* b = new TEndG1(Engine(g));
    return {b, &b->HitPoints};
  }
  if (which == 2) {
    auto* b = new TEndG2(Engine(g));
    return {b, &b->HitPoints};
  }
  if (which == 3) {
    auto* b = new TEndG3(Engine(g));
    return {b, &b->HitPoints};
  }
  auto* b = new TEndG3T(Engine(g));
  return {b, &b->HitPoints};
}

class BossHits : public ::testing::TestWithParam<HitCase> {};

TEST_P(BossHits, FollowTheEnemyRuleWithTheBossesOwnRamming) {
  const HitCase& c = GetParam();
  GameSession g;
  TKampf* kampf = FighterInPlay(g, true);
  SetState("Energy", c.energy);
  AnyBoss boss = CreateBoss(g, c.boss);
  boss.sprite->X = 500;
  boss.sprite->Y = 200;
  g.frames(1);  // a boss now patrols or follows, a part flies on
  const int32_t hitPoints = *boss.hitPoints;
  const int8_t lives = Fighter().Lives;
  TSprite* hitter = nullptr;
  switch (c.hitter) {
    case Hitter::MiniGun:
      hitter = new TMiniGun(Engine(g));
      break;
    case Hitter::Laser:
      hitter = new TLaser(Engine(g));
      break;
    case Hitter::Missile:
      hitter = new TMissel(Engine(g));
      break;
    case Hitter::Puff:
      hitter = new TAntrieb(Engine(g), TrailKinds::Puff);
      break;
    case Hitter::Fighter:
      hitter = kampf;
      break;
  }
  hitter->X = boss.sprite->X + 20;
  hitter->Y = boss.sprite->Y + 10;
  const int damage = c.hitter == Hitter::MiniGun   ? Fighter().MiniGunDamage
                     : c.hitter == Hitter::Laser   ? Fighter().LaserDamage
                     : c.hitter == Hitter::Missile ? Fighter().MisselDamage
                                                   : 0;
  g.frames(c.frames);
  EXPECT_EQ(hitPoints - *boss.hitPoints, c.hitPointsLost + damage);
  EXPECT_EQ(c.energy - Fighter().Energy, c.energyLost);
  EXPECT_EQ(Fighter().PlayerState, c.fighterDies ? 10 : 1);
  EXPECT_EQ(Fighter().Lives, c.fighterDies ? lives - 1 : lives);
  if (c.hitter == Hitter::MiniGun) {
    EXPECT_TRUE(SpritesOf<TMiniGun>(g).empty());
  }
  if (c.hitter == Hitter::Laser) {
    EXPECT_TRUE(SpritesOf<TLaser>(g).empty());
  }
  if (c.hitter == Hitter::Missile) {
    EXPECT_EQ(SpritesOf<TMissel>(g).at(0)->Exploding, 1);
  }
  if (c.hitter == Hitter::Puff) {
    EXPECT_EQ(SpritesOf<TAntrieb>(g).size(), 1u);  // untouched
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bosses, BossHits,
    ::testing::Values(
        // Projectiles: their current damage, and they end.
        HitCase{"G1MiniGun", 1, Hitter::MiniGun, 100, 1, 0, 0, false},
        HitCase{"G2Laser", 2, Hitter::Laser, 100, 1, 0, 0, false},
        HitCase{"G3Missile", 3, Hitter::Missile, 100, 1, 0, 0, false},
        HitCase{"PartLaser", 4, Hitter::Laser, 100, 1, 0, 0, false},
        HitCase{"G1Puff", 1, Hitter::Puff, 100, 1, 0, 0, false},
        // Ramming the level-2 boss: 100 hit points, and the fighter dies at once.
        HitCase{"G1Rammed", 1, Hitter::Fighter, 100, 1, 100, 0, true},
        // The level-4 boss: 1 hit point and 2 Energy in every frame of contact.
        HitCase{"G2RammedThreeFrames", 2, Hitter::Fighter, 100, 3, 3, 6, false},
        HitCase{"G2RammedToDeath", 2, Hitter::Fighter, 4, 3, 2, 4, true},
        // The final boss: 20 hit points, and the fighter dies at once.
        HitCase{"G3Rammed", 3, Hitter::Fighter, 100, 1, 20, 0, true},
        // A part: destroyed (from 160 hit points to 0), 25 Energy.
        HitCase{"PartRammed", 4, Hitter::Fighter, 100, 1, 160, 25, false},
        HitCase{"PartRammedToDeath", 4, Hitter::Fighter, 25, 1, 160, 25, true}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return info.param.name; });

// The frame after the fatal hit: the level-2 and level-4 bosses count on to
// Phase 4, the final boss stays at 3 while it drifts to the middle.
template <typename Boss>
void ExpectFatalHitStartsDying(int32_t hitPointsLeft, int32_t expectedPhase, int32_t nextPhase) {
  GameSession g;
  FighterInPlay(g);
  SetState("Money", 7);
  auto* boss = new Boss(Engine(g));
  g.frames(3);
  boss->HitPoints = hitPointsLeft;
  SCOPED_TRACE("hit points " + std::to_string(hitPointsLeft));
  BulletOn(g, *boss);
  auto* laser = new TLaser(Engine(g));
  laser->X = boss->X + 10;
  laser->Y = boss->Y + 10;
  g.frames(1);
  EXPECT_EQ(boss->HitPoints, hitPointsLeft - Fighter().MiniGunDamage - Fighter().LaserDamage);
  EXPECT_EQ(boss->Phase, expectedPhase);
  EXPECT_FALSE(boss->Exploded);  // the explosion comes at the end
  EXPECT_EQ(Fighter().Money, 7);
  EXPECT_EQ(Fighter().PlayerState, PlayerStates::Playing);
  EXPECT_TRUE(boss->Collisioned);  // until its next frame
  EXPECT_TRUE(SpritesOf<TMiniGun>(g).empty()) << "every hit of the frame is used up";
  EXPECT_TRUE(SpritesOf<TLaser>(g).empty());
  g.frames(1);
  EXPECT_EQ(boss->Phase, nextPhase);
  EXPECT_EQ(boss->Collisioned, expectedPhase == 0);
}

TEST(Bosses, HitPointsAtZeroOrLessStartTheDyingSequence) {
  // MiniGunDamage 1 and LaserDamage 15 in one frame: 16 leaves exactly 0.
  ExpectFatalHitStartsDying<TEndG1>(16, 3, 4);
  ExpectFatalHitStartsDying<TEndG2>(16, 3, 4);
  ExpectFatalHitStartsDying<TEndG3>(16, 3, 3);
  ExpectFatalHitStartsDying<TEndG1>(2, 3, 4);
  ExpectFatalHitStartsDying<TEndG1>(17, 0, 0);  // one left: flies on
  ExpectFatalHitStartsDying<TEndG3>(17, 0, 0);
}

// --- the dying sequence of the level-2 and level-4 bosses -----------------

struct DyingCase {
  const char* name;
  int boss;  // 1 or 2
  int soundOn;
  int reward;
  std::vector<PuffPlace> first, second;
  int fighterExplodesAt;  // frames after the fatal hit; 0: never
};

class BossDying : public ::testing::TestWithParam<DyingCase> {};

TEST_P(BossDying, PuffsTwiceExplodesAndSendsTheFighterOff) {
  const DyingCase& c = GetParam();
  GameSession g;
  TKampf* kampf = FighterInPlay(g);
  SetState("SoundOn", uint8_t(c.soundOn));
  SetState("Money", 1000);
  AnyBoss boss = CreateBoss(g, c.boss);
  auto phase = [&] {
    return c.boss == 1 ? static_cast<TEndG1*>(boss.sprite)->Phase
                       : static_cast<TEndG2*>(boss.sprite)->Phase;
  };
  auto exploded = [&] {
    return c.boss == 1 ? static_cast<TEndG1*>(boss.sprite)->Exploded
                       : static_cast<TEndG2*>(boss.sprite)->Exploded;
  };
  ASSERT_TRUE(g.runUntil([&] { return phase() != 0; }, 300));
  g.frames(1);  // the level-4 boss hovers until frame 250
  *boss.hitPoints = Fighter().MiniGunDamage;
  BulletOn(g, *boss.sprite);
  g.frames(1);
  ASSERT_EQ(phase(), 3);
  const double x = boss.sprite->X, y = boss.sprite->Y;
  const int w = boss.sprite->Width, h = boss.sprite->Height;
  SetState("TrailIsExplosion", TrailKinds::Flame);

  for (int k = 1; k <= 97; ++k) {
    SCOPED_TRACE("frame " + std::to_string(k) + " after the fatal hit");
    if (k == c.fighterExplodesAt) kampf->Explode();
    const std::vector<TSprite*> before = Engine(g)->Sprites();
    const std::vector<TAntrieb*> puffs = FrameCreating<TAntrieb>(g);
    int newShots = 0;
    for (TGSchuss* s : SpritesOf<TGSchuss>(g))
      if (std::find(before.begin(), before.end(), s) == before.end()) ++newShots;
    ASSERT_EQ(newShots, 0) << "a dying boss does not fire";
    ASSERT_EQ(phase(), 3 + k);
    ASSERT_FALSE(boss.sprite->Collisioned);
    ASSERT_EQ(boss.sprite->X, x);
    ASSERT_EQ(boss.sprite->Y, y);
    const std::vector<PuffPlace>* set = k == 2 ? &c.first : k == 47 ? &c.second : nullptr;
    const int explow = (set ? 1 : 0) + (k == 97 ? 1 : 0);
    ASSERT_EQ(Sounded(g, "Explow"), c.soundOn == 1 ? explow : 0);
    if (!set) {
      ASSERT_TRUE(puffs.empty());
    } else {
      ASSERT_EQ(puffs.size(), set->size());
      EXPECT_EQ(Fighter().TrailIsExplosion, TrailKinds::Puff);
      for (size_t i = 0; i < puffs.size(); ++i) {
        EXPECT_EQ(puffs[i]->IsExplosion, 1) << "puff " << i;
        EXPECT_EQ(puffs[i]->X, x + (*set)[i].dx) << "puff " << i;
        EXPECT_EQ(puffs[i]->Y, y + (*set)[i].dy) << "puff " << i;
      }
    }
    if (k < 97) {
      ASSERT_FALSE(exploded());
      ASSERT_EQ(Fighter().Money, 1000);
      ASSERT_NE(Fighter().PlayerState, PlayerStates::FlyingOff);
    }
  }
  // Phase 100: the explosion, in place and at the boss's size.
  EXPECT_TRUE(exploded());
  EXPECT_EQ(boss.sprite->Image, g.form().DXImageList.Items.Find("Explob"));
  EXPECT_EQ(boss.sprite->AnimCount, 8);
  EXPECT_EQ(boss.sprite->AnimSpeed, 0.015);
  EXPECT_FALSE(boss.sprite->AnimLooped);
  EXPECT_EQ(boss.sprite->AnimPos, 0);
  EXPECT_EQ(boss.sprite->Width, w);
  EXPECT_EQ(boss.sprite->Height, h);
  EXPECT_EQ(Fighter().Money, 1000 + c.reward);
  EXPECT_EQ(Fighter().PlayerState, PlayerStates::FlyingOff);  // whatever the fighter was doing

  // 8 patterns at 0.24 a frame: removed in the 34th frame; paid once.
  for (int k = 1; k <= 33; ++k) {
    g.frames(1);
    ASSERT_TRUE(Alive(g, boss.sprite)) << k;
  }
  g.frames(1);
  EXPECT_FALSE(Alive(g, boss.sprite));
  EXPECT_EQ(Fighter().Money, 1000 + c.reward);
  EXPECT_TRUE(g.runUntil([] { return Screens().LevelComplete == 1; }, 120));
}

INSTANTIATE_TEST_SUITE_P(
    Bosses, BossDying,
    ::testing::Values(
        DyingCase{
            "TEndG1", 1, 1, 200, {{0, 20}, {100, 0}, {50, 70}}, {{30, 10}, {70, 40}, {10, 100}}, 0},
        DyingCase{"TEndG2",
                  2,
                  1,
                  500,
                  {{0, 0}, {70, -30}, {130, 30}},
                  {{30, 10}, {70, 40}, {100, 10}},
                  0},
        DyingCase{"TEndG1Silent",
                  1,
                  0,
                  200,
                  {{0, 20}, {100, 0}, {50, 70}},
                  {{30, 10}, {70, 40}, {10, 100}},
                  0},
        DyingCase{"TEndG2FighterExploding",
                  2,
                  1,
                  500,
                  {{0, 0}, {70, -30}, {130, 30}},
                  {{30, 10}, {70, 40}, {100, 10}},
                  90}),
    [](const ::testing::TestParamInfo<DyingCase>& info) { return info.param.name; });

// Its dash steps come before the dying step: one more dash move, then still.
TEST(Bosses, Level4BossKilledInADashStaysWhereTheDashLeftIt) {
  GameSession g;
  FighterInPlay(g);
  auto* boss = new TEndG2(Engine(g));
  ASSERT_TRUE(g.runUntil([&] { return boss->DashTicks == 250 && boss->X < 400; }, 400));
  boss->HitPoints = Fighter().MiniGunDamage;
  BulletOn(g, *boss);
  double x = boss->X;
  g.frames(1);
  ASSERT_EQ(boss->Phase, 3);
  EXPECT_DOUBLE_EQ(boss->X, x - 8);
  x = boss->X;
  g.frames(1);
  EXPECT_EQ(boss->DashTicks, 300);
  EXPECT_DOUBLE_EQ(boss->X, x - 8);
  x = boss->X;
  const double y = boss->Y;
  for (int k = 0; k < 120; ++k) {
    g.frames(1);
    ASSERT_EQ(boss->DashTicks, 300);
    ASSERT_EQ(boss->X, x);
    ASSERT_EQ(boss->Y, y);
  }
  EXPECT_TRUE(boss->Exploded);
}

// The explosion acts once per boss: a second call pays nothing and leaves the
// fighter's state, the score screen's counter and the animation alone.
struct ExplodeOnceCase {
  const char* name;
  int boss;  // 1, 2, 3 for TEndG1..TEndG3
  int reward;
  bool resetsPhaseTicks;
};

class BossExplodeOnce : public ::testing::TestWithParam<ExplodeOnceCase> {};

TEST_P(BossExplodeOnce, PaysAndSendsTheFighterOffOnlyOnce) {
  const ExplodeOnceCase& c = GetParam();
  GameSession g;
  FighterInPlay(g);
  SetState("Money", 30);
  SetState("PlayerState", PlayerStates::GameOver);  // game over at that moment
  SetState("PhaseTicks", 77);
  AnyBoss boss = CreateBoss(g, c.boss);
  boss.sprite->Explode();
  EXPECT_EQ(Fighter().Money, 30 + c.reward);
  EXPECT_EQ(Fighter().PlayerState, PlayerStates::FlyingOff);
  EXPECT_EQ(Screens().PhaseTicks, c.resetsPhaseTicks ? 0 : 77);
  EXPECT_EQ(boss.sprite->Image, g.form().DXImageList.Items.Find("Explob"));

  SetState("PlayerState", PlayerStates::Exploding);
  SetState("PhaseTicks", 77);
  boss.sprite->AnimPos = 3;
  boss.sprite->Explode();
  EXPECT_EQ(Fighter().Money, 30 + c.reward);
  EXPECT_EQ(Fighter().PlayerState, PlayerStates::Exploding);
  EXPECT_EQ(Screens().PhaseTicks, 77);
  EXPECT_EQ(boss.sprite->AnimPos, 3);
}

INSTANTIATE_TEST_SUITE_P(Bosses, BossExplodeOnce,
                         ::testing::Values(ExplodeOnceCase{"TEndG1", 1, 200, false},
                                           ExplodeOnceCase{"TEndG2", 2, 500, false},
                                           ExplodeOnceCase{"TEndG3", 3, 0, true}),
                         [](const ::testing::TestParamInfo<ExplodeOnceCase>& info) {
                           return info.param.name;
                         });

// --- the final boss ------------------------------------------------------------

// Y steers towards PlayerY - 20 at 3.2 pixels a frame, up first, then down
// tested with the new Y, so it comes to rest within one step of the target.
TEST(Bosses, FinalBossFollowsTheFightersHeight) {
  GameSession g;
  TKampf* kampf = FighterInPlay(g);
  kampf->Y = 271;
  auto* boss = new TEndG3(Engine(g));
  Enter(g, boss);
  ASSERT_EQ(boss->Y, 251);
  struct Leg {
    double fighterY;
    int movingFrames;
  };
  // 251 down to 81.4: 53 steps; up to 481.4: 125; down to 231.8: 78.
  for (const Leg leg : {Leg{100, 53}, Leg{500, 125}, Leg{251, 78}}) {
    SCOPED_TRACE("fighter at " + std::to_string(leg.fighterY));
    kampf->Y = leg.fighterY;
    const double target = leg.fighterY - 20;
    int moving = 0;
    for (int frame = 0; frame < 150; ++frame) {
      double expected = boss->Y;
      if (target < expected) expected -= 3.2;
      if (target > expected) expected += 3.2;
      const double y = boss->Y;
      g.frames(1);
      ASSERT_DOUBLE_EQ(boss->Y, expected);
      if (boss->Y != y) ++moving;
      ASSERT_LE(boss->X, 600) << "no sideways movement";
    }
    EXPECT_EQ(moving, leg.movingFrames);
    EXPECT_LT(std::abs(boss->Y - target), 3.2);
  }
}

struct FinaleCase {
  const char* name;
  int killFrame;  // frames after creation, or 0: after the entry
  int soundOn;
  bool fighterExploding;  // at the first finale frame
};

class BossFinale : public ::testing::TestWithParam<FinaleCase> {};

TEST_P(BossFinale, ParksTheFighterDriftsToTheMiddleAndExplodes) {
  const FinaleCase& c = GetParam();
  GameSession g;
  TKampf* kampf = FighterInPlay(g);
  SetState("Level", 7);
  SetState("WavesLeft", 0);
  SetState("SoundOn", uint8_t(c.soundOn));
  SetState("Money", 50);
  SetState("PhaseTicks", 123);
  auto* boss = new TEndG3(Engine(g));
  if (c.killFrame) {
    g.frames(c.killFrame);
  } else {
    Enter(g, boss);
    g.frames(5);
  }
  boss->HitPoints = Fighter().MiniGunDamage;
  BulletOn(g, *boss);
  g.frames(1);
  ASSERT_EQ(boss->Phase, 3);
  if (c.fighterExploding) kampf->Explode();
  const double y = boss->Y;

  int frame = 0, countingFrames = 0;
  std::vector<int> puffFrames;
  while (!boss->Exploded) {
    ASSERT_LT(++frame, 700);
    SCOPED_TRACE("finale frame " + std::to_string(frame));
    const double x = boss->X;
    const int phase = boss->Phase;
    const std::vector<TSprite*> before = Engine(g)->Sprites();
    const std::vector<TAntrieb*> puffs = FrameCreating<TAntrieb>(g);
    for (TEndG3T* part : SpritesOf<TEndG3T>(g))
      ASSERT_NE(std::find(before.begin(), before.end(), part), before.end()) << "launched";
    ASSERT_FALSE(boss->Collisioned);
    ASSERT_TRUE(boss->FinaleStarted);
    if (frame == 1) {
      EXPECT_EQ(Fighter().PlayerState, PlayerStates::Parked);
    }
    ASSERT_EQ(boss->Y, y) << "no more following";
    ASSERT_DOUBLE_EQ(boss->X, x > 340 ? x - 1.6 : x);
    if (boss->X > 340) {
      ASSERT_EQ(boss->Phase, 3);
    } else {
      ASSERT_EQ(boss->Phase, phase + 1);
      ++countingFrames;
    }
    ASSERT_TRUE(puffs.empty() || puffs.size() == 2u);
    const int explow = (puffs.empty() ? 0 : 1) + (boss->Exploded ? 1 : 0);
    ASSERT_EQ(Sounded(g, "Explow"), c.soundOn == 1 ? explow : 0);
    if (!puffs.empty()) {
      puffFrames.push_back(frame);
      EXPECT_EQ(Fighter().TrailIsExplosion, TrailKinds::Puff);
      for (TAntrieb* puff : puffs) {
        EXPECT_EQ(puff->IsExplosion, 1);
        EXPECT_GE(puff->X - x, -1e-9);
        EXPECT_LT(puff->X - x, 47 - 1 + 1e-9);
        EXPECT_NEAR(puff->X - x, std::round(puff->X - x), 1e-9);
        EXPECT_GE(puff->Y - y, 0);
        EXPECT_LE(puff->Y - y, 59);
      }
    }
    if (!boss->Exploded) {
      ASSERT_EQ(Fighter().PlayerState, PlayerStates::Parked)
          << "parked, whatever the fighter was doing";
    }
  }
  // 97 counting frames, from Phase 4 to 100.
  EXPECT_EQ(countingFrames, 97);
  EXPECT_EQ(boss->Phase, 100);
  EXPECT_LE(boss->X, 340);
  EXPECT_GT(boss->X, 338.4);
  // A pair about every half second: 512 ms, 32 frames apart.
  ASSERT_GE(puffFrames.size(), 2u);
  EXPECT_LE(puffFrames[0], 32);
  for (size_t i = 1; i < puffFrames.size(); ++i)
    EXPECT_EQ(puffFrames[i] - puffFrames[i - 1], 32) << "pair " << i;

  // The explosion: no money, the fighter off, the score screen's counter.
  EXPECT_EQ(boss->Image, g.form().DXImageList.Items.Find("Explob"));
  EXPECT_EQ(boss->AnimCount, 8);
  EXPECT_EQ(boss->AnimSpeed, 0.015);
  EXPECT_FALSE(boss->AnimLooped);
  EXPECT_EQ(Fighter().Money, 50);
  EXPECT_EQ(Fighter().PlayerState, PlayerStates::FlyingOff);
  EXPECT_EQ(Screens().PhaseTicks, 0);
  // The fighter was parked at the left edge by then.
  EXPECT_LE(kampf->X, 35);
  EXPECT_GE(kampf->Y, 265);
  EXPECT_LE(kampf->Y, 270);
  EXPECT_TRUE(g.runUntil([] { return Screens().GameScreen == GameScreens::Score; }, 200))
      << "the score screen";
}

INSTANTIATE_TEST_SUITE_P(Bosses, BossFinale,
                         ::testing::Values(FinaleCase{"AfterTheEntry", 0, 1, false},
                                           FinaleCase{"WhileEntering", 2, 1, false},
                                           FinaleCase{"Silent", 0, 0, false},
                                           FinaleCase{"FighterExploding", 0, 1, true}),
                         [](const ::testing::TestParamInfo<FinaleCase>& info) {
                           return info.param.name;
                         });

// The fighter is parked in the first finale frame only: a state it takes
// afterwards stands until the explosion sends it off.
TEST(Bosses, FinalBossParksTheFighterOnlyOnce) {
  GameSession g;
  FighterInPlay(g);
  auto* boss = new TEndG3(Engine(g));
  Enter(g, boss);
  boss->HitPoints = Fighter().MiniGunDamage;
  BulletOn(g, *boss);
  g.frames(1);
  ASSERT_EQ(boss->Phase, 3);
  g.frames(1);
  ASSERT_EQ(Fighter().PlayerState, PlayerStates::Parked);
  SetState("PlayerState", PlayerStates::GameOver);  // the game ends meanwhile
  for (int k = 0; k < 60; ++k) {
    g.frames(1);
    ASSERT_EQ(Fighter().PlayerState, PlayerStates::GameOver) << "frame " << k;
    ASSERT_FALSE(boss->Exploded);
  }
  ASSERT_TRUE(g.runUntil([&] { return boss->Exploded; }, 400));
  EXPECT_EQ(Fighter().PlayerState, PlayerStates::FlyingOff);
}

// --- the launched parts --------------------------------------------------------

TEST(Bosses, PartFliesLeftAndIsRemovedAtXMinus60) {
  GameSession g;
  FighterInPlay(g);
  auto* part = new TEndG3T(Engine(g));
  part->X = 100;
  part->Y = 20;
  for (int frame = 1; frame <= 28; ++frame) {
    const double x = part->X;
    g.frames(1);
    ASSERT_TRUE(Alive(g, part));
    ASSERT_DOUBLE_EQ(part->X, x - 0.35 * kFrameMs);
    ASSERT_EQ(part->Y, 20);
    ASSERT_NEAR(part->AnimPos, std::fmod(frame * 0.24, 4.0), 1e-9) << "looping";
  }
  // From 100 at 5.6 a frame: -56.8 now, -62.4 in the next frame.
  EXPECT_GT(part->X, -60);
  g.frames(1);
  EXPECT_FALSE(Alive(g, part));

  // Removed at X -60.4, just past the limit.
  auto* close = new TEndG3T(Engine(g));
  close->X = -4.4;
  g.frames(9);
  ASSERT_TRUE(Alive(g, close));
  g.frames(1);
  EXPECT_FALSE(Alive(g, close));
}

TEST(Bosses, PartShotDownBurstsFliesOnAndPaysNothing) {
  GameSession g;
  FighterInPlay(g);
  SetState("Money", 40);
  auto* part = new TEndG3T(Engine(g));
  part->X = 700;
  part->Y = 20;
  g.frames(1);
  part->HitPoints = 15;
  auto* laser = new TLaser(Engine(g));  // LaserDamage 15
  laser->X = part->X;
  laser->Y = part->Y + 10;
  g.frames(1);
  EXPECT_EQ(part->HitPoints, 0);
  EXPECT_TRUE(part->Exploded);
  EXPECT_FALSE(part->Collisioned);
  EXPECT_EQ(part->Image, g.form().DXImageList.Items.Find("Explob"));
  EXPECT_EQ(part->AnimCount, 8);
  EXPECT_FALSE(part->AnimLooped);
  EXPECT_EQ(part->AnimSpeed, 0.015);
  EXPECT_EQ(part->AnimPos, 0);
  EXPECT_EQ(Sounded(g, "Explow"), 1);
  EXPECT_EQ(Fighter().Money, 40);
  for (int frame = 1; frame <= 33; ++frame) {
    const double x = part->X;
    g.frames(1);
    ASSERT_TRUE(Alive(g, part));
    ASSERT_DOUBLE_EQ(part->X, x - 5.6);
  }
  g.frames(1);
  EXPECT_FALSE(Alive(g, part));
  EXPECT_EQ(Fighter().Money, 40);
}

TEST(Bosses, PartsCannotHurtTheParkedFighter) {
  GameSession g;
  TKampf* kampf = FighterInPlay(g, true);
  SetState("PlayerState", PlayerStates::Parked);
  g.frames(5);
  ASSERT_FALSE(kampf->Collisioned);
  auto* part = new TEndG3T(Engine(g));
  part->X = kampf->X + 20;
  part->Y = kampf->Y + 5;
  g.frames(3);
  EXPECT_EQ(Fighter().Energy, 100);
  EXPECT_FALSE(part->Exploded);
  EXPECT_EQ(Fighter().PlayerState, PlayerStates::Parked);
}

}  // namespace
