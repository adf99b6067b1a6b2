#pragma once
#include <cstdint>

#include "enemies/gegner.h"

// Slow heavy gunship: crawls left and fires a heavy shot every three seconds.
class TG9 : public TGegner {
 public:
  const char* TraceName() const override { return "TG9"; }
  explicit TG9(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  bool Exploded = false;
  int32_t Clock = 0;     // milliseconds since creation
  int32_t LastShot = 0;  // Clock at the last shot

 protected:
  void DoCollision(TSprite* Sprite, bool& Done) override;
  void DoMove(int MoveCount) override;
};
