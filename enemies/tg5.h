#pragma once
#include <cstdint>

#include "enemies/enemy_table_a.h"

// Formation flyer: fires one shot once, on crossing the middle of the screen.
class TG5 : public TEnemyA<5> {
 public:
  const char* TraceName() const override { return "TG5"; }
  using TEnemyA::TEnemyA;
  void Explode() override;

  bool Fired = false;  // its one shot is spent

 protected:
  void DoMove(int MoveCount) override;
};
