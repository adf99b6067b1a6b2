#include "platform/timers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/application.h"
#include "platform/headless_backend.h"

namespace {

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { SetClock(&clock); }
  void TearDown() override { SetClock(nullptr); }
  // Advances the clock to `ms`, servicing the timer once there.
  void at(int64_t ms) {
    clock.advance(ms - clock.nowMs());
    timer.Service(clock.nowMs());
  }
  HeadlessBackend clock{1000};
  TTimer timer;
  int ticks = 0;
};

TEST_F(TimerTest, TicksAtItsIntervalWhileEnabled) {
  timer.OnTimer = [this] { ++ticks; };
  timer.SetInterval(100);
  at(1099);
  EXPECT_EQ(ticks, 0);
  at(1100);
  EXPECT_EQ(ticks, 1);
  at(1200);
  EXPECT_EQ(ticks, 2);
  timer.SetEnabled(false);
  at(1300);
  EXPECT_EQ(ticks, 2);
}

TEST_F(TimerTest, EnablingOrANewIntervalRestartsTheCountdown) {
  timer.OnTimer = [this] { ++ticks; };
  timer.SetEnabled(false);
  timer.SetInterval(1000);
  at(1500);
  timer.SetEnabled(true);  // counts from 1500
  at(2400);
  EXPECT_EQ(ticks, 0);
  timer.SetInterval(300);  // counts from 2400
  at(2699);
  EXPECT_EQ(ticks, 0);
  at(2700);
  EXPECT_EQ(ticks, 1);
  timer.SetInterval(300);  // the same interval again changes nothing
  at(3000);
  EXPECT_EQ(ticks, 2);
}

TEST_F(TimerTest, LateTicksDoNotPileUp) {
  timer.OnTimer = [this] { ++ticks; };
  timer.SetInterval(100);
  at(1950);  // 8.5 intervals late
  EXPECT_EQ(ticks, 1);
  timer.Service(clock.nowMs());
  EXPECT_EQ(ticks, 1);
  at(2049);
  EXPECT_EQ(ticks, 1);
  at(2050);  // the next tick comes a whole interval after the late one
  EXPECT_EQ(ticks, 2);
}

// Between two frames: each timer due by the frame ticks once, in order of
// due time, reading its due time on the clock; a timer left behind ticks at
// the time the clock had reached, as a late window timer does.
TEST(TimersBeforeAFrame, TickOnceEachInDueOrderAtTheirDueTimes) {
  ManualClock clock(1000);
  SetClock(&clock);
  std::vector<std::pair<char, int64_t>> ticks;
  TTimer slow, fast, off;
  slow.SetInterval(300);  // due 1300
  fast.SetInterval(40);   // due 1040
  off.SetInterval(10);
  off.SetEnabled(false);
  slow.OnTimer = [&] { ticks.push_back({'s', NowMs()}); };
  fast.OnTimer = [&] { ticks.push_back({'f', NowMs()}); };
  off.OnTimer = [&] { ticks.push_back({'o', NowMs()}); };

  TTimer::TickBeforeFrame(clock, 1200);  // fast is due four times over: once, at 1040
  EXPECT_EQ(clock.now(), 1200);
  TTimer::TickBeforeFrame(clock, 1350);  // fast (late, due 1080) at 1200, then slow at 1300
  EXPECT_EQ(clock.now(), 1350);
  TTimer::TickBeforeFrame(clock, 1351);  // fast (due 1240) at 1350
  TTimer::TickBeforeFrame(clock, 1380);  // fast is due at 1390
  const std::vector<std::pair<char, int64_t>> expected = {
      {'f', 1040}, {'f', 1200}, {'s', 1300}, {'f', 1350}};
  EXPECT_EQ(ticks, expected);
  EXPECT_EQ(clock.now(), 1380);
  SetClock(nullptr);
}

TEST(TimersBeforeAFrame, AHandlerThatRestartsALaterTimerPutsItsTickOff) {
  ManualClock clock(0);
  SetClock(&clock);
  TTimer first, second;
  first.SetInterval(10);
  second.SetInterval(20);
  int secondTicks = 0;
  first.OnTimer = [&] { second.SetInterval(500); };  // restarts it: due 510
  second.OnTimer = [&] { ++secondTicks; };
  TTimer::TickBeforeFrame(clock, 30);
  EXPECT_EQ(secondTicks, 0);
  EXPECT_EQ(clock.now(), 30);
  TTimer::TickBeforeFrame(clock, 510);
  EXPECT_EQ(secondTicks, 1);
  SetClock(nullptr);
}

}  // namespace

namespace {

TEST(FramePacer, DeadlinesFollowSixtyPerSecondWhateverTheCallsDo) {
  FramePacer pacer(60.0);
  int64_t now = 1000;
  EXPECT_EQ(pacer.nextDeadline(now), 1000);
  std::vector<int64_t> starts;
  for (int i = 0; i < 6; ++i) {
    now = std::max(now, pacer.nextDeadline(now));
    starts.push_back(now);
    pacer.frameStarted(now);
    now += 2;  // the frame's own work
  }
  // 1000 + k * 16.67, rounded up: six frames span 83.3 ms.
  EXPECT_EQ(starts, (std::vector<int64_t>{1000, 1017, 1034, 1050, 1067, 1084}));
}

TEST(FramePacer, AFrameTooLateStartsANewScheduleInsteadOfRacing) {
  FramePacer pacer(60.0);
  pacer.frameStarted(pacer.nextDeadline(0));
  EXPECT_EQ(pacer.nextDeadline(10), 17);
  // A long stall (a music file loading): no burst of catch-up frames.
  EXPECT_EQ(pacer.nextDeadline(500), 500);
  pacer.frameStarted(500);
  EXPECT_EQ(pacer.nextDeadline(501), 517);
}

}  // namespace
