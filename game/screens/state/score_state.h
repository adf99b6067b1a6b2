#pragma once
// The score screen's state: its lines, worked out by the score screen alone
// (game/screens/score.cpp), and read by everyone else through Score().
#include <cstdint>

struct ScoreState {
  int32_t ScorePoints = 0;  // the money at the end
  int32_t ScoreMega = 0;    // shown, but left out of the total
  int32_t ScoreLaser = 0;   // the upgrade levels' bonuses
  int32_t ScoreMiniGun = 0;
  int32_t ScoreMissel = 0;
  int32_t ScorePower = 0;  // the energy maximum's bonus
  int32_t ScoreTotal = 0;
  uint8_t ScoreBackCreated = 0;  // the back button is made once per visit
};

class ScoreRoom {
 public:
  static const ScoreState& State() { return state_; }
  // A new game: no lines of the last one, and the next visit makes its button.
  static void ClearForNewGame() { state_ = ScoreState{}; }

 private:
  friend void ScoreSection();  // the score screen, the one writer
  friend class StateRegistry;  // the trace, --set and the reset to program start
  static inline ScoreState state_;
};

inline const ScoreState& Score() {
  return ScoreRoom::State();
}
