#pragma once
// The end boss of level 4.
#include <cstdint>

#include "waves/bosses/boss.h"

// Patrols like the boss of level 2, but breaks off now and then for a dash
// to the left; fires three shots every two seconds.
class TEndG2 : public TBoss {
 public:
  const char* TraceName() const override { return "TEndG2"; }
  explicit TEndG2(TSpriteEngine* AParent);
  void Explode() override;

  // Frames of the patrol cycle: 0-199 patrol, 200-249 hover, 250 dash left,
  // 251 return; 300 while dying.
  int32_t DashTicks = 0;

 protected:
  void DoMove(int MoveCount) override;
};
