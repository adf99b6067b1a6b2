#pragma once
// One iteration of the idle loop, the piece the program (TApplication::Run),
// the simulator and the browser's animation-frame callback share, so that a
// game recorded by one replays frame for frame in the others. Nothing here
// waits: the caller decides when an iteration is due (FramePacer for a live
// game, the recording's lags for a replay) and runs it then.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <vector>

#include "platform/backend.h"
#include "platform/key_script.h"
#include "platform/timers.h"

// The lag of the first iterations, until a key script says otherwise: a
// sixtieth of a second in whole milliseconds.
inline constexpr int kStartLagMs = 16;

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

// A live game's iterations on real time: sixty a second, each with the real
// milliseconds since the one before as its lag.
class LivePace {
 public:
  explicit LivePace(int64_t nowMs) : last_(nowMs) {}
  // When the next iteration is due.
  int64_t dueAt(int64_t nowMs) { return pacer_.nextDeadline(nowMs); }
  // Starts an iteration now and gives its lag: at least 1 ms, and at most a
  // key file's longest lag, so a longer stall (a suspended process) counts
  // as one.
  int start(int64_t nowMs);
  // After a time in which the game stood still (a hidden window): the next
  // iteration's lag counts from now.
  void resume(int64_t nowMs);

 private:
  FramePacer pacer_;
  int64_t last_;
};

// A key script's lines handed out frame by frame, with the lag each frame
// runs with: the script's last lag line up to that frame, or the start lag.
class ScriptFeed {
 public:
  // `lines` sorted by frame (stably: a frame's lines keep their order).
  ScriptFeed(const std::vector<ScriptLine>& lines, int startLagMs);
  // The lines of `frame` but its lag lines; frames are asked in rising order.
  std::vector<ScriptLine> take(int frame);
  // The lag of the frame last taken.
  int lagMs() const { return lagMs_; }
  // The last frame with a line.
  int lastFrame() const;

 private:
  const std::vector<ScriptLine>& lines_;
  size_t at_ = 0;  // the first line of a frame not taken yet
  int lagMs_;
};

class LoopIteration {
 public:
  // The iterations of one game: its clock, its frame clock and the form's
  // events, which the key lines are played through.
  LoopIteration(ManualClock& gameClock, TDXTimer& frameClock, FormEvents events);
  // From now on every iteration's lag and key lines are written to `out`
  // before the iteration runs, flushed each time; the clock the game starts
  // on is written at once.
  void recordTo(std::FILE* out);
  // Runs the next iteration, `lagMs` after the last one: the window timers
  // due by then tick, the key lines reach the form, `beforeFrame` runs, then
  // a frame of the frame clock when it is enabled and the application is not
  // ending.
  void run(int lagMs, std::vector<ScriptLine> lines, const std::function<void()>& beforeFrame = {});
  // The iterations run so far; the next is number iterations() + 1.
  int iterations() const { return iterations_; }

 private:
  ManualClock& gameClock_;
  TDXTimer& frameClock_;
  FormEvents events_;
  std::FILE* record_ = nullptr;
  int iterations_ = 0;
};
