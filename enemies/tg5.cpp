/*
 * Flies left and fires one shot from half its height in the first frame that X is below
 * kTG5FireBelowX, unless an explosion set Fired first.
 */
#include "enemies/tg5.h"

#include "enemies/enemy_table_a.h"

void TG5::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= kType.speed * MoveCount;
  if (X < kTG5FireBelowX && !Fired) {
    Fired = true;
    FireEnemyShot(kType.shotKind, X, Y + Height / 2, kType.shotMotion);
  }
  Collision();
  EnemyRemovalTests(*this, kType.leftLimit);
}

void TG5::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  Fired = true;  // an exploding TG5 holds its fire
  FinishEnemyExplosion(*this);
}
