// DrawAdd: pictures stretched into a rectangle and added to the surface,
// each source row scaled once and added with a saturating add.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/blend_kernels.h"
#include "platform/surface.h"

using blend::AddSaturatedRow;
using blend::ScaleRow;

namespace {

// Spreads source columns [a, b) of `scaled` over out[from, to): column c
// covers out[first[c], first[c + 1]). For an enlarged picture every column
// covers one or more places; they are written four at a time, and what a
// column writes past its own places the next one overwrites, so `out` needs
// kRepeatSlack places beyond `to`.
constexpr int kRepeatSlack = 3;
void RepeatColumns(uint32_t* __restrict out, int from, int to, const uint32_t* __restrict scaled,
                   int a, int b, const int* __restrict first) {
  int i = from;
  for (int c = a; c < b; ++c) {
    const int end = std::min(first[c + 1], to);
    const uint32_t v = scaled[c];
#ifdef __SSE2__
    const __m128i four = _mm_set1_epi32(int(v));
    for (; i < end; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four);
#else
    for (; i < end; ++i) out[i] = v;
#endif
    i = std::max(end, from);
  }
}

// Scratch rows of DrawAdd, kept between calls.
thread_local std::vector<int> t_columns, t_firstOf;
thread_local std::vector<std::pair<int, int>> t_spans;
thread_local std::vector<uint32_t> t_scaled, t_expanded;

}  // namespace

void TSurface::DrawAdd(const TRect& dest, const uint32_t* src, int srcStride, int w, int h,
                       int alpha) {
  drawAdd(dest, src, srcStride, w, h, alpha, nullptr);
}

void TSurface::DrawAdd(const TRect& dest, const uint32_t* src, int srcStride, const AlphaRuns& runs,
                       int alpha) {
  drawAdd(dest, src, srcStride, runs.Width(), runs.Height(), alpha, &runs);
}

void TSurface::drawAdd(const TRect& dest, const uint32_t* src, int srcStride, int w, int h,
                       int alpha, const AlphaRuns* runs) {
  if (!composing_) return;
  if (alpha <= 0 || dest.Width() <= 0 || dest.Height() <= 0 || w <= 0 || h <= 0) return;
  const uint32_t strength = uint32_t(std::min(alpha, 255));
  const auto [x0, y0, x1, y1] = onSurface(dest);
  if (x0 >= x1 || y0 >= y1) return;
  settle();
  const int64_t dw = dest.Width(), dh = dest.Height();
  const bool unscaled = dw == w, enlarged = dw > w;
  const int n = x1 - x0;
  // The source column of every destination column, (x - Left) * w / dw
  // stepped without a division; then the first destination column of every
  // source column in view, so that source runs map onto destination spans.
  std::vector<int>& column = t_columns;
  column.resize(size_t(n));
  {
    const int64_t start = int64_t(x0 - dest.Left) * w;
    int64_t c = start / dw, rest = start % dw;
    for (int i = 0; i < n; ++i) {
      column[i] = int(c);
      rest += w;
      if (rest >= dw) {
        c += rest / dw;
        rest %= dw;
      }
    }
  }
  const int c0 = column.front(), c1 = column.back() + 1;
  std::vector<int>& firstOf = t_firstOf;
  firstOf.assign(size_t(c1 - c0) + 1, n);
  for (int i = n - 1; i >= 0; --i) firstOf[column[i] - c0] = i;
  for (int c = c1 - c0 - 1; c >= 0; --c) firstOf[c] = std::min(firstOf[c], firstOf[c + 1]);
  // The destination spans of the source row's pictured (not transparent)
  // pixels; without runs, the whole row.
  std::vector<std::pair<int, int>>& spans = t_spans;
  t_scaled.resize(size_t(c1 - c0));
  t_expanded.resize(size_t(n) + kRepeatSlack);
  int scaledRow = -1;
  for (int dy = y0; dy < y1; ++dy) {
    const int sy = int((int64_t(dy - dest.Top) * h) / dh);
    if (sy != scaledRow) {
      scaledRow = sy;
      spans.clear();
      if (runs) {
        for (const AlphaRuns::Run* r = runs->RowBegin(sy); r != runs->RowEnd(sy); ++r) {
          const int a = std::max(r->start, c0), b = std::min(r->start + r->length, c1);
          if (a >= b) continue;
          const int from = firstOf[a - c0], to = firstOf[b - c0];
          if (from >= to) continue;
          if (!spans.empty() && spans.back().second == from)
            spans.back().second = to;
          else
            spans.emplace_back(from, to);
        }
      } else {
        spans.emplace_back(0, n);
      }
      const uint32_t* s = src + size_t(sy) * srcStride;
      for (const auto& [from, to] : spans) {
        if (unscaled) {  // column i shows source column column[from] + (i - from)
          ScaleRow(t_expanded.data() + from, s + column[from], to - from, strength);
          continue;
        }
        const int a = column[from], b = column[to - 1] + 1;
        ScaleRow(t_scaled.data() + (a - c0), s + a, b - a, strength);
        if (enlarged)
          RepeatColumns(t_expanded.data(), from, to, t_scaled.data(), a - c0, b - c0,
                        firstOf.data());
        else
          for (int i = from; i < to; ++i) t_expanded[i] = t_scaled[column[i] - c0];
      }
    }
    uint32_t* d = row(dy) + x0;
    for (const auto& [from, to] : spans)
      AddSaturatedRow(d + from, t_expanded.data() + from, to - from);
  }
}
