/*
 * Y is drawn once, in the constructor; each move then shifts X left at the table's speed before
 * the collision and removal tests.
 */
#include "enemies/tg8.h"

#include "enemies/enemy_table_a.h"
#include "platform/random.h"

TG8::TG8(TSpriteEngine* AParent) : TEnemyA(AParent) {
  Y = Random(kTG8RandomYRange) + kTG8RandomYTop;
  Randomize();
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
