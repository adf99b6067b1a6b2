#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

inline TRect Bounds(int x, int y, int w, int h) {
  return TRect{x, y, x + w, y + h};
}

// A colour as the game writes it: bytes blue, green, red from the top
// (0xFF0000 is pure blue).
using TColor = uint32_t;

class TSurface;

enum class TBrushStyle { bsSolid, bsClear };

struct TBrush {
  TBrushStyle Style = TBrushStyle::bsSolid;
  TColor Color = 0xFFFFFF;
};

struct TFont {
  std::string Name = "Arial";
  int Size = 10;  // points at 96 dpi, as a window canvas measures them
  TColor Color = 0;
};

// Renders a line of text into an 8-bit coverage mask; the platform provides
// one backed by a real font library.
class TextRasterizer {
 public:
  struct Mask {
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;
  };
  virtual ~TextRasterizer() = default;
  virtual Mask render(const std::string& fontName, int pointSize, const std::string& text) = 0;
};

// The text canvas of the back buffer.
class TCanvas {
 public:
  explicit TCanvas(TSurface& surface) : surface_(surface) {}
  TBrush Brush;
  TFont Font;
  void TextOut(int x, int y, const std::string& text);
  void Release() {}

 private:
  TSurface& surface_;
};

void SetTextRasterizer(TextRasterizer* rasterizer);
TextRasterizer* GetTextRasterizer();

// An opaque 32-bit picture, pixels 0x00RRGGBB, row by row.
class TSurface {
 public:
  TSurface(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t* Pixels() { return pixels_.data(); }
  const uint32_t* Pixels() const { return pixels_.data(); }
  uint32_t Pixel(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
  void Fill(uint32_t rgb);
  TCanvas& Canvas() { return canvas_; }

  // Copies a block of 0xAARRGGBB pixels (straight alpha) to (x, y), blending
  // by its alpha and clipping to the surface.
  void BlendAlpha(int x, int y, const uint32_t* src, int srcStride, int w, int h);
  // Adds a block stretched into dest, each source pixel scaled by its own
  // alpha and by alpha/255 (alpha >= 255 adds at full strength).
  void DrawAdd(const TRect& dest, const uint32_t* src, int srcStride, int w, int h, int alpha);

 private:
  int width_, height_;
  std::vector<uint32_t> pixels_;
  TCanvas canvas_;
};
