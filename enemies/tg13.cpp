#include "enemies/tg13.h"

#include "enemies/enemy_table_b.h"

void TG13::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= 0.2 * MoveCount;
  // Blind and stubborn: fires on the clock alone, wreck or not.
  if (Clock - LastShot > 1000) {
    LastShot = Clock;
    FireShotAtMiddle(*this, 9, X + Width / 2, 6);
  }
  Collision();
  EnemyRemovalTests(*this, kType.leftLimit);
  Clock += MoveCount;
}

void TG13::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  FinishEnemyExplosion(*this);
}
