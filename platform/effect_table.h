#pragma once
// The game's sound effects in one list: the names the wave list "Sound.dxw"
// holds them by, in the file's order, and how many starts of each may sound
// at once. The synthesizer, the mixers and the game's PlayEffect take them
// from here. No dependencies.
#include <array>
#include <cstddef>
#include <string_view>

// X(name, voices): one row per effect.
#define TESSARIL_SOUND_EFFECTS(X) \
  X(Select, 2)                    \
  X(Lock, 2)                      \
  X(MiniGun, 2)                   \
  X(Laser, 2)                     \
  X(Missell, 3)                   \
  X(Explow, 4)

enum class SoundEffect {
#define TESSARIL_EFFECT_ENUMERATOR(name, voices) name,
  TESSARIL_SOUND_EFFECTS(TESSARIL_EFFECT_ENUMERATOR)
#undef TESSARIL_EFFECT_ENUMERATOR
};

struct SoundEffectRow {
  SoundEffect effect;
  std::string_view name;
  int voices;
};

inline constexpr std::array kSoundEffects = {
#define TESSARIL_EFFECT_ROW(name, voices) SoundEffectRow{SoundEffect::name, #name, voices},
    TESSARIL_SOUND_EFFECTS(TESSARIL_EFFECT_ROW)
#undef TESSARIL_EFFECT_ROW
};

inline constexpr size_t kSoundEffectCount = kSoundEffects.size();

constexpr const SoundEffectRow& EffectInfo(SoundEffect effect) {
  return kSoundEffects[size_t(effect)];
}
// The name the wave list holds the effect by.
constexpr std::string_view EffectName(SoundEffect effect) {
  return EffectInfo(effect).name;
}
