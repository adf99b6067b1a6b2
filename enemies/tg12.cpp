/*
 * HoverCount drives the stages: drifting in at 0, hovering and shooting up to 999, then leaving,
 * while Clock spaces the shots.
 */
#include "enemies/tg12.h"

#include "enemies/enemy_table_b.h"

void TG12::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  if (HoverCount == 0) X -= 0.2 * MoveCount;
  if (X < 740) ++HoverCount;  // frames, not milliseconds
  if (HoverCount >= 1000) X -= 0.5 * MoveCount;
  if (HoverCount < 1000) {
    SteerTowardsFighter(Y, 0.1, MoveCount);
    // Clock starts at 0, so the first shot also waits over 1000 milliseconds.
    if (HitPoints > 1 && Clock - LastShot > 1000 && LevelWithFighter(Y, 30)) {
      LastShot = Clock;
      FireShotAtMiddle(*this, 8, X, 2);
    }
  }
  Collision();
  EnemyRemovalTests(*this, kType.leftLimit);
  Clock += MoveCount;
}

void TG12::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  FinishEnemyExplosion(*this);
}
