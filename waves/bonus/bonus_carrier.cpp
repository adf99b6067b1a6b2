#include "waves/bonus/bonus_carrier.h"

#include "game/base/services.h"
#include "game/base/state.h"
#include "platform/random.h"
#include "waves/bonus/bonus_pickup.h"

namespace {

constexpr int kCarrierRammingCost = 10;

}  // namespace

// --- TBonusG ---------------------------------------------------------------

TBonusG::TBonusG(TSpriteEngine* AParent) : THitPointEnemy(AParent, kCarrierRammingCost) {
  SetUpEnemy(*this, "BonusG");
  X = 920;
  Y = Random(500) + 50;
  HitPoints = Waves().Level * 10;  // the same for every difficulty
  Randomize();
}

void TBonusG::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= 0.2 * MoveCount;
  Collision();
  EnemyRemovalTests(*this, -120);
}

void TBonusG::Explode() {
  // The carrier pays nothing; ending its collisions before the pickup is
  // made changes nothing, since a sprite made during a collision test is not
  // visited by that test.
  if (!BeginEnemyExplosion(*this, Exploded, 0)) return;
  Randomize();
  WavesState& waves = WavesRoom::state_;
  waves.BonusDrop = uint8_t(Random(101));
  waves.BonusRoll = 1;  // the spawner rolls again at its next pick
  auto* pickup = new TBonus(Sprites(), waves.BonusDrop);  // BonusDrop stays for the trace
  pickup->Y = Y + Height / 2 - pickup->Height / 2;
  pickup->X = X + 50;
  FinishEnemyExplosion(*this);
}
