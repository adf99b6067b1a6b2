#pragma once
#include <cstdint>

#include "enemies/enemy_table_a.h"

// Accelerating flyer: gets faster with every frame.
class TG3 : public TEnemyA<3> {
 public:
  const char* TraceName() const override { return "TG3"; }
  using TEnemyA::TEnemyA;
  void Explode() override;

  int32_t Speed = kTG3StartSpeed;  // thousandths of a pixel per millisecond

 protected:
  void DoMove(int MoveCount) override;
};
