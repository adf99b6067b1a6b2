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
