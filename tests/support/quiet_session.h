#pragma once
// A session in which only the sprites a test makes are moving.
#include <cstdint>

#include "support/fixtures.h"

// After the first frame has loaded the data, parks the game on screen 7,
// for which no section runs: nothing but the test creates sprites or writes
// PlayerY.
void Park(GameSession& g, uint8_t difficulty);

// Parked on Normal with no money yet, and nobody level with the fighter
// until a test says so.
void Quiet(GameSession& g);
