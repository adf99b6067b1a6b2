#pragma once
#include <cstdint>

#include "enemies/enemy_table_a.h"

// Drifting flyer: crosses the screen while drifting up or down.
class TG2 : public TEnemyA<2> {
 public:
  const char* TraceName() const override { return "TG2"; }
  using TEnemyA::TEnemyA;
  void Explode() override;

  bool Descend = false;  // set by the spawner: true drifts down, false up

 protected:
  void DoMove(int MoveCount) override;
};
