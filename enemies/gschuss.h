#pragma once
#include <cstdint>

#include "enemies/gegner.h"

// The one Motion that is not a straight line.
namespace ShotMotions {
inline constexpr int32_t Steering = 5;  // closes in on the fighter's height
}  // namespace ShotMotions

// A shot fired at the player. Its kind, given by its creator (FireEnemyShot
// passes EnemyShotKind), chooses picture and damage; its Motion, set by the
// creator, how it flies.
class TGSchuss : public TGegner {
 public:
  const char* TraceName() const override { return "TGSchuss"; }
  TGSchuss(TSpriteEngine* AParent, uint8_t kind);

  int32_t Damage = 0;
  int32_t Motion = 0;

 protected:
  void DoMove(int MoveCount) override;
  void DoCollision(TSprite* Sprite, bool& Done) override;
};
