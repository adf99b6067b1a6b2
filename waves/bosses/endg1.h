#pragma once
// The end boss of level 2.
#include <cstdint>

#include "enemies/gegner.h"
#include "waves/bosses/boss.h"

// Enters from the right, patrols up and down and fires two shots a second.
class TEndG1 : public TGegner {
 public:
  const char* TraceName() const override { return "TEndG1"; }
  explicit TEndG1(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  int32_t Phase = BossPhases::Entering;
  int32_t LastShot = 0;
  int32_t Clock = 0;
  bool Exploded = false;

 protected:
  void DoCollision(TSprite* Sprite, bool& Done) override;
  void DoMove(int MoveCount) override;
};
