#pragma once
#include <cstdint>

#include "enemies/gegner.h"

// Straight flyer: crosses the screen at one speed.
class TG1 : public TGegner {
 public:
  const char* TraceName() const override { return "TG1"; }
  explicit TG1(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  bool Exploded = false;

 protected:
  void DoMove(int MoveCount) override;
  void DoCollision(TSprite* Sprite, bool& Done) override;
};
