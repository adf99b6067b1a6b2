/*
 * An enemy flyer that needs its own constructor because its starting Y is random.
 */
#pragma once
#include <cstdint>

#include "enemies/enemy_table_a.h"

// Fast dart.
class TG8 : public TEnemyA<8> {
 public:
  const char* TraceName() const override { return "TG8"; }
  explicit TG8(TSpriteEngine* AParent);
  void Explode() override;

 protected:
  void DoMove(int MoveCount) override;
};
