#pragma once
#include <cstdint>

#include "enemies/gegner.h"

// Drops a slow shot every second and leaves it behind.
class TG13 : public TGegner {
 public:
  const char* TraceName() const override { return "TG13"; }
  explicit TG13(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  bool Exploded = false;
  int32_t Clock = 0;
  int32_t LastShot = 0;

 protected:
  void DoCollision(TSprite* Sprite, bool& Done) override;
  void DoMove(int MoveCount) override;
};
