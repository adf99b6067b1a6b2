#pragma once
#include <cstdint>

#include "platform/backend.h"
#include "platform/timers.h"

// Paces frames by deadline at a fixed rate, whatever the display refreshes at.
class FramePacer {
 public:
  explicit FramePacer(double framesPerSecond = 60.0) : periodMs_(1000.0 / framesPerSecond) {}
  // The time the next frame is due, given the time now.
  int64_t nextDeadline(int64_t nowMs);
  void frameStarted(int64_t nowMs);

 private:
  double periodMs_;
  double deadline_ = -1;
};

class TApplication {
 public:
  // The idle loop: window events, window timers, then a frame of `frameClock`
  // when it is enabled, until Terminate.
  void Run(TDXTimer& frameClock, const FormEvents& events);
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // Back to a running state, for a new game session in the same process.
  void Reset() { terminated_ = false; }

 private:
  bool terminated_ = false;
};

extern TApplication Application;
