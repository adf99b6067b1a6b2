#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/backend.h"
#include "platform/key_script.h"
#include "platform/loop.h"
#include "platform/timers.h"

// How the idle loop runs the game. The game's clock is `gameClock`; real
// time only paces the loop, so what the game sees is what the simulator's
// schedule gives it for the same lags and keys.
struct RunOptions {
  Clock* realClock = nullptr;
  ManualClock* gameClock = nullptr;
  // A recording to play instead of the player's keys (sorted by frame), or
  // null. The player's Escape and the window's close end it.
  const std::vector<ScriptLine>* replay = nullptr;
  // Where every iteration's lag and key lines are written as they happen, or null.
  std::FILE* record = nullptr;
  // Called after each iteration with its number.
  std::function<void(int iteration)> afterIteration;
};

class TApplication {
 public:
  // The idle loop, one iteration per 60th of a second: window events are
  // collected as key lines; at the iteration the window timers due by then
  // tick, the key lines reach the form, then a frame of `frameClock` runs
  // when it is enabled. While the window cannot draw, the game's time
  // stands still.
  void Run(TDXTimer& frameClock, const FormEvents& events, const RunOptions& options);
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // Back to a running state, for a new game session in the same process.
  void Reset() { terminated_ = false; }
  // Iterations run by the last Run.
  int Iterations() const { return iterations_; }

 private:
  bool terminated_ = false;
  int iterations_ = 0;
};

extern TApplication Application;
