#include "platform/application.h"

#include <algorithm>
#include <cmath>

TApplication Application;

int64_t FramePacer::nextDeadline(int64_t nowMs) {
  if (deadline_ < 0 || nowMs - deadline_ > periodMs_) deadline_ = double(nowMs);  // fell behind
  return int64_t(std::ceil(deadline_));
}

void FramePacer::frameStarted(int64_t nowMs) {
  deadline_ += periodMs_;
  if (deadline_ < double(nowMs) - periodMs_) deadline_ = double(nowMs);
}

void TApplication::Run(TDXTimer& frameClock, const FormEvents& events) {
  Backend& backend = GetBackend();
  FramePacer pacer;
  int64_t lastFrame = NowMs();
  bool wasEnabled = frameClock.Enabled;
  while (!terminated_) {
    // Like the frame clock it stands for, a resumed clock counts from the
    // moment it was switched on again, not from the frame before the pause.
    if (frameClock.Enabled && !wasEnabled) lastFrame = NowMs();
    wasEnabled = frameClock.Enabled;
    backend.pumpEvents(events);
    if (terminated_) break;
    TTimer::ServiceAll(NowMs());
    if (terminated_) break;

    if (!frameClock.Enabled || !backend.canDraw()) {
      // Paused or minimised: sleep until an event or a timer is due.
      int64_t until = NowMs() + 100;
      const int64_t due = TTimer::NextDue();
      if (due >= 0) until = std::min(until, due);
      backend.waitEvents(until);
      if (frameClock.Enabled && !backend.canDraw()) {
        const int64_t now = NowMs();
        if (frameClock.OnTimer) frameClock.OnTimer(int(std::max<int64_t>(1, now - lastFrame)));
        lastFrame = now;
      }
      continue;
    }

    const int64_t deadline = pacer.nextDeadline(NowMs());
    if (NowMs() < deadline) {
      backend.waitEvents(deadline);
      if (NowMs() < deadline) continue;  // woken by an event: handle it first
    }
    const int64_t now = NowMs();
    pacer.frameStarted(now);
    const int lag = int(std::max<int64_t>(1, now - lastFrame));
    lastFrame = now;
    if (frameClock.OnTimer) frameClock.OnTimer(lag);
  }
}
