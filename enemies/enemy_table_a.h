#pragma once
// The numbers of the enemy types TG1 to TG8, one row per type. Each class's
// DoMove says in which order it moves, fires and tests for hits; everything
// it moves or fires by is here.
#include <cstdint>
#include <iterator>

#include "enemies/gegner.h"
#include "game/base/state.h"

struct EnemyTypeA {
  const char* image;
  int hitPointFactor;  // HitPoints = Difficulty x this
  int rammingCost;     // Energy the fighter loses when it rams the enemy
  int reward;          // Money paid by the explosion
  double leftLimit;    // removed at or left of this X
  double animSpeed;    // patterns per ms, always looping; 0: a still picture
  double startX;       // the constructor's X; 0: the spawner places it
  double speed;        // px/ms to the left (TG3 accelerates instead)
  int shotKind;        // EnemyShotKind of its shots; 0: does not fire
  int shotMotion;      // Motion of its shots
  int levelBelow;      // bound below PlayerY of the level test; 0: none
};

// clang-format off
inline constexpr EnemyTypeA kEnemyTypesA[] = {
  //  image      hp  ram  pay  left   anim   startX speed shot motion level
  {"Gegner1",  15,  25,  1,  -50,  0.015, 870,  0.2,  0,   0,     0},   // TG1
  {"Gegner2",  20,  15,  2,  -50,  0,     870,  0.2,  0,   0,     0},   // TG2
  {"Gegner3",  10,  20,  2,  -70,  0.015, 940,  0,    0,   0,     0},   // TG3
  {"Gegner4",   8,  15,  3, -140,  0.015, 880,  0.2,  1,   1,    70},   // TG4
  {"Gegner5",  25,  20,  5,  -50,  0.005,   0,  0.15, 2,   1,     0},   // TG5
  {"Gegner6",  20,  20,  8,  -50,  0,       0,  0.2,  3,   3,    70},   // TG6
  {"Gegner7",  20,  20,  7,  -50,  0.01,    0,  0.2,  4,   4,    90},   // TG7
  {"Gegner8",   3,  15,  1,  -20,  0,     840,  0.4,  0,   0,     0},   // TG8
};
// clang-format on

inline constexpr int kLastEnemyTypeA = 8;
static_assert(std::size(kEnemyTypesA) == kLastEnemyTypeA, "one row for each of TG1 .. TG8");

// The row of TG1 .. TG8.
constexpr const EnemyTypeA& EnemyTypeAOf(int type) {
  return kEnemyTypesA[type - 1];
}

// What TG1 .. TG8 share besides their row: the picture, the start X, the hit
// points, and the hit rule with the row's ramming cost. Each type's
// constructor then places it in Y as its own order of random draws says.
template <int N>
class TEnemyA : public THitPointEnemy {
 public:
  explicit TEnemyA(TSpriteEngine* AParent) : THitPointEnemy(AParent, kType.rammingCost) {
    SetUpEnemy(*this, kType.image, kType.animSpeed != 0, kType.animSpeed, true);
    X = kType.startX;
    HitPoints = Options().Difficulty * kType.hitPointFactor;
  }

 protected:
  static constexpr const EnemyTypeA& kType = EnemyTypeAOf(N);
};

// TG1, TG4, TG8: Y = Random(kRandomYRange) + kRandomYTop.
inline constexpr int kTG1RandomYRange = 500, kTG1RandomYTop = 50;
inline constexpr int kTG4RandomYRange = 500, kTG4RandomYTop = 50;
inline constexpr int kTG8RandomYRange = 580, kTG8RandomYTop = 10;

// TG2 drifts vertically at this speed, down when Descend.
inline constexpr double kTG2DriftSpeed = 0.02;

// TG3: Speed starts at this many thousandths of a px/ms and gains
// kTG3SpeedGainPerFrame in every frame (frames, not milliseconds).
inline constexpr int kTG3StartSpeed = 50, kTG3SpeedGainPerFrame = 2;

// TG4 fires its two shots at these Y offsets from its top edge.
inline constexpr int kTG4UpperGunY = 7, kTG4LowerGunY = 60;

// TG5 fires once its X is below this.
inline constexpr double kTG5FireBelowX = 500;

// TG6: twin volleys at these Y offsets, more than kTG6ShotGap ms apart, at
// most kTG6MaxVolleys; its explosion sets Clock to kTG6ClockAfterExplosion.
inline constexpr int kTG6UpperGunY = 3, kTG6LowerGunY = 45;
inline constexpr int kTG6ShotGap = 100, kTG6MaxVolleys = 10;
inline constexpr int kTG6ClockAfterExplosion = 11;

// TG7: outside the band between these X it flies at its table speed; inside
// it dashes a further kTG7DashSpeed to the left and as much vertically.
inline constexpr double kTG7BandLeft = 200, kTG7BandRight = 600;
inline constexpr double kTG7DashSpeed = 0.5;
