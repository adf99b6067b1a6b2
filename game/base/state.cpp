#include "game/base/state.h"

#include <strings.h>

namespace {

using T = StateVariable::Type;

template <typename V>
constexpr T TypeOf() {
  if constexpr (sizeof(V) == 4) return T::Int;
  if constexpr (std::is_signed_v<V>) return T::SignedByte;
  return T::Byte;
}

#define STATE_VAR(name)                        \
  StateVariable {                              \
#name, TypeOf < decltype(name)>(), &(name) \
  }

}  // namespace

// The registry alone, besides each room's owner, reaches into the rooms.
class StateRegistry {
 public:
  static ScoreState& Score() { return ScoreRoom::state_; }
  static OptionsState& Options() { return OptionsRoom::state_; }
  static ShopState& Shop() { return ShopRoom::state_; }
  static FighterState& Fighter() { return FighterRoom::state_; }
  static ScreenState& Screens() { return ScreenRoom::state_; }
  static WavesState& Waves() { return WavesRoom::state_; }
  static EnemiesState& Enemies() { return EnemiesRoom::state_; }
};

namespace {

// A member of a room's state, under the member's own name.
#define ROOM_VAR(room, name)                                                             \
  StateVariable {                                                                        \
#name, TypeOf < decltype(StateRegistry::room().name)>(), &StateRegistry::room().name \
  }

const std::vector<StateVariable> kVariables = {
    ROOM_VAR(Screens, GameScreen),
    ROOM_VAR(Screens, ScreenTicks),
    ROOM_VAR(Waves, Spawning),
    ROOM_VAR(Options, SoundOn),
    ROOM_VAR(Screens, ReturnToTitle),
    ROOM_VAR(Options, Difficulty),
    ROOM_VAR(Fighter, SelectedWeapon),
    ROOM_VAR(Fighter, LaserLevel),
    ROOM_VAR(Fighter, MisselLevel),
    ROOM_VAR(Fighter, MiniGunLevel),
    ROOM_VAR(Screens, GamePhase),
    ROOM_VAR(Screens, ScrollSpeed),
    ROOM_VAR(Fighter, MiniGunDamage),
    ROOM_VAR(Fighter, LaserDamage),
    ROOM_VAR(Fighter, MisselDamage),
    ROOM_VAR(Fighter, MegaReady),
    ROOM_VAR(Fighter, MegaCharge),
    ROOM_VAR(Fighter, MegaOwned),
    ROOM_VAR(Fighter, WeaponSwitchAllowed),
    ROOM_VAR(Fighter, MegaBarrage),
    ROOM_VAR(Fighter, Energy),
    ROOM_VAR(Fighter, MaxEnergy),
    ROOM_VAR(Fighter, Money),
    ROOM_VAR(Fighter, Lives),
    ROOM_VAR(Waves, WaveKind),
    ROOM_VAR(Waves, Level),
    ROOM_VAR(Waves, WavesLeft),
    ROOM_VAR(Waves, WaveActive),
    ROOM_VAR(Waves, WaveStarting),
    ROOM_VAR(Waves, WaveEnemiesLeft),
    ROOM_VAR(Enemies, EnemyShotKind),
    ROOM_VAR(Waves, LastWaveKind),
    ROOM_VAR(Waves, WaveBaseY),
    ROOM_VAR(Fighter, PlayerY),
    ROOM_VAR(Screens, LevelComplete),
    ROOM_VAR(Fighter, TrailIsExplosion),
    ROOM_VAR(Fighter, PlayerState),
    ROOM_VAR(Waves, BonusDrop),
    ROOM_VAR(Waves, BonusRoll),
    ROOM_VAR(Screens, PhaseTicks),
    ROOM_VAR(Shop, ItemCost),
    ROOM_VAR(Shop, ShopCursorCreated),
    ROOM_VAR(Shop, ShopMessage),
    ROOM_VAR(Score, ScorePoints),
    ROOM_VAR(Score, ScoreMega),
    ROOM_VAR(Score, ScoreLaser),
    ROOM_VAR(Score, ScoreMiniGun),
    ROOM_VAR(Score, ScoreMissel),
    ROOM_VAR(Score, ScorePower),
    ROOM_VAR(Score, ScoreTotal),
    ROOM_VAR(Score, ScoreBackCreated),
    ROOM_VAR(Waves, SpawnTicks),
};

#undef STATE_VAR
#undef ROOM_VAR

}  // namespace

int64_t StateVariable::get() const {
  switch (type) {
    case T::Byte:
      return *static_cast<uint8_t*>(address);
    case T::SignedByte:
      return *static_cast<int8_t*>(address);
    case T::Int:
      return *static_cast<int32_t*>(address);
  }
  return 0;
}

void StateVariable::set(int64_t value) const {
  switch (type) {
    case T::Byte:
      *static_cast<uint8_t*>(address) = uint8_t(value);
      break;
    case T::SignedByte:
      *static_cast<int8_t*>(address) = int8_t(value);
      break;
    case T::Int:
      *static_cast<int32_t*>(address) = int32_t(value);
      break;
  }
}

int64_t StateVariable::minimum() const {
  switch (type) {
    case T::Byte:
      return 0;
    case T::SignedByte:
      return INT8_MIN;
    case T::Int:
      return INT32_MIN;
  }
  return 0;
}

int64_t StateVariable::maximum() const {
  switch (type) {
    case T::Byte:
      return UINT8_MAX;
    case T::SignedByte:
      return INT8_MAX;
    case T::Int:
      return INT32_MAX;
  }
  return 0;
}

const std::vector<StateVariable>& StateVariables() {
  return kVariables;
}

const StateVariable* FindStateVariable(const std::string& name) {
  for (const StateVariable& v : kVariables)
    if (name == v.name) return &v;
  return nullptr;
}

void ResetGameState() {
  for (const StateVariable& v : kVariables) v.set(0);
}
