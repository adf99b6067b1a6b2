#pragma once
#include <cstdint>

#include "enemies/gegner.h"

// Heavy column of three, spaced 70 pixels from WaveBaseY down; pays nothing.
class TG16 : public TGegner {
 public:
  const char* TraceName() const override { return "TG16"; }
  explicit TG16(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  bool Exploded = false;
  int32_t Slot = 0;     // 1, 2 or 3: its row in the column
  bool Placed = false;  // Y taken from WaveBaseY and Slot

 protected:
  void DoCollision(TSprite* Sprite, bool& Done) override;
  void DoMove(int MoveCount) override;
};
