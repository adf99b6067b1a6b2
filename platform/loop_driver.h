#pragma once
// The idle loop's schedule, live or replayed, in one piece that every window
// system wraps with its own way of waiting. A wrapper, once per wake-up:
//
//   backend.pumpEvents(driver.windowEvents());
//   if (driver.ended()) stop;
//   if (!backend.canDraw()) { driver.standStill(now); wait a while; continue; }
//   const std::optional<int64_t> due = driver.nextDeadline(now);
//   if (!due) wait for events only;                 // a replay's end shows, until Escape
//   else if (now < *due) wait until *due or an event;
//   else driver.runIteration(now);
//
// The program (TApplication::Run) blocks in the window system; the page runs
// one wake-up per animation frame.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dxdraw.h"
#include "platform/key_script.h"
#include "platform/loop.h"
#include "platform/timers.h"

// What the loop runs. The game's clock is `gameClock`; real time only paces
// the loop, so what the game sees is what the simulator's schedule gives it
// for the same lags and keys.
struct RunOptions {
  Clock* realClock = nullptr;
  ManualClock* gameClock = nullptr;
  // A recording to play instead of the player's keys (sorted by frame), or
  // null. The player's Escape and the window's close end it.
  const std::vector<ScriptLine>* replay = nullptr;
  // At a replay's end: leave at once, instead of showing its last frame with
  // kEndOfReplayLine until the player leaves.
  bool exitAtEnd = false;
  // Where every iteration's lag and key lines are written as they happen, or null.
  std::FILE* record = nullptr;
  // Called after each iteration with its number.
  std::function<void(int iteration)> afterIteration;
  // Called once when a replay has played its last frame, with that frame's number.
  std::function<void(int lastIteration)> replayEnded;
};

// Shown over a replay's last frame.
inline constexpr const char* kEndOfReplayLine = "End of the recording - Escape or close the window";

class LoopDriver {
 public:
  // The game's frame clock, display and events; `options` outlive the
  // driver. The key lines of a live game are the installed backend's.
  LoopDriver(TDXTimer& frameClock, TDXDraw& display, const FormEvents& events,
             const RunOptions& options);

  // Where the window's events go: key lines for a live game; in a replay
  // only the ways out (Escape, the window's close).
  const FormEvents& windowEvents() const { return window_; }
  // When the next iteration is due on the real clock; none once the loop has
  // ended or while a replay's end is shown. A replay that has played its last
  // frame ends here: its end line is shown, or the loop ends (exitAtEnd).
  std::optional<int64_t> nextDeadline(int64_t nowMs);
  // Runs the next iteration; call it when nextDeadline(nowMs) is due.
  void runIteration(int64_t nowMs);
  // The game's time stood still (a window that could not draw): the next
  // iteration's lag counts from now.
  void standStill(int64_t nowMs);
  // Exit, the window's close, Escape in a replay, or a replay's end with exitAtEnd.
  bool ended() const;
  // The replay has played its last frame.
  bool replayOver() const { return replayOver_; }
  int iterations() const { return loop_.iterations(); }

 private:
  bool replaying() const { return options_.replay != nullptr; }
  void endReplay();

  const RunOptions& options_;
  TDXDraw& display_;
  const std::vector<ScriptLine> noScript_;
  ScriptFeed feed_;
  int lastFrame_;
  LoopIteration loop_;
  KeyLineCapture capture_;
  FormEvents window_;
  LivePace pace_;
  int64_t last_;  // a replay's pace: its lags on real time
  std::vector<ScriptLine> replayLines_;
  int replayLinesFrame_ = 0;  // the frame replayLines_ belong to
  bool replayOver_ = false;
  bool finished_ = false;
};

// Draws `line` over the bottom of the picture in `surface`, on a dark band.
void DrawEndLine(TSurface& surface, const std::string& line);
