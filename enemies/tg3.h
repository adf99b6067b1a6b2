#pragma once
#include <cstdint>

#include "enemies/gegner.h"

// Accelerating flyer: gets faster with every frame.
class TG3 : public TGegner {
 public:
  const char* TraceName() const override { return "TG3"; }
  explicit TG3(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  bool Exploded = false;
  int32_t Speed = 0;  // thousandths of a pixel per millisecond

 protected:
  void DoMove(int MoveCount) override;
  void DoCollision(TSprite* Sprite, bool& Done) override;
};
