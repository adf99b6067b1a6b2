#pragma once
#include <cstdint>

#include "enemies/enemy_table_b.h"

// Slow heavy gunship: crawls left and fires a heavy shot every three seconds.
class TG9 : public TEnemyB<9> {
 public:
  const char* TraceName() const override { return "TG9"; }
  using TEnemyB::TEnemyB;
  void Explode() override;

  int32_t Clock = 0;     // milliseconds since creation
  int32_t LastShot = 0;  // Clock at the last shot

 protected:
  void DoMove(int MoveCount) override;
};
