#pragma once
#include <cstdint>

#include "enemies/gegner.h"

// Formation flyer: fires one shot once, on crossing the middle of the screen.
class TG5 : public TGegner {
 public:
  const char* TraceName() const override { return "TG5"; }
  explicit TG5(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  bool Exploded = false;
  bool Fired = false;  // its one shot is spent

 protected:
  void DoMove(int MoveCount) override;
  void DoCollision(TSprite* Sprite, bool& Done) override;
};
