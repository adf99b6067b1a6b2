#pragma once
// The game's shared state: the form, and the rooms' states that only their
// owners write (enemies/state/enemies_state.h, game/screens/state/screen_state.h,
// game/screens/state/score_state.h, menu/state/options_state.h,
// player/state/fighter_state.h, shop/state/shop_state.h,
// waves/state/waves_state.h). All are 0 at program start.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "enemies/state/enemies_state.h"
#include "game/screens/state/score_state.h"
#include "game/screens/state/screen_state.h"
#include "menu/state/options_state.h"
#include "player/state/fighter_state.h"
#include "shop/state/shop_state.h"
#include "waves/state/waves_state.h"

class TForm1;

inline TForm1* Form1 = nullptr;

// A sum of game values that stays at the end of int32 it would pass. The
// game's own values stay far inside, so this changes nothing in play; a value
// set from outside (the simulator's --set) may stand at either end.
template <typename... Terms>
int32_t ClampedSum(Terms... terms) {
  const int64_t sum = (int64_t(terms) + ...);
  return int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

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
