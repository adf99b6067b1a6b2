#pragma once
// The idle loop in a page: the browser calls back once per animation frame,
// and each callback runs at most one iteration of the game's loop, so the
// game keeps sixty frames a second on a screen of any refresh rate.
#include <functional>
#include <string>

#include "platform/application.h"

struct BrowserRunOptions {
  RunOptions run;
  // Called once when the loop has ended (Exit, Escape in a replay); the
  // number of the last iteration.
  std::function<void(int lastIteration)> ended;
  // A replay as fast as the page can draw, for tests: as many iterations per
  // animation frame as fit in a few milliseconds, each with its recorded lag.
  bool replayFlatOut = false;
};

// Starts the loop and returns; the loop lives until it ends. An exception
// out of an iteration (a missing asset) ends it with the backend's error.
void RunInBrowser(TDXTimer& frameClock, TDXDraw& display, const FormEvents& events,
                  const BrowserRunOptions& options);

// What the page reads through Module.tessarilProbe(): the game as the
// simulator's trace record shows it, for the browser tests.
void SetPageProbe(std::function<std::string(int iteration)> probe);

// Tells the page that a replay ended and what its last trace record is.
void ReportReplayEnded(int frames, const std::string& lastRecord);
