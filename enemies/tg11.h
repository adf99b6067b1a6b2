#pragma once
#include <cstdint>

#include "enemies/enemy_table_b.h"

// Stops just inside the screen, waits, fires two steering shots and leaves.
class TG11 : public TEnemyB<11> {
 public:
  const char* TraceName() const override { return "TG11"; }
  using TEnemyB::TEnemyB;
  void Explode() override;

  int32_t Phase = 0;  // 0 entering, 1..199 frames of waiting, 200 leaving

 protected:
  void DoMove(int MoveCount) override;
};
