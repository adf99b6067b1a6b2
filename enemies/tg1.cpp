/*
 * Flies an enemy straight left from a random height, testing for hits before removal.
 */
#include "enemies/tg1.h"

#include "enemies/enemy_table_a.h"
#include "platform/random.h"

TG1::TG1(TSpriteEngine* AParent) : TEnemyA(AParent) {
  Y = Random(kTG1RandomYRange) + kTG1RandomYTop;
  Randomize();
}

void TG1::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  // A MoveCount of 16 at 0.2 px/ms gives 3.2 px.
  X -= kType.speed * MoveCount;
  Collision();
  EnemyRemovalTests(*this, kType.leftLimit);
}

void TG1::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  FinishEnemyExplosion(*this);
}
