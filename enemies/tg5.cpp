#include "enemies/tg5.h"

#include "enemies/enemy_table_a.h"
#include "game/base/state.h"

namespace {
constexpr const EnemyTypeA& kType = EnemyTypeAOf(5);
}  // namespace

TG5::TG5(TSpriteEngine* AParent) : TGegner(AParent) {
  SetUpEnemy(*this, kType.image, kType.animSpeed != 0, kType.animSpeed, true);
  HitPoints = Options().Difficulty * kType.hitPointFactor;
}

void TG5::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= kType.speed * MoveCount;
  if (X < kTG5FireBelowX && !Fired) {
    Fired = true;
    FireEnemyShot(kType.shotKind, X, Y + Height / 2, kType.shotMotion);
  }
  Collision();
  EnemyRemovalTests(*this, kType.leftLimit);
}

void TG5::DoCollision(TSprite* Sprite, bool& Done) {
  EnemyHitRule(*this, HitPoints, kType.rammingCost, Sprite, Done);
}

void TG5::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  Fired = true;  // an exploding TG5 holds its fire
  FinishEnemyExplosion(*this);
}
