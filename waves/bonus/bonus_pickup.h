#pragma once
// The pickup a destroyed bonus carrier drops: energy, money or an extra life
// for the fighter.
#include <cstdint>

#include "enemies/gegner.h"

// The values of TBonus's Kind.
namespace BonusKinds {
inline constexpr uint8_t Energy = 1;
inline constexpr uint8_t Money = 2;
inline constexpr uint8_t ExtraLife = 3;
}  // namespace BonusKinds

// Its Kind is chosen from the carrier's drop roll when built.
class TBonus : public TGegner {
 public:
  const char* TraceName() const override { return "TBonus"; }
  TBonus(TSpriteEngine* AParent, uint8_t drop);
  void Explode() override;

  uint8_t Kind = 0;

 protected:
  void DoCollision(TSprite* Sprite, bool& Done) override;
  void DoMove(int MoveCount) override;
};

// A carrier's drop roll, Random(kBonusDropValues): 0 to 100, each alike.
inline constexpr int kBonusDropValues = 101;

// What the fighter gets from a carrier's drop roll (0..100), one of BonusKinds.
uint8_t BonusKindOf(int drop);
