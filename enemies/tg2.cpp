#include "enemies/tg2.h"

#include "enemies/enemy_table_a.h"
#include "game/base/state.h"

namespace {
constexpr const EnemyTypeA& kType = EnemyTypeAOf(2);
}  // namespace

TG2::TG2(TSpriteEngine* AParent) : TGegner(AParent) {
  SetUpEnemy(*this, kType.image, kType.animSpeed != 0, kType.animSpeed, true);
  X = kType.startX;
  HitPoints = Options().Difficulty * kType.hitPointFactor;
}

void TG2::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= kType.speed * MoveCount;
  Collision();
  // The spawner makes the upper ones descend, so both halves close in on the middle.
  if (!Descend) Y -= kTG2DriftSpeed * MoveCount;
  if (Descend) Y += kTG2DriftSpeed * MoveCount;
  EnemyRemovalTests(*this, kType.leftLimit);
}

void TG2::DoCollision(TSprite* Sprite, bool& Done) {
  EnemyHitRule(*this, HitPoints, kType.rammingCost, Sprite, Done);
}

void TG2::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  FinishEnemyExplosion(*this);
}
