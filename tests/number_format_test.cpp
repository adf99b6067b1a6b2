// The trace's numbers must read the same in every build: the printf-based
// shortest form (the web build's) against the C++ library's to_chars.
#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

// The reference text comes from to_chars without a precision, which writes the fewest digits that
// read back as the same double. Both tests pass one value to it and to ShortestDecimalByPrintf and
// compare the strings, first for chosen edge cases, then for random bit patterns and values around
// 400.
std::string ToChars(double value) {
  // The longest result, such as -2.2250738585072014e-308, takes 24 characters.
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  EXPECT_EQ(error, std::errc());
  // to_chars writes no terminating zero, so the end pointer sets the length.
  return std::string(text, end);
}

TEST(ShortestDecimal, WritesWhatToCharsWrites) {
  // Fixed or exponent form goes by length: 100000 becomes 1e+05, but 123456 stays as it is.
  const double cases[] = {0.0,
                          -0.0,
                          1.0,
                          -1.0,
                          0.1,
                          0.1 + 0.2,
                          1e-7,
                          1e-5,
                          1.5e-4,
                          123456,
                          1e15,
                          1e16,
                          1e21,
                          1e22,
                          400.0,
                          -36.5,
                          799.99,
                          1.0 / 3,
                          2.0 / 3,
                          5e-324,
                          2.2250738585072014e-308,
                          1e300,
                          std::numeric_limits<double>::max(),
                          9007199254740993.0,
                          123.456,
                          0.016,
                          16.666666666666668,
                          100000,
                          1234567};
  for (double v : cases) EXPECT_EQ(ShortestDecimalByPrintf(v), ToChars(v)) << v;
}

TEST(ShortestDecimal, AgreesOnRandomDoublesAndGamePositions) {
  // The fixed seed repeats the same values on each run.
  std::mt19937_64 random(20261219);
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // Random bits can form infinities and NaNs, which are not compared.
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(ShortestDecimalByPrintf(v), ToChars(v)) << bits;
  }
  // Positions moved by speeds times milliseconds, as sprites move.
  std::uniform_real_distribution<double> speed(-1.0, 1.0);
  for (int i = 0; i < 20000; ++i) {
    // The values stay between 341 and 459.
    const double v = 400 + speed(random) * (i % 60);
    ASSERT_EQ(ShortestDecimalByPrintf(v), ToChars(v)) << v;
  }
}

}  // namespace
