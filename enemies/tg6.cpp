/*
 * Flies left and fires twin volleys while level with the fighter, more than kTG6ShotGap apart on
 * its own Clock and at most kTG6MaxVolleys in all.
 */
#include "enemies/tg6.h"

#include "enemies/enemy_table_a.h"

void TG6::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= kType.speed * MoveCount;
  if (LevelWithFighter(Y, kType.levelBelow) && Clock - LastShot > kTG6ShotGap &&
      ShotCount < kTG6MaxVolleys) {
    LastShot = Clock;
    ShotCount += 1;
    FireEnemyShot(kType.shotKind, X, Y + kTG6UpperGunY, kType.shotMotion);
    FireEnemyShot(kType.shotKind, X, Y + kTG6LowerGunY, kType.shotMotion, false);
  }
  Collision();
  EnemyRemovalTests(*this, kType.leftLimit);
  // Advanced last, so the gap test above sees the time before this move.
  Clock += MoveCount;
}

void TG6::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  // LastShot stays, so an exploding TG6 still level with the fighter fires on.
  Clock = kTG6ClockAfterExplosion;
  FinishEnemyExplosion(*this);
}
