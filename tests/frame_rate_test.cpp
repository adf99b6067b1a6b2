#include "platform/frame_rate.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameRateMeter, CountsTheFramesOfTheLastSpan) {
  FrameRateMeter meter;
  EXPECT_EQ(meter.rate(5000), 0);
  // Ten seconds at 25 frames a second, then five at 50.
  int64_t t = 0;
  for (int i = 0; i < 250; ++i, t += 40) meter.shown(t);
  for (int i = 0; i < 250; ++i, t += 20) meter.shown(t);
  EXPECT_EQ(meter.count(), 500);
  EXPECT_DOUBLE_EQ(meter.rate(4980), 50.0);
  // Fifteen seconds: the slower frames weigh in.
  EXPECT_NEAR(meter.rate(14960), 500.0 / 15.0, 0.1);
}

TEST(FrameRateMeter, KeepsOnlyTheNewestFrames) {
  FrameRateMeter meter;
  int64_t t = 0;
  for (int i = 0; i < 5000; ++i, t += 10) meter.shown(t);
  // A span longer than the frames kept: over those kept, still the true rate.
  EXPECT_DOUBLE_EQ(meter.rate(1000000), 100.0);
}

TEST(FrameRateMeter, OneFrameOrFramesAtOneTimeHaveNoRate) {
  FrameRateMeter meter;
  meter.shown(100);
  EXPECT_EQ(meter.rate(5000), 0);
  meter.shown(100);
  EXPECT_EQ(meter.rate(5000), 0);
}

}  // namespace
