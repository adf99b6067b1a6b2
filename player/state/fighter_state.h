#pragma once
// The fighter's state: its flight state, its energy, lives and money, its
// weapons and the mega weapon. The fighter and its weapons write it; the
// rooms that act on the fighter by design (the bosses and the spawner send it
// off, hits take its energy, kills and pickups pay, the shop sells, a new game
// and a new level equip it) call the named operations below. Everyone reads
// it through Fighter(). The operations that sum (TakeDamage, Repair, Earn,
// Pay) are in game/base/fighter_room.cpp, beside ClampedSum.
#include <cstdint>

class TKampf;
class TWaffenwahl;
class TMiniGun;
class TLaser;
class TMissel;
class TAntrieb;
class TBuy;

// The key to the shop's sales: only the shop's cursor can make one, so what
// the fighter is equipped with changes through a sale and nowhere else.
class ShopSale {
  ShopSale() = default;
  friend class TBuy;  // Return on an item
};

struct FighterState {
  uint8_t SelectedWeapon = 0;  // one of Weapons
  uint8_t LaserLevel = 0;      // the upgrade levels 1..4, bought in the shop
  uint8_t MisselLevel = 0;
  uint8_t MiniGunLevel = 0;
  int32_t MiniGunDamage = 0;  // what a hit by each weapon takes: set by its last shot
  int32_t LaserDamage = 0;
  int32_t MisselDamage = 0;
  uint8_t MegaReady = 0;   // charged: the next shot is a mega release
  int32_t MegaCharge = 0;  // frames of M held, up to 500
  uint8_t MegaOwned = 0;   // bought, and not in a barrage
  uint8_t WeaponSwitchAllowed = 0;
  uint8_t MegaBarrage = 0;  // a minigun barrage is running
  int32_t Energy = 0;
  int32_t MaxEnergy = 0;
  int32_t Money = 0;
  int8_t Lives = 0;              // spare lives; -1 after the last
  int32_t PlayerY = 0;           // Y to whole pixels, for the aiming enemies
  int32_t PlayerState = 0;       // one of PlayerStates
  uint8_t TrailIsExplosion = 0;  // the kind of the last trail made: one of TrailKinds
};

// What PlayerState holds.
namespace PlayerStates {
inline constexpr int32_t FlyingIn = 0;    // from the left; the wave timer is still off
inline constexpr int32_t Playing = 1;     // under the player's control
inline constexpr int32_t FlyingOff = 2;   // the level is won: out to the right
inline constexpr int32_t Parked = 3;      // held at the left while the last boss breaks up
inline constexpr int32_t GameOver = 9;    // "GameOver" shown; Return leaves for the title
inline constexpr int32_t Exploding = 10;  // then Playing again, or GameOver
}  // namespace PlayerStates

class FighterRoom {
 public:
  static const FighterState& State() { return state_; }

  // The level is won: the fighter flies off to the right, whatever it does.
  static void SendOff() { state_.PlayerState = PlayerStates::FlyingOff; }
  // The fighter glides to the left edge and waits there.
  static void Park() { state_.PlayerState = PlayerStates::Parked; }
  // A hit or a ramming takes `amount` of the energy; the hitter decides
  // whether the fighter explodes.
  static void TakeDamage(int64_t amount);
  // An energy pickup, up to the maximum.
  static void Repair(int32_t amount);
  // An extra-life pickup, up to the most lives.
  static void GainLife() {
    state_.Lives = int8_t(state_.Lives + 1);
    if (state_.Lives > kMostLives) state_.Lives = kMostLives;
  }
  // Money stays at the ends of int32 as every sum of game values does.
  static void Earn(int64_t amount);
  // Money goes only on a sale.
  static void Pay(ShopSale, int32_t price);

  // What the shop sells, for a sale's key alone.
  static void EquipMiniGun(ShopSale, uint8_t level) { state_.MiniGunLevel = level; }
  static void EquipLaser(ShopSale, uint8_t level) { state_.LaserLevel = level; }
  static void EquipMissel(ShopSale, uint8_t level) { state_.MisselLevel = level; }
  static void EquipMega(ShopSale, uint8_t owned) { state_.MegaOwned = owned; }
  static void EquipMaxEnergy(ShopSale, int32_t maximum) { state_.MaxEnergy = maximum; }

  // The end of a mega barrage: the weapon is owned again and its charge
  // empty. Also when a level hands over with a barrage still running, so
  // that a weapon bought once stays owned.
  static void EndMegaBarrage() {
    state_.MegaBarrage = 0;
    state_.MegaCharge = 0;
    state_.MegaOwned = 1;
  }
  // A new game's fighter: the first weapon levels, full energy, three
  // lives, no money, no mega weapon.
  static void EquipForNewGame() {
    state_.MiniGunLevel = 1;
    state_.LaserLevel = 1;
    state_.MisselLevel = 1;
    state_.Money = 0;
    state_.Lives = kLivesAtStart;
    state_.MegaOwned = 0;
    state_.MegaBarrage = 0;
    state_.Energy = kEnergyAtStart;
    state_.MaxEnergy = kEnergyAtStart;
    state_.WeaponSwitchAllowed = 1;
  }
  // The next level from the shop: refilled, no mega release pending.
  static void EquipForNextLevel() {
    state_.MegaReady = 0;
    state_.MegaBarrage = 0;
    state_.Energy = state_.MaxEnergy;
    state_.WeaponSwitchAllowed = 1;
  }

 private:
  static constexpr int8_t kMostLives = 9;
  static constexpr int8_t kLivesAtStart = 3;
  static constexpr int32_t kEnergyAtStart = 100;

  friend class TKampf;       // the fighter: its flight, firing, death and respawn
  friend class TWaffenwahl;  // the weapon selector
  friend class TMiniGun;     // each projectile sets its weapon's damage
  friend class TLaser;
  friend class TMissel;                            // and its flames
  friend TAntrieb* SpawnPuff(double x, double y);  // the puffs of breaking bosses
  friend class StateRegistry;  // the trace, --set and the reset to program start
  static inline FighterState state_;
};

inline const FighterState& Fighter() {
  return FighterRoom::State();
}
