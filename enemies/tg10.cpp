#include "enemies/tg10.h"

#include "enemies/enemy_table_b.h"

void TG10::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  if (X <= 200 || X >= 600) X -= 0.2 * MoveCount;
  // The middle band, tested with the X just moved: faster, and drifting
  // away from its partner.
  if (X > 200 && X < 600) {
    X -= 0.5 * MoveCount;
    if (Lane == TG10Lanes::DriftsUp) Y -= 0.2 * MoveCount;
    if (Lane == TG10Lanes::DriftsDown) Y += 0.2 * MoveCount;
  }
  if (LevelWithFighter(Y, 90) && !Fired) {
    Fired = true;
    FireEnemyShot(6, X, Y + 64, 1);
    FireEnemyShot(6, X, Y + 5, 1, false);
  }
  Collision();
  EnemyRemovalTests(*this, kType.leftLimit);
}

void TG10::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  Fired = true;  // the wreck never fires
  FinishEnemyExplosion(*this);
}
