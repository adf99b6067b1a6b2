#pragma once
// The bonus carrier, a weak enemy that pays nothing but drops a pickup
// (waves/bonus/bonus_pickup.h) when destroyed.
#include <cstdint>

#include "enemies/gegner.h"

class TBonusG : public THitPointEnemy {
 public:
  const char* TraceName() const override { return "TBonusG"; }
  explicit TBonusG(TSpriteEngine* AParent);
  void Explode() override;

 protected:
  void DoMove(int MoveCount) override;
};
