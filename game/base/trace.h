#pragma once
// The trace record of a frame: one line of JSON with the frame, the clock,
// every game-state variable, every sprite, the sounds started, the music and
// the timers. The simulator writes it; the program can too, to check that a
// recording replays the game it recorded.
#include <cstdint>
#include <string>
#include <vector>

#include "game/base/form.h"

std::string TraceRecord(TForm1& form, int frame, int64_t clockMs,
                        const std::vector<std::string>& sounds);
