#pragma once
#include <cstdint>

#include "enemies/enemy_table_b.h"

// Drops a slow shot every second and leaves it behind.
class TG13 : public TEnemyB<13> {
 public:
  const char* TraceName() const override { return "TG13"; }
  using TEnemyB::TEnemyB;
  void Explode() override;

  int32_t Clock = 0;
  int32_t LastShot = 0;

 protected:
  void DoMove(int MoveCount) override;
};
