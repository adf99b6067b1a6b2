#pragma once
// The waves' state: the level being played, the spawner's bookkeeping of its
// waves, the bonus carrier's rolls and the extra attackers' clock. The wave
// timer's handler (the spawner), the bonus carrier and the extra attackers
// write it; a new game and the shop's next level start a level through the
// operations below. Everyone reads it through Waves().
#include <cstdint>

class TBonusG;

struct WavesState {
  uint8_t Spawning = 0;  // the current wave sends groups
  uint8_t WaveKind = 0;  // the enemy type of the current wave
  uint8_t Level = 0;
  int32_t WavesLeft = 0;  // waves still to come in the level
  uint8_t WaveActive = 0;
  uint8_t WaveStarting = 0;     // the first group of the picked wave is to come
  int32_t WaveEnemiesLeft = 0;  // groups still to come in the current wave
  int32_t LastWaveKind = 0;     // a pick equal to it is refused
  int32_t WaveBaseY = 0;        // the last formation's base, drawn by the spawner
  uint8_t BonusDrop = 0;        // the destroyed carrier's roll, 0..100
  uint8_t BonusRoll = 0;        // 0: no carrier until re-armed; 3 at a pick: a carrier
  uint8_t SpawnTicks = 0;       // the extra attackers' frame clock; wraps
};

class WavesRoom {
 public:
  static const WavesState& State() { return state_; }

  // A new game's first level: `waves` to come, none running, the bonus
  // carrier armed.
  static void BeginGame(uint8_t level, int32_t waves) {
    state_.WavesLeft = waves;
    state_.WaveActive = 0;
    state_.Level = level;
    state_.BonusRoll = 1;
  }
  // The shop's next level: `waves` to come; the wave running and the kind
  // last sent carry over.
  static void BeginLevel(uint8_t level, int32_t waves) {
    state_.Level = level;
    state_.WavesLeft = waves;
  }
  // The next pick rolls for a bonus carrier again.
  static void ArmBonusCarrier() { state_.BonusRoll = 1; }
  // The extra attackers count from 0 on every level.
  static void RestartExtraAttackersClock() { state_.SpawnTicks = 0; }

 private:
  friend void GegnerTTimer();    // the spawner: the waves, the level's end, the carrier's roll
  friend class TBonusG;          // the carrier: its drop, and the roll re-armed
  friend void ExtraAttackers();  // the extra attackers' clock
  friend class StateRegistry;    // the trace, --set and the reset to program start
  static inline WavesState state_;
};

inline const WavesState& Waves() {
  return WavesRoom::State();
}
