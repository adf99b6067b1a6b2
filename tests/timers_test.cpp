#include <gtest/gtest.h>

#include "platform/headless_backend.h"
#include "platform/timers.h"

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
