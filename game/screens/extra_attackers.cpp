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
  WavesState& waves = WavesRoom::state_;
  const LevelFacts* level = LevelFactsOf(waves.Level);
  const LevelExtras extras = level ? level->extras : LevelExtras::None;
  if (extras == LevelExtras::CrossingShots && waves.WavesLeft > 0) {
    waves.SpawnTicks = uint8_t(waves.SpawnTicks + 2);
    if (waves.SpawnTicks == kCrossingShotTicks) {
      waves.SpawnTicks = 0;
      FireEnemyShot(kCrossingShotKind, 800, Random(580), kCrossingShotMotion);
    }
  }
  if (extras == LevelExtras::ExtraTG15 && waves.WavesLeft > 0) {
    waves.SpawnTicks = uint8_t(waves.SpawnTicks + 1);
    if (waves.SpawnTicks == kExtraTG15Ticks) {
      waves.SpawnTicks = 0;
      new TG15(Sprites());
    }
  }
}
