#pragma once
#include <cstdint>
#include <functional>
#include <vector>

// The platform's millisecond clock: the time of day for the real backend, a
// virtual clock for the headless one.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t nowMs() = 0;        // monotonic, for pacing and timers
  virtual int64_t timeOfDayMs() = 0;  // what Randomize seeds from
};
void SetClock(Clock* clock);

// A clock that moves only when told: the game's time, in the simulator and,
// paced by real time, in the program, so that both run the same schedule.
class ManualClock : public Clock {
 public:
  explicit ManualClock(int64_t startMs = 0) : now_(startMs) {}
  int64_t nowMs() override { return now_; }
  int64_t timeOfDayMs() override { return now_; }
  int64_t now() const { return now_; }
  void advance(int64_t ms) { now_ += ms; }

 protected:
  int64_t now_;
};
int64_t NowMs();
int64_t TimeOfDayMs();

// The frame clock: the application's idle loop calls OnTimer(LagCount) once
// per frame while Enabled.
class TDXTimer {
 public:
  bool Enabled = true;
  std::function<void(int lagCount)> OnTimer;
};

// A window timer. Setting Enabled on, or another Interval, restarts the
// countdown. Ticks never pile up: a late timer ticks once, then counts on
// from its due time.
class TTimer {
 public:
  TTimer();
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  std::function<void()> OnTimer;

  int64_t DueMs() const { return due_; }
  // Ticks once if due at `now`; returns whether it ticked.
  bool Service(int64_t now);

  // Services every live timer once, in creation order.
  static void ServiceAll(int64_t now);
  // Earliest due time of any enabled timer, or -1.
  static int64_t NextDue();
  // Every live timer, in creation order.
  static const std::vector<TTimer*>& All();
  // What happens between two frames: every timer due by `frameTimeMs` ticks
  // once at most, in order of due time, with `clock` reading the tick's due
  // time; then `clock` reads `frameTimeMs`.
  static void TickBeforeFrame(ManualClock& clock, int64_t frameTimeMs);

 private:
  bool enabled_ = true;
  int interval_ = 1000;
  int64_t due_ = 0;
};
