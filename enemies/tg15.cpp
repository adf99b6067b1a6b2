#include "enemies/tg15.h"

#include "enemies/enemy_table_b.h"
#include "player/kampf.h"

void TG15::DoCollision(TSprite* Sprite, bool& Done) {
  // Rammed, it goes down without its burst.
  if (dynamic_cast<TKampf*>(Sprite)) Burst = true;
  TEnemyB::DoCollision(Sprite, Done);
}

void TG15::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= 0.3 * MoveCount;
  // Shot down in an earlier frame: straight ahead, angled up, angled down.
  if (HitPoints <= 0 && !Burst) {
    Burst = true;
    FireShotAtMiddle(*this, 10, X, 4);
    FireEnemyShot(10, X + 10, Y, 7, false);
    FireEnemyShot(10, X + 30, Y + 50, 8, false);
  }
  Collision();
  EnemyRemovalTests(*this, kType.leftLimit);
}

void TG15::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  FinishEnemyExplosion(*this);
}
