#pragma once
// The seven levels, one row each: everything that sets one level apart from
// another. Read by the new game (level 1), the shop (the level after the one
// played), the wave spawner (wave kinds and boss), the in-game section (the
// last level leads to the score screen) and the extra attackers.
#include <array>
#include <cstdint>

enum class LevelBoss : uint8_t { None, EndG1, EndG2, EndG3 };

// Besides the waves, on a frame rhythm (game/screens/extra_attackers.cpp).
enum class LevelExtras : uint8_t { None, CrossingShots, ExtraTG15 };

struct LevelFacts {
  int32_t waves;       // WavesLeft at its start
  const char* music;   // its music file
  int firstWaveKind;   // its waves are of this kind and the next three
  LevelBoss boss;      // None: the fighter is sent off after the last wave
  LevelExtras extras;  // only while waves are left
};

// clang-format off
inline constexpr std::array<LevelFacts, 7> kLevels = {{
  // waves music         kinds boss               extras
  {30,     "Musik1.dxw",  1,   LevelBoss::None,   LevelExtras::None},           // 1
  {30,     "Musik2.dxw",  3,   LevelBoss::EndG1,  LevelExtras::None},           // 2
  {30,     "Musik3.dxw",  5,   LevelBoss::None,   LevelExtras::CrossingShots},  // 3
  {30,     "Musik1.dxw",  7,   LevelBoss::EndG2,  LevelExtras::None},           // 4
  {30,     "Musik2.dxw",  9,   LevelBoss::None,   LevelExtras::None},           // 5
  {30,     "Musik3.dxw", 11,   LevelBoss::None,   LevelExtras::None},           // 6
  {20,     "Musik2.dxw", 13,   LevelBoss::EndG3,  LevelExtras::ExtraTG15},      // 7
}};
// clang-format on

inline constexpr int kFirstLevel = 1;
inline constexpr int kLastLevel = int(kLevels.size());

// The row of `level`; null outside 1 .. kLastLevel (Level is 0 before the
// first game, and --set may put anything there).
constexpr const LevelFacts* LevelFactsOf(int level) {
  return level >= kFirstLevel && level <= kLastLevel ? &kLevels[size_t(level - 1)] : nullptr;
}
