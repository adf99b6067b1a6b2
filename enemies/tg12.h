#pragma once
#include <cstdint>

#include "enemies/gegner.h"

// Hovering gun platform: follows the fighter up and down and fires while
// level with it, then leaves after a thousand frames.
class TG12 : public TGegner {
 public:
  const char* TraceName() const override { return "TG12"; }
  explicit TG12(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  bool Exploded = false;
  int32_t Clock = 0;
  int32_t LastShot = 0;
  int32_t HoverCount = 0;  // frames since it came left of X 740

 protected:
  void DoCollision(TSprite* Sprite, bool& Done) override;
  void DoMove(int MoveCount) override;
};
