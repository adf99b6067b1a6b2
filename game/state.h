#pragma once
// The game's shared state: process-wide scalars that every handler and
// sprite reads and writes by name. All are 0 at program start.
#include <cstdint>
#include <string>
#include <vector>

class TForm1;

inline TForm1* Form1 = nullptr;
inline uint8_t GameScreen = 0;
inline int32_t ScreenTicks = 0;
inline uint8_t Spawning = 0;
inline uint8_t SoundOn = 0;
inline uint8_t ReturnToTitle = 0;
inline uint8_t Difficulty = 0;
inline uint8_t SelectedWeapon = 0;
inline uint8_t LaserLevel = 0;
inline uint8_t MisselLevel = 0;
inline uint8_t MiniGunLevel = 0;
inline uint8_t GamePhase = 0;
inline int32_t ScrollSpeed = 0;
inline int32_t MiniGunDamage = 0;
inline int32_t LaserDamage = 0;
inline int32_t MisselDamage = 0;
inline uint8_t MegaReady = 0;
inline int32_t MegaCharge = 0;
inline uint8_t MegaOwned = 0;
inline uint8_t WeaponSwitchAllowed = 0;
inline uint8_t MegaBarrage = 0;
inline int32_t Energy = 0;
inline int32_t MaxEnergy = 0;
inline int32_t Money = 0;
inline int8_t Lives = 0;
inline uint8_t WaveKind = 0;
inline uint8_t Level = 0;
inline int32_t WavesLeft = 0;
inline uint8_t WaveActive = 0;
inline uint8_t WaveStarting = 0;
inline int32_t WaveEnemiesLeft = 0;
inline uint8_t EnemyShotKind = 0;
inline int32_t LastWaveKind = 0;
inline int32_t WaveBaseY = 0;
inline int32_t PlayerY = 0;
inline uint8_t LevelComplete = 0;
inline uint8_t TrailIsExplosion = 0;
inline int32_t PlayerState = 0;
inline uint8_t BonusDrop = 0;
inline uint8_t BonusRoll = 0;
inline int32_t PhaseTicks = 0;
inline int32_t ItemCost = 0;
inline uint8_t ShopCursorCreated = 0;
inline uint8_t ShopMessage = 0;
inline int32_t ScorePoints = 0;
inline int32_t ScoreMega = 0;
inline int32_t ScoreLaser = 0;
inline int32_t ScoreMiniGun = 0;
inline int32_t ScoreMissel = 0;
inline int32_t ScorePower = 0;
inline int32_t ScoreTotal = 0;
inline uint8_t ScoreBackCreated = 0;
inline uint8_t SpawnTicks = 0;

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
