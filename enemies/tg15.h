#pragma once
#include <cstdint>

#include "enemies/gegner.h"

// Bursts into three shots when shot down (not when rammed); pays nothing.
class TG15 : public TGegner {
 public:
  const char* TraceName() const override { return "TG15"; }
  explicit TG15(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  bool Exploded = false;
  bool Burst = false;  // the burst is fired, or is not to be fired

 protected:
  void DoCollision(TSprite* Sprite, bool& Done) override;
  void DoMove(int MoveCount) override;
};
