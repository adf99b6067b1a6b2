#include "enemies/tg2.h"

#include "enemies/enemy_table_a.h"

void TG2::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= kType.speed * MoveCount;
  // Tested with the new X but last frame's Y, because the drift is applied only afterwards; the
  // removal tests see both moved.
  Collision();
  // The spawner makes the upper ones descend, so both halves close in on the middle.
  if (!Descend) Y -= kTG2DriftSpeed * MoveCount;
  if (Descend) Y += kTG2DriftSpeed * MoveCount;
  EnemyRemovalTests(*this, kType.leftLimit);
}

void TG2::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  FinishEnemyExplosion(*this);
}
