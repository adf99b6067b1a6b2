#pragma once
// The numbers of the enemy types TG9 to TG16, one row each. Together with a
// type's DoMove this is everything that type does.
#include <cstdint>
#include <iterator>

#include "enemies/gegner.h"
#include "enemies/gschuss.h"
#include "game/base/state.h"
#include "platform/random.h"

// One enemy type's fixed numbers.
struct EnemyTypeB {
  int number;          // the n of TGn
  const char* image;   // its picture; the explosion swaps in "Explob"
  int hitPointFactor;  // HitPoints = Difficulty x this
  int rammingCost;     // Energy the fighter loses when it touches the enemy
  int reward;          // Money paid when it explodes
  double leftLimit;    // removed at or left of this X (TG11 strictly left)
  bool animated;       // AnimCount from the picture's pattern count
  double animSpeed;    // patterns per millisecond
  bool looped;
  double startX;  // where the constructor puts it (TG10: the spawner does)
  int startY;     // Y, or the lowest Y when drawn at random
  int randomY;    // Y = Random(randomY) + startY, then Randomize; 0: fixed
};

// clang-format off
inline constexpr EnemyTypeB kEnemyTableB[] = {
//  n   image       hp   ram  pay  left    anim   speed  loop   X    Y    rnd
  { 9,  "Gegner9",   50, 30,  10, -150, false, 0,     false, 950,  25, 550},
  {10,  "Gegner10",  30, 20,  15,  -50, false, 0,     false,   0,   0,   0},
  {11,  "Gegner11",  25, 20,  12, -100, true,  0.01,  true,  750,  25, 500},
  {12,  "Gegner12", 200, 30,  30,  -50, false, 0,     false, 950, 300,   0},
  {13,  "Gegner13",  70, 20,  40,  -80, true,  0.015, true,  980,  50, 500},
  // Plays its pattern sequence once, when it winds up to charge.
  {14,  "Gegner14",  80, 49,  50,  -50, true,  0,     false, 950,  50, 500},
  {15,  "Gegner15",  30, 25,   0,  -50, true,  0.015, true,  950,  50, 500},
  // Y is set in its first frame, from its base Y and its Slot.
  {16,  "Gegner16", 300, 25,   0,  -50, true,  0.015, true,  850,   0,   0},
};
// clang-format on

// The row of TGn, n from 9 to 16.
constexpr const EnemyTypeB& EnemyB(int n) {
  return kEnemyTableB[n - 9];
}
static_assert(EnemyB(9).number == 9 && EnemyB(16).number == 16, "rows in type order");
static_assert(std::size(kEnemyTableB) == kEnemyTypeCount - 8, "one row for each of TG9 .. TG16");

// The constructor steps these types share: picture, Z, size, animation,
// start position and hit points.
inline void SetUpEnemyB(TGegner& enemy, const EnemyTypeB& type, int32_t& HitPoints) {
  SetUpEnemy(enemy, type.image, type.animated, type.animSpeed, type.looped);
  enemy.X = type.startX;
  enemy.Y = type.startY;
  if (type.randomY > 0) {
    enemy.Y = Random(type.randomY) + type.startY;
    // Reseeded after the draw, so the next enemy of the wave draws afresh.
    Randomize();
  }
  HitPoints = Options().Difficulty * type.hitPointFactor;
}

// What TG9 .. TG16 share besides their row: the constructor steps, the hit
// points, and the hit rule with the row's ramming cost.
template <int N>
class TEnemyB : public THitPointEnemy {
 public:
  explicit TEnemyB(TSpriteEngine* AParent) : THitPointEnemy(AParent, kType.rammingCost) {
    SetUpEnemyB(*this, kType, HitPoints);
  }

 protected:
  static constexpr const EnemyTypeB& kType = EnemyB(N);
};

// A shot centred on the enemy's height: Y + Height div 2 - shot height div 2.
inline TGSchuss* FireShotAtMiddle(const TGegner& enemy, int kind, double x, int motion,
                                  bool setKind = true) {
  TGSchuss* shot = FireEnemyShot(kind, x, enemy.Y + enemy.Height / 2, motion, setKind);
  shot->Y -= shot->Height / 2;
  return shot;
}
