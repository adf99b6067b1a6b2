#include "enemies/tg8.h"

#include "enemies/enemy_table_a.h"
#include "game/base/state.h"
#include "platform/random.h"

namespace {
constexpr const EnemyTypeA& kType = EnemyTypeAOf(8);
}  // namespace

TG8::TG8(TSpriteEngine* AParent) : TGegner(AParent) {
  SetUpEnemy(*this, kType.image, kType.animSpeed != 0, kType.animSpeed, true);
  X = kType.startX;
  Y = Random(kTG8RandomYRange) + kTG8RandomYTop;
  Randomize();
  HitPoints = Options().Difficulty * kType.hitPointFactor;
}

void TG8::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= kType.speed * MoveCount;
  Collision();
  EnemyRemovalTests(*this, kType.leftLimit);
}

void TG8::DoCollision(TSprite* Sprite, bool& Done) {
  EnemyHitRule(*this, HitPoints, kType.rammingCost, Sprite, Done);
}

void TG8::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  FinishEnemyExplosion(*this);
}
