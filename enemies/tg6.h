#pragma once
#include <cstdint>

#include "enemies/enemy_table_a.h"

// Rapid-fire flyer: up to ten twin volleys while level with the fighter.
class TG6 : public TEnemyA<6> {
 public:
  const char* TraceName() const override { return "TG6"; }
  using TEnemyA::TEnemyA;
  void Explode() override;

  int32_t Clock = 0;      // milliseconds since creation
  int32_t LastShot = 0;   // Clock at the last volley
  int32_t ShotCount = 0;  // volleys fired so far

 protected:
  void DoMove(int MoveCount) override;
};
