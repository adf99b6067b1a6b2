#pragma once
#include <cstdint>

#include "enemies/enemy_table_a.h"

// Straight flyer: crosses the screen at one speed.
class TG1 : public TEnemyA<1> {
 public:
  const char* TraceName() const override { return "TG1"; }
  explicit TG1(TSpriteEngine* AParent);
  void Explode() override;

 protected:
  void DoMove(int MoveCount) override;
};
