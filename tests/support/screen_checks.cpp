/*
 * Checks text on a surface by rendering it again and comparing the mask with the pixels.
 */
#include "support/screen_checks.h"

#include "game/base/form.h"

const TSurface& BackBuffer(GameSession& g) {
  return g.form().DXDraw.Surface;
}

::testing::AssertionResult ShowsText(const TSurface& s, int x, int y, const std::string& text,
                                     int fontSize) {
  const TextRasterizer::Mask mask = GetTextRasterizer()->render("Arial", fontSize, text);
  int inked = 0;
  for (int j = 0; j < mask.height; ++j)
    for (int i = 0; i < mask.width; ++i) {
      if (x + i >= s.Width() || y + j >= s.Height()) continue;
      // Blue is the low byte, so coverage 0x80 expects exactly 0x000080, and uncovered pixels must
      // be black.
      const uint32_t coverage = mask.coverage[size_t(j) * mask.width + i];
      inked += coverage > 0;
      if (s.Pixel(x + i, y + j) != coverage)
        return ::testing::AssertionFailure()
               << "'" << text << "': pixel (" << x + i << "," << y + j << ") is " << std::hex
               << s.Pixel(x + i, y + j) << ", expected blue " << coverage;
    }
  // Otherwise blank text, or text wholly past the right or bottom edge, would pass.
  if (inked == 0) return ::testing::AssertionFailure() << "'" << text << "' has no ink";
  return ::testing::AssertionSuccess();
}
