#pragma once
#include <cstdint>

#include "enemies/enemy_table_a.h"

// The values of TG7's Lane.
namespace TG7Lanes {
inline constexpr int32_t CrossesDown = 1;
inline constexpr int32_t CrossesUp = 2;
}  // namespace TG7Lanes

// Crossing pair: enters slowly, dashes through the middle band diagonally, fires once.
class TG7 : public TEnemyA<7> {
 public:
  const char* TraceName() const override { return "TG7"; }
  using TEnemyA::TEnemyA;
  void Explode() override;

  bool Fired = false;  // its one shot is spent
  int32_t Lane = 0;    // set by the spawner, one of TG7Lanes

 protected:
  void DoMove(int MoveCount) override;
};
