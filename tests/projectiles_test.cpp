/*
 * Puts shots and exhaust trails into a running level and checks what they look like, how they fly
 * and how they end. Weapon levels, damage and the trail kind are shared state: SetState writes
 * them, constructors and the per-frame code act on them, and Fighter() shows the outcome. The
 * session has to be started first, and state that a constructor reads must be set before the
 * sprite is made. Running a frame can remove a sprite, so a loop that follows one to its end must
 * ask Alive before reading it again.
 */
#include "player/projectiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/base/state.h"
#include "support/fixtures.h"
#include "support/level_session.h"
#include "support/set_state.h"

namespace {

// A level in play with the waves held back, so that only the projectiles a
// test makes itself are about.
void Session(GameSession& g) {
  // A fatal assertion returns from the function it stands in, so GoogleTest allows it only in
  // functions returning void; the session is therefore passed in rather than returned.
  ASSERT_NE(FlyIn(g), nullptr);
}

// --- What each constructor picks --------------------------------------------

struct MadeCase {
  // Doubles as the GoogleTest case name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* what;
  // Runs after the session has started and before make, because the constructor picks from the
  // state it finds.
  std::function<void()> setUp;
  std::function<TImageSprite*(TSpriteEngine*)> make;
  const char* picture;
  // Points at the shared field itself, not at a copy. The address is taken when the table is built
  // and read after make has run, so Fighter() must keep naming the same object across sessions.
  const int32_t* damage;  // null for the trails
  int32_t damageValue;
  // Patterns per millisecond: 0.03 is 0.48 patterns in a 16 ms frame. Zero marks a still picture,
  // for which the pattern count is not checked.
  double animSpeed;
  bool looped;
};

// Gives each constructor the one signature that MadeCase and FlightCase store, so a table row can
// name a class. No test deletes the sprite it gets back.
template <typename T>
TImageSprite* Make(TSpriteEngine* engine) {
  return new T(engine);
}

// Captures the levels by value, since the returned function runs long after these parameters are
// gone.
std::function<void()> Levels(int miniGun, int laser, int missel, int megaReady) {
  return [=] {
    SetState("MiniGunLevel", uint8_t(miniGun));
    SetState("LaserLevel", uint8_t(laser));
    SetState("MisselLevel", uint8_t(missel));
    SetState("MegaReady", uint8_t(megaReady));
  };
}

// The kind is a template argument so that each instance is a plain function taking only the
// engine, as MadeCase::make requires.
template <uint8_t kind>
TImageSprite* MakeTrail(TSpriteEngine* engine) {
  return new TAntrieb(engine, kind);
}

// The shared variable left at the other kind: the trail's argument decides.
std::function<void()> LastTrailWas(uint8_t kind) {
  return [=] { SetState("TrailIsExplosion", kind); };
}

// Rows set the other weapons' levels too, often to the opposite extreme, so a constructor reading
// the wrong level would pick a wrong picture or damage. The ready flag overrides the level: a
// laser at level 2 does 30 without it and 120 with it, and a missile at level 4 goes from 10 to
// 50. The minigun rows show that the flag leaves bullets alone.
const std::vector<MadeCase>& MadeCases() {
  static const std::vector<MadeCase> cases = {
      {"MiniGun1", Levels(1, 4, 4, 1), Make<TMiniGun>, "Minigun1", &Fighter().MiniGunDamage, 1, 0,
       false},
      {"MiniGun2", Levels(2, 4, 4, 1), Make<TMiniGun>, "Minigun1", &Fighter().MiniGunDamage, 1, 0,
       false},
      {"MiniGun3", Levels(3, 1, 1, 1), Make<TMiniGun>, "MiniGun2", &Fighter().MiniGunDamage, 3, 0,
       false},
      {"MiniGun4", Levels(4, 1, 1, 0), Make<TMiniGun>, "MiniGun2", &Fighter().MiniGunDamage, 3, 0,
       false},
      {"Laser1", Levels(4, 1, 4, 0), Make<TLaser>, "Laser1", &Fighter().LaserDamage, 15, 0.015,
       true},
      {"Laser2", Levels(4, 2, 4, 0), Make<TLaser>, "Laser2", &Fighter().LaserDamage, 30, 0.015,
       true},
      {"Laser3", Levels(1, 3, 1, 0), Make<TLaser>, "Laser3", &Fighter().LaserDamage, 45, 0.015,
       true},
      {"Laser4", Levels(1, 4, 1, 0), Make<TLaser>, "Laser4", &Fighter().LaserDamage, 60, 0.015,
       true},
      {"MegaLaser", Levels(1, 2, 1, 1), Make<TLaser>, "MegaLaser", &Fighter().LaserDamage, 120,
       0.015, true},
      {"Missel1", Levels(4, 4, 1, 0), Make<TMissel>, "Rakete", &Fighter().MisselDamage, 5, 0,
       false},
      {"Missel2", Levels(4, 4, 2, 0), Make<TMissel>, "Rakete", &Fighter().MisselDamage, 5, 0,
       false},
      {"Missel3", Levels(4, 4, 3, 0), Make<TMissel>, "Rakete", &Fighter().MisselDamage, 5, 0,
       false},
      {"Missel4", Levels(1, 1, 4, 0), Make<TMissel>, "Raketegr", &Fighter().MisselDamage, 10, 0,
       false},
      {"MegaMissel", Levels(1, 1, 4, 1), Make<TMissel>, "MegaMissel", &Fighter().MisselDamage, 50,
       0, false},
      {"Flame", LastTrailWas(TrailKinds::Puff), MakeTrail<TrailKinds::Flame>, "Antrieb", nullptr, 0,
       0.03, false},
      {"Puff", LastTrailWas(TrailKinds::Flame), MakeTrail<TrailKinds::Puff>, "Explob", nullptr, 0,
       0.015, false},
  };
  return cases;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct; without it a failure would print the raw bytes of the case.
void PrintTo(const MadeCase& c, std::ostream* os) {
  *os << c.what;
}

class Made : public ::testing::TestWithParam<MadeCase> {};

TEST_P(Made, TakesPictureDamageAndAnimation) {
  const MadeCase& c = GetParam();
  GameSession g;
  Session(g);
  // No row expects -1, so a damage left from earlier cannot pass for one the constructor set. It
  // also lets the trail rows prove that nothing was written. This has to come before make.
  for (const char* damage : {"MiniGunDamage", "LaserDamage", "MisselDamage"}) SetState(damage, -1);
  c.setUp();
  TImageSprite* sprite = c.make(Engine(g));
  TPictureCollectionItem* picture = Picture(g, c.picture);
  EXPECT_EQ(sprite->Image, picture);
  EXPECT_EQ(sprite->Width, picture->Width());
  EXPECT_EQ(sprite->Height, picture->Height());
  EXPECT_EQ(sprite->Z, 6);
  EXPECT_EQ(sprite->X, 0);
  EXPECT_EQ(sprite->Y, 0);
  EXPECT_TRUE(sprite->Collisioned);
  EXPECT_EQ(sprite->AnimPos, 0);
  EXPECT_EQ(sprite->AnimSpeed, c.animSpeed);
  EXPECT_EQ(sprite->AnimLooped, c.looped);
  // AnimCount is compared only for animated sprites; a still one makes no promise about it here.
  if (c.animSpeed != 0) {
    EXPECT_EQ(sprite->AnimCount, picture->PatternCount());
  }
  if (c.damage) {
    EXPECT_EQ(*c.damage, c.damageValue);
  } else {
    // A trail must leave all three weapons' damage as it was.
    EXPECT_EQ(Fighter().MiniGunDamage, -1);
    EXPECT_EQ(Fighter().LaserDamage, -1);
    EXPECT_EQ(Fighter().MisselDamage, -1);
  }
  // Only the two trail rows get past this cast; for shots it gives null.
  if (auto* trail = dynamic_cast<TAntrieb*>(sprite)) {
    // Its argument's kind, not the one the shared variable was left at.
    const uint8_t made =
        trail->Image == Picture(g, "Explob") ? TrailKinds::Puff : TrailKinds::Flame;
    EXPECT_EQ(trail->IsExplosion, made);
    // The set-up stored the opposite kind, so equality would mean that the constructor either read
    // the shared variable or overwrote it.
    EXPECT_NE(trail->IsExplosion, Fighter().TrailIsExplosion);
  }
}

INSTANTIATE_TEST_SUITE_P(Projectiles, Made, ::testing::ValuesIn(MadeCases()),
                         [](const auto& info) { return std::string(info.param.what); });

// Damage is kept once per weapon, not per shot. The first laser raises it to 120 and the second,
// made without the ready flag, lowers it to 30 for both.
TEST(Projectiles, TheLastOneMadeSetsTheDamage) {
  GameSession g;
  Session(g);
  SetState("LaserLevel", 2);
  SetState("MegaReady", 1);
  new TLaser(Engine(g));
  EXPECT_EQ(Fighter().LaserDamage, 120);
  SetState("MegaReady", 0);
  new TLaser(Engine(g));
  EXPECT_EQ(Fighter().LaserDamage, 30) << "the mega laser in flight now hits like a normal one";
}

// --- Flight -----------------------------------------------------------------

struct FlightCase {
  const char* what;
  std::function<TImageSprite*(TSpriteEngine*)> make;
  int levelAtFlight;  // MiniGunLevel while it flies
  // Times the 16 ms frame this gives the step: 1.0 is 16 pixels, 1.2 is 19.2, 0.45 is 7.2 and 0.5
  // is 8.
  double pxPerMs;
};

// Laser and missile fly at minigun levels 1 and 4 with the same speed expected, which shows that
// the level matters to bullets alone.
const std::vector<FlightCase>& FlightCases() {
  static const std::vector<FlightCase> cases = {
      {"MiniGunLevel1", Make<TMiniGun>, 1, 1.0}, {"MiniGunLevel2", Make<TMiniGun>, 2, 1.0},
      {"MiniGunLevel3", Make<TMiniGun>, 3, 1.2}, {"MiniGunLevel4", Make<TMiniGun>, 4, 1.2},
      {"Laser", Make<TLaser>, 1, 0.45},          {"LaserAtMiniGun4", Make<TLaser>, 4, 0.45},
      {"Missel", Make<TMissel>, 1, 0.5},         {"MisselAtMiniGun4", Make<TMissel>, 4, 0.5},
  };
  return cases;
}

void PrintTo(const FlightCase& c, std::ostream* os) {
  *os << c.what;
}

class Flight : public ::testing::TestWithParam<FlightCase> {};

TEST_P(Flight, FliesRightUntilPastTheEdge) {
  const FlightCase& c = GetParam();
  GameSession g;
  Session(g);
  // Made at another minigun level: the bullet's speed follows the level of
  // the moment, not the one it was fired at.
  SetState("MiniGunLevel", uint8_t(c.levelAtFlight >= 3 ? 1 : 4));
  TImageSprite* shot = c.make(Engine(g));
  // Changed after construction but before the first frame: a bullet made at 4 and flown at 1 must
  // step 16 pixels, not 19.2.
  SetState("MiniGunLevel", uint8_t(c.levelAtFlight));
  shot->X = 100;
  shot->Y = 300;
  double x = 100;
  // Runs only the frames that keep the shot at or below 800. A level 1 bullet takes 43 steps from
  // 100 to 788; the next would reach 804, so the frame after the loop must remove it.
  while (x + c.pxPerMs * 16 <= 800) {
    g.frames(1);
    x += c.pxPerMs * 16;
    ASSERT_TRUE(Alive(g, shot)) << "at " << x;
    ASSERT_NEAR(shot->X, x, 1e-9);
    ASSERT_EQ(shot->Y, 300);
  }
  g.frames(1);
  EXPECT_FALSE(Alive(g, shot)) << "gone once beyond 800";
}

INSTANTIATE_TEST_SUITE_P(Projectiles, Flight, ::testing::ValuesIn(FlightCases()),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(Projectiles, AShotExactlyAtTheEdgeStays) {
  GameSession g;
  Session(g);
  SetState("MiniGunLevel", 1);
  TMiniGun* bullet = new TMiniGun(Engine(g));
  // One 16-pixel step short of the limit, so the shot lands on 800 exactly. No Flight case does
  // that, so only this test pins the limit as inclusive.
  bullet->X = 800 - 16;
  g.frames(1);
  EXPECT_EQ(bullet->X, 800);
  EXPECT_TRUE(Alive(g, bullet));
}

struct LaneCase {
  int lane;
  // Pixels of Y gained for each pixel of X; negative is upwards.
  double yPerX;
};

void PrintTo(const LaneCase& c, std::ostream* os) {
  *os << "lane " << c.lane;
}

class Lane : public ::testing::TestWithParam<LaneCase> {};

TEST_P(Lane, DriftsOnePixelForTenToTheRight) {
  GameSession g;
  Session(g);
  TMissel* missile = new TMissel(Engine(g));
  missile->Lane = uint8_t(GetParam().lane);
  missile->X = 0;
  missile->Y = 300;
  // Fifty frames of 8 pixels make 400, well short of the edge, so the missile is still there to be
  // read. Y ends at 300, 340 or 260 for lanes 0, 1 and 2.
  g.frames(50);
  EXPECT_DOUBLE_EQ(missile->X, 400);
  EXPECT_NEAR(missile->Y, 300 + GetParam().yPerX * 400, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Projectiles, Lane,
                         ::testing::Values(LaneCase{0, 0}, LaneCase{1, 0.1}, LaneCase{2, -0.1}),
                         [](const auto& info) { return "Lane" + std::to_string(info.param.lane); });

// --- Exhaust flames ---------------------------------------------------------

// Runs one frame and returns the flames it made.
std::vector<TAntrieb*> NewFlames(GameSession& g) {
  const std::vector<TSprite*>& before = Engine(g)->Sprites();
  // A copy is needed because the reference above follows the engine's live list, which the frame
  // changes. The old pointers are only compared afterwards, never followed, as some of those
  // sprites may be gone.
  const std::set<TSprite*> old(before.begin(), before.end());
  g.frames(1);
  std::vector<TAntrieb*> made;
  for (TSprite* s : Engine(g)->Sprites())
    if (auto* flame = dynamic_cast<TAntrieb*>(s); flame && !old.count(s)) made.push_back(flame);
  return made;
}

struct FlameCase {
  int frameMs;
  int periodMs;  // the first multiple of the frame time at or above 50
};

void PrintTo(const FlameCase& c, std::ostream* os) {
  *os << c.frameMs << " ms frames";
}

class Flames : public ::testing::TestWithParam<FlameCase> {};

TEST_P(Flames, FollowTheMissileEveryFiftyMilliseconds) {
  const FlameCase& c = GetParam();
  GameSession g({}, c.frameMs);
  Session(g);
  SetState("MegaReady", 0);
  // Together with the cleared ready flag this selects the "Rakete" picture, whose height the Y
  // check below relies on.
  SetState("MisselLevel", 1);
  SetState("TrailIsExplosion", TrailKinds::Puff);  // left over from a boss
  TMissel* missile = new TMissel(Engine(g));
  missile->X = 10;
  missile->Y = 200;
  missile->Lane = 1;  // a Y off the whole pixels
  std::vector<int32_t> flameTimes;
  while (missile->TrailClock < 500) {
    // Read before the frame runs, so a flame is dated by the clock at the start of the frame that
    // made it.
    const int32_t now = missile->TrailClock;
    const std::vector<TAntrieb*> made = NewFlames(g);
    if (made.empty()) continue;
    ASSERT_EQ(made.size(), 1u);
    flameTimes.push_back(now);
    EXPECT_EQ(made[0]->IsExplosion, 0);
    EXPECT_EQ(made[0]->Image, Picture(g, "Antrieb"));
    // Placed where the missile is after its step; "Rakete" is 7 high (half 3),
    // "Antrieb" 8 (half 4).
    EXPECT_EQ(made[0]->X, missile->X);
    // The halves are whole numbers but the missile's fraction is kept: a missile at 207.2 puts its
    // flame at 206.2.
    EXPECT_DOUBLE_EQ(made[0]->Y, missile->Y + 3 - 4);
  }
  // The puff kind stored at the start has been replaced while the missile laid its flames, unlike
  // in Made, where a trail's constructor leaves the variable alone.
  EXPECT_EQ(Fighter().TrailIsExplosion, TrailKinds::Flame);
  std::vector<int32_t> expected;
  // With 16 ms frames this gives 64, 128 and so on up to 448; 512 lies past the loop's end.
  for (int32_t t = c.periodMs; t < 500; t += c.periodMs) expected.push_back(t);
  EXPECT_EQ(flameTimes, expected);
}

INSTANTIATE_TEST_SUITE_P(Projectiles, Flames,
                         ::testing::Values(FlameCase{16, 64}, FlameCase{10, 50}, FlameCase{25, 50},
                                           FlameCase{40, 80}),
                         [](const auto& info) {
                           return "At" + std::to_string(info.param.frameMs) + "ms";
                         });

struct TrailLifeCase {
  int isExplosion;
  int frames;  // until the one-shot animation comes to rest and removes it
};

void PrintTo(const TrailLifeCase& c, std::ostream* os) {
  *os << (c.isExplosion ? "puff" : "flame");
}

class TrailLife : public ::testing::TestWithParam<TrailLifeCase> {};

TEST_P(TrailLife, StaysPutAndEndsOnItsLastPattern) {
  GameSession g;
  Session(g);
  TAntrieb* trail = new TAntrieb(Engine(g), uint8_t(GetParam().isExplosion));
  // This and the Y below are exact in binary, so the loop can compare with plain equality and
  // catch the slightest drift.
  trail->X = 123.5;
  trail->Y = 321.25;
  int frames = 0;
  while (Alive(g, trail)) {
    // Stops the test if the trail is never removed, which would otherwise loop for ever.
    ASSERT_LT(frames, 100);
    g.frames(1);
    ++frames;
    if (Alive(g, trail)) {
      ASSERT_EQ(trail->X, 123.5);
      ASSERT_EQ(trail->Y, 321.25);
    }
  }
  // Twelve steps of 0.48 reach 5.76 and the thirteenth, 6.24, runs past pattern 5; for the puff,
  // 33 steps of 0.24 reach 7.92 and the next passes pattern 7.
  EXPECT_EQ(frames, GetParam().frames);
}

// 0.48 patterns a frame rest on pattern 5 in the 13th frame (about 200 ms);
// 0.24 a frame on pattern 7 in the 34th (about 533 ms).
INSTANTIATE_TEST_SUITE_P(Projectiles, TrailLife,
                         ::testing::Values(TrailLifeCase{0, 13}, TrailLifeCase{1, 34}),
                         [](const auto& info) {
                           return info.param.isExplosion ? std::string("Puff")
                                                         : std::string("Flame");
                         });

// --- Hits -------------------------------------------------------------------

TEST(Projectiles, BulletAndLaserEndAtTheirHitButStayCollidable) {
  GameSession g;
  Session(g);
  for (TImageSprite* shot :
       std::vector<TImageSprite*>{new TMiniGun(Engine(g)), new TLaser(Engine(g))}) {
    shot->X = 100;
    // The list holds base pointers, so each shot is cast back to the class whose Explode is
    // wanted; exactly one of the two casts succeeds.
    if (auto* bullet = dynamic_cast<TMiniGun*>(shot)) bullet->Explode();
    if (auto* laser = dynamic_cast<TLaser*>(shot)) laser->Explode();
    EXPECT_TRUE(shot->Deaded());
    EXPECT_TRUE(shot->Collisioned) << "another target may still take its damage";
  }
  // Explode only marks the shot as dead; the engine drops it during the next frame.
  g.frames(1);
  EXPECT_TRUE(SpritesOf<TMiniGun>(g).empty());
  EXPECT_TRUE(SpritesOf<TLaser>(g).empty());
}

TEST(Projectiles, MissileBurstsWhereItWasHit) {
  GameSession g;
  Session(g);
  SetState("MegaReady", 0);
  SetState("MisselLevel", 4);
  TMissel* missile = new TMissel(Engine(g));
  missile->X = 100;
  missile->Y = 200;
  missile->Lane = 1;
  g.frames(10);
  // Ten steps in lane 1 have moved it from 100, 200 to about 180, 208. Position and size are saved
  // now because Explode swaps the picture.
  const double x = missile->X, y = missile->Y;
  const int w = missile->Width, h = missile->Height;

  missile->Explode();
  EXPECT_EQ(missile->Exploding, 1);
  EXPECT_FALSE(missile->Collisioned) << "damages one target only";
  EXPECT_EQ(missile->Image, Picture(g, "Explok"));
  EXPECT_EQ(missile->Width, w) << "keeps the missile's size";
  EXPECT_EQ(missile->Height, h);
  EXPECT_EQ(missile->AnimPos, 0);
  EXPECT_EQ(missile->AnimSpeed, 0.01);
  EXPECT_EQ(missile->AnimCount, 4);
  EXPECT_FALSE(missile->AnimLooped);

  // Stands still and leaves no more flames; its clock runs on.
  g.frames(5);
  const int32_t trailClock = missile->TrailClock;
  // Five frames at 0.16 bring this to about 0.8, so a restart by the second Explode would show as
  // a drop to 0.
  const double animPos = missile->AnimPos;
  missile->Explode();
  EXPECT_EQ(missile->AnimPos, animPos) << "a second hit does not restart the burst";
  // Counts from the first Explode, so the five frames already run are included.
  int frames = 5;
  std::vector<int> patterns;
  while (Alive(g, missile)) {
    ASSERT_LT(frames, 100);
    // NewFlames runs the frame, so this check is also what moves the loop forward.
    ASSERT_TRUE(NewFlames(g).empty());
    ++frames;
    if (!Alive(g, missile)) break;
    ASSERT_EQ(missile->X, x);
    ASSERT_EQ(missile->Y, y);
    // Records a pattern only when it changes, which reduces the whole burst to the order in which
    // its patterns appeared.
    if (patterns.empty() || patterns.back() != missile->ShownPattern())
      patterns.push_back(missile->ShownPattern());
    ASSERT_EQ(missile->TrailClock, trailClock + 16 * (frames - 5));
  }
  EXPECT_EQ(patterns, (std::vector<int>{0, 1, 2, 3}));
  // 0.16 patterns a frame: the burst reaches its end after 25 or 26 frames,
  // depending on how the sum rounds.
  EXPECT_GE(frames, 25);
  EXPECT_LE(frames, 26);
}

TEST(Projectiles, MissileIsRemovedWhenItsBurstRestsOnPatternThree) {
  GameSession g;
  Session(g);
  TMissel* missile = new TMissel(Engine(g));
  missile->X = 100;
  missile->Explode();
  // Set by hand to reach the two cases directly. Showing pattern 3 is not enough for removal: at
  // 3.11 the burst is still moving through it. From 3.9 the step gives 4.06, past the four
  // patterns, and only then does it come to rest and go.
  missile->AnimPos = 2.95;
  g.frames(1);  // 3.11: still bursting
  ASSERT_TRUE(Alive(g, missile));
  missile->AnimPos = 3.9;
  g.frames(1);  // past the end: set back to 3
  EXPECT_FALSE(Alive(g, missile));
}

}  // namespace
