#include "waves/bonus/bonus_pickup.h"

#include "game/base/state.h"
#include "platform/random.h"
#include "player/kampf.h"

namespace {

struct PickupKind {
  const char* image;
};

// By Kind, BonusKinds::Energy to BonusKinds::ExtraLife.
constexpr PickupKind kPickupKinds[] = {{"Energy"}, {"Money"}, {"1Up"}};
constexpr int32_t kEnergyPickup = 25;
constexpr int32_t kMoneyPickupPerLevel = 15;  // times the level
constexpr double kAnimSpeed = 0.015;          // patterns per ms, looping
constexpr int kUnderTheEnemyShots = 3;        // Z
constexpr double kSpeed = 0.1;                // px/ms to the left
constexpr double kLeftLimit = -50;            // removed at or left of this X

}  // namespace

uint8_t BonusKindOf(int drop) {
  // 41 in 101 energy, 40 money, 20 an extra life. A roll above 100 cannot
  // come from the carrier; it counts as an extra life rather than nothing.
  if (drop <= 40) return BonusKinds::Energy;
  if (drop <= 80) return BonusKinds::Money;
  return BonusKinds::ExtraLife;
}

// --- TBonus ----------------------------------------------------------------

TBonus::TBonus(TSpriteEngine* AParent, uint8_t drop) : TGegner(AParent) {
  Kind = BonusKindOf(drop);
  SetUpEnemy(*this, kPickupKinds[Kind - 1].image, true, kAnimSpeed, true);
  Z = kUnderTheEnemyShots;
  Randomize();
}

void TBonus::DoCollision(TSprite* Sprite, bool& /*Done*/) {
  if (!dynamic_cast<TKampf*>(Sprite)) return;
  if (Kind == BonusKinds::Energy) FighterRoom::Repair(kEnergyPickup);
  if (Kind == BonusKinds::Money) FighterRoom::Earn(int64_t(Waves().Level) * kMoneyPickupPerLevel);
  if (Kind == BonusKinds::ExtraLife) FighterRoom::GainLife();
  Dead();
}

void TBonus::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= kSpeed * MoveCount;
  Collision();
  if (X <= kLeftLimit) Dead();
}

void TBonus::Explode() {
  Dead();
}
