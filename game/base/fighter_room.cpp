// The fighter's operations that sum game values, which saturate.
#include "game/base/state.h"

void FighterRoom::TakeDamage(int64_t amount) {
  state_.Energy = ClampedSum(state_.Energy, -amount);
}

// Capped at MaxEnergy: with Energy 90 of 100, repairing 25 leaves 100.
void FighterRoom::Repair(int32_t amount) {
  state_.Energy = ClampedSum(state_.Energy, amount);
  if (state_.Energy > state_.MaxEnergy) state_.Energy = state_.MaxEnergy;
}

void FighterRoom::Earn(int64_t amount) {
  state_.Money = ClampedSum(state_.Money, amount);
}

void FighterRoom::Pay(ShopSale, int32_t price) {
  // Widened before the minus sign, because negating the lowest int32_t would overflow.
  state_.Money = ClampedSum(state_.Money, -int64_t(price));
}
