#pragma once
// A game-state variable set by name, as the simulator's --set sets it: how a
// test puts a room's state where it needs it without writing into the room.
#include <cstdint>

#include "game/base/state.h"

inline void SetState(const char* name, int64_t value) {
  FindStateVariable(name)->set(value);
}
