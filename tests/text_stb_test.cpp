// The text rasterizer of every build: Liberation Sans at a 96 dpi canvas's
// em, strokes fitted to the pixel grid, the font named when it is missing.
#include "platform/portable/text_stb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/asset_format.h"
#include "platform/asset_path.h"
#include "platform/errors.h"
#include "platform/surface.h"
#include "platform/text_rasterizer.h"

namespace {

constexpr uint8_t kFullCoverage = 255;
// stb's coverage of a pixel wholly inside the outline, after rounding.
constexpr uint8_t kSolidCoverage = 250;

struct Ink {
  int top = -1, bottom = -1, left = -1, right = -1;
  int height() const { return top < 0 ? 0 : bottom - top + 1; }
};

Ink InkOf(const TextRasterizer::Mask& mask) {
  Ink ink;
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x)
      if (mask.coverage[size_t(y) * mask.width + x] != 0) {
        if (ink.top < 0) ink.top = y;
        ink.bottom = y;
        if (ink.left < 0 || x < ink.left) ink.left = x;
        if (x > ink.right) ink.right = x;
      }
  return ink;
}

struct SizeCase {
  int pointSize;
  int emPixels;  // what a 96 dpi canvas makes of the point size
};

class TextSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TextSizeTest, LineIsAsTallAsTheFontsEmAndLeading) {
  const SizeCase c = GetParam();
  auto text = MakeTextRasterizer();
  const TextRasterizer::Mask mask = text->render("Arial", c.pointSize, "Hg");
  ASSERT_EQ(mask.coverage.size(), size_t(mask.width) * mask.height);
  // The line is ascent plus descent, a little more than the em; the ink of
  // a capital and a descender spans most of the em.
  EXPECT_GE(mask.height, c.emPixels);
  EXPECT_LE(mask.height, c.emPixels + c.emPixels / 5 + 1);
  EXPECT_GE(InkOf(mask).height(), c.emPixels * 3 / 4);
  EXPECT_LE(InkOf(mask).height(), c.emPixels);
}

INSTANTIATE_TEST_SUITE_P(WindowsPointSizes, TextSizeTest,
                         ::testing::Values(SizeCase{10, 13}, SizeCase{14, 19}, SizeCase{16, 21},
                                           SizeCase{24, 32}));

// A capital's horizontal strokes are whole rows of full ink, as a hinted
// font draws them: down a column that crosses only those strokes, every
// pixel is either empty or solid, never a grey row half in a stroke.
struct StrokeCase {
  const char* letter;
  int pointSize;
};

class HorizontalStrokeTest : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(HorizontalStrokeTest, StrokesAreWholeRows) {
  const StrokeCase c = GetParam();
  const TextRasterizer::Mask mask = MakeTextRasterizer()->render("Arial", c.pointSize, c.letter);
  const Ink ink = InkOf(mask);
  ASSERT_GT(ink.height(), 0);
  const int column = (ink.left + ink.right) / 2;
  int solidRows = 0;
  for (int y = 0; y < mask.height; ++y) {
    const uint8_t coverage = mask.coverage[size_t(y) * mask.width + column];
    EXPECT_TRUE(coverage == 0 || coverage >= kSolidCoverage)
        << c.letter << " at " << c.pointSize << " points: row " << y << " has " << int(coverage);
    if (coverage >= kSolidCoverage) ++solidRows;
  }
  EXPECT_GT(solidRows, 0);
}

INSTANTIATE_TEST_SUITE_P(Capitals, HorizontalStrokeTest,
                         ::testing::Values(StrokeCase{"E", 10}, StrokeCase{"E", 14},
                                           StrokeCase{"E", 16}, StrokeCase{"H", 14},
                                           StrokeCase{"H", 24}, StrokeCase{"L", 14},
                                           StrokeCase{"F", 16}));

// Sizes past the largest em are drawn at it, never with outlines that
// overflow their vertices.
TEST(Text, HugeSizesAreDrawnAtTheLargestEm) {
  constexpr int kLargestEmPointSize = 192;  // at 96 dpi:
  constexpr int kLargestEmPixels = 256;
  constexpr int kHugePointSize = 5000;
  auto text = MakeTextRasterizer();
  const TextRasterizer::Mask largest = text->render("Arial", kLargestEmPointSize, "H");
  const TextRasterizer::Mask huge = text->render("Arial", kHugePointSize, "H");
  EXPECT_EQ(huge.width, largest.width);
  EXPECT_EQ(huge.coverage, largest.coverage);
  // A capital stands about two thirds of the em.
  EXPECT_GT(InkOf(huge).height(), kLargestEmPixels * 2 / 3);
  EXPECT_LT(InkOf(huge).height(), kLargestEmPixels);
}

TEST(Text, CapitalsAndDigitsStandOnTheBaselineAndReachOneHeight) {
  auto text = MakeTextRasterizer();
  const Ink capitals = InkOf(text->render("Arial", 14, "HEL"));
  const Ink digits = InkOf(text->render("Arial", 14, "1234"));
  const Ink round = InkOf(text->render("Arial", 14, "OCS"));
  EXPECT_EQ(capitals.bottom, digits.bottom);
  EXPECT_EQ(capitals.bottom, round.bottom);
  EXPECT_EQ(capitals.top, round.top);
}

TEST(Text, ArialFourteenHasSolidInk) {
  auto text = MakeTextRasterizer();
  const TextRasterizer::Mask mask = text->render("Arial", 14, "Money 1234");
  EXPECT_GT(mask.width, 60);
  EXPECT_EQ(*std::max_element(mask.coverage.begin(), mask.coverage.end()), kFullCoverage);
  const auto inked =
      std::count_if(mask.coverage.begin(), mask.coverage.end(), [](uint8_t c) { return c != 0; });
  EXPECT_GT(inked, mask.width * 2);
  EXPECT_LT(size_t(inked), mask.coverage.size() / 2);
}

TEST(Text, LineIsAsWideAsItsAdvances) {
  auto text = MakeTextRasterizer();
  const int one = text->render("Arial", 14, "1").width;
  // Digits share one advance, so a number's width is its digits' count times it.
  EXPECT_EQ(text->render("Arial", 14, "1000000").width, 7 * one);
  EXPECT_LT(text->render("Arial", 14, "il").width, text->render("Arial", 14, "WM").width);
}

TEST(Text, EveryFontNameUsesTheSameFace) {
  auto text = MakeTextRasterizer();
  const TextRasterizer::Mask arial = text->render("Arial", 16, "Total");
  const TextRasterizer::Mask other = text->render("Courier New", 16, "Total");
  EXPECT_EQ(arial.width, other.width);
  EXPECT_EQ(arial.coverage, other.coverage);
}

TEST(Text, RenderingIsRepeatable) {
  auto first = MakeTextRasterizer();
  auto second = MakeTextRasterizer();
  const TextRasterizer::Mask a = first->render("Arial", 14, "Level 3");
  first->render("Arial", 16, "other size in between");
  EXPECT_EQ(a.coverage, first->render("Arial", 14, "Level 3").coverage);
  EXPECT_EQ(a.coverage, second->render("Arial", 14, "Level 3").coverage);
}

TEST(Text, EmptyTextGivesAnEmptyMask) {
  auto text = MakeTextRasterizer();
  const TextRasterizer::Mask mask = text->render("Arial", 14, "");
  EXPECT_EQ(mask.width, 0);
  EXPECT_TRUE(mask.coverage.empty());
}

TEST(Text, MissingFontFileIsNamedInTheError) {
  const std::string path = "/nonexistent/fonts/NoSuchFont.ttf";
  try {
    MakeStbTextRasterizer(path);
    FAIL() << "no error for a missing font";
  } catch (const EPlatformError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

// A font file that is cut off or no font at all is one error naming the file
// and the fault, never a read past its end.
struct BadFontCase {
  const char* name;
  size_t keptBytes;  // of the real font; 0 for the text below
  const char* text;
  const char* fault;  // what the error says after the file's name, at least
};

class BadFontTest : public ::testing::TestWithParam<BadFontCase> {};

TEST_P(BadFontTest, IsNamedWithItsFault) {
  const BadFontCase& c = GetParam();
  std::vector<uint8_t> bytes(c.text, c.text + std::strlen(c.text));
  if (c.keptBytes > 0) {
    bytes = readWholeFile(FontFilePath());
    ASSERT_GT(bytes.size(), c.keptBytes);
    bytes.resize(c.keptBytes);
  }
  const std::string path = std::string(TESSARIL_TEST_OUTPUT_DIR) + "/" + c.name + ".ttf";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  try {
    MakeStbTextRasterizer(path);
    FAIL() << "no error for " << c.name;
  } catch (const EPlatformError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(path + ": " + c.fault, 0), 0u) << e.what();
  }
}

constexpr size_t kHalfAFont = 60000;
constexpr size_t kDirectoryAndATable = 400;
constexpr size_t kPartOfTheDirectory = 20;

INSTANTIATE_TEST_SUITE_P(
    Files, BadFontTest,
    ::testing::Values(BadFontCase{"Empty", 0, "", "not a TrueType font"},
                      BadFontCase{"Text", 0, "no font here, only words", "not a TrueType font"},
                      BadFontCase{"CutOffInItsDirectory", kPartOfTheDirectory, "",
                                  "a damaged font: cut off in its table directory"},
                      BadFontCase{"ItsDirectoryAndATable", kDirectoryAndATable, "",
                                  "a damaged font: its '"},
                      BadFontCase{"HalfAFont", kHalfAFont, "", "a damaged font: its '"}),
    [](const auto& info) { return std::string(info.param.name); });

// The font comes with the data where the data have it (the build's, the
// installed game's, the page's), and from the system where they do not
// (a test's own small data).
TEST(Text, FontIsTheDataDirectorysWhereItHasOne) {
  SetAssetDirectory(TESSARIL_DATA_DIR);
  const std::string inData = FontFilePath();
  SetAssetDirectory(TESSARIL_TEST_OUTPUT_DIR);
  const std::string elsewhere = FontFilePath();
  SetAssetDirectory("");
  EXPECT_EQ(std::filesystem::path(inData).parent_path(), std::filesystem::path(TESSARIL_DATA_DIR));
  EXPECT_TRUE(std::filesystem::is_regular_file(elsewhere)) << elsewhere;
  EXPECT_NE(std::filesystem::path(elsewhere).parent_path(),
            std::filesystem::path(TESSARIL_TEST_OUTPUT_DIR));
  EXPECT_EQ(std::filesystem::path(inData).filename(), std::filesystem::path(elsewhere).filename());
}

TEST(Text, CanvasWritesTheFontColourOnTheSurface) {
  auto text = MakeTextRasterizer();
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
