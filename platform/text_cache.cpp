// Text on the back buffer: the rasterizer in use, and the lines it rendered
// last, which the head-up display asks for again every frame.
#include <array>
#include <cstdint>
#include <string>

#include "platform/surface.h"

namespace {

TextRasterizer* g_rasterizer = nullptr;
uint64_t g_rasterizerGeneration = 0;

// The head-up display writes the same few lines every frame: the last ones
// rendered are kept.
struct RenderedLine {
  uint64_t generation = 0;
  std::string font;
  int size = 0;
  std::string text;
  TextRasterizer::Mask mask;
  uint64_t lastUse = 0;
};
std::array<RenderedLine, 8> g_lines;
uint64_t g_lineUses = 0;

const TextRasterizer::Mask& RenderedText(TextRasterizer& rasterizer, const std::string& font,
                                         int size, const std::string& text) {
  RenderedLine* oldest = &g_lines[0];
  for (RenderedLine& line : g_lines) {
    if (line.generation == g_rasterizerGeneration && line.size == size && line.text == text &&
        line.font == font) {
      line.lastUse = ++g_lineUses;
      return line.mask;
    }
    if (line.lastUse < oldest->lastUse) oldest = &line;
  }
  oldest->mask = rasterizer.render(font, size, text);
  oldest->generation = g_rasterizerGeneration;
  oldest->font = font;
  oldest->size = size;
  oldest->text = text;
  oldest->lastUse = ++g_lineUses;
  return oldest->mask;
}

}  // namespace

void SetTextRasterizer(TextRasterizer* rasterizer) {
  g_rasterizer = rasterizer;
  ++g_rasterizerGeneration;  // lines rendered by another one are not reused
}
TextRasterizer* GetTextRasterizer() {
  return g_rasterizer;
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  TextRasterizer* rasterizer = GetTextRasterizer();
  if (!rasterizer || text.empty() || !surface_.Composing()) return;
  const TextRasterizer::Mask& mask = RenderedText(*rasterizer, Font.Name, Font.Size, text);
  // TColor keeps red in the low byte; the surface keeps it in the high one.
  auto rgbOf = [](TColor c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); };
  if (Brush.Style == TBrushStyle::bsSolid)
    surface_.FillRect(Bounds(x, y, mask.width, mask.height), rgbOf(Brush.Color));
  surface_.BlendMask(x, y, mask.coverage.data(), mask.width, mask.height, rgbOf(Font.Color));
}
