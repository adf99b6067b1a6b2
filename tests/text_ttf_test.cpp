/*
 * Renders short strings through rasterizers from MakeTtfTextRasterizer and judges the coverage
 * masks by size, amount of ink and equality, not against stored pictures. A mask is read row by
 * row as width times height bytes of coverage. Expected heights come from point sizes converted to
 * pixels at 96 dpi. The last test goes on to the canvas: it installs a rasterizer, draws on a
 * surface and counts pixels by colour.
 */
#include "platform/sdl/text_ttf.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/errors.h"
#include "platform/surface.h"

namespace {

// Rows from the first to the last that hold any ink.
int InkHeight(const TextRasterizer::Mask& mask) {
  int top = -1, bottom = -1;
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x)
      if (mask.coverage[size_t(y) * mask.width + x] != 0) {
        if (top < 0) top = y;
        bottom = y;
      }
  // Both ends are inclusive, hence the 1 added: rows 3 to 16 make 14. A mask without ink needs its
  // own case, since -1 - -1 + 1 would give 1.
  return top < 0 ? 0 : bottom - top + 1;
}

struct SizeCase {
  int pointSize;
  int emPixels;  // what a 96 dpi canvas makes of the point size
};

class TtfTextSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TtfTextSizeTest, LineIsAsTallAsTheFontsEmAndLeading) {
  const SizeCase c = GetParam();
  auto text = MakeTtfTextRasterizer();
  const TextRasterizer::Mask mask = text->render("Arial", c.pointSize, "Hg");
  ASSERT_EQ(mask.coverage.size(), size_t(mask.width) * mask.height);
  // The line is ascent plus descent, a little more than the em; the ink of
  // a capital and a descender spans most of the em.
  EXPECT_GE(mask.height, c.emPixels);
  // Integer division rounds down: for an em of 19 the line may be 19 + 3 + 1 = 23 high.
  EXPECT_LE(mask.height, c.emPixels + c.emPixels / 5 + 1);
  EXPECT_GE(InkHeight(mask), c.emPixels * 3 / 4);
  EXPECT_LE(InkHeight(mask), c.emPixels);
}

// Pixels are points * 96 / 72, rounded: 10 gives 13.3 and so 13, 14 gives 18.7 and so 19.
INSTANTIATE_TEST_SUITE_P(WindowsPointSizes, TtfTextSizeTest,
                         ::testing::Values(SizeCase{10, 13}, SizeCase{14, 19}, SizeCase{16, 21},
                                           SizeCase{24, 32}));

TEST(TtfText, ArialFourteenHasSolidInk) {
  auto text = MakeTtfTextRasterizer();
  const TextRasterizer::Mask mask = text->render("Arial", 14, "Money 1234");
  EXPECT_GT(mask.width, 60);
  EXPECT_EQ(*std::max_element(mask.coverage.begin(), mask.coverage.end()), 255);
  const auto inked =
      std::count_if(mask.coverage.begin(), mask.coverage.end(), [](uint8_t c) { return c != 0; });
  EXPECT_GT(inked, mask.width * 2);
  EXPECT_LT(size_t(inked), mask.coverage.size() / 2);
}

TEST(TtfText, LongerTextIsWider) {
  auto text = MakeTtfTextRasterizer();
  EXPECT_LT(text->render("Arial", 14, "1").width, text->render("Arial", 14, "1000000").width);
}

TEST(TtfText, EveryFontNameUsesTheSameFace) {
  auto text = MakeTtfTextRasterizer();
  const TextRasterizer::Mask arial = text->render("Arial", 16, "Total");
  const TextRasterizer::Mask other = text->render("Courier New", 16, "Total");
  EXPECT_EQ(arial.width, other.width);
  EXPECT_EQ(arial.coverage, other.coverage);
}

TEST(TtfText, RenderingIsRepeatable) {
  auto first = MakeTtfTextRasterizer();
  auto second = MakeTtfTextRasterizer();
  const TextRasterizer::Mask a = first->render("Arial", 14, "Level 3");
  // A size or glyph carried over from this call would show in the next one at 14.
  first->render("Arial", 16, "other size in between");
  EXPECT_EQ(a.coverage, first->render("Arial", 14, "Level 3").coverage);
  EXPECT_EQ(a.coverage, second->render("Arial", 14, "Level 3").coverage);
}

TEST(TtfText, EmptyTextGivesAnEmptyMask) {
  auto text = MakeTtfTextRasterizer();
  const TextRasterizer::Mask mask = text->render("Arial", 14, "");
  EXPECT_EQ(mask.width, 0);
  EXPECT_TRUE(mask.coverage.empty());
}

TEST(TtfText, MissingFontFileIsNamedInTheError) {
  const std::string path = "/nonexistent/fonts/NoSuchFont.ttf";
  try {
    MakeTtfTextRasterizer(path);
    FAIL() << "no error for a missing font";
  } catch (const EPlatformError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

TEST(TtfText, CanvasWritesTheFontColourOnTheSurface) {
  auto text = MakeTtfTextRasterizer();
  // This takes a bare pointer, so text has to outlive the drawing, and the pointer is cleared
  // before text is destroyed.
  SetTextRasterizer(text.get());
  TSurface surface(120, 40);
  surface.Canvas().Brush.Style = TBrushStyle::bsClear;
  surface.Canvas().Font.Size = 14;
  surface.Canvas().Font.Color = 0xFF0000;  // blue, as the game writes it
  surface.Canvas().TextOut(4, 4, "8888");
  SetTextRasterizer(nullptr);
  int solidBlue = 0, other = 0;
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x) {
      const uint32_t p = surface.Pixel(x, y);
      // The font colour has blue in its high byte, a pixel in its low one. Antialiased edges such
      // as 0x000080 count in neither group; any red or green counts as other.
      if (p == 0x0000FF)
        ++solidBlue;
      else if ((p & 0xFFFF00) != 0)
        ++other;
    }
  EXPECT_GT(solidBlue, 20);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(surface.Pixel(0, 0), 0u);
}

}  // namespace
