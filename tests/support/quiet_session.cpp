/*
 * Runs one frame, then overwrites state variables by name, so that frame's own writes cannot undo
 * them.
 */
#include "support/quiet_session.h"

#include "game/base/state.h"
#include "support/set_state.h"

void Park(GameSession& g, uint8_t difficulty) {
  g.frames(1);
  SetState("GameScreen", 7);
  SetState("Difficulty", difficulty);
  SetState("SoundOn", 1);
}

void Quiet(GameSession& g) {
  Park(g, 2);
  SetState("Money", 0);
  SetState("PlayerY", -1000);
}
