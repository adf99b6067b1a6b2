#pragma once
#include <cstdint>

#include "enemies/gegner.h"

// Twin-gun flyer: fires two shots once, when level with the fighter.
class TG4 : public TGegner {
 public:
  const char* TraceName() const override { return "TG4"; }
  explicit TG4(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  bool Exploded = false;
  bool Fired = false;  // its one volley is spent

 protected:
  void DoMove(int MoveCount) override;
  void DoCollision(TSprite* Sprite, bool& Done) override;
};
