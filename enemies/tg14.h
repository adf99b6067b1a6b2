#pragma once
#include <cstdint>

#include "enemies/enemy_table_b.h"

// Charger: stops, winds up its animation, then rushes at the fighter.
class TG14 : public TEnemyB<14> {
 public:
  const char* TraceName() const override { return "TG14"; }
  using TEnemyB::TEnemyB;
  void Explode() override;

  int32_t ChargeCount = 0;  // frames since it came left of X 700

 protected:
  void DoMove(int MoveCount) override;
};
