#include "platform/surface.h"

#include <algorithm>

namespace {

TextRasterizer* g_rasterizer = nullptr;

}  // namespace

void SetTextRasterizer(TextRasterizer* rasterizer) {
  g_rasterizer = rasterizer;
}
TextRasterizer* GetTextRasterizer() {
  return g_rasterizer;
}

TSurface::TSurface(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * height, 0), canvas_(*this) {}

void TSurface::Fill(uint32_t rgb) {
  std::fill(pixels_.begin(), pixels_.end(), rgb & 0xFFFFFF);
}

// x / 255, rounded, for each of two channels packed 16 bits apart
// (each x at most 255 * 255).
inline uint32_t DivideBy255Packed(uint32_t x) {
  x += 0x800080;
  return ((x + ((x >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
}

inline uint32_t Blend(uint32_t src, uint32_t dst, uint32_t a) {
  const uint32_t na = 255 - a;
  const uint32_t rb = DivideBy255Packed((src & 0xFF00FF) * a + (dst & 0xFF00FF) * na);
  const uint32_t g = DivideBy255Packed(((src >> 8) & 0xFF) * a + ((dst >> 8) & 0xFF) * na);
  return rb | g << 8;
}

void TSurface::BlendAlpha(int x, int y, const uint32_t* src, int srcStride, int w, int h) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  for (int dy = y0; dy < y1; ++dy) {
    const uint32_t* s = src + size_t(dy - y) * srcStride + (x0 - x);
    uint32_t* d = &pixels_[size_t(dy) * width_ + x0];
    for (int dx = x0; dx < x1; ++dx, ++s, ++d) {
      const uint32_t a = *s >> 24;
      if (a == 255) {
        *d = *s & 0xFFFFFF;
      } else if (a != 0) {
        *d = Blend(*s, *d, a);
      }
    }
  }
}

void TSurface::DrawAdd(const TRect& dest, const uint32_t* src, int srcStride, int w, int h,
                       int alpha) {
  if (alpha <= 0 || dest.Width() <= 0 || dest.Height() <= 0 || w <= 0 || h <= 0) return;
  const uint32_t strength = uint32_t(std::min(alpha, 255));
  const int x0 = std::max(dest.Left, 0), y0 = std::max(dest.Top, 0);
  const int x1 = std::min(dest.Right, width_), y1 = std::min(dest.Bottom, height_);
  if (x0 >= x1 || y0 >= y1) return;
  const int64_t dw = dest.Width(), dh = dest.Height();
  // Source column of every destination column, worked out once.
  std::vector<int> column(size_t(x1 - x0));
  for (int dx = x0; dx < x1; ++dx) column[dx - x0] = int((int64_t(dx - dest.Left) * w) / dw);
  for (int dy = y0; dy < y1; ++dy) {
    const int sy = int((int64_t(dy - dest.Top) * h) / dh);
    const uint32_t* row = src + size_t(sy) * srcStride;
    uint32_t* d = &pixels_[size_t(dy) * width_ + x0];
    for (int i = 0; i < x1 - x0; ++i) {
      const uint32_t s = row[column[i]];
      const uint32_t a = s >> 24;
      if (a == 0) continue;
      // The picture's own alpha and the requested strength, both out of 255.
      const uint32_t f = a == 255 ? strength : (a * strength + 127) / 255;
      const uint32_t rb = DivideBy255Packed((s & 0xFF00FF) * f);
      const uint32_t g = DivideBy255Packed(((s >> 8) & 0xFF) * f);
      const uint32_t r = std::min<uint32_t>(255, ((d[i] >> 16) & 0xFF) + (rb >> 16));
      const uint32_t gg = std::min<uint32_t>(255, ((d[i] >> 8) & 0xFF) + g);
      const uint32_t b = std::min<uint32_t>(255, (d[i] & 0xFF) + (rb & 0xFF));
      d[i] = r << 16 | gg << 8 | b;
    }
  }
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  TextRasterizer* rasterizer = GetTextRasterizer();
  if (!rasterizer || text.empty()) return;
  const TextRasterizer::Mask mask = rasterizer->render(Font.Name, Font.Size, text);
  // TColor keeps red in the low byte; the surface keeps it in the high one.
  const uint32_t r = Font.Color & 0xFF, g = (Font.Color >> 8) & 0xFF, b = (Font.Color >> 16) & 0xFF;
  if (Brush.Style == TBrushStyle::bsSolid) {
    const uint32_t br = Brush.Color & 0xFF, bg = (Brush.Color >> 8) & 0xFF,
                   bb = (Brush.Color >> 16) & 0xFF;
    std::vector<uint32_t> box(size_t(mask.width) * mask.height,
                              0xFF000000 | br << 16 | bg << 8 | bb);
    surface_.BlendAlpha(x, y, box.data(), mask.width, mask.width, mask.height);
  }
  std::vector<uint32_t> ink(size_t(mask.width) * mask.height);
  for (size_t i = 0; i < ink.size(); ++i)
    ink[i] = uint32_t(mask.coverage[i]) << 24 | r << 16 | g << 8 | b;
  surface_.BlendAlpha(x, y, ink.data(), mask.width, mask.width, mask.height);
}
