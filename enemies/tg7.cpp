#include "enemies/tg7.h"

#include "enemies/enemy_table_a.h"

void TG7::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  if (X <= kTG7BandLeft || X >= kTG7BandRight) X -= kType.speed * MoveCount;
  // Tested with the new X: the frame that crosses into the band does both.
  if (kTG7BandLeft < X && X < kTG7BandRight) {
    X -= kTG7DashSpeed * MoveCount;
    if (Lane == TG7Lanes::CrossesDown) Y += kTG7DashSpeed * MoveCount;
    if (Lane == TG7Lanes::CrossesUp) Y -= kTG7DashSpeed * MoveCount;
  }
  if (LevelWithFighter(Y, kType.levelBelow) && !Fired) {
    Fired = true;
    FireEnemyShot(kType.shotKind, X, Y + Height / 2, kType.shotMotion);
  }
  Collision();
  EnemyRemovalTests(*this, kType.leftLimit);
}

void TG7::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  Fired = true;  // an exploding TG7 holds its fire
  FinishEnemyExplosion(*this);
}
