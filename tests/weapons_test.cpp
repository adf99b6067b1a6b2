/*
 * Drives the fighter's weapons through a simulated game, one frame at a time, and checks the
 * sprites, sounds and state values that come out. A test flies the fighter in, sets weapon, levels
 * and shot times directly, holds keys and then calls NewSprites, which itself runs a frame, so the
 * number of calls is part of what is tested. Tables of cases cover volleys and firing intervals;
 * the later tests follow the mega weapon from charging to its three releases. Frames last 16 ms
 * unless the session is given another length, so a 50 ms interval appears as 64 ms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/base/state.h"
#include "player/kampf.h"
#include "player/projectiles.h"
#include "support/fixtures.h"
#include "support/level_session.h"
#include "support/set_state.h"

namespace {

// Runs one frame and returns the sprites it created, in creation order. The
// sprites alive before the frame are still alive while the new ones are
// made, so no address can be reused in between.
std::vector<TSprite*> NewSprites(GameSession& g) {
  const std::vector<TSprite*>& before = g.form().DXSprite.Engine->Sprites();
  // A copy of the pointers, because the frame below adds to the engine's sprites and the
  // comparison needs the state from before it.
  const std::set<TSprite*> old(before.begin(), before.end());
  g.frames(1);
  std::vector<TSprite*> made;
  // Walking the engine's own list keeps the new sprites in its order, on which the tests rely when
  // they index shots or expect one bullet before another.
  for (TSprite* s : g.form().DXSprite.Engine->Sprites())
    if (!old.count(s)) made.push_back(s);
  return made;
}

// Keeps the sprites that are a T or derive from it, in the order given. The cast reads each
// object, so the sprites must still be alive: call it on a fresh NewSprites result, before another
// frame runs.
template <typename T>
std::vector<T*> Only(const std::vector<TSprite*>& sprites) {
  std::vector<T*> found;
  for (TSprite* s : sprites)
    if (T* t = dynamic_cast<T*>(s)) found.push_back(t);
  return found;
}

// Projectiles of any of the fighter's three weapons (not their trails).
std::vector<TImageSprite*> Projectiles(const std::vector<TSprite*>& sprites) {
  std::vector<TImageSprite*> found;
  for (TSprite* s : sprites)
    if (dynamic_cast<TMiniGun*>(s) || dynamic_cast<TLaser*>(s) || dynamic_cast<TMissel*>(s))
      found.push_back(static_cast<TImageSprite*>(s));
  return found;
}

// A fighter in play with the weapon levels given and every weapon's
// interval long over.
TKampf* ReadyToFire(GameSession& g, int weapon, int level) {
  // A null result is handed on, so callers assert on it before they touch the fighter.
  TKampf* kampf = FlyIn(g);
  if (!kampf) return nullptr;
  SetState("SelectedWeapon", uint8_t(weapon));
  SetState("MiniGunLevel", uint8_t(level));
  SetState("LaserLevel", uint8_t(level));
  SetState("MisselLevel", uint8_t(level));
  // 1000 ms is more than the longest interval, the laser's 600. Just after the fly-in the clock
  // reads 16, so this stores -984; only the difference to the clock matters.
  kampf->LastShotTime = kampf->FireClock - 1000;
  // The minigun's sound has a waiting time of its own, 290 ms. Without this line a volley fired
  // right after the fly-in would make its bullets but no sound.
  kampf->LastMiniGunSoundTime = kampf->FireClock - 1000;
  return kampf;
}

// Holds M until the mega weapon is fully charged, then lets go of it
// unless asked to keep holding it.
void ChargeMega(GameSession& g, bool letGo = true) {
  // Without owning the mega weapon, holding M leaves the charge at 0.
  SetState("MegaOwned", 1);
  Hold(g, Key::M);
  // Charging counts frames and not milliseconds, so 500 is right for a session of any frame
  // length.
  g.frames(500);
  if (!letGo) return;
  // The release takes effect in the next frame, hence the extra one. It empties MegaCharge to 0
  // but leaves MegaReady at 1; with letGo false the bar stays at 500 and M stays down, so charging
  // resumes as soon as the mega weapon is used up.
  Hold(g, Key::M, false);
  g.frames(1);
}

// --- One volley per weapon and level ----------------------------------------

struct Placed {
  double dx, dy;  // from the fighter's top-left corner
  int lane;       // missiles only
};

// One weapon at one level with all that its volley must produce. The number of entries in shots is
// also the number of projectiles expected.
struct VolleyCase {
  int weapon, level;
  const std::type_info* type;
  const char* picture;
  std::vector<Placed> shots;  // in creation order
  const char* sound;
  // Points into the fighter's state. The address is taken when the table is built, before a test's
  // session exists, and read after the shot, so it needs Fighter() to give the same object
  // throughout.
  const int32_t* damage;
  int32_t damageValue;
};

// The fighter is 80 x 51 here, so its half height is 25 and not 25.5.
const std::vector<VolleyCase>& VolleyCases() {
  // Lasers and missiles are centred: dy is 25 less half the picture's height in whole numbers, so
  // "Laser4" gives 25 - 7 = 18 and "Rakete" 25 - 3 = 22. Single minigun bullets start at 25
  // itself, and the pairs of levels 2 and 4 at 45 and 5, further back at dx 50.
  static const std::vector<VolleyCase> cases = {
      {1, 1, &typeid(TMiniGun), "Minigun1", {{80, 25, 0}}, "MiniGun", &Fighter().MiniGunDamage, 1},
      {1,
       2,
       &typeid(TMiniGun),
       "Minigun1",
       {{50, 45, 0}, {50, 5, 0}},
       "MiniGun",
       &Fighter().MiniGunDamage,
       1},
      {1, 3, &typeid(TMiniGun), "MiniGun2", {{80, 25, 0}}, "MiniGun", &Fighter().MiniGunDamage, 3},
      {1,
       4,
       &typeid(TMiniGun),
       "MiniGun2",
       {{50, 45, 0}, {50, 5, 0}},
       "MiniGun",
       &Fighter().MiniGunDamage,
       3},
      // Laser heights 6, 8, 10, 14.
      {2, 1, &typeid(TLaser), "Laser1", {{80, 22, 0}}, "Laser", &Fighter().LaserDamage, 15},
      {2, 2, &typeid(TLaser), "Laser2", {{80, 21, 0}}, "Laser", &Fighter().LaserDamage, 30},
      {2, 3, &typeid(TLaser), "Laser3", {{80, 20, 0}}, "Laser", &Fighter().LaserDamage, 45},
      {2, 4, &typeid(TLaser), "Laser4", {{80, 18, 0}}, "Laser", &Fighter().LaserDamage, 60},
      // "Rakete" is 7 high (half 3), "Raketegr" 10.
      {3, 1, &typeid(TMissel), "Rakete", {{80, 22, 0}}, "Missell", &Fighter().MisselDamage, 5},
      {3,
       2,
       &typeid(TMissel),
       "Rakete",
       {{80, 22, 1}, {80, 22, 2}},
       "Missell",
       &Fighter().MisselDamage,
       5},
      {3,
       3,
       &typeid(TMissel),
       "Rakete",
       {{80, 22, 1}, {80, 22, 2}, {80, 22, 0}},
       "Missell",
       &Fighter().MisselDamage,
       5},
      {3,
       4,
       &typeid(TMissel),
       "Raketegr",
       {{80, 20, 1}, {80, 20, 2}, {80, 20, 0}},
       "Missell",
       &Fighter().MisselDamage,
       10},
  };
  return cases;
}

// GoogleTest finds this overload by its name and prints the case with it in failure messages,
// instead of the raw bytes of the struct.
void PrintTo(const VolleyCase& c, std::ostream* os) {
  *os << "weapon " << c.weapon << " level " << c.level;
}

// Runs each of its tests once for every weapon and level in VolleyCases.
class Volley : public ::testing::TestWithParam<VolleyCase> {};

TEST_P(Volley, PlacesItsProjectilesOnTheFighter) {
  const VolleyCase& c = GetParam();
  GameSession g;
  TKampf* kampf = ReadyToFire(g, c.weapon, c.level);
  ASSERT_NE(kampf, nullptr);
  // An odd height tells whole-number halving from exact halving: 25 against 25.5. It has to be set
  // before the frame that fires, as the shots are placed from it.
  kampf->Height = 51;
  // Cleared so that the damage checked at the end can only have been written by this volley.
  for (const char* damage : {"MiniGunDamage", "LaserDamage", "MisselDamage"}) SetState(damage, 0);
  Hold(g, Key::Space);

  const std::vector<TImageSprite*> shots = Projectiles(NewSprites(g));
  ASSERT_EQ(shots.size(), c.shots.size());
  for (size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE("projectile " + std::to_string(i));
    const TImageSprite& shot = *shots[i];
    // Compares the exact dynamic type; a dynamic_cast would also accept a class derived from the
    // expected one.
    EXPECT_TRUE(typeid(shot) == *c.type);
    EXPECT_EQ(shots[i]->Image, Picture(g, c.picture));
    // Both positions are read after the frame, so this also requires that a new shot has not yet
    // moved away from the fighter.
    EXPECT_DOUBLE_EQ(shots[i]->X, kampf->X + c.shots[i].dx);
    EXPECT_DOUBLE_EQ(shots[i]->Y, kampf->Y + c.shots[i].dy);
    if (auto* missile = dynamic_cast<TMissel*>(shots[i])) {
      EXPECT_EQ(missile->Lane, c.shots[i].lane);
    }
  }
  EXPECT_EQ(*c.damage, c.damageValue);
  EXPECT_TRUE(Played(g, c.sound));
  EXPECT_EQ(kampf->LastShotTime, kampf->FireClock - 16)
      << "the shot is timed before the clock moves";

  // No second volley in the next frame: every interval is longer than 16 ms.
  EXPECT_TRUE(Projectiles(NewSprites(g)).empty());
}

// ReadyToFire has made the sound due as well as the shot, so the silence can only come from
// SoundOn. The projectiles are counted to show that firing itself goes on.
TEST_P(Volley, IsSilentWithTheSoundOff) {
  const VolleyCase& c = GetParam();
  GameSession g;
  ASSERT_NE(ReadyToFire(g, c.weapon, c.level), nullptr);
  SetState("SoundOn", 0);
  Hold(g, Key::Space);
  EXPECT_EQ(Projectiles(NewSprites(g)).size(), c.shots.size());
  EXPECT_TRUE(g.sim().sounds().empty());
}

TEST_P(Volley, NeedsSpace) {
  const VolleyCase& c = GetParam();
  GameSession g;
  ASSERT_NE(ReadyToFire(g, c.weapon, c.level), nullptr);
  // Every interval is already over at the start, so Space is all that is lacking. Forty frames are
  // 640 ms, longer than even the laser's interval.
  for (int frame = 0; frame < 40; ++frame) ASSERT_TRUE(Projectiles(NewSprites(g)).empty());
}

// Builds names such as "LaserLevel3". The weapon number is the index, from 1 to 3, and the empty
// entry fills place 0; a fourth weapon in the table needs an entry here too. Names must be unique
// within the suite, which weapon and level together ensure.
std::string VolleyName(const ::testing::TestParamInfo<VolleyCase>& info) {
  static const char* const weapons[] = {"", "MiniGun", "Laser", "Missel"};
  return std::string(weapons[info.param.weapon]) + "Level" + std::to_string(info.param.level);
}

INSTANTIATE_TEST_SUITE_P(Weapons, Volley, ::testing::ValuesIn(VolleyCases()), VolleyName);

// --- Intervals while Space is held ------------------------------------------

struct IntervalCase {
  int weapon;
  int frameMs;
  // The end is exclusive: a frame that begins with the clock at this value is not run.
  int playMs;                       // how long Space is held, in FireClock milliseconds
  int periodMs;                     // the first multiple of the frame time at or above the interval
  std::vector<int32_t> soundTimes;  // FireClock of each frame that started the sound
};

// Shots fall on whole frames: the laser's 600 ms at 16 ms a frame need 38 frames, 608 ms. The
// minigun's sound can start only with a shot, so at 33 ms frames, with shots every 66 ms, 264 is
// too early for the 290 ms and the first sound comes at 330, the next at 660. Laser and missiles
// sound with every shot.
const std::vector<IntervalCase>& IntervalCases() {
  static const std::vector<IntervalCase> cases = {
      // The rattle is not restarted before 290 ms have passed, so the first
      // bullets of a game are silent.
      {1, 16, 1000, 64, {320, 640, 960}},    {1, 10, 1000, 50, {300, 600, 900}},
      {1, 20, 1000, 60, {300, 600, 900}},    {1, 33, 1000, 66, {330, 660, 990}},
      {2, 16, 2000, 608, {608, 1216, 1824}}, {2, 10, 2000, 600, {600, 1200, 1800}},
      {2, 40, 2000, 600, {600, 1200, 1800}}, {3, 16, 1000, 256, {256, 512, 768}},
      {3, 10, 1000, 250, {250, 500, 750}},   {3, 30, 1000, 270, {270, 540, 810}},
  };
  return cases;
}

void PrintTo(const IntervalCase& c, std::ostream* os) {
  *os << "weapon " << c.weapon << " at " << c.frameMs << " ms frames";
}

class HeldSpace : public ::testing::TestWithParam<IntervalCase> {};

// Uses FlyIn and not ReadyToFire, because the expected times count from a last shot at 0; moving
// that time back would make the first shot fall in the first frame.
TEST_P(HeldSpace, FiresOnceEveryInterval) {
  const IntervalCase& c = GetParam();
  GameSession g({}, c.frameMs);
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  // The fly-in ended with one frame of play, which fired nothing.
  ASSERT_EQ(kampf->FireClock, c.frameMs);
  ASSERT_EQ(kampf->LastShotTime, 0);
  SetState("SelectedWeapon", uint8_t(c.weapon));
  Hold(g, Key::Space);

  std::vector<int32_t> shotTimes, soundTimes;
  while (kampf->FireClock < c.playMs) {
    // Read before NewSprites runs the frame, because a shot is timed by the clock as it stood when
    // the frame began.
    const int32_t now = kampf->FireClock;
    const size_t made = Projectiles(NewSprites(g)).size();
    if (made > 0) {
      ASSERT_EQ(made, 1u) << "level 1 fires one projectile at " << now;
      shotTimes.push_back(now);
    }
    // Checked in every frame, with or without a shot, so a sound that starts between shots would
    // spoil the comparison as well.
    if (!g.sim().sounds().empty()) soundTimes.push_back(now);
  }
  std::vector<int32_t> expected;
  // The first shot is due a whole period after 0, not at 0. For the laser at 16 ms this gives 608,
  // 1216 and 1824; 2432 lies beyond the 2000 ms played.
  for (int32_t t = c.periodMs; t < c.playMs; t += c.periodMs) expected.push_back(t);
  EXPECT_EQ(shotTimes, expected);
  EXPECT_EQ(soundTimes, c.soundTimes);
}

std::string IntervalName(const ::testing::TestParamInfo<IntervalCase>& info) {
  static const char* const weapons[] = {"", "MiniGun", "Laser", "Missel"};
  return std::string(weapons[info.param.weapon]) + "At" + std::to_string(info.param.frameMs) + "ms";
}

INSTANTIATE_TEST_SUITE_P(Weapons, HeldSpace, ::testing::ValuesIn(IntervalCases()), IntervalName);

TEST(Firing, HoldingSpaceOneSecondWithTheMiniGunFiresFifteenBullets) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  Hold(g, Key::Space);
  size_t bullets = 0;
  // Whole-number division: 62 frames, the last of them starting at 16 + 61 * 16 = 992.
  for (int frame = 0; frame < 1000 / 16; ++frame) bullets += Only<TMiniGun>(NewSprites(g)).size();
  // FireClock 16 to 992 is seen; shots at 64, 128, ... 960.
  EXPECT_EQ(bullets, 15u);
}

TEST(Firing, OneShotTimeServesAllWeapons) {
  GameSession g;
  TKampf* kampf = ReadyToFire(g, 2, 1);
  ASSERT_NE(kampf, nullptr);
  Hold(g, Key::Space);
  ASSERT_EQ(Only<TLaser>(NewSprites(g)).size(), 1u);
  const int32_t laser = kampf->LastShotTime;

  // After a laser shot the minigun may fire 50 ms later ...
  SetState("SelectedWeapon", Weapons::MiniGun);
  // Counts only the frames without a bullet. They start 16, 32 and 48 ms after the laser shot, all
  // short of 50; the fourth, at 64 ms, fires and ends the loop before the counter is raised again.
  int frames = 0;
  while (Only<TMiniGun>(NewSprites(g)).empty()) ASSERT_LT(++frames, 100);
  EXPECT_EQ(frames, 3);

  // ... but after a minigun shot the laser waits its whole 600 ms.
  EXPECT_EQ(kampf->LastShotTime - laser, 64);
  SetState("SelectedWeapon", Weapons::Laser);
  const int32_t bullet = kampf->LastShotTime;
  while (Only<TLaser>(NewSprites(g)).empty()) ASSERT_LT(++frames, 200);
  // 600 ms rounded up to whole frames, 38 * 16, and measured from the bullet, not from the laser
  // shot before it.
  EXPECT_EQ(kampf->LastShotTime - bullet, 608);
}

TEST(Firing, NothingOutsidePlay) {
  GameSession g;
  TKampf* kampf = ReadyToFire(g, 1, 1);
  ASSERT_NE(kampf, nullptr);
  Hold(g, Key::Space);
  SetState("PlayerState", PlayerStates::Parked);
  // FireClock stands still outside play, so time spent parked does not count towards an interval.
  const int32_t clock = kampf->FireClock;
  for (int frame = 0; frame < 30; ++frame) ASSERT_TRUE(Projectiles(NewSprites(g)).empty());
  EXPECT_EQ(kampf->FireClock, clock);
  SetState("PlayerState", PlayerStates::Playing);
  // The interval was over before parking and Space is still held, so the first frame back in play
  // fires.
  EXPECT_EQ(Projectiles(NewSprites(g)).size(), 1u);
}

// --- Charging the mega weapon -----------------------------------------------

TEST(MegaCharge, NeedsTheMegaWeapon) {
  GameSession g;
  ASSERT_NE(FlyIn(g), nullptr);
  SetState("MegaOwned", 0);
  Hold(g, Key::M);
  // A hundred frames more than a full charge takes, so a slow start could not hide a charge that
  // should not happen.
  g.frames(600);
  EXPECT_EQ(Fighter().MegaCharge, 0);
  EXPECT_EQ(Fighter().MegaReady, 0);
}

// The parameter is the length of a frame in milliseconds; the expected counts are the same for
// each.
class ChargeFrames : public ::testing::TestWithParam<int> {};

TEST_P(ChargeFrames, GrowsOneAFrameAndIsReadyAtFiveHundred) {
  GameSession g({}, GetParam());
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  SetState("MegaOwned", 1);
  Hold(g, Key::M);
  // Stops one frame short of a full charge, so that readiness and the two stocks below can be
  // pinned to frame 500 exactly.
  for (int frame = 1; frame < 500; ++frame) {
    g.frames(1);
    ASSERT_EQ(Fighter().MegaCharge, frame);
    ASSERT_EQ(Fighter().MegaReady, 0) << "frame " << frame;
  }
  EXPECT_EQ(kampf->SalvoLeft, 0);
  EXPECT_EQ(kampf->BarrageLeft, 0);
  g.frames(1);
  EXPECT_EQ(Fighter().MegaCharge, 500);
  EXPECT_EQ(Fighter().MegaReady, 1) << "the head-up display shows \"Mega\" now";
  // Both stocks are filled in the frame that completes the charge, whichever weapon is selected,
  // so the player can still choose afterwards how to release it.
  EXPECT_EQ(kampf->SalvoLeft, 5);
  EXPECT_EQ(kampf->BarrageLeft, 1000);
  EXPECT_EQ(Fighter().MegaOwned, 1);

  // Holding on changes nothing; letting go empties the bar but keeps it ready.
  g.frames(50);
  EXPECT_EQ(Fighter().MegaCharge, 500);
  Hold(g, Key::M, false);
  g.frames(1);
  EXPECT_EQ(Fighter().MegaCharge, 0);
  EXPECT_EQ(Fighter().MegaReady, 1);
  Hold(g, Key::M);
  g.frames(10);
  EXPECT_EQ(Fighter().MegaCharge, 0) << "no charging while it is ready";
}

// Frames are counted, however long they last.
INSTANTIATE_TEST_SUITE_P(Weapons, ChargeFrames, ::testing::Values(16, 40));

TEST(MegaCharge, LettingGoOfMStartsAgain) {
  GameSession g;
  ASSERT_NE(FlyIn(g), nullptr);
  SetState("MegaOwned", 1);
  Hold(g, Key::M);
  g.frames(300);
  EXPECT_EQ(Fighter().MegaCharge, 300);
  Hold(g, Key::M, false);
  g.frames(1);
  EXPECT_EQ(Fighter().MegaCharge, 0);
  Hold(g, Key::M);
  g.frames(3);
  // Three and not 303: one frame without M has thrown the earlier count away.
  EXPECT_EQ(Fighter().MegaCharge, 3);
}

TEST(MegaCharge, FramesOutsidePlayNeitherCountNorReset) {
  GameSession g;
  ASSERT_NE(FlyIn(g), nullptr);
  SetState("MegaOwned", 1);
  Hold(g, Key::M);
  g.frames(100);
  SetState("PlayerState", PlayerStates::Parked);
  // M is still held in these frames and let go in the next twenty. Neither changes the 100, since
  // the key is not looked at outside play.
  g.frames(20);
  EXPECT_EQ(Fighter().MegaCharge, 100);
  Hold(g, Key::M, false);
  g.frames(20);
  EXPECT_EQ(Fighter().MegaCharge, 100);
}

// --- Mega releases ----------------------------------------------------------

TEST(MegaBarrage, ThousandBulletsFromTheLeftEdgeOneAFrame) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  ChargeMega(g, false);
  ASSERT_EQ(Fighter().MegaReady, 1);
  // Leave the ordinary bullets out of the count: the interval has not run
  // out when the barrage begins.
  kampf->LastShotTime = kampf->FireClock;

  // Space is down for a single frame. The barrage then runs by itself to its end, and no ordinary
  // bullets mix with the ones counted below.
  Hold(g, Key::Space);
  std::vector<TMiniGun*> first = Only<TMiniGun>(NewSprites(g));
  Hold(g, Key::Space, false);
  EXPECT_EQ(Fighter().MegaBarrage, 1);
  EXPECT_EQ(Fighter().MegaOwned, 0);
  EXPECT_EQ(Fighter().MegaReady, 0);
  ASSERT_EQ(first.size(), 1u) << "the first bullet comes in the frame Space is pressed";
  EXPECT_EQ(first[0]->X, 0);
  EXPECT_EQ(kampf->BarrageLeft, 999);

  std::set<double> heights;
  int bullets = 1;
  bool belowTheScreen = false;
  while (Fighter().MegaBarrage == 1) {
    // Keeps a barrage that does not stop from running the test forever.
    ASSERT_LT(bullets, 1100);
    const std::vector<TMiniGun*> made = Only<TMiniGun>(NewSprites(g));
    ASSERT_EQ(made.size(), 1u) << "bullet " << bullets;
    ASSERT_EQ(made[0]->X, 0);
    ASSERT_GE(made[0]->Y, 50);
    // Heights are whole numbers from 50 to 749, 700 possible values, and the range deliberately
    // includes some of 600 and more.
    ASSERT_LE(made[0]->Y, 749);
    ASSERT_EQ(made[0]->Y, std::floor(made[0]->Y));
    if (made[0]->Y >= 600) belowTheScreen = true;
    heights.insert(made[0]->Y);
    ++bullets;
    // The last bullet's frame also ends the barrage, gives the mega weapon back and empties the
    // bar, so these two values hold only while it is still running.
    if (Fighter().MegaBarrage == 1) {
      // Not owned while it runs: M held charges nothing.
      ASSERT_EQ(Fighter().MegaOwned, 0);
      ASSERT_EQ(Fighter().MegaCharge, 500);
    }
  }
  EXPECT_EQ(bullets, 1000);
  EXPECT_EQ(Fighter().MegaOwned, 1);
  EXPECT_EQ(Fighter().MegaCharge, 1) << "emptied at the end, and M is still held";
  EXPECT_GT(heights.size(), 100u) << "spread along the edge";
  EXPECT_TRUE(belowTheScreen);
  EXPECT_TRUE(Only<TMiniGun>(NewSprites(g)).empty());
}

TEST(MegaBarrage, StartsWithoutWaitingForTheInterval) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  ChargeMega(g);
  // The minigun's 50 ms have only just begun, so no ordinary bullet is due in the next frame. The
  // bar is empty too, since M was let go: being ready is enough for the start.
  kampf->LastShotTime = kampf->FireClock;
  Hold(g, Key::Space);
  g.frames(1);
  EXPECT_EQ(Fighter().MegaBarrage, 1);
}

TEST(MegaBarrage, PausesOutsidePlayAndGoesOnWithAnotherWeapon) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  ChargeMega(g);
  Hold(g, Key::Space);
  g.frames(1);
  Hold(g, Key::Space, false);
  // With the frame that started the barrage this makes 100 bullets, leaving 900 of the 1000.
  g.frames(99);
  ASSERT_EQ(kampf->BarrageLeft, 900);

  SetState("PlayerState", PlayerStates::Parked);
  const int32_t clock = kampf->FireClock;
  for (int frame = 0; frame < 30; ++frame) ASSERT_TRUE(Only<TMiniGun>(NewSprites(g)).empty());
  EXPECT_EQ(kampf->FireClock, clock);
  EXPECT_EQ(kampf->BarrageLeft, 900);
  EXPECT_EQ(Fighter().MegaBarrage, 1);

  // Back in play with the laser firing: both go on side by side.
  SetState("PlayerState", PlayerStates::Playing);
  SetState("SelectedWeapon", Weapons::Laser);
  // Makes the laser due at once, so that its shot and the barrage's bullet must appear in the same
  // frame.
  kampf->LastShotTime = kampf->FireClock - 1000;
  Hold(g, Key::Space);
  const std::vector<TSprite*> made = NewSprites(g);
  EXPECT_EQ(Only<TMiniGun>(made).size(), 1u);
  EXPECT_EQ(Only<TLaser>(made).size(), 1u);
  EXPECT_EQ(kampf->BarrageLeft, 899);
}

TEST(MegaBarrage, OrdinaryBulletsFlyAlongside) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  ChargeMega(g);
  // Here the ordinary bullet is due in the very frame that starts the barrage, which gives two
  // bullets: one at the fighter's nose, one at the left edge.
  kampf->LastShotTime = kampf->FireClock - 1000;
  Hold(g, Key::Space);
  const std::vector<TMiniGun*> made = Only<TMiniGun>(NewSprites(g));
  ASSERT_EQ(made.size(), 2u);
  EXPECT_DOUBLE_EQ(made[0]->X, kampf->X + kampf->Width) << "the fighter's bullet first";
  EXPECT_EQ(made[1]->X, 0);
}

TEST(MegaLaser, IsTheNextLaserShot) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  ChargeMega(g, false);
  SetState("SelectedWeapon", Weapons::Laser);
  // A level other than 1 shows that the mega shot ignores the level and that the shot after it
  // uses the level again.
  SetState("LaserLevel", 3);
  kampf->LastShotTime = kampf->FireClock - 500;
  Hold(g, Key::Space);

  std::vector<TLaser*> shot;
  int frames = 0;
  // The frames see 500, 516, 532 ms and so on since the last shot. The seventh sees 596, still too
  // early, and the eighth 612, so the count includes the frame that fires.
  while (shot.empty()) {
    ASSERT_LT(++frames, 20);
    shot = Only<TLaser>(NewSprites(g));
    if (shot.empty()) {
      ASSERT_EQ(Fighter().MegaReady, 1) << "it waits for the laser's interval";
    }
  }
  EXPECT_EQ(frames, 8) << "100 ms were still to go";
  ASSERT_EQ(shot.size(), 1u);
  EXPECT_EQ(shot[0]->Image, Picture(g, "MegaLaser"));
  EXPECT_EQ(Fighter().LaserDamage, 120);
  // "MegaLaser" is 40 high: centred on the fighter's 50.
  EXPECT_DOUBLE_EQ(shot[0]->X, kampf->X + 80);
  EXPECT_DOUBLE_EQ(shot[0]->Y, kampf->Y + 5);
  EXPECT_TRUE(Played(g, "Laser"));
  EXPECT_EQ(Fighter().MegaReady, 0);
  EXPECT_EQ(Fighter().MegaCharge, 1) << "emptied, and M still held charges again at once";
  EXPECT_EQ(Fighter().MegaOwned, 1);
  EXPECT_EQ(Fighter().MegaBarrage, 0);

  while ((shot = Only<TLaser>(NewSprites(g))).empty()) ASSERT_LT(++frames, 100);
  EXPECT_EQ(shot[0]->Image, Picture(g, "Laser3"));
  EXPECT_EQ(Fighter().LaserDamage, 45);
}

TEST(MegaSalvo, FiveMegaMissilesWithTheSwitchBlocked) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  ChargeMega(g, false);  // charged with the minigun selected
  SetState("SelectedWeapon", Weapons::Missel);
  SetState("MisselLevel", 3);
  kampf->Height = 51;
  Hold(g, Key::Space);

  int32_t lastShot = -1;
  for (int salvo = 1; salvo <= 5; ++salvo) {
    SCOPED_TRACE("mega missile " + std::to_string(salvo));
    std::vector<TMissel*> made;
    int frames = 0;
    while ((made = Only<TMissel>(NewSprites(g))).empty()) {
      ASSERT_LT(++frames, 100);
      // The switch is blocked by the first mega missile, not by the charge, so it is still allowed
      // while that missile is awaited.
      ASSERT_EQ(Fighter().WeaponSwitchAllowed, salvo == 1 ? 1 : 0);
    }
    ASSERT_EQ(made.size(), 1u) << "one mega missile whatever the level";
    EXPECT_EQ(made[0]->Image, Picture(g, "MegaMissel"));
    EXPECT_EQ(made[0]->Lane, 0);
    EXPECT_EQ(Fighter().MisselDamage, 50);
    // "MegaMissel" is 16 high.
    EXPECT_DOUBLE_EQ(made[0]->X, kampf->X + 80);
    EXPECT_DOUBLE_EQ(made[0]->Y, kampf->Y + 25 - 8);
    EXPECT_TRUE(Played(g, "Missell"));
    EXPECT_EQ(kampf->SalvoLeft, 5 - salvo);
    if (lastShot >= 0) {
      // The missiles' 250 ms rounded up to 16 frames of 16 ms; a mega missile keeps the ordinary
      // interval.
      EXPECT_EQ(kampf->LastShotTime - lastShot, 256);
    }
    lastShot = kampf->LastShotTime;
    // Until the fifth missile the salvo counts as unfinished: the weapon stays ready and the bar
    // stays full. The fifth clears all of it in its own frame, as checked after the loop.
    if (salvo < 5) {
      EXPECT_EQ(Fighter().WeaponSwitchAllowed, 0);
      EXPECT_EQ(Fighter().MegaReady, 1);
      EXPECT_EQ(Fighter().MegaCharge, 500);
    }
  }
  EXPECT_EQ(Fighter().WeaponSwitchAllowed, 1);
  EXPECT_EQ(Fighter().MegaReady, 0);
  EXPECT_EQ(Fighter().MegaCharge, 1) << "emptied, and M still held charges again at once";
  EXPECT_EQ(Fighter().MegaOwned, 1);

  // The loop below needs no frame counter: M is still held, so the bar fills again, and its check
  // fails once the mega weapon is ready, about 500 frames on.
  std::vector<TMissel*> volley;
  while ((volley = Only<TMissel>(NewSprites(g))).empty()) ASSERT_EQ(Fighter().MegaReady, 0);
  EXPECT_EQ(volley.size(), 3u);
  EXPECT_EQ(volley[0]->Image, Picture(g, "Rakete"));
  EXPECT_EQ(Fighter().MisselDamage, 5);
}

TEST(MegaSalvo, SwitchStaysBlockedWhenSpaceIsLetGo) {
  GameSession g;
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  ChargeMega(g);
  SetState("SelectedWeapon", Weapons::Missel);
  kampf->LastShotTime = kampf->FireClock - 1000;
  Hold(g, Key::Space);
  ASSERT_EQ(Only<TMissel>(NewSprites(g)).size(), 1u);
  Hold(g, Key::Space, false);
  Hold(g, Key::Return);
  // 1.6 seconds of play, enough for several missile intervals, yet the salvo must neither go on
  // without Space nor lapse: four missiles remain.
  g.frames(100);
  EXPECT_EQ(Fighter().SelectedWeapon, Weapons::Missel) << "the selector may not switch";
  EXPECT_EQ(Fighter().WeaponSwitchAllowed, 0);
  EXPECT_EQ(kampf->SalvoLeft, 4);
  EXPECT_EQ(Fighter().MegaReady, 1);
}

}  // namespace
