/*
 * Runs window timers against the clock that SetClock installs; without one the time reads 0.
 * Timers enter a shared list when constructed and leave it when destroyed, and the static methods
 * walk that list. Handlers run inside Service and may change the list, so the walks that tick use
 * a separate list of pointers and look each timer up before touching it.
 */
#include "platform/timers.h"

#include <algorithm>
#include <vector>

namespace {

Clock* g_clock = nullptr;

std::vector<TTimer*>& LiveTimers() {
  static std::vector<TTimer*> timers;
  return timers;
}

}  // namespace

void SetClock(Clock* clock) {
  g_clock = clock;
}
int64_t NowMs() {
  return g_clock ? g_clock->nowMs() : 0;
}
int64_t TimeOfDayMs() {
  return g_clock ? g_clock->timeOfDayMs() : 0;
}

TTimer::TTimer() {
  LiveTimers().push_back(this);
  due_ = NowMs() + interval_;
}

TTimer::~TTimer() {
  std::erase(LiveTimers(), this);
}

void TTimer::SetEnabled(bool on) {
  if (on && !enabled_) due_ = NowMs() + interval_;
  enabled_ = on;
}

void TTimer::SetInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  due_ = NowMs() + interval_;
}

bool TTimer::Service(int64_t now) {
  if (!enabled_ || interval_ <= 0 || now < due_) return false;
  // The next due time is set before the handler runs, so a restart made there stands. With
  // interval 100 and due 1000, now 1030 gives 1100, while now 1250 gives 1350.
  due_ += interval_;
  if (due_ <= now) due_ = now + interval_;  // missed ticks are dropped, not queued
  if (OnTimer) OnTimer();
  return true;
}

void TTimer::ServiceAll(int64_t now) {
  // A handler may enable or create timers; take a copy of the list first.
  const std::vector<TTimer*> timers = LiveTimers();
  for (TTimer* t : timers)
    if (std::find(LiveTimers().begin(), LiveTimers().end(), t) != LiveTimers().end())
      t->Service(now);
}

int64_t TTimer::NextDue() {
  int64_t next = -1;
  for (const TTimer* t : LiveTimers())
    if (t->enabled_ && t->interval_ > 0 && (next < 0 || t->due_ < next)) next = t->due_;
  return next;
}

void TTimer::TickBeforeFrame(ManualClock& clock, int64_t frameTimeMs) {
  std::vector<TTimer*> due;
  for (TTimer* t : LiveTimers())
    if (t->Enabled() && t->DueMs() <= frameTimeMs) due.push_back(t);
  std::stable_sort(due.begin(), due.end(),
                   [](const TTimer* a, const TTimer* b) { return a->DueMs() < b->DueMs(); });
  for (TTimer* t : due) {
    // A handler may have freed a later timer, or restarted it beyond the frame.
    const auto& live = LiveTimers();
    // The lookup comes first because t may dangle by now and must not be dereferenced then.
    if (std::find(live.begin(), live.end(), t) == live.end() || t->DueMs() > frameTimeMs) continue;
    // Timers due at 1010 and 1030 before a frame at 1040 tick with the clock at 1010 and 1030; it
    // is never moved backwards.
    if (t->DueMs() > clock.now()) clock.advance(t->DueMs() - clock.now());
    t->Service(clock.now());
  }
  if (frameTimeMs > clock.now()) clock.advance(frameTimeMs - clock.now());
}

const std::vector<TTimer*>& TTimer::All() {
  return LiveTimers();
}
