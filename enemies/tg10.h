#pragma once
#include <cstdint>

#include "enemies/gegner.h"

// Flies in as one of a pair, spreads away from its partner in the middle band
// and fires one volley of two when level with the fighter.
class TG10 : public TGegner {
 public:
  const char* TraceName() const override { return "TG10"; }
  explicit TG10(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  bool Exploded = false;
  bool Fired = false;  // the single volley is spent
  int32_t Lane = 0;    // 1 drifts up, 2 drifts down in the middle band

 protected:
  void DoCollision(TSprite* Sprite, bool& Done) override;
  void DoMove(int MoveCount) override;
};
