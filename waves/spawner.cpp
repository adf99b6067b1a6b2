// The wave timer's handler: picks a level's waves at random, sends each wave
// group by group, ends the level and now and then launches a bonus carrier.
#include "enemies/tg1.h"
#include "enemies/tg10.h"
#include "enemies/tg11.h"
#include "enemies/tg12.h"
#include "enemies/tg13.h"
#include "enemies/tg14.h"
#include "enemies/tg15.h"
#include "enemies/tg16.h"
#include "enemies/tg2.h"
#include "enemies/tg3.h"
#include "enemies/tg4.h"
#include "enemies/tg5.h"
#include "enemies/tg6.h"
#include "enemies/tg7.h"
#include "enemies/tg8.h"
#include "enemies/tg9.h"
#include "game/base/form.h"
#include "game/base/sections.h"
#include "game/base/services.h"
#include "game/base/state.h"
#include "platform/random.h"
#include "waves/bonus/bonus_carrier.h"
#include "waves/bosses/endg1.h"
#include "waves/bosses/endg2.h"
#include "waves/bosses/endg3.h"
#include "waves/levels.h"
#include "waves/state/wave_timer.h"

namespace {

template <typename T>
T* Place(T* enemy, double x, double y) {
  enemy->X = x;
  enemy->Y = y;
  return enemy;
}

// --- One group of each wave kind --------------------------------------------
// Random draws are made in the order written here; the fields set override
// what the constructors chose.

void GroupOfTG1(WavesState&) {
  new TG1(Sprites());
}

void GroupOfTG2(WavesState&) {
  auto* enemy = new TG2(Sprites());
  enemy->Y = Random(500) + 50;
  if (enemy->Y < 300) enemy->Descend = true;  // upper half drifts down to the middle
}

void GroupOfTG3(WavesState&) {
  (new TG3(Sprites()))->Y = 192;
  (new TG3(Sprites()))->Y = 408;
}

void GroupOfTG4(WavesState&) {
  new TG4(Sprites());
}

void GroupOfTG5(WavesState&) {
  // An arrowhead of five, point first.
  Place(new TG5(Sprites()), 800, 268);
  Place(new TG5(Sprites()), 850, 203);
  Place(new TG5(Sprites()), 850, 338);
  Place(new TG5(Sprites()), 900, 138);
  Place(new TG5(Sprites()), 900, 403);
}

void GroupOfTG6(WavesState& waves) {
  waves.WaveBaseY = Random(300);
  Place(new TG6(Sprites()), 880, waves.WaveBaseY + 126);
  Place(new TG6(Sprites()), 920, waves.WaveBaseY);
  Place(new TG6(Sprites()), 920, waves.WaveBaseY + 252);
}

void GroupOfTG7(WavesState&) {
  Place(new TG7(Sprites()), 900, 10)->Lane = TG7Lanes::CrossesDown;
  Place(new TG7(Sprites()), 900, 523)->Lane = TG7Lanes::CrossesUp;
}

void GroupOfTG8(WavesState&) {
  new TG8(Sprites());
}
void GroupOfTG9(WavesState&) {
  new TG9(Sprites());
}

void GroupOfTG10(WavesState&) {
  Place(new TG10(Sprites()), 900, 213)->Lane = TG10Lanes::DriftsUp;
  Place(new TG10(Sprites()), 900, 310)->Lane = TG10Lanes::DriftsDown;
}

void GroupOfTG11(WavesState&) {
  new TG11(Sprites());
}
void GroupOfTG12(WavesState&) {
  new TG12(Sprites());
}
void GroupOfTG13(WavesState&) {
  new TG13(Sprites());
}
void GroupOfTG14(WavesState&) {
  new TG14(Sprites());
}
void GroupOfTG15(WavesState&) {
  new TG15(Sprites());
}

void GroupOfTG16(WavesState& waves) {
  // Each member places itself below the base by its Slot on its first move;
  // WaveBaseY keeps the base for the trace.
  waves.WaveBaseY = Random(400);
  for (int32_t slot = TG16Slots::Top; slot <= TG16Slots::Bottom; ++slot)
    (new TG16(Sprites(), waves.WaveBaseY))->Slot = slot;
}

// --- The tables ---------------------------------------------------------------

struct WaveKindRow {
  // Random(groupRange) + groupBase groups per wave; a range of 0 means
  // exactly groupBase, without a draw.
  int groupRange;
  int groupBase;
  int interval;  // ms between two groups
  void (*spawnGroup)(WavesState&);
};

// By WaveKind, 1 to 16 (the enemy type number).
constexpr WaveKindRow kWaveKinds[] = {
    /*  1 */ {5, 2, 1500, GroupOfTG1},
    /*  2 */ {3, 3, 2000, GroupOfTG2},
    /*  3 */ {10, 1, 500, GroupOfTG3},
    /*  4 */ {3, 4, 1500, GroupOfTG4},
    /*  5 */ {3, 3, 5000, GroupOfTG5},
    /*  6 */ {3, 1, 5000, GroupOfTG6},
    /*  7 */ {5, 2, 2000, GroupOfTG7},
    /*  8 */ {20, 10, 100, GroupOfTG8},
    /*  9 */ {2, 2, 2000, GroupOfTG9},
    /* 10 */ {3, 3, 2000, GroupOfTG10},
    /* 11 */ {7, 2, 1500, GroupOfTG11},
    /* 12 */ {0, 1, 1000, GroupOfTG12},
    /* 13 */ {3, 1, 3000, GroupOfTG13},
    /* 14 */ {5, 5, 3000, GroupOfTG14},
    /* 15 */ {10, 8, 500, GroupOfTG15},
    /* 16 */ {5, 5, 1500, GroupOfTG16},
};
constexpr int kWaveKindCount = int(sizeof kWaveKinds / sizeof kWaveKinds[0]);
static_assert(kWaveKindCount == kEnemyTypeCount, "one wave kind for each enemy type");

// A level draws its first wave kind and the next three.
constexpr int kKindsPerLevel = 4;
constexpr bool EveryLevelDrawsKindsThatExist() {
  for (const LevelFacts& level : kLevels)
    if (level.firstWaveKind < 1 || level.firstWaveKind + kKindsPerLevel - 1 > kWaveKindCount)
      return false;
  return true;
}
static_assert(EveryLevelDrawsKindsThatExist(), "every level's wave kinds are in the table");

// Pause between the last group of a boss-less level and the fighter's
// departure, and the interval the level leaves behind for the next one.
constexpr int kLevelEndPause = 3000;
constexpr int kIntervalAfterLevel = 1000;
// A refused pick is retried this soon.
constexpr int kRetryInterval = 10;
// The first wave of a game comes this long after the fighter has flown in.
constexpr int kFirstWaveDelay = 1000;

void NoGroup(WavesState&) {}

// A kind outside the table, drawn only by a tick without a level (Level 0,
// before the first game), sends nothing.
constexpr WaveKindRow kNoWave = {0, 1, kIntervalAfterLevel, NoGroup};

const WaveKindRow& WaveKindRowOf(int kind) {
  return kind >= 1 && kind <= kWaveKindCount ? kWaveKinds[kind - 1] : kNoWave;
}

// Only a game in progress has a level; the spawner may tick without one, and
// then draws from the kinds a level of that number would have.
int FirstWaveKindOf(int level) {
  const LevelFacts* facts = LevelFactsOf(level);
  return facts ? facts->firstWaveKind : 2 * level - 1;
}

void CreateBoss(LevelBoss boss) {
  if (boss == LevelBoss::EndG1) new TEndG1(Sprites());
  if (boss == LevelBoss::EndG2) new TEndG2(Sprites());
  if (boss == LevelBoss::EndG3) new TEndG3(Sprites());
}

// --- The steps of a tick ------------------------------------------------------

void PickWave(WavesState& waves) {
  TTimer& timer = Form1->GegnerT;
  if (waves.BonusRoll != 0) waves.BonusRoll = uint8_t(Random(5) + 1);
  waves.WaveKind = uint8_t(Random(kKindsPerLevel) + FirstWaveKindOf(waves.Level));
  if (waves.WaveKind != waves.LastWaveKind) {
    waves.WaveActive = 1;
    waves.WaveStarting = 1;
    waves.Spawning = 1;
  } else {
    // Never the same kind twice in a row: try again in a moment.
    waves.Spawning = 0;
    timer.SetInterval(kRetryInterval);
    waves.WaveActive = 0;
  }
}

void SpawnStep(WavesState& waves) {
  const WaveKindRow& row = WaveKindRowOf(waves.WaveKind);
  if (waves.WaveStarting == 1) {
    waves.WaveEnemiesLeft =
        row.groupRange > 0 ? Random(row.groupRange) + row.groupBase : row.groupBase;
    Form1->GegnerT.SetInterval(row.interval);
    waves.WaveStarting = 0;
  }
  waves.WaveEnemiesLeft = ClampedSum(waves.WaveEnemiesLeft, -1);
  row.spawnGroup(waves);
}

void CloseWave(WavesState& waves) {
  waves.WavesLeft = ClampedSum(waves.WavesLeft, -1);
  waves.WaveActive = 0;
  waves.LastWaveKind = waves.WaveKind;
}

void CloseLevel(WavesState& waves) {
  TTimer& timer = Form1->GegnerT;
  const LevelFacts* level = LevelFactsOf(waves.Level);
  const LevelBoss boss = level ? level->boss : LevelBoss::None;
  if (boss == LevelBoss::None) {
    // One more tick after the last group, then the fighter flies off.
    waves.WaveActive = 1;
    waves.Spawning = 0;
    waves.WaveEnemiesLeft = 0;
    timer.SetInterval(kLevelEndPause);
    if (waves.WavesLeft < 0 && Fighter().PlayerState != PlayerStates::Playing &&
        Fighter().PlayerState != PlayerStates::GameOver) {
      // The fighter is still exploding: no wave comes (WaveActive stays 1),
      // and this step runs again every second until it is back in control,
      // so that the level still ends.
      timer.SetInterval(kIntervalAfterLevel);
    } else if (waves.WavesLeft < 0) {
      waves.WaveActive = 0;
      timer.SetInterval(kIntervalAfterLevel);
      timer.SetEnabled(false);
      if (Fighter().PlayerState == PlayerStates::Playing) FighterRoom::SendOff();
    }
  }
  if (boss != LevelBoss::None) {
    timer.SetEnabled(false);
    CreateBoss(boss);
    StopMusic();
    LoadMusic("EndMusik.dxw");
    StartMusic();
  }
}

}  // namespace

void PrepareFirstWave() {
  // Only the interval: the waves start once the fighter has flown in.
  Form1->GegnerT.SetInterval(kFirstWaveDelay);
}

void StartWaves() {
  Form1->GegnerT.SetEnabled(true);
}

void StopWaves() {
  Form1->GegnerT.SetEnabled(false);
}

void GegnerTTimer() {
  WavesState& waves = WavesRoom::state_;
  Randomize();
  if (waves.WaveActive == 0) PickWave(waves);
  if (waves.Spawning == 1) SpawnStep(waves);
  if (waves.WaveEnemiesLeft <= 0) CloseWave(waves);
  if (waves.WavesLeft <= 0) CloseLevel(waves);
  if (waves.BonusRoll == 3) {
    new TBonusG(Sprites());
    waves.BonusRoll = 0;  // until the carrier is destroyed
  }
}
