// Inflating in steps (codec::InflateGrowing) and the CRC-32, for each build's
// codec: this file is also built into tessaril-stb-tests.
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

// The CRC-32 of zlib and PNG, a bit at a time: what each build's fast one
// must give for every length and start, whatever it takes in a step.
uint32_t BitwiseCrc32(std::span<const uint8_t> bytes) {
  constexpr uint32_t kPolynomial = 0xEDB88320u;
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1u) ? kPolynomial : 0u);
  }
  return ~crc;
}

TEST(Crc32Test, GivesTheCheckValue) {
  constexpr uint32_t kCheckValue = 0xCBF43926u;  // of the nine digits "123456789"
  const std::string digits = "123456789";
  EXPECT_EQ(codec::Crc32(std::span(reinterpret_cast<const uint8_t*>(digits.data()), digits.size())),
            kCheckValue);
  EXPECT_EQ(codec::Crc32({}), 0u);
}

TEST(Crc32Test, AgreesWithTheBitwiseCrcAtEveryLengthAndStart) {
  constexpr size_t kLongest = 70;  // several steps of any width, and a tail of each length
  constexpr size_t kStarts = 16;
  const Bytes bytes = noise(kLongest + kStarts);
  for (size_t start = 0; start < kStarts; ++start)
    for (size_t length = 0; length <= kLongest; ++length) {
      const auto part = std::span(bytes).subspan(start, length);
      EXPECT_EQ(codec::Crc32(part), BitwiseCrc32(part))
          << "start " << start << ", length " << length;
    }
}

}  // namespace
