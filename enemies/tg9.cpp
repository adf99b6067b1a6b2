#include "enemies/tg9.h"

#include "enemies/enemy_table_b.h"

void TG9::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= 0.1 * MoveCount;
  Collision();
  // Down to its last hit point (or exploding) it holds its fire.
  if (HitPoints > 1 && Clock - LastShot > 3000) {
    LastShot = Clock;
    FireShotAtMiddle(*this, 5, X, 2);
  }
  EnemyRemovalTests(*this, kType.leftLimit);
  Clock += MoveCount;
}

void TG9::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  FinishEnemyExplosion(*this);
}
