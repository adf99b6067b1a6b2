#include "enemies/tg14.h"

#include "enemies/enemy_table_b.h"

void TG14::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  if (ChargeCount == 0) X -= 0.1 * MoveCount;
  if (X < 700) ++ChargeCount;  // frames, not milliseconds
  // Winds up: its pictures play once and stay on the last. This also
  // sets the pace of its explosion once it has begun to wind up.
  if (ChargeCount > 100) AnimSpeed = 0.01;
  if (ChargeCount > 200) {
    X -= 0.6 * MoveCount;
    SteerTowardsFighter(Y, 0.2, MoveCount);
  }
  Collision();
  EnemyRemovalTests(*this, kType.leftLimit);
}

void TG14::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  FinishEnemyExplosion(*this);
}
