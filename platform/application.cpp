#include "platform/application.h"

#include "platform/loop_driver.h"

TApplication Application;

namespace {

// How long to sleep between looks at a window that cannot draw, or at a
// replay's end, when no event comes.
constexpr int64_t kIdleWaitMs = 100;

}  // namespace

void TApplication::Run(TDXTimer& frameClock, TDXDraw& display, const FormEvents& events,
                       const RunOptions& options) {
  Backend& backend = GetBackend();
  Clock& real = *options.realClock;
  LoopDriver driver(frameClock, display, events, options);
  iterations_ = 0;
  while (true) {
    backend.pumpEvents(driver.windowEvents());
    if (driver.ended()) break;
    if (!backend.canDraw()) {
      // Minimised or hidden: nothing would be drawn, and a recording could
      // not say so; the game waits as if no time passed.
      backend.waitEvents(real.nowMs() + kIdleWaitMs);
      driver.standStill(real.nowMs());
      continue;
    }
    const std::optional<int64_t> deadline = driver.nextDeadline(real.nowMs());
    if (driver.ended()) break;
    if (!deadline) {
      backend.waitEvents(real.nowMs() + kIdleWaitMs);  // a replay's end, until the player leaves
      continue;
    }
    if (real.nowMs() < *deadline) {
      backend.waitEvents(*deadline);
      if (real.nowMs() < *deadline) continue;  // woken by an event: handle it first
      if (!backend.canDraw()) continue;
    }
    driver.runIteration(real.nowMs());
    iterations_ = driver.iterations();
  }
}
