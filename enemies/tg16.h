#pragma once
#include <cstdint>

#include "enemies/enemy_table_b.h"

// Heavy column of three, spaced 70 pixels from WaveBaseY down; pays nothing.
class TG16 : public TEnemyB<16> {
 public:
  const char* TraceName() const override { return "TG16"; }
  using TEnemyB::TEnemyB;
  void Explode() override;

  int32_t Slot = 0;     // 1, 2 or 3: its row in the column
  bool Placed = false;  // Y taken from WaveBaseY and Slot

 protected:
  void DoMove(int MoveCount) override;
};
