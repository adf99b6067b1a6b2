#include "platform/picture_scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using Tap = PictureScaler::Tap;

struct Image {
  int width, height, pitch;
  std::vector<uint32_t> pixels;
  Image(int w, int h, int p = 0)
      : width(w), height(h), pitch(p ? p : w), pixels(size_t(pitch) * h) {}
  uint32_t at(int x, int y) const { return pixels[size_t(y) * pitch + x]; }
  PictureScaler::Picture picture() const { return {pixels.data(), width, height, pitch}; }
  PictureScaler::Target target() { return {pixels.data(), width, height, pitch}; }
};

Image Scaled(const Image& source, int width, int height, ScaleMode mode, int pitch = 0) {
  Image out(width, height, pitch);
  PictureScaler scaler(mode);
  scaler.scale(source.picture(), out.target());
  return out;
}

// Where output pixel i of a line of n samples a line of m, in source pixels,
// straight from the definitions: bilinear samples at the pixel centres; sharp
// samples the line enlarged k times (k whole, the least that is not smaller
// than the output) and takes source pixels whole inside the enlarged ones.
double SourcePosition(int i, int m, int n, ScaleMode mode) {
  const int k = mode == ScaleMode::Sharp ? std::max(1, int(std::ceil(double(n) / m))) : 1;
  const double at = std::clamp((i + 0.5) * m * k / n - 0.5, 0.0, m * k - 1.0);
  if (k == 1) return at;
  const double first = std::floor(at);
  const double f = at - first;
  const int a = int(first) / k, b = std::min(int(first) + 1, m * k - 1) / k;
  return a == b ? a : a + f;
}

double Channel(uint32_t p, int shift) {
  return (p >> shift) & 0xFF;
}

// The reference: each channel mixed in double precision.
double ReferenceChannel(const Image& s, double sx, double sy, int shift) {
  const int x0 = int(sx), y0 = int(sy);
  const int x1 = std::min(x0 + 1, s.width - 1), y1 = std::min(y0 + 1, s.height - 1);
  const double fx = sx - x0, fy = sy - y0;
  const double top = Channel(s.at(x0, y0), shift) * (1 - fx) + Channel(s.at(x1, y0), shift) * fx;
  const double bottom = Channel(s.at(x0, y1), shift) * (1 - fx) + Channel(s.at(x1, y1), shift) * fx;
  return top * (1 - fy) + bottom * fy;
}

Image Noise(int width, int height, int pitch = 0) {
  Image img(width, height, pitch);
  std::mt19937 random(7);
  for (uint32_t& p : img.pixels) p = random() & 0xFFFFFF;
  return img;
}

struct ScaleCase {
  int fromWidth, fromHeight, toWidth, toHeight;
  ScaleMode mode;
  int toPitch;
};

class PictureScalerTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PictureScalerTest, MatchesTheDefinitionWithinRounding) {
  const ScaleCase c = GetParam();
  const Image source = Noise(c.fromWidth, c.fromHeight, c.fromWidth + 3);
  const Image out = Scaled(source, c.toWidth, c.toHeight, c.mode, c.toPitch);
  int worst = 0;
  for (int y = 0; y < c.toHeight; y += 7)
    for (int x = 0; x < c.toWidth; ++x) {
      const double sx = SourcePosition(x, c.fromWidth, c.toWidth, c.mode);
      const double sy = SourcePosition(y, c.fromHeight, c.toHeight, c.mode);
      for (int shift : {0, 8, 16}) {
        const double expected = ReferenceChannel(source, sx, sy, shift);
        worst =
            std::max(worst, int(std::lround(std::abs(Channel(out.at(x, y), shift) - expected))));
      }
    }
  // Two roundings (rows, then columns) and 8-bit weights.
  EXPECT_LE(worst, 2);
}

// The kernels wider than SSE2, where the processor has them, make the same
// picture to the bit.
TEST_P(PictureScalerTest, WideKernelsMakeTheSamePicture) {
  const ScaleCase c = GetParam();
  const Image source = Noise(c.fromWidth, c.fromHeight, c.fromWidth + 3);
  ASSERT_TRUE(PictureScaler::AllowWideKernels(false));
  const Image narrow = Scaled(source, c.toWidth, c.toHeight, c.mode, c.toPitch);
  const bool wide = PictureScaler::AllowWideKernels(true);
  if (!wide) GTEST_SKIP() << "no wider kernels on this processor";
  EXPECT_EQ(Scaled(source, c.toWidth, c.toHeight, c.mode, c.toPitch).pixels, narrow.pixels);
  // Each kind of wide kernel alone, where the processor has it.
  for (const PictureScaler::Kernels kind :
       {PictureScaler::Kernels::Avx2, PictureScaler::Kernels::Avx512}) {
    if (!PictureScaler::AllowKernels(kind)) continue;
    EXPECT_EQ(Scaled(source, c.toWidth, c.toHeight, c.mode, c.toPitch).pixels, narrow.pixels)
        << "kernels up to " << int(kind);
  }
  PictureScaler::AllowWideKernels(true);
}

// Made a band at a time, as strips for the window system are, with one
// scaler and bands of a few sizes (the last one cut short), the picture is
// the same to the bit as made whole.
TEST_P(PictureScalerTest, BandsMakeTheSamePictureAsAWhole) {
  const ScaleCase c = GetParam();
  const Image source = Noise(c.fromWidth, c.fromHeight, c.fromWidth + 3);
  const Image whole = Scaled(source, c.toWidth, c.toHeight, c.mode);
  PictureScaler scaler(c.mode);
  for (int rows : {1, 7, 64}) {
    Image banded(c.toWidth, c.toHeight);
    Image band(c.toWidth + 5, rows);
    for (int y = 0; y < c.toHeight; y += rows) {
      std::fill(band.pixels.begin(), band.pixels.end(), 0xFFFFFFFFu);
      scaler.scaleBand(source.picture(), c.toWidth, c.toHeight, y, band.target());
      const int made = std::min(rows, c.toHeight - y);
      for (int row = 0; row < made; ++row)
        std::copy_n(band.pixels.begin() + ptrdiff_t(row) * band.pitch, c.toWidth,
                    banded.pixels.begin() + ptrdiff_t(y + row) * banded.pitch);
      // Nothing beyond the picture's width is written.
      ASSERT_EQ(band.at(c.toWidth, 0), 0xFFFFFFFFu);
    }
    ASSERT_EQ(banded.pixels, whole.pixels) << rows << " rows a band";
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureScalerTest,
                         ::testing::Values(ScaleCase{800, 600, 1440, 1080, ScaleMode::Smooth, 0},
                                           ScaleCase{800, 600, 1440, 1080, ScaleMode::Sharp, 1920},
                                           ScaleCase{800, 600, 2880, 2160, ScaleMode::Sharp, 0},
                                           ScaleCase{800, 600, 1080, 811, ScaleMode::Smooth, 1081},
                                           ScaleCase{800, 600, 333, 257, ScaleMode::Smooth, 0},
                                           ScaleCase{800, 600, 333, 257, ScaleMode::Sharp, 0},
                                           ScaleCase{5, 3, 17, 9, ScaleMode::Smooth, 0},
                                           // Source pixels far apart and near: both gathers.
                                           ScaleCase{800, 600, 1100, 1300, ScaleMode::Smooth, 0},
                                           ScaleCase{800, 600, 400, 1200, ScaleMode::Smooth, 0},
                                           ScaleCase{23, 9, 96, 41, ScaleMode::Sharp, 0},
                                           ScaleCase{23, 9, 97, 41, ScaleMode::Smooth, 0}));

// The next frame, composed in the same memory, is read anew from its top
// band on, though the bands before went on one from another.
TEST(PictureScaler, BandsOfTheNextPictureInTheSameMemoryReadIt) {
  Image source = Noise(80, 60);
  PictureScaler scaler;
  Image band(144, 13);
  for (int y = 0; y < 108; y += 13) scaler.scaleBand(source.picture(), 144, 108, y, band.target());
  for (uint32_t& p : source.pixels) p ^= 0x00FF00FF;
  Image banded(144, 108);
  for (int y = 0; y < 108; y += 13) {
    scaler.scaleBand(source.picture(), 144, 108, y, band.target());
    for (int row = 0; row < std::min(13, 108 - y); ++row)
      std::copy_n(band.pixels.begin() + ptrdiff_t(row) * 144, 144,
                  banded.pixels.begin() + ptrdiff_t(y + row) * 144);
  }
  EXPECT_EQ(banded.pixels, Scaled(source, 144, 108, ScaleMode::Smooth).pixels);
}

TEST(PictureScaler, FlatColourStaysExact) {
  Image source(800, 600);
  std::fill(source.pixels.begin(), source.pixels.end(), 0x00C08040u);
  for (ScaleMode mode : {ScaleMode::Smooth, ScaleMode::Sharp}) {
    const Image out = Scaled(source, 1437, 1079, mode);
    for (uint32_t p : out.pixels) ASSERT_EQ(p, 0x00C08040u);
  }
}

TEST(PictureScaler, SharpAtAWholeNumberIsNearestNeighbour) {
  const Image source = Noise(40, 30);
  const Image out = Scaled(source, 120, 90, ScaleMode::Sharp);
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(out.at(x, y), source.at(x / 3, y / 3)) << x << "," << y;
}

TEST(PictureScaler, TheSameSizeIsACopy) {
  const Image source = Noise(64, 48);
  for (ScaleMode mode : {ScaleMode::Smooth, ScaleMode::Sharp})
    EXPECT_EQ(Scaled(source, 64, 48, mode).pixels, source.pixels);
}

// Sharp keeps the pixels crisp: at 1.8 times, every source pixel shows pure
// at least once, and mixes sit only where two of them meet, one output pixel
// wide.
TEST(PictureScaler, SharpMixesOnlyOnePixelBetweenTwo) {
  const std::vector<Tap> taps = PictureScaler::Taps(800, 1440, ScaleMode::Sharp);
  std::vector<int> pure(800, 0);
  int mixed = 0;
  for (size_t i = 0; i < taps.size(); ++i) {
    if (taps[i].weight == 0) ++pure[size_t(taps[i].index)];
    if (taps[i].weight == 256) ++pure[size_t(taps[i].index) + 1];
    if (taps[i].weight != 0 && taps[i].weight != 256) {
      ++mixed;
      ASSERT_GT(i, 0u);
      ASSERT_TRUE(taps[i - 1].weight == 0 || taps[i - 1].weight == 256) << i;
    }
  }
  for (int p = 0; p < 800; ++p) EXPECT_GE(pure[size_t(p)], 1) << p;
  EXPECT_LT(mixed, 800);
  // Smooth mixes nearly everywhere.
  int smoothMixed = 0;
  for (const Tap& t : PictureScaler::Taps(800, 1440, ScaleMode::Smooth))
    smoothMixed += t.weight != 0 && t.weight != 256;
  EXPECT_GT(smoothMixed, 1200);
}

TEST(PictureScaler, ChangingTheModeChangesTheTables) {
  const Image source = Noise(40, 30);
  Image a(72, 54), b(72, 54);
  PictureScaler scaler(ScaleMode::Smooth);
  scaler.scale(source.picture(), a.target());
  scaler.setMode(ScaleMode::Sharp);
  scaler.scale(source.picture(), b.target());
  EXPECT_NE(a.pixels, b.pixels);
  EXPECT_EQ(b.pixels, Scaled(source, 72, 54, ScaleMode::Sharp).pixels);
}

}  // namespace
