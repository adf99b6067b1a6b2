#include "enemies/tg4.h"

#include "enemies/enemy_table_a.h"
#include "game/base/state.h"
#include "platform/random.h"

namespace {
constexpr const EnemyTypeA& kType = EnemyTypeAOf(4);
}  // namespace

TG4::TG4(TSpriteEngine* AParent) : TGegner(AParent) {
  SetUpEnemy(*this, kType.image, kType.animSpeed != 0, kType.animSpeed, true);
  Randomize();
  X = kType.startX;
  Y = Random(kTG4RandomYRange) + kTG4RandomYTop;
  HitPoints = Options().Difficulty * kType.hitPointFactor;
}

void TG4::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= kType.speed * MoveCount;
  Collision();
  if (LevelWithFighter(Y, kType.levelBelow) && !Fired) {
    Fired = true;
    FireEnemyShot(kType.shotKind, X, Y + kTG4UpperGunY, kType.shotMotion);
    FireEnemyShot(kType.shotKind, X, Y + kTG4LowerGunY, kType.shotMotion, false);
  }
  EnemyRemovalTests(*this, kType.leftLimit);
}

void TG4::DoCollision(TSprite* Sprite, bool& Done) {
  EnemyHitRule(*this, HitPoints, kType.rammingCost, Sprite, Done);
}

void TG4::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  Fired = true;  // an exploding TG4 holds its fire
  FinishEnemyExplosion(*this);
}
