/*
 * Flies left at the table's speed and fires one twin volley the first time it is level with the
 * fighter; Fired, set by the volley or by an explosion, blocks any other.
 */
#include "enemies/tg4.h"

#include "enemies/enemy_table_a.h"
#include "platform/random.h"

TG4::TG4(TSpriteEngine* AParent) : TEnemyA(AParent) {
  Randomize();
  Y = Random(kTG4RandomYRange) + kTG4RandomYTop;
}

void TG4::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= kType.speed * MoveCount;
  Collision();
  if (LevelWithFighter(Y, kType.levelBelow) && !Fired) {
    Fired = true;
    FireEnemyShot(kType.shotKind, X, Y + kTG4UpperGunY, kType.shotMotion);
    FireEnemyShot(kType.shotKind, X, Y + kTG4LowerGunY, kType.shotMotion, false);
  }
  EnemyRemovalTests(*this, kType.leftLimit);
}

void TG4::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  Fired = true;  // an exploding TG4 holds its fire
  FinishEnemyExplosion(*this);
}
