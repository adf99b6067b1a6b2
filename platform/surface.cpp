#include "platform/surface.h"

#include <algorithm>
#include <array>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

namespace {

// Pixels of the picture's own alpha.
constexpr uint32_t kTransparent = 0, kOpaque = 255;
// Opaque stretches and transparent gaps shorter than this are blended with
// their neighbours: the blend gives the same result for them and a run
// costs more than a few pixels.
constexpr int kShortestRun = 8;

// x / 255, rounded, for each of two channels packed 16 bits apart
// (each x at most 255 * 255).
inline uint32_t DivideBy255Packed(uint32_t x) {
  x += 0x800080;
  return ((x + ((x >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
}

// d = s over d by s's alpha, each channel rounded to nearest. One formula
// for every alpha: at 0 it gives d and at 255 it gives s exactly, so the loop
// has no branch and the compiler vectorises it.
void BlendPixels(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t p = s[i], q = d[i], a = p >> 24, na = 255 - a;
    uint32_t rb = (p & 0xFF00FF) * a + (q & 0xFF00FF) * na + 0x800080;
    uint32_t g = (p & 0xFF00) * a + (q & 0xFF00) * na + 0x8000;
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    g = ((g + ((g >> 8) & 0xFF00)) >> 8) & 0xFF00;
    d[i] = rb | g;
  }
}

#ifdef __SSE2__
// The same formula for two pixels widened to 16-bit channels: without
// 32-bit multiplies (which SSE2 lacks) it runs about half again as fast as
// what the compiler makes of the loop above.
inline __m128i BlendWide(__m128i s, __m128i d) {
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m128i colour = _mm_and_si128(s, _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1));
  const __m128i na = _mm_sub_epi16(_mm_set1_epi16(255), a);
  const __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(colour, a), _mm_mullo_epi16(d, na)),
                                  _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
#endif

void BlendRow(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
  int i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i lo = BlendWide(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
    const __m128i hi = BlendWide(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
  }
#endif
  BlendPixels(d + i, s + i, n - i);
}

// The same with one colour and the alpha of every pixel from a mask.
void BlendColourRow(uint32_t* __restrict d, const uint8_t* __restrict coverage, int n,
                    uint32_t rgb) {
  const uint32_t crb = rgb & 0xFF00FF, cg = rgb & 0xFF00;
  for (int i = 0; i < n; ++i) {
    const uint32_t q = d[i], a = coverage[i], na = 255 - a;
    uint32_t rb = crb * a + (q & 0xFF00FF) * na + 0x800080;
    uint32_t g = cg * a + (q & 0xFF00) * na + 0x8000;
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    g = ((g + ((g >> 8) & 0xFF00)) >> 8) & 0xFF00;
    d[i] = rb | g;
  }
}

void CopyOpaqueRow(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
  for (int i = 0; i < n; ++i) d[i] = s[i] & 0xFFFFFF;
}

// A source pixel as DrawAdd adds it: scaled by its own alpha and by the
// strength, both out of 255 (at alpha 255 by the strength alone, at 0 to
// nothing).
void ScaleRow(uint32_t* __restrict out, const uint32_t* __restrict s, int n, uint32_t strength) {
  for (int i = 0; i < n; ++i) {
    const uint32_t p = s[i], f = ((p >> 24) * strength + 127) / 255;
    out[i] = DivideBy255Packed((p & 0xFF00FF) * f) | DivideBy255Packed(((p >> 8) & 0xFF) * f) << 8;
  }
}

// d += s per channel, saturating at 255. The compiler does not turn a
// saturating add into the one instruction every x86-64 has, so SSE2 says it;
// elsewhere the loop is plain bytewise 32-bit logic, which it vectorises.
void AddSaturatedRow(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
  int i = 0;
#ifdef __SSE2__
  for (; i + 4 <= n; i += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(a, b));
  }
#endif
  for (; i < n; ++i) {
    const uint32_t a = d[i], b = s[i];
    const uint32_t low = (a & 0x7F7F7F7F) + (b & 0x7F7F7F7F);  // no carry between bytes
    const uint32_t carry = ((a & b) | ((a | b) & low)) & 0x80808080;
    const uint32_t sum = low ^ ((a ^ b) & 0x80808080);
    d[i] = sum | (carry - (carry >> 7)) | carry;  // a carry out of a byte makes it 0xFF
  }
}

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

AlphaRuns::AlphaRuns(const uint32_t* pixels, int stride, int w, int h)
    : width_(std::max(w, 0)), height_(std::max(h, 0)) {
  struct Stretch {
    int start, end;
    uint32_t alpha;  // kTransparent, kOpaque, or 1 for anything between
  };
  auto classOf = [](uint32_t p) {
    const uint32_t a = p >> 24;
    return a == kTransparent || a == kOpaque ? a : 1u;
  };
  opaque_ = width_ > 0 && height_ > 0;
  rowStart_.assign(1, 0);
  std::vector<Stretch> stretches;
  for (int y = 0; y < height_; ++y) {
    const uint32_t* p = pixels + size_t(y) * stride;
    stretches.clear();
    for (int x = 0; x < width_;) {
      const uint32_t c = classOf(p[x]);
      int e = x + 1;
      while (e < width_ && classOf(p[e]) == c) ++e;
      stretches.push_back({x, e, c});
      if (c != kOpaque) opaque_ = false;
      x = e;
    }
    for (size_t i = 0; i < stretches.size(); ++i) {
      const Stretch& s = stretches[i];
      const bool inner = i > 0 && i + 1 < stretches.size();
      const bool isShort = s.end - s.start < kShortestRun;
      if (s.alpha == kTransparent && !(inner && isShort)) continue;  // skipped
      const Kind kind = s.alpha == kOpaque && !isShort ? Kind::Opaque : Kind::Blend;
      if (kind == Kind::Blend && runs_.size() > rowStart_.back() &&
          runs_.back().kind == Kind::Blend && runs_.back().start + runs_.back().length == s.start)
        runs_.back().length += s.end - s.start;
      else
        runs_.push_back({s.start, s.end - s.start, kind, 0});
    }
    rowStart_.push_back(uint32_t(runs_.size()));
  }
  // Packed only while the copy stays under half the picture's size.
  size_t drawn = 0;
  for (const Run& r : runs_) drawn += size_t(r.length);
  if (drawn == 0 || drawn * 2 > size_t(width_) * height_) return;
  packed_.reserve(drawn);
  for (int y = 0; y < height_; ++y) {
    const uint32_t* p = pixels + size_t(y) * stride;
    for (uint32_t i = rowStart_[y]; i < rowStart_[y + 1]; ++i) {
      Run& r = runs_[i];
      r.packedAt = uint32_t(packed_.size());
      packed_.insert(packed_.end(), p + r.start, p + r.start + r.length);
    }
  }
}

TSurface::TSurface(int width, int height)
    : width_(width),
      height_(height),
      own_(size_t(width) * height, 0),
      data_(own_.data()),
      canvas_(*this) {}

TSurface::TSurface(const TSurface& other)
    : width_(other.width_),
      height_(other.height_),
      own_(other.Pixels(), other.Pixels() + size_t(other.width_) * other.height_),
      data_(own_.data()),
      canvas_(*this) {}

TSurface::~TSurface() {
  if (lender_) lender_->SurfaceGone(*this);
}

void TSurface::ComposeInto(uint32_t* memory, PixelLender* lender) {
  data_ = memory;
  lender_ = lender;
  own_ = {};
}

void TSurface::ComposeIntoOwnMemory() {
  if (!lender_) return;
  own_.assign(data_, data_ + size_t(width_) * height_);
  data_ = own_.data();
  lender_ = nullptr;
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
  if (x0 >= x1 || y0 >= y1) return;
  settle();
  for (int y = y0; y < y1; ++y) std::fill(row(y) + x0, row(y) + x1, rgb & 0xFFFFFF);
}

void TSurface::BlendAlpha(int x, int y, const uint32_t* src, int srcStride, int w, int h) {
  if (!composing_) return;
  const auto [x0, y0, x1, y1] = onSurface(Bounds(x, y, w, h));
  if (x0 >= x1 || y0 >= y1) return;
  settle();
  for (int dy = y0; dy < y1; ++dy)
    BlendRow(row(dy) + x0, src + size_t(dy - y) * srcStride + (x0 - x), x1 - x0);
}

void TSurface::BlendAlpha(int x, int y, const uint32_t* src, int srcStride, const AlphaRuns& runs) {
  if (!composing_) return;
  const auto [x0, y0, x1, y1] = onSurface(Bounds(x, y, runs.Width(), runs.Height()));
  if (x0 >= x1 || y0 >= y1) return;
  if (runs.Opaque() && x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_)
    fillPending_ = false;  // every pixel is overwritten
  else
    settle();
  const int first = x0 - x, last = x1 - x;  // visible source columns
  const uint32_t* packed = runs.Packed();
  for (int dy = y0; dy < y1; ++dy) {
    const int sy = dy - y;
    const uint32_t* s = src + size_t(sy) * srcStride;
    uint32_t* d = row(dy);
    for (const AlphaRuns::Run* r = runs.RowBegin(sy); r != runs.RowEnd(sy); ++r) {
      if (r->start >= last) break;
      const int a = std::max(r->start, first), b = std::min(r->start + r->length, last);
      if (a >= b) continue;
      const uint32_t* from = packed ? packed + r->packedAt + (a - r->start) : s + a;
      if (r->kind == AlphaRuns::Kind::Opaque)
        CopyOpaqueRow(d + (x + a), from, b - a);
      else
        BlendRow(d + (x + a), from, b - a);
    }
  }
}

void TSurface::BlendMask(int x, int y, const uint8_t* coverage, int w, int h, uint32_t rgb) {
  if (!composing_) return;
  const auto [x0, y0, x1, y1] = onSurface(Bounds(x, y, w, h));
  if (x0 >= x1 || y0 >= y1) return;
  settle();
  for (int dy = y0; dy < y1; ++dy)
    BlendColourRow(row(dy) + x0, coverage + size_t(dy - y) * w + (x0 - x), x1 - x0, rgb & 0xFFFFFF);
}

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
  firstOf.assign(size_t(c1 - c0 + 1), n);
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
