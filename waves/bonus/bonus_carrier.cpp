#include "waves/bonus/bonus_carrier.h"

#include "game/base/services.h"
#include "game/base/state.h"
#include "platform/random.h"
#include "waves/bonus/bonus_pickup.h"

namespace {

constexpr int kCarrierRammingCost = 10;
// It comes in beyond the right edge, at a height drawn from the band
// Random(kEntryBandHeight) + kEntryBandTop.
constexpr double kEntryX = 920;
constexpr int kEntryBandHeight = 500;
constexpr int kEntryBandTop = 50;
// Tougher on later levels, the same for every difficulty.
constexpr int32_t kHitPointsPerLevel = 10;
constexpr double kSpeed = 0.2;       // px/ms to the left, also while exploding
constexpr double kLeftLimit = -120;  // removed at or left of this X
constexpr double kPickupDropX = 50;  // the pickup appears this far right of the carrier

}  // namespace

// --- TBonusG ---------------------------------------------------------------

TBonusG::TBonusG(TSpriteEngine* AParent) : THitPointEnemy(AParent, kCarrierRammingCost) {
  SetUpEnemy(*this, "BonusG");
  X = kEntryX;
  Y = Random(kEntryBandHeight) + kEntryBandTop;
  HitPoints = Waves().Level * kHitPointsPerLevel;
  Randomize();
}

void TBonusG::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= kSpeed * MoveCount;
  Collision();
  EnemyRemovalTests(*this, kLeftLimit);
}

void TBonusG::Explode() {
  // The carrier pays nothing; ending its collisions before the pickup is
  // made changes nothing, since a sprite made during a collision test is not
  // visited by that test.
  if (!BeginEnemyExplosion(*this, Exploded, 0)) return;
  Randomize();
  WavesState& waves = WavesRoom::state_;
  waves.BonusDrop = uint8_t(Random(kBonusDropValues));
  waves.BonusRoll = 1;  // the spawner rolls again at its next pick
  auto* pickup = new TBonus(Sprites(), waves.BonusDrop);  // BonusDrop stays for the trace
  pickup->Y = Y + Height / 2 - pickup->Height / 2;
  pickup->X = X + kPickupDropX;
  FinishEnemyExplosion(*this);
}
