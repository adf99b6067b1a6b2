#include "enemies/tg1.h"

#include "enemies/enemy_table_a.h"
#include "game/base/state.h"
#include "platform/random.h"

namespace {
constexpr const EnemyTypeA& kType = EnemyTypeAOf(1);
}  // namespace

TG1::TG1(TSpriteEngine* AParent) : TGegner(AParent) {
  SetUpEnemy(*this, kType.image, kType.animSpeed != 0, kType.animSpeed, true);
  X = kType.startX;
  Y = Random(kTG1RandomYRange) + kTG1RandomYTop;
  Randomize();
  HitPoints = Options().Difficulty * kType.hitPointFactor;
}

void TG1::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= kType.speed * MoveCount;
  Collision();
  EnemyRemovalTests(*this, kType.leftLimit);
}

void TG1::DoCollision(TSprite* Sprite, bool& Done) {
  EnemyHitRule(*this, HitPoints, kType.rammingCost, Sprite, Done);
}

void TG1::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  FinishEnemyExplosion(*this);
}
