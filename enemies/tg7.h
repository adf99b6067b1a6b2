#pragma once
#include <cstdint>

#include "enemies/gegner.h"

// The values of TG7's Lane.
namespace TG7Lanes {
inline constexpr int32_t CrossesDown = 1;
inline constexpr int32_t CrossesUp = 2;
}  // namespace TG7Lanes

// Crossing pair: enters slowly, dashes through the middle band diagonally, fires once.
class TG7 : public TGegner {
 public:
  const char* TraceName() const override { return "TG7"; }
  explicit TG7(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  bool Exploded = false;
  bool Fired = false;  // its one shot is spent
  int32_t Lane = 0;    // set by the spawner, one of TG7Lanes

 protected:
  void DoMove(int MoveCount) override;
  void DoCollision(TSprite* Sprite, bool& Done) override;
};
