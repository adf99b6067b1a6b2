#pragma once
// What every enemy shares: the base class, the hit rule, the explosion, the
// removal tests, aiming at the fighter and the firing protocol.
#include <cstdint>

#include "platform/sprite.h"

// The enemy types TG1 .. TG16: each has a row in its enemy table and a wave
// kind in the spawner, which check that they have one each.
inline constexpr int kEnemyTypeCount = 16;

class TGSchuss;

// Base of the enemies, enemy shots, bosses, the bonus carrier and pickup and
// the shop cursor. Explode is virtual here so that the hit rule reaches the
// enemy's own.
class TGegner : public TImageSprite {
 public:
  // Every enemy names itself for the trace.
  const char* TraceName() const override = 0;
  explicit TGegner(TSpriteEngine* AParent) : TImageSprite(AParent) {}
  virtual void Explode() {}
};

// Constructor steps every enemy shares: image by name, Z 5, the pattern size,
// and, for animated types, AnimCount from the picture with the given speed.
void SetUpEnemy(TGegner& enemy, const char* image, bool animated = false, double animSpeed = 0,
                bool looped = false);

// The enemy hit rule for one sprite that touches `enemy`: projectiles take
// their current damage and end, the fighter rams (HitPoints := 0, Energy -=
// rammingCost, its death at 0 or less); then the enemy explodes (through its
// virtual Explode) once HitPoints is 0 or less. Done := false.
void EnemyHitRule(TGegner& enemy, int32_t& HitPoints, int rammingCost, TSprite* Sprite, bool& Done);

// An enemy that takes hits by the enemy hit rule, at its own ramming cost.
class THitPointEnemy : public TGegner {
 public:
  THitPointEnemy(TSpriteEngine* AParent, int rammingCost)
      : TGegner(AParent), rammingCost_(rammingCost) {}

  int32_t HitPoints = 0;
  bool Exploded = false;

 protected:
  void DoCollision(TSprite* Sprite, bool& Done) override {
    EnemyHitRule(*this, HitPoints, rammingCost_, Sprite, Done);
  }

 private:
  int rammingCost_;
};

// The enemy explosion, steps 1 to 4: returns false (and does nothing) when
// the enemy had exploded already; otherwise marks it, ends its collisions and
// pays the reward. The caller then does its own extra step, if any, and
// FinishEnemyExplosion.
bool BeginEnemyExplosion(TGegner& enemy, bool& Exploded, int reward);
// Steps 6 and 7: the sound, and the "Explob" animation in place.
void FinishEnemyExplosion(TGegner& enemy);

// The removal tests of every enemy frame: at or left of the left limit
// (strictly left when `strict`), then the end of the explosion (AnimPos 7).
void EnemyRemovalTests(TGegner& enemy, double leftLimit, bool strict = false);

// Level with the fighter: PlayerY - 10 < y < PlayerY + below.
bool LevelWithFighter(double y, int below);
// Y follows PlayerY at `speed` px/ms: up first, then down, tested again.
void SteerTowardsFighter(double& y, double speed, int MoveCount);

// The firing protocol: EnemyShotKind, the shot, then its place and motion.
// A volley of one kind may pass setKind = false after its first shot.
TGSchuss* FireEnemyShot(int kind, double x, double y, int motion, bool setKind = true);
