// The web build's text (stb_truetype) against the desktop's (SDL_ttf): the
// same font at the same em, so the head-up display's lines come out the same
// size in the same place.
#include "platform/web/text_stb.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/errors.h"
#include "platform/sdl/text_ttf.h"

namespace {

struct Ink {
  int top = -1, bottom = -1, left = -1, right = -1;
};

Ink InkOf(const TextRasterizer::Mask& mask) {
  Ink ink;
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x)
      if (mask.coverage[size_t(y) * mask.width + x] > 127) {
        if (ink.top < 0) ink.top = y;
        ink.bottom = y;
        if (ink.left < 0 || x < ink.left) ink.left = x;
        if (x > ink.right) ink.right = x;
      }
  return ink;
}

struct LineCase {
  int pointSize;
  const char* text;
};

class StbTextTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(StbTextTest, LineHasTheDesktopsSizeAndBaseline) {
  const LineCase c = GetParam();
  const TextRasterizer::Mask desktop =
      MakeTtfTextRasterizer()->render("Arial", c.pointSize, c.text);
  const TextRasterizer::Mask web = MakeStbTextRasterizer()->render("Arial", c.pointSize, c.text);
  ASSERT_EQ(web.coverage.size(), size_t(web.width) * web.height);
  EXPECT_EQ(web.height, desktop.height);
  EXPECT_LE(std::abs(web.width - desktop.width), 2) << "desktop " << desktop.width;
  const Ink a = InkOf(desktop), b = InkOf(web);
  // The baseline is where the ink of capitals and digits ends.
  EXPECT_LE(std::abs(a.bottom - b.bottom), 1);
  EXPECT_LE(std::abs(a.top - b.top), 1);
  EXPECT_LE(std::abs(a.left - b.left), 1);
  EXPECT_LE(std::abs(a.right - b.right), 2);
}

INSTANTIATE_TEST_SUITE_P(HeadUpDisplayLines, StbTextTest,
                         ::testing::Values(LineCase{14, "Money 1234"}, LineCase{14, "Level 3"},
                                           LineCase{16, "Total 120000"}, LineCase{10, "AVWATo"}));

TEST(StbText, MissingFontNamesTheFile) {
  try {
    MakeStbTextRasterizer("/nonexistent/Font.ttf");
    FAIL() << "no error";
  } catch (const EPlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/Font.ttf"), std::string::npos) << e.what();
  }
}

}  // namespace
