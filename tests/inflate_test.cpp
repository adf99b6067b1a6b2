// Inflating in steps (codec::InflateGrowing), for each build's codec: this
// file is also built into tessaril-stb-tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/codec.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes zeros(size_t count) {
  return codec::Deflate(Bytes(count, 0));
}

// Random bytes: a deflate stream of them is corrupt within a few bytes.
Bytes noise(size_t count) {
  Bytes bytes(count);
  uint32_t state = 99;
  for (uint8_t& b : bytes) b = uint8_t((state = state * 1103515245u + 12345u) >> 24);
  bytes[0] = 0x78, bytes[1] = 0x9c;  // a zlib header, so the damage is in the data
  return bytes;
}

// Inflating asks for room a step at a time: a payload that is corrupt or
// ends early never had room made for more than twice what it gave.
TEST(AssetBudgetTest, InflatingMakesRoomOnlyForRealOutput) {
  constexpr size_t kClaim = size_t(16) << 20;
  const Bytes whole = zeros(size_t(1) << 20);
  struct Case {
    const char* name;
    Bytes packed;
  };
  // (stb_image tells neither from the other: both are corrupt to it.)
  const Case cases[] = {
      {"noise", noise(size_t(65) << 10)},
      {"cut short", Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2))},
  };
  for (const Case& c : cases) {
    Bytes out;
    size_t largestRoom = 0;
    const codec::Inflated result = codec::InflateGrowing(c.packed, kClaim, [&](size_t room) {
      largestRoom = std::max(largestRoom, room);
      out.resize(room);
      return std::span<uint8_t>(out);
    });
    EXPECT_NE(result.status, codec::Inflated::Status::Complete) << c.name;
    EXPECT_LE(largestRoom, std::max(codec::kInflateFirstStep, 2 * size_t(result.produced)))
        << c.name << ": " << result.produced << " bytes inflated";
  }
}

// A figure of /proc/self/status, in bytes ("VmRSS", "VmHWM").
size_t statusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  size_t kb = 0;
  while (status >> key)
    if (key == field + ":" && status >> kb) return kb << 10;
  return 0;
}

// What a refused payload really costs: the memory the process touched while
// inflating it, whatever room the decoder reserved for its claim.
TEST(AssetBudgetTest, InflatingCostsOnlyTheMemoryOfRealOutput) {
  constexpr size_t kClaim = size_t(256) << 20;
  constexpr size_t kWhole = size_t(1) << 20;
  // Pages of 2 MiB where the system gives them, and the allocator's own.
  constexpr size_t kSlack = size_t(6) << 20;
  const Bytes whole = zeros(kWhole);
  struct Case {
    const char* name;
    Bytes packed;
    size_t mostItGives;
  };
  const Case cases[] = {
      {"noise", noise(size_t(65) << 10), 0},
      {"cut short", Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)), kWhole},
  };
  std::ofstream clearRefs("/proc/self/clear_refs");
  if (!clearRefs) GTEST_SKIP() << "no /proc/self/clear_refs to reset the peak with";
  for (const Case& c : cases) {
    Bytes out;
    // Writing 5 starts the peak (VmHWM) again from the memory in use now.
    clearRefs << "5" << std::flush;
    const size_t before = statusBytes("VmRSS");
    const codec::Inflated result = codec::InflateGrowing(c.packed, kClaim, [&](size_t room) {
      out.resize(room);
      return std::span<uint8_t>(out);
    });
    const size_t peak = statusBytes("VmHWM");
    EXPECT_NE(result.status, codec::Inflated::Status::Complete) << c.name;
    EXPECT_LE(peak - std::min(peak, before), 2 * c.mostItGives + kSlack)
        << c.name << ": the claim is " << kClaim << " bytes";
  }
}

TEST(AssetBudgetTest, InflatingGrowsToExactlyTheClaim) {
  constexpr size_t kSize = size_t(3) << 20;  // not a power of two times the first step
  Bytes raw(kSize);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(i * 7 / 1000);
  const Bytes packed = codec::Deflate(raw);
  Bytes out;
  auto grow = [&](size_t room) {
    out.resize(room);
    return std::span<uint8_t>(out);
  };
  codec::Inflated result = codec::InflateGrowing(packed, kSize, grow);
  EXPECT_EQ(result.status, codec::Inflated::Status::Complete);
  EXPECT_EQ(result.produced, kSize);
  EXPECT_EQ(out, raw);
  result = codec::InflateGrowing(packed, kSize - 1, grow);
  EXPECT_EQ(result.status, codec::Inflated::Status::OutputFull);
}

}  // namespace
