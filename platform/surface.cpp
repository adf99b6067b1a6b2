/*
 * Draws 32-bit pixels through data_, which points either at the surface's own vector or at memory
 * lent by a PixelLender; a non-null lender_ marks the second case. Fill only notes a colour, and
 * the drawing calls settle it before touching pixels, unless an opaque picture is about to replace
 * them all. Each drawing call clips its target first, then runs a row kernel over what is left,
 * and pictures may use AVX2 kernels where the build and the processor have them.
 */
#include "platform/surface.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/blend_kernels.h"

using blend::BlendColourRow;
using blend::BlendRow;
using blend::CopyOpaqueRow;

#ifdef TESSARIL_WIDE_BLEND
namespace blend {
namespace {
bool wideBlendAllowed = true;
}
bool HasWideBlend() {
  // The processor is asked once; the switch is read on every call, so AllowWideBlend takes effect
  // from the next blit on.
  static const bool has = __builtin_cpu_supports("avx2");
  return has && wideBlendAllowed;
}
// Returns the earlier setting, so that a caller can put it back afterwards.
bool AllowWideBlend(bool allowed) {
  const bool was = wideBlendAllowed;
  wideBlendAllowed = allowed;
  return was;
}
}  // namespace blend
#endif

namespace {

bool WideBlend() {
#ifdef TESSARIL_WIDE_BLEND
  return blend::HasWideBlend();
#else
  return false;
#endif
}

// Blended pixels by the widest kernel there is (`wide`, from WideBlend).
inline void BlendRun(uint32_t* __restrict d, const uint32_t* __restrict s, int n, bool wide) {
#ifdef TESSARIL_WIDE_BLEND
  if (wide) {
    blend::BlendRowWide(d, s, n);
    return;
  }
#endif
  (void)wide;
  BlendRow(d, s, n);
}

// A blit by alpha runs: rows [firstRow, endRow) of the picture, columns
// [first, last), onto the rows from `to` on, the picture's column 0 at x.
struct RunRows {
  uint32_t* to;
  int toStride;
  const uint32_t* src;
  int srcStride;
  const AlphaRuns* runs;
  int x, firstRow, endRow, first, last;
};

struct NarrowKernels {
  static void copy(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
    CopyOpaqueRow(d, s, n);
  }
  static void blend(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
    BlendRow(d, s, n);
  }
};

// Every kernel inlined into the loop over the runs: a sparse picture (a
// starfield) has a run of a few pixels for every row or two.
template <class Kernels>
[[gnu::always_inline]] inline void DrawRunRows(const RunRows& job) {
  const AlphaRuns& runs = *job.runs;
  const uint32_t* packed = runs.Packed();
  const int first = job.first, last = job.last;
  // May point before the row when x is negative; adding a column of at least `first` brings it
  // back onto the surface.
  uint32_t* d = job.to + job.x;
  for (int sy = job.firstRow; sy < job.endRow; ++sy, d += job.toStride) {
    const uint32_t* s = packed ? packed : job.src + size_t(sy) * job.srcStride;
    const AlphaRuns::Run* const end = runs.RowEnd(sy);
    for (const AlphaRuns::Run* r = runs.RowBegin(sy); r != end; ++r) {
      // Relies on a row's runs being sorted by start: no later one can reach the visible columns.
      if (r->start >= last) break;
      const int a = std::max(r->start, first), b = std::min(r->start + r->length, last);
      if (a >= b) continue;
      // Packed pixels are found by the run's own offset, others by column. A run of 20 from column
      // 10, clipped at first = 15, gives a = 15 and b = 30 and reads from packedAt + 5.
      const uint32_t* from = packed ? s + r->packedAt + (a - r->start) : s + a;
      if (r->kind == AlphaRuns::Kind::Opaque)
        Kernels::copy(d + a, from, b - a);
      else
        Kernels::blend(d + a, from, b - a);
    }
  }
}

#ifdef TESSARIL_WIDE_BLEND
struct WideKernels {
  __attribute__((target("avx2"))) static void copy(uint32_t* __restrict d,
                                                   const uint32_t* __restrict s, int n) {
    blend::CopyOpaqueRowWide(d, s, n);
  }
  __attribute__((target("avx2"))) static void blend(uint32_t* __restrict d,
                                                    const uint32_t* __restrict s, int n) {
    blend::BlendRowWide(d, s, n);
  }
};
// Compiled for AVX2 so that the wide kernels can be inlined into the loop; call it only after
// WideBlend() has said yes, or the processor may meet instructions it lacks.
__attribute__((target("avx2"))) void DrawRunRowsWide(const RunRows& job) {
  DrawRunRows<WideKernels>(job);
}
#endif

}  // namespace

TSurface::TSurface(int width, int height)
    : width_(width),
      height_(height),
      own_(size_t(width) * height, 0),
      data_(own_.data()),
      canvas_(*this) {}

// The copy has memory of its own even when `other` composes in lent memory; the lender is not
// taken along.
TSurface::TSurface(const TSurface& other)
    : width_(other.width_),
      height_(other.height_),
      own_(other.Pixels(), other.Pixels() + size_t(other.width_) * other.height_),
      data_(own_.data()),
      canvas_(*this) {}

TSurface::~TSurface() {
  if (lender_) lender_->SurfaceGone(*this);
}

// Nothing is copied: the picture is from now on whatever `memory` holds, which needs room for
// width x height pixels.
void TSurface::ComposeInto(uint32_t* memory, PixelLender* lender) {
  data_ = memory;
  lender_ = lender;
  own_ = {};
}

std::vector<uint32_t> TSurface::ComposeIntoInExchange(uint32_t* memory, PixelLender* lender) {
  // A pending fill belongs to the picture handed back, so it must land before data_ moves on.
  settle();
  std::vector<uint32_t> own = lender_ ? std::vector<uint32_t>{} : std::move(own_);
  ComposeInto(memory, lender);
  return own;
}

// Reads the lent memory, which must therefore still be valid; LeaveLentMemory starts from black
// without reading it.
void TSurface::ComposeIntoOwnMemory() {
  if (!lender_) return;
  own_.assign(data_, data_ + size_t(width_) * height_);
  data_ = own_.data();
  lender_ = nullptr;
}

// Only the pixels change places, not sizes or lenders: both surfaces must be of one size and
// compose in their own memory.
void TSurface::ExchangePictures(TSurface& other) {
  settle();
  other.settle();
  std::swap(own_, other.own_);
  data_ = own_.data();
  other.data_ = other.own_.data();
}

void TSurface::LeaveLentMemory() {
  if (!lender_) return;
  own_.assign(size_t(width_) * height_, 0);
  data_ = own_.data();
  lender_ = nullptr;
}

void TSurface::Fill(uint32_t rgb) {
  fillPending_ = true;
  fillColour_ = rgb & 0xFFFFFF;
}

void TSurface::doFill() const {
  fillPending_ = false;
  const size_t n = size_t(width_) * height_;
  if (fillColour_ == 0)
    std::memset(data_, 0, n * sizeof(uint32_t));
  else
    std::fill(data_, data_ + n, fillColour_);
}

void TSurface::FillRect(const TRect& rect, uint32_t rgb) {
  if (!composing_) return;
  const auto [x0, y0, x1, y1] = onSurface(rect);
  // Tested before settle(), so a rectangle wholly outside leaves a pending fill pending.
  if (x0 >= x1 || y0 >= y1) return;
  settle();
  for (int y = y0; y < y1; ++y) std::fill(row(y) + x0, row(y) + x1, rgb & 0xFFFFFF);
}

void TSurface::BlendAlpha(int x, int y, const uint32_t* src, int srcStride, int w, int h) {
  if (!composing_) return;
  const auto [x0, y0, x1, y1] = onSurface(Bounds(x, y, w, h));
  if (x0 >= x1 || y0 >= y1) return;
  settle();
  const bool wide = WideBlend();
  for (int dy = y0; dy < y1; ++dy)
    BlendRun(row(dy) + x0, src + size_t(dy - y) * srcStride + (x0 - x), x1 - x0, wide);
}

void TSurface::BlendAlpha(int x, int y, const uint32_t* src, int srcStride, const AlphaRuns& runs) {
  if (!composing_) return;
  const auto [x0, y0, x1, y1] = onSurface(Bounds(x, y, runs.Width(), runs.Height()));
  if (x0 >= x1 || y0 >= y1) return;
  if (runs.Opaque() && x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_)
    fillPending_ = false;  // every pixel is overwritten
  else
    settle();
  // At x = -30 and y = -5, clipped to x0 = y0 = 0, the blit starts at the picture's column 30 and
  // row 5.
  const RunRows rows{row(y0), width_, src, srcStride, &runs, x, y0 - y, y1 - y, x0 - x, x1 - x};
#ifdef TESSARIL_WIDE_BLEND
  if (WideBlend()) {
    DrawRunRowsWide(rows);
    return;
  }
#endif
  DrawRunRows<NarrowKernels>(rows);
}

// `coverage` holds one byte per pixel in rows of w bytes without padding.
void TSurface::BlendMask(int x, int y, const uint8_t* coverage, int w, int h, uint32_t rgb) {
  if (!composing_) return;
  const auto [x0, y0, x1, y1] = onSurface(Bounds(x, y, w, h));
  if (x0 >= x1 || y0 >= y1) return;
  settle();
  for (int dy = y0; dy < y1; ++dy)
    BlendColourRow(row(dy) + x0, coverage + size_t(dy - y) * w + (x0 - x), x1 - x0, rgb & 0xFFFFFF);
}
