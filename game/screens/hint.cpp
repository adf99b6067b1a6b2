#include "game/screens/hint.h"

#include "game/base/state.h"

void THint::DoMove(int MoveCount) {
  // Never wrapped: the tiling repeats the picture however far X runs.
  X = X - MoveCount * (Screens().ScrollSpeed / 1000.0) * SpeedFactor;
}
