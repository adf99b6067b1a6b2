#pragma once
#include <cstdint>

#include "enemies/gegner.h"

// Crossing pair: enters slowly, dashes through the middle band diagonally, fires once.
class TG7 : public TGegner {
 public:
  const char* TraceName() const override { return "TG7"; }
  explicit TG7(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  bool Exploded = false;
  bool Fired = false;  // its one shot is spent
  int32_t Lane = 0;    // set by the spawner: 1 crosses downwards, 2 upwards

 protected:
  void DoMove(int MoveCount) override;
  void DoCollision(TSprite* Sprite, bool& Done) override;
};
