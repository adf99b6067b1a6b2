#include "enemies/tg16.h"

#include "enemies/enemy_table_b.h"

void TG16::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= 0.1 * MoveCount;
  // Its first collision test still runs at the constructor's Y 0.
  Collision();
  if (!Placed) {
    Placed = true;
    if (Slot == 1) Y = WaveBaseY;
    if (Slot == 2) Y = WaveBaseY + 70;
    if (Slot == 3) Y = WaveBaseY + 140;
  }
  EnemyRemovalTests(*this, kType.leftLimit);
}

void TG16::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  FinishEnemyExplosion(*this);
}
