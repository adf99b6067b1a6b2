#include "enemies/tg3.h"

#include "enemies/enemy_table_a.h"
#include "game/base/state.h"

namespace {
constexpr const EnemyTypeA& kType = EnemyTypeAOf(3);
}  // namespace

TG3::TG3(TSpriteEngine* AParent) : TGegner(AParent) {
  SetUpEnemy(*this, kType.image, kType.animSpeed != 0, kType.animSpeed, true);
  X = kType.startX;
  Speed = kTG3StartSpeed;
  HitPoints = Options().Difficulty * kType.hitPointFactor;
}

void TG3::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  // Gains speed per frame, so a faster frame rate accelerates it sooner.
  Speed += kTG3SpeedGainPerFrame;
  X -= Speed / 1000.0 * MoveCount;
  Collision();
  EnemyRemovalTests(*this, kType.leftLimit);
}

void TG3::DoCollision(TSprite* Sprite, bool& Done) {
  EnemyHitRule(*this, HitPoints, kType.rammingCost, Sprite, Done);
}

void TG3::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  FinishEnemyExplosion(*this);
}
