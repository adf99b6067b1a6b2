/*
 * Runs one frame, then overwrites global game state; Quiet builds on Park.
 */
#include "support/quiet_session.h"

#include "game/state.h"

void Park(GameSession& g, uint8_t difficulty) {
  g.frames(1);
  GameScreen = 7;
  Difficulty = difficulty;
  SoundOn = 1;
}

void Quiet(GameSession& g) {
  Park(g, 2);
  Money = 0;
  PlayerY = -1000;
}
