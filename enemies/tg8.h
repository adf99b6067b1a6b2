/*
 * Adds hit points and an explosion flag to TGegner and overrides how it moves, takes hits and
 * explodes.
 */
#pragma once
#include <cstdint>

#include "enemies/gegner.h"

// Fast dart.
class TG8 : public TGegner {
 public:
  const char* TraceName() const override { return "TG8"; }
  explicit TG8(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  bool Exploded = false;

 protected:
  void DoMove(int MoveCount) override;
  void DoCollision(TSprite* Sprite, bool& Done) override;
};
