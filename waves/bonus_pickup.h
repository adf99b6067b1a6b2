#pragma once
// The pickup a destroyed bonus carrier drops: energy, money or an extra life
// for the fighter.
#include <cstdint>

#include "enemies/gegner.h"

// Kind 1 energy, 2 money, 3 extra life, chosen from BonusDrop when built.
class TBonus : public TGegner {
 public:
  const char* TraceName() const override { return "TBonus"; }
  explicit TBonus(TSpriteEngine* AParent);
  void Explode() override;

  uint8_t Kind = 0;

 protected:
  void DoCollision(TSprite* Sprite, bool& Done) override;
  void DoMove(int MoveCount) override;
};

// What the fighter gets from a carrier's drop roll (0..100): 1, 2 or 3.
uint8_t BonusKindOf(int drop);
