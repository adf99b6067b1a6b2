#pragma once
#include <cstdint>

#include "enemies/gegner.h"

// Charger: stops, winds up its animation, then rushes at the fighter.
class TG14 : public TGegner {
 public:
  const char* TraceName() const override { return "TG14"; }
  explicit TG14(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  bool Exploded = false;
  int32_t ChargeCount = 0;  // frames since it came left of X 700

 protected:
  void DoCollision(TSprite* Sprite, bool& Done) override;
  void DoMove(int MoveCount) override;
};
