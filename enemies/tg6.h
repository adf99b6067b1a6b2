#pragma once
#include <cstdint>

#include "enemies/gegner.h"

// Rapid-fire flyer: up to ten twin volleys while level with the fighter.
class TG6 : public TGegner {
 public:
  const char* TraceName() const override { return "TG6"; }
  explicit TG6(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  bool Exploded = false;
  int32_t Clock = 0;      // milliseconds since creation
  int32_t LastShot = 0;   // Clock at the last volley
  int32_t ShotCount = 0;  // volleys fired so far

 protected:
  void DoMove(int MoveCount) override;
  void DoCollision(TSprite* Sprite, bool& Done) override;
};
