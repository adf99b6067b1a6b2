#include "enemies/tg8.h"

#include "enemies/enemy_table_a.h"
#include "game/state.h"
#include "platform/random.h"

TG8::TG8(TSpriteEngine* AParent) : TEnemyA(AParent) {
  SetUpEnemy(*this, kType.image, kType.animSpeed != 0, kType.animSpeed, true);
  X = kType.startX;
  Y = Random(kTG8RandomYRange) + kTG8RandomYTop;
  Randomize();
  HitPoints = Difficulty * kType.hitPointFactor;
}

void TG8::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= kType.speed * MoveCount;
  Collision();
  EnemyRemovalTests(*this, kType.leftLimit);
}

void TG8::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  FinishEnemyExplosion(*this);
}
