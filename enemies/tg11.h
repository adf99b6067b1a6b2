#pragma once
#include <cstdint>

#include "enemies/gegner.h"

// Stops just inside the screen, waits, fires two steering shots and leaves.
class TG11 : public TGegner {
 public:
  const char* TraceName() const override { return "TG11"; }
  explicit TG11(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  bool Exploded = false;
  int32_t Phase = 0;  // 0 entering, 1..199 frames of waiting, 200 leaving

 protected:
  void DoCollision(TSprite* Sprite, bool& Done) override;
  void DoMove(int MoveCount) override;
};
