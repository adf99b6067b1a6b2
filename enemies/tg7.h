#pragma once
#include <cstdint>

#include "enemies/enemy_table_a.h"

// Crossing pair: enters slowly, dashes through the middle band diagonally, fires once.
class TG7 : public TEnemyA<7> {
 public:
  const char* TraceName() const override { return "TG7"; }
  explicit TG7(TSpriteEngine* AParent);
  void Explode() override;

  bool Fired = false;  // its one shot is spent
  int32_t Lane = 0;    // set by the spawner: 1 crosses downwards, 2 upwards

 protected:
  void DoMove(int MoveCount) override;
};
