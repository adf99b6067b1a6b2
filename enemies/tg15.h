#pragma once
#include <cstdint>

#include "enemies/enemy_table_b.h"

// Bursts into three shots when shot down (not when rammed); pays nothing.
class TG15 : public TEnemyB<15> {
 public:
  const char* TraceName() const override { return "TG15"; }
  using TEnemyB::TEnemyB;
  void Explode() override;

  bool Burst = false;  // the burst is fired, or is not to be fired

 protected:
  void DoCollision(TSprite* Sprite, bool& Done) override;
  void DoMove(int MoveCount) override;
};
