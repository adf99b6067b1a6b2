#pragma once
#include <cstdint>

#include "enemies/enemy_table_b.h"

// The values of TG11's Phase: from Waiting on it counts the frames it waits.
namespace TG11Phases {
inline constexpr int32_t Entering = 0;
inline constexpr int32_t Waiting = 1;
inline constexpr int32_t WreckWaits = 51;  // where an explosion sets the count
inline constexpr int32_t Fires = 100;
inline constexpr int32_t Leaving = 200;
}  // namespace TG11Phases

// Stops just inside the screen, waits, fires two steering shots and leaves.
class TG11 : public TEnemyB<11> {
 public:
  const char* TraceName() const override { return "TG11"; }
  using TEnemyB::TEnemyB;
  void Explode() override;

  int32_t Phase = TG11Phases::Entering;

 protected:
  void DoMove(int MoveCount) override;
};
