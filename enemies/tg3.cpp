#include "enemies/tg3.h"

#include "enemies/enemy_table_a.h"

void TG3::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  // Gains speed per frame, so a faster frame rate accelerates it sooner.
  Speed += kTG3SpeedGainPerFrame;
  // Dividing by 1000.0 keeps the fraction: Speed 250 with MoveCount 10 moves 2.5 pixels, where an
  // integer division would give 0.
  X -= Speed / 1000.0 * MoveCount;
  Collision();
  EnemyRemovalTests(*this, kType.leftLimit);
}

void TG3::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  FinishEnemyExplosion(*this);
}
