#pragma once
#include "platform/dxdraw.h"
#include "platform/loop_driver.h"
#include "platform/timers.h"

class TApplication {
 public:
  // The idle loop, one iteration per 60th of a second (LoopDriver's
  // schedule), blocking in the window system between iterations: window
  // events are collected as key lines; at the iteration the window timers
  // due by then tick, the key lines reach the form, then a frame of
  // `frameClock` runs when it is enabled. While the window cannot draw, the
  // game's time stands still.
  void Run(TDXTimer& frameClock, TDXDraw& display, const FormEvents& events,
           const RunOptions& options);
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
