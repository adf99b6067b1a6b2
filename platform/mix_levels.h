#pragma once
// The levels and timings of the game's mix, in one place so that every audio
// backend plays the same balance, and the one voice rule. No dependencies
// but the effect table.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/effect_table.h"

namespace mix {

// Every backend mixes in 16-bit stereo at this rate.
inline constexpr int kRate = 44100;

// Gains applied by the mixer. The music is mastered to about -19 LUFS and
// peaks near -8 dBFS; effects are stored peaking at -1 dBFS and mixed well
// below that, so the music and the two loudest effects at once stay under
// the limiter's ceiling.
inline constexpr float kMusicGain = 1.0f;
inline constexpr float kEffectGain = 0.28f;  // -11 dB

// The output limiter: the loudest sample it lets through, how far it looks
// ahead (so a peak is met by a gain already lowered, never by a step) and how
// fast it gives the gain back.
inline constexpr float kLimiterCeiling = 0.79f;  // -2 dBFS: room for the true peak
inline constexpr double kLimiterLookAheadMs = 1.5;
inline constexpr double kLimiterReleaseMs = 120.0;

// Fades, in milliseconds: a stolen effect voice, the start of a music, and
// every stop or change of music.
inline constexpr double kVoiceStealFadeMs = 4.0;
inline constexpr double kEffectStopFadeMs = 4.0;
inline constexpr double kMusicFadeInMs = 40.0;
inline constexpr double kMusicFadeOutMs = 200.0;

// How many starts of one effect may sound at once (kSoundEffects' voices; a
// wave the table does not name has kDefaultVoices). A start takes a free
// voice; with none free, the oldest fades out over kVoiceStealFadeMs.
inline constexpr int kDefaultVoices = 3;

// The voice rule of one effect, for every device: a start takes the first
// free voice; with none free it takes the one started longest ago, which then
// fades out over kVoiceStealFadeMs.
struct VoiceSlot {
  bool busy = false;
  uint64_t startOrder = 0;  // larger is later
};
struct VoicePick {
  int voice = 0;
  bool steals = false;  // the voice was busy: fade out what it plays
};
constexpr VoicePick PickVoice(std::span<const VoiceSlot> slots) {
  for (size_t i = 0; i < slots.size(); ++i)
    if (!slots[i].busy) return {int(i), false};
  VoicePick pick;
  pick.steals = !slots.empty();
  for (size_t i = 1; i < slots.size(); ++i)
    if (slots[i].startOrder < slots[size_t(pick.voice)].startOrder) pick.voice = int(i);
  return pick;
}

// Effect names are matched without regard to letter case, as the wave list
// does.
constexpr int VoicesFor(std::string_view name) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (const SoundEffectRow& entry : kSoundEffects) {
    if (entry.name.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) same = lower(entry.name[i]) == lower(name[i]);
    if (same) return entry.voices;
  }
  return kDefaultVoices;
}

}  // namespace mix
