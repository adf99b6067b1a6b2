#pragma once
// The game's shared state: process-wide scalars that every handler and
// sprite reads and writes by name, and the rooms' states that only their
// owners write (game/screens/state/score_state.h, menu/state/options_state.h,
// player/state/fighter_state.h, shop/state/shop_state.h). All are 0 at program
// start.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/state/score_state.h"
#include "menu/state/options_state.h"
#include "player/state/fighter_state.h"
#include "shop/state/shop_state.h"

class TForm1;

inline TForm1* Form1 = nullptr;
inline uint8_t GameScreen = 0;
inline int32_t ScreenTicks = 0;
inline uint8_t Spawning = 0;
inline uint8_t ReturnToTitle = 0;
inline uint8_t GamePhase = 0;
inline int32_t ScrollSpeed = 0;
inline uint8_t WaveKind = 0;
inline uint8_t Level = 0;
inline int32_t WavesLeft = 0;
inline uint8_t WaveActive = 0;
inline uint8_t WaveStarting = 0;
inline int32_t WaveEnemiesLeft = 0;
inline uint8_t EnemyShotKind = 0;
inline int32_t LastWaveKind = 0;
inline int32_t WaveBaseY = 0;
inline uint8_t LevelComplete = 0;
inline uint8_t TrailIsExplosion = 0;
inline uint8_t BonusDrop = 0;
inline uint8_t BonusRoll = 0;
inline int32_t PhaseTicks = 0;
inline uint8_t SpawnTicks = 0;

// A sum of game values that stays at the end of int32 it would pass. The
// game's own values stay far inside, so this changes nothing in play; a value
// set from outside (the simulator's --set) may stand at either end.
template <typename... Terms>
int32_t ClampedSum(Terms... terms) {
  const int64_t sum = (int64_t(terms) + ...);
  return int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// The values of the state machines above, by name. The variables keep their
// widths and numbers, which the trace and --set show.
namespace GameScreens {
inline constexpr uint8_t Startup = 0;    // the first frame loads the data files
inline constexpr uint8_t Logo = 1;       // the maker's logo fades in and out
inline constexpr uint8_t TitleFade = 2;  // the title fades in
inline constexpr uint8_t TitleMenu = 3;  // the title with the menu pages
inline constexpr uint8_t Options = 4;    // the options page with its arrow
inline constexpr uint8_t InGame = 5;     // a game; its sub-state is GamePhase
inline constexpr uint8_t Score = 6;      // the score screen after level 7
}  // namespace GameScreens

namespace GamePhases {
inline constexpr uint8_t LevelSetUp = 0;      // the level's sprites are made in this frame
inline constexpr uint8_t LevelRunning = 1;    // until LevelComplete
inline constexpr uint8_t LeavingForShop = 2;  // the shop opens in this frame
inline constexpr uint8_t ShopIntro = 3;       // the shop fighter flies in
inline constexpr uint8_t ShopOpen = 4;        // the cursor sells, or starts the next level
}  // namespace GamePhases

// What Difficulty multiplies enemy and boss hit points and shot damage by.
namespace Difficulties {
inline constexpr uint8_t Easy = 1;
inline constexpr uint8_t Normal = 2;  // the logo's default
inline constexpr uint8_t Hard = 3;
}  // namespace Difficulties

inline void OptionsRoom::TakeDefaults() {
  state_.SoundOn = 1;
  state_.Difficulty = Difficulties::Normal;
}

namespace Weapons {
inline constexpr uint8_t MiniGun = 1;
inline constexpr uint8_t Laser = 2;
inline constexpr uint8_t Missel = 3;
}  // namespace Weapons

// What the shop shows for the item under its cursor.
namespace ShopMessages {
inline constexpr uint8_t NextLevel = 0;  // the next-level item: no message
inline constexpr uint8_t MiniGunOffer = 1;
inline constexpr uint8_t LaserOffer = 2;
inline constexpr uint8_t MisselOffer = 3;
inline constexpr uint8_t MegaOffer = 4;
inline constexpr uint8_t Maxed = 5;    // the item is at its maximum
inline constexpr uint8_t NoMoney = 6;  // the last purchase tried was too dear
inline constexpr uint8_t PowerOffer = 7;
}  // namespace ShopMessages

// Named access to the variables above (except Form1), in declared order, for
// the simulator's trace and its --set option.
struct StateVariable {
  enum class Type { Byte, SignedByte, Int };
  const char* name;
  Type type;
  void* address;

  int64_t get() const;
  // Stores `value` the way the variable's width does (bytes wrap).
  void set(int64_t value) const;
  // The values the variable's width and sign can hold.
  int64_t minimum() const;
  int64_t maximum() const;
};

const std::vector<StateVariable>& StateVariables();
const StateVariable* FindStateVariable(const std::string& name);
// Every variable back to 0, as at program start.
void ResetGameState();
