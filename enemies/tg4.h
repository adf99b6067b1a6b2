#pragma once
#include <cstdint>

#include "enemies/enemy_table_a.h"

// Twin-gun flyer: fires two shots once, when level with the fighter.
class TG4 : public TEnemyA<4> {
 public:
  const char* TraceName() const override { return "TG4"; }
  explicit TG4(TSpriteEngine* AParent);
  void Explode() override;

  bool Fired = false;  // its one volley is spent

 protected:
  void DoMove(int MoveCount) override;
};
