#pragma once
// The options page's state: the settings the player chooses there, written
// by the options room alone (the logo's defaults, the page's arrow) and read
// by everyone else through Options().
#include <cstdint>

struct OptionsState {
  uint8_t SoundOn = 0;     // 1: effects and music are started
  uint8_t Difficulty = 0;  // one of Difficulties
};

class OptionsRoom {
 public:
  static const OptionsState& State() { return state_; }
  // Sound on, Normal: what the logo sets on each of its frames.
  static void TakeDefaults();
  static void ChooseDifficulty(uint8_t difficulty) { state_.Difficulty = difficulty; }
  static void TurnSound(bool on) { state_.SoundOn = on ? 1 : 0; }

 private:
  friend class StateRegistry;  // the trace, --set and the reset to program start
  static inline OptionsState state_;
};

inline const OptionsState& Options() {
  return OptionsRoom::State();
}
