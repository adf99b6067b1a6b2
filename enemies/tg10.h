#pragma once
#include <cstdint>

#include "enemies/enemy_table_b.h"

// The values of TG10's Lane.
namespace TG10Lanes {
inline constexpr int32_t DriftsUp = 1;
inline constexpr int32_t DriftsDown = 2;
}  // namespace TG10Lanes

// Flies in as one of a pair, spreads away from its partner in the middle band
// and fires one volley of two when level with the fighter.
class TG10 : public TEnemyB<10> {
 public:
  const char* TraceName() const override { return "TG10"; }
  using TEnemyB::TEnemyB;
  void Explode() override;

  bool Fired = false;  // the single volley is spent
  int32_t Lane = 0;    // set by the spawner, one of TG10Lanes

 protected:
  void DoMove(int MoveCount) override;
};
