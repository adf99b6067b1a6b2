// A stick's raw readings as game keys: both ways an axis reports its ends
// (16-bit with the right or down end positive, as SDL's and XInput's X; and
// with up positive, as XInput's Y), the dead zone at each end's own scale.
#include "platform/pad_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/param_name.h"

namespace {

constexpr int32_t kPad = 0;
// Half of each side's range, where a direction is taken; a quarter, below
// which it is let go.
constexpr int32_t kHalfHigh = 16384;  // 16384 / 32767 is just past a half
constexpr int32_t kHalfLow = -16384;  // -16384 / -32768 is a half exactly
constexpr int32_t kUnderHalfLow = -16383;
constexpr int32_t kUnderHalfHigh = 16383;
constexpr int32_t kQuarterLow = -8192;  // a quarter exactly: still held
constexpr int32_t kUnderQuarterLow = -8191;

using Changes = std::vector<std::pair<Key, bool>>;

struct Step {
  int32_t value;
  Changes changes;  // the game keys that went down (true) or up (false)
};

struct StickCase {
  std::string name;
  PadAxis axis;
  int32_t leftEnd, rightEnd;
  std::vector<Step> steps;
};

class PadStick : public ::testing::TestWithParam<StickCase> {};

TEST_P(PadStick, ReadingsBecomeKeysAtEachEndsScale) {
  const StickCase& c = GetParam();
  KeyHolders holders;
  PadKeys keys(holders);
  Changes changes;
  FormEvents events;
  events.keyChanged = [&](Key key, bool down) { changes.emplace_back(key, down); };
  for (size_t i = 0; i < c.steps.size(); ++i) {
    changes.clear();
    keys.stick(kPad, c.axis, AxisReading{c.steps[i].value, c.leftEnd, c.rightEnd}, events);
    EXPECT_EQ(changes, c.steps[i].changes) << "step " << i << ", reading " << c.steps[i].value;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, PadStick,
    ::testing::Values(StickCase{"SixteenBitsSideways",
                                PadAxis::LeftX,
                                kAxisLowest,
                                kAxisHighest,
                                {{kUnderHalfLow, {}},
                                 {kHalfLow, {{Key::Left, true}}},
                                 {kQuarterLow, {}},
                                 {kUnderQuarterLow, {{Key::Left, false}}},
                                 {kUnderHalfHigh, {}},
                                 {kHalfHigh, {{Key::Right, true}}},
                                 {kAxisLowest, {{Key::Right, false}, {Key::Left, true}}},
                                 {kAxisHighest, {{Key::Left, false}, {Key::Right, true}}},
                                 {0, {{Key::Right, false}}}}},
                      StickCase{"SixteenBitsDownPositive",
                                PadAxis::LeftY,
                                kAxisLowest,
                                kAxisHighest,
                                {{kAxisLowest, {{Key::Up, true}}},
                                 {kAxisHighest, {{Key::Up, false}, {Key::Down, true}}},
                                 {0, {{Key::Down, false}}}}},
                      StickCase{"SixteenBitsUpPositive",
                                PadAxis::LeftY,
                                kAxisHighest,
                                kAxisLowest,
                                {{kUnderHalfHigh, {}},
                                 {kHalfHigh, {{Key::Up, true}}},
                                 {kAxisLowest, {{Key::Up, false}, {Key::Down, true}}},
                                 {kUnderQuarterLow, {{Key::Down, false}}},
                                 {kAxisHighest, {{Key::Up, true}}},
                                 {0, {{Key::Up, false}}}}}),
    ByName());

struct LeanCase {
  std::string name;
  AxisReading reading;
  double lean;
};

class PadLean : public ::testing::TestWithParam<LeanCase> {};

TEST_P(PadLean, EachSideIsScaledByItsOwnEnd) {
  EXPECT_DOUBLE_EQ(LeanOf(GetParam().reading), GetParam().lean);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PadLean,
    ::testing::Values(
        LeanCase{"LowestEndLeft", {kAxisLowest, kAxisLowest, kAxisHighest}, -1.0},
        LeanCase{"HighestEndRight", {kAxisHighest, kAxisLowest, kAxisHighest}, 1.0},
        LeanCase{"Centre", {0, kAxisLowest, kAxisHighest}, 0.0},
        LeanCase{"HalfOfTheLowSide", {kHalfLow, kAxisLowest, kAxisHighest}, -0.5},
        LeanCase{"UpPositiveHighestEndUp", {kAxisHighest, kAxisHighest, kAxisLowest}, -1.0},
        LeanCase{"UpPositiveLowestEndDown", {kAxisLowest, kAxisHighest, kAxisLowest}, 1.0},
        LeanCase{"PastAnEndIsThatEnd", {-40000, kAxisLowest, kAxisHighest}, -1.0}),
    ByName());

}  // namespace
