#pragma once
#include <cstdint>

#include "enemies/gegner.h"

// Drifting flyer: crosses the screen while drifting up or down.
class TG2 : public TGegner {
 public:
  const char* TraceName() const override { return "TG2"; }
  explicit TG2(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  bool Exploded = false;
  bool Descend = false;  // set by the spawner: true drifts down, false up

 protected:
  void DoMove(int MoveCount) override;
  void DoCollision(TSprite* Sprite, bool& Done) override;
};
