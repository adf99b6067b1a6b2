#pragma once
#include <cstdint>

#include "enemies/enemy_table_b.h"

// Hovering gun platform: follows the fighter up and down and fires while
// level with it, then leaves after a thousand frames.
class TG12 : public TEnemyB<12> {
 public:
  const char* TraceName() const override { return "TG12"; }
  using TEnemyB::TEnemyB;
  void Explode() override;

  int32_t Clock = 0;
  int32_t LastShot = 0;
  int32_t HoverCount = 0;  // frames since it came left of X 740

 protected:
  void DoMove(int MoveCount) override;
};
