#pragma once
#include <cstdint>

#include "enemies/enemy_table_a.h"

// Accelerating flyer: gets faster with every frame.
class TG3 : public TEnemyA<3> {
 public:
  const char* TraceName() const override { return "TG3"; }
  explicit TG3(TSpriteEngine* AParent);
  void Explode() override;

  int32_t Speed = 0;  // thousandths of a pixel per millisecond

 protected:
  void DoMove(int MoveCount) override;
};
