#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/alpha_runs.h"

// Sums of coordinates stay at the end of the int range they would pass: a
// rectangle that reaches beyond it is clipped to the surface anyway. The
// overflow is tested on the plain sum rather than clamping a 64-bit one:
// every sprite's bounds are made once per other sprite in the collision
// test, and the clamp made that loop a fifth slower.
inline int CoordinateSum(int a, int b) {
  int sum;
  if (__builtin_add_overflow(a, b, &sum)) [[unlikely]]
    return b > 0 ? INT32_MAX : INT32_MIN;
  return sum;
}

inline int CoordinateDifference(int a, int b) {
  int difference;
  if (__builtin_sub_overflow(a, b, &difference)) [[unlikely]]
    return b < 0 ? INT32_MAX : INT32_MIN;
  return difference;
}

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return CoordinateDifference(Right, Left); }
  int Height() const { return CoordinateDifference(Bottom, Top); }
};

inline TRect Bounds(int x, int y, int w, int h) {
  return TRect{x, y, CoordinateSum(x, w), CoordinateSum(y, h)};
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

// The surface does not own the memory it composes into while a display lends
// it some (a streaming texture); the display is told when the surface goes.
class PixelLender {
 public:
  virtual void SurfaceGone(const class TSurface& surface) = 0;

 protected:
  ~PixelLender() = default;
};

// An opaque 32-bit picture, pixels 0x00RRGGBB, row by row.
class TSurface {
 public:
  TSurface(int width, int height);
  // A copy has its own memory, whoever lent the original's.
  TSurface(const TSurface& other);
  TSurface& operator=(const TSurface&) = delete;
  ~TSurface();

  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t* Pixels() {
    settle();
    return data_;
  }
  const uint32_t* Pixels() const {
    settle();
    return data_;
  }
  uint32_t Pixel(int x, int y) const { return Pixels()[size_t(y) * width_ + x]; }
  // Takes effect when the surface is next drawn on or read, so that a first
  // opaque picture over the whole surface makes the fill unnecessary.
  void Fill(uint32_t rgb);
  TCanvas& Canvas() { return canvas_; }

  // Copies a block of 0xAARRGGBB pixels (straight alpha) to (x, y), blending
  // by its alpha and clipping to the surface.
  void BlendAlpha(int x, int y, const uint32_t* src, int srcStride, int w, int h);
  // The same for a block whose alpha runs are known.
  void BlendAlpha(int x, int y, const uint32_t* src, int srcStride, const AlphaRuns& runs);
  // Blends the colour 0x00RRGGBB at (x, y) by an 8-bit coverage mask.
  void BlendMask(int x, int y, const uint8_t* coverage, int w, int h, uint32_t rgb);
  // Fills a rectangle with the colour 0x00RRGGBB, clipped to the surface.
  void FillRect(const TRect& rect, uint32_t rgb);
  // Adds a block stretched into dest, each source pixel scaled by its own
  // alpha and by alpha/255 (alpha >= 255 adds at full strength).
  void DrawAdd(const TRect& dest, const uint32_t* src, int srcStride, int w, int h, int alpha);
  // The same for a block whose alpha runs are known: transparent runs are
  // skipped.
  void DrawAdd(const TRect& dest, const uint32_t* src, int srcStride, const AlphaRuns& runs,
               int alpha);
  // The caller is about to cover every pixel with opaque ones: a pending
  // fill need not be done.
  void WillBeCovered() { fillPending_ = false; }
  // Does a pending fill now: for whoever reads the memory behind the
  // surface's back (a display showing the memory it lent).
  void Settle() const { settle(); }

  // Composes into `memory` from now on, which must hold Width() x Height()
  // pixels, rows packed; whatever it holds is the surface's picture then.
  // `lender` is told when the surface goes. ComposeIntoOwnMemory takes the
  // picture back.
  void ComposeInto(uint32_t* memory, PixelLender* lender);
  // The same, handing the memory of its own, with the picture in it, to the
  // lender (which may keep the picture so); empty when composing in lent
  // memory already.
  std::vector<uint32_t> ComposeIntoInExchange(uint32_t* memory, PixelLender* lender);
  void ComposeIntoOwnMemory();
  // Exchanges the pictures of two surfaces of the same size that compose in
  // memory of their own: keeps a presented frame without copying it, where
  // the next frame is cleared before anything is drawn.
  void ExchangePictures(TSurface& other);
  // The same when the lent memory is gone already: the picture is lost and
  // the surface starts again black.
  void LeaveLentMemory();
  bool ComposesIntoLentMemory() const { return lender_ != nullptr; }

  // A surface nobody will look at may skip its drawing: with composing off,
  // every blit, fill of a rectangle and line of text does nothing. The game
  // never reads its own pictures back, so only what is shown differs.
  void SetComposing(bool on) { composing_ = on; }
  bool Composing() const { return composing_; }

  // Every blit, fill of a rectangle and line of text draws only into rows
  // [top, bottom) until the rows are opened again: for drawing pictures that
  // cover the surface one band of rows at a time.
  void ClipToRows(int top, int bottom) {
    clipTop_ = std::clamp(top, 0, height_);
    clipBottom_ = std::clamp(bottom, clipTop_, height_);
  }
  void OpenAllRows() { ClipToRows(0, height_); }

 private:
  void settle() const {
    if (fillPending_) doFill();
  }
  void doFill() const;
  void drawAdd(const TRect& dest, const uint32_t* src, int srcStride, int w, int h, int alpha,
               const AlphaRuns* runs);
  uint32_t* row(int y) { return data_ + size_t(y) * width_; }
  // The part of `r` on the surface; no part if Left >= Right or Top >= Bottom.
  TRect onSurface(const TRect& r) const {
    return {std::max(r.Left, 0), std::max(r.Top, clipTop_), std::min(r.Right, width_),
            std::min(r.Bottom, clipBottom_)};
  }

  int width_, height_;
  int clipTop_ = 0, clipBottom_ = height_;  // the rows drawn into
  std::vector<uint32_t> own_;
  uint32_t* data_;
  mutable bool fillPending_ = false;
  uint32_t fillColour_ = 0;
  PixelLender* lender_ = nullptr;
  bool composing_ = true;
  TCanvas canvas_;
};
