#include "game/screens/extra_attackers.h"

#include "enemies/gegner.h"
#include "enemies/tg15.h"
#include "game/base/services.h"
#include "game/base/state.h"
#include "platform/random.h"
#include "waves/levels.h"

namespace {

// Crossing shots: SpawnTicks goes up by 2 a frame, so a shot every 75 frames.
constexpr int kCrossingShotTicks = 150;
constexpr int kCrossingShotKind = 11;
constexpr int kCrossingShotMotion = 2;
// Extra TG15: one more every 100 frames.
constexpr int kExtraTG15Ticks = 100;

}  // namespace

void ExtraAttackers() {
  const LevelFacts* level = LevelFactsOf(Level);
  const LevelExtras extras = level ? level->extras : LevelExtras::None;
  if (extras == LevelExtras::CrossingShots && WavesLeft > 0) {
    SpawnTicks = uint8_t(SpawnTicks + 2);
    if (SpawnTicks == kCrossingShotTicks) {
      SpawnTicks = 0;
      FireEnemyShot(kCrossingShotKind, 800, Random(580), kCrossingShotMotion);
    }
  }
  if (extras == LevelExtras::ExtraTG15 && WavesLeft > 0) {
    SpawnTicks = uint8_t(SpawnTicks + 1);
    if (SpawnTicks == kExtraTG15Ticks) {
      SpawnTicks = 0;
      new TG15(Sprites());
    }
  }
}
