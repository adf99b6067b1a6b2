#include "platform/picture_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TESSARIL_WIDE_KERNELS 1
#endif

namespace {

constexpr int kWeightOne = 256;  // weights are 256ths: a mix is exact on flat colour
constexpr int kRounding = kWeightOne / 2;

// One channel byte of a and b mixed, b weighing `weight`.
inline uint32_t MixChannel(uint32_t a, uint32_t b, int weight, int shift) {
  const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
  return ((ca * uint32_t(kWeightOne - weight) + cb * uint32_t(weight) + kRounding) >> 8) << shift;
}

inline uint32_t MixPixels(uint32_t a, uint32_t b, int weight) {
  return MixChannel(a, b, weight, 0) | MixChannel(a, b, weight, 8) | MixChannel(a, b, weight, 16) |
         MixChannel(a, b, weight, 24);
}

#ifdef TESSARIL_WIDE_KERNELS
// Tests and benchmarks may ask for narrower kernels, to compare.
PictureScaler::Kernels widestAllowed = PictureScaler::Kernels::Avx512;

bool HasWideKernels() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && widestAllowed != PictureScaler::Kernels::Sse2;
}

bool HasWidestKernels() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return has && widestAllowed == PictureScaler::Kernels::Avx512;
}
#endif

// Two rows mixed, b weighing `weight`, into `out`; streamed past the caches
// when `out` is the target.
void MixRows(const uint32_t* a, const uint32_t* b, int weight, int width, uint32_t* out,
             bool streamed = false) {
  int x = 0;
#ifdef __SSE2__
  if (streamed)
    for (; x < width && (reinterpret_cast<uintptr_t>(out + x) & 15) != 0; ++x)
      out[x] = MixPixels(a[x], b[x], weight);
  const __m128i zero = _mm_setzero_si128();
  const __m128i wa = _mm_set1_epi16(int16_t(kWeightOne - weight));
  const __m128i wb = _mm_set1_epi16(int16_t(weight));
  const __m128i round = _mm_set1_epi16(kRounding);
  for (; x + 4 <= width; x += 4) {
    const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    // 255 * 256 + 128 still fits an unsigned 16-bit lane.
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), wa),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wb));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), wa),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wb));
    lo = _mm_srli_epi16(_mm_add_epi16(lo, round), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, round), 8);
    const __m128i mixed = _mm_packus_epi16(lo, hi);
    if (streamed)
      _mm_stream_si128(reinterpret_cast<__m128i*>(out + x), mixed);
    else
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), mixed);
  }
#else
  (void)streamed;
#endif
  for (; x < width; ++x) out[x] = MixPixels(a[x], b[x], weight);
}

#ifdef __SSE2__
// Two output pixels: each one's two source pixels as eight 16-bit channels,
// times their weights, the two halves added; in the low 8 bytes.
inline __m128i StretchTwo(const uint32_t* row, const PictureScaler::Tap* columns,
                          const uint16_t* weights, int x) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i round = _mm_set1_epi16(kRounding);
  const __m128i pa = _mm_unpacklo_epi8(
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + columns[x].index)), zero);
  const __m128i pb = _mm_unpacklo_epi8(
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + columns[x + 1].index)), zero);
  const __m128i ma = _mm_mullo_epi16(
      pa, _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * size_t(x))));
  const __m128i mb = _mm_mullo_epi16(
      pb, _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * size_t(x + 1))));
  const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(ma, mb), _mm_unpackhi_epi64(ma, mb));
  return _mm_srli_epi16(_mm_add_epi16(sum, round), 8);
}

// Four output pixels, packed back into bytes.
inline __m128i StretchFour(const uint32_t* row, const PictureScaler::Tap* columns,
                           const uint16_t* weights, int x) {
  return _mm_packus_epi16(StretchTwo(row, columns, weights, x),
                          StretchTwo(row, columns, weights, x + 2));
}
#endif

inline uint32_t StretchOne(const uint32_t* row, PictureScaler::Tap t) {
  return t.weight == 0 ? row[t.index] : MixPixels(row[t.index], row[t.index + 1], t.weight);
}

// One row stretched to the output's width. An output row is written past
// the caches (`streamed`): it is far larger than they are, and read next by
// the window system, not by this process.
void StretchRow(const uint32_t* row, const PictureScaler::Tap* columns, const uint16_t* weights,
                int width, uint32_t* out, bool streamed) {
  int x = 0;
#ifdef __SSE2__
  for (; x < width && (reinterpret_cast<uintptr_t>(out + x) & 15) != 0; ++x)
    out[x] = StretchOne(row, columns[x]);
  for (; x + 4 <= width; x += 4) {
    const __m128i four = StretchFour(row, columns, weights, x);
    if (streamed)
      _mm_stream_si128(reinterpret_cast<__m128i*>(out + x), four);
    else
      _mm_store_si128(reinterpret_cast<__m128i*>(out + x), four);
  }
#else
  (void)weights;
  (void)streamed;
#endif
  for (; x < width; ++x) out[x] = StretchOne(row, columns[x]);
}

// An output row on a source row: its stretched row as it is.
void CopyRow(const uint32_t* row, int width, uint32_t* out, bool streamed) {
#ifdef __SSE2__
  if (streamed && (reinterpret_cast<uintptr_t>(out) & 15) == 0 && width % 4 == 0) {
    for (int x = 0; x < width; x += 4)
      _mm_stream_si128(reinterpret_cast<__m128i*>(out + x),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)));
    return;
  }
#endif
  (void)streamed;
  std::memcpy(out, row, size_t(width) * sizeof(uint32_t));
}

constexpr size_t kLineBytes = 64, kLinePixels = kLineBytes / sizeof(uint32_t);  // a cache line

#ifdef TESSARIL_WIDE_KERNELS
// Where the processor has AVX2, an enlarged picture's source rows are
// stretched to the output's width, and its output rows mixed from those, to
// the bit as with the SSE2 kernels.
//
// Both mix pairs of bytes (a, b) in one multiply-add: (256 - w) * a + w * b,
// w from 1 to 255. The multiply-add takes its second operand as signed
// bytes: the pixels are taken less 128 (their top bit flipped), which adds
// -128 * 256 to every sum and keeps it within 16 bits. Adding 128 * 256
// back and 128 for rounding, then shifting, gives a + ((b - a) * w + 128) >> 8.
__attribute__((target("avx2"))) inline __m256i MixPairs(__m256i flippedPairs, __m256i weights) {
  const __m256i unflipAndRound = _mm256_set1_epi16(int16_t(128 * 256 + 128));
  return _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_maddubs_epi16(weights, flippedPairs), unflipAndRound), 8);
}

__attribute__((target("avx2"))) inline __m256i Flipped(__m256i pixels) {
  return _mm256_xor_si256(pixels, _mm256_set1_epi8(char(0x80)));
}

// Each four output pixels take their source pixels from one load of four,
// gathered by byte shuffles into a pair per channel. `Rows` source rows go
// through together: they share the tables' loads. `width` is a multiple of
// eight.
template <int Rows>
__attribute__((target("avx2"))) inline void StretchEight(const uint32_t* const* rows,
                                                         const PictureScaler::Tap* columns,
                                                         const uint16_t* weights,
                                                         const PictureScaler::Gather& gather, int x,
                                                         uint32_t* const* out) {
  // In locals: the stores below may alias anything, the tables' pointers too.
  const int32_t* const bases = gather.base.data();
  const uint8_t *const picksLow = gather.low.data(), *const picksHigh = gather.high.data();
  const uint8_t *const weightsLow = gather.weightLow.data(), *const weightsHigh =
                                                                 gather.weightHigh.data();
  {
    const int group = x / 4;
    const int first = bases[group], second = bases[group + 1];
    if (first < 0 || second < 0) {
      // Source pixels too far apart for one load: two at a time.
      for (int r = 0; r < Rows; ++r) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[r] + x),
                         StretchFour(rows[r], columns, weights, x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[r] + x + 4),
                         StretchFour(rows[r], columns, weights, x + 4));
      }
      return;
    }
    // Pixels 0 and 1 with 4 and 5 (one per half), 2 and 3 with 6 and 7:
    // packed together, the eight come out in order.
    const __m256i pickLow =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(picksLow + 16 * size_t(group)));
    const __m256i pickHigh =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(picksHigh + 16 * size_t(group)));
    const __m256i wLow =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weightsLow + 16 * size_t(group)));
    const __m256i wHigh =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weightsHigh + 16 * size_t(group)));
    for (int r = 0; r < Rows; ++r) {
      const __m256i source = Flipped(_mm256_inserti128_si256(
          _mm256_castsi128_si256(
              _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[r] + first))),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[r] + second)), 1));
      _mm256_storeu_si256(
          reinterpret_cast<__m256i*>(out[r] + x),
          _mm256_packus_epi16(MixPairs(_mm256_shuffle_epi8(source, pickLow), wLow),
                              MixPairs(_mm256_shuffle_epi8(source, pickHigh), wHigh)));
    }
  }
}

// `ahead`: pixels from each row to the one to fetch into the caches while
// this one is stretched, or 0. The picture was composed a frame ago and
// has mostly left the caches; the processor's own prefetching does not
// look far enough ahead for rows taken two by two.
template <int Rows>
__attribute__((target("avx2"))) void StretchRowsWide(const uint32_t* const* rows,
                                                     const PictureScaler::Tap* columns,
                                                     const uint16_t* weights,
                                                     const PictureScaler::Gather& gather, int width,
                                                     uint32_t* const* out, std::ptrdiff_t ahead) {
  const int32_t* const bases = gather.base.data();
  for (int x = 0; x < width; x += 8) {
    const int last = bases[x / 4 + 1];
    if (ahead && last >= 0)
      for (int r = 0; r < Rows; ++r)
        _mm_prefetch(reinterpret_cast<const char*>(rows[r] + ahead + last), _MM_HINT_T0);
    StretchEight<Rows>(rows, columns, weights, gather, x, out);
  }
}

// The same with AVX-512, sixteen output pixels at a time: four groups of
// four, each 128-bit lane one group with its own source pixels, so that the
// AVX2 kernel's tables serve as they are. `width` is a multiple of sixteen.
__attribute__((target("avx512f,avx512bw"))) inline __m512i MixPairs512(__m512i flippedPairs,
                                                                       __m512i weights) {
  const __m512i unflipAndRound = _mm512_set1_epi16(int16_t(128 * 256 + 128));
  return _mm512_srli_epi16(
      _mm512_add_epi16(_mm512_maddubs_epi16(weights, flippedPairs), unflipAndRound), 8);
}

__attribute__((target("avx512f,avx512bw"))) inline __m512i Flipped512(__m512i pixels) {
  return _mm512_xor_si512(pixels, _mm512_set1_epi8(char(0x80)));
}

template <int Rows>
__attribute__((target("avx512f,avx512bw"))) void StretchRowsWidest(
    const uint32_t* const* rows, const PictureScaler::Tap* columns, const uint16_t* weights,
    const PictureScaler::Gather& gather, int width, uint32_t* const* out, std::ptrdiff_t ahead) {
  const int32_t* const bases = gather.base.data();
  const uint8_t *const picksLow = gather.low.data(), *const picksHigh = gather.high.data();
  const uint8_t *const weightsLow = gather.weightLow.data(), *const weightsHigh =
                                                                 gather.weightHigh.data();
  for (int x = 0; x < width; x += 16) {
    const int group = x / 4;
    const int b0 = bases[group], b1 = bases[group + 1], b2 = bases[group + 2],
              b3 = bases[group + 3];
    if ((b0 | b1 | b2 | b3) < 0) {
      StretchEight<Rows>(rows, columns, weights, gather, x, out);
      StretchEight<Rows>(rows, columns, weights, gather, x + 8, out);
      continue;
    }
    const __m512i pickLow = _mm512_loadu_si512(picksLow + 16 * size_t(group));
    const __m512i pickHigh = _mm512_loadu_si512(picksHigh + 16 * size_t(group));
    const __m512i wLow = _mm512_loadu_si512(weightsLow + 16 * size_t(group));
    const __m512i wHigh = _mm512_loadu_si512(weightsHigh + 16 * size_t(group));
    for (int r = 0; r < Rows; ++r) {
      const uint32_t* row = rows[r];
      if (ahead) _mm_prefetch(reinterpret_cast<const char*>(row + ahead + b3), _MM_HINT_T0);
      __m512i source =
          _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + b0)));
      source = _mm512_inserti32x4(source,
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + b1)), 1);
      source = _mm512_inserti32x4(source,
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + b2)), 2);
      source = _mm512_inserti32x4(source,
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + b3)), 3);
      source = Flipped512(source);
      _mm512_storeu_si512(
          out[r] + x,
          _mm512_packus_epi16(MixPairs512(_mm512_shuffle_epi8(source, pickLow), wLow),
                              MixPairs512(_mm512_shuffle_epi8(source, pickHigh), wHigh)));
    }
  }
}

constexpr int kMostRowsAtOnce = 4;  // output rows mixed from one pair of rows

// The output rows that lie between the same two stretched rows, `Rows` of
// them, b weighing `weights[r]` (1 to 255) in row r: the pairs of the two
// rows' bytes are made once for them all.
template <int Rows>
__attribute__((target("avx2"))) void MixStretchedRowsWide(const uint32_t* a, const uint32_t* b,
                                                          const int* weights, int width,
                                                          uint32_t* const* out, bool streamed) {
  __m256i w[Rows];
  for (int r = 0; r < Rows; ++r) {
    w[r] = _mm256_set1_epi16(int16_t((weights[r] << 8) | (kWeightOne - weights[r])));
    streamed = streamed && (reinterpret_cast<uintptr_t>(out[r]) & 31) == 0;
  }
  for (int x = 0; x < width; x += 8) {
    const __m256i fa = Flipped(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x)));
    const __m256i fb = Flipped(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x)));
    const __m256i low = _mm256_unpacklo_epi8(fa, fb), high = _mm256_unpackhi_epi8(fa, fb);
    for (int r = 0; r < Rows; ++r) {
      const __m256i mixed = _mm256_packus_epi16(MixPairs(low, w[r]), MixPairs(high, w[r]));
      if (streamed)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out[r] + x), mixed);
      else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[r] + x), mixed);
    }
  }
}

template <int Rows>
__attribute__((target("avx512f,avx512bw"))) void MixStretchedRowsWidest(
    const uint32_t* a, const uint32_t* b, const int* weights, int width, uint32_t* const* out,
    bool streamed) {
  __m512i w[Rows];
  for (int r = 0; r < Rows; ++r) {
    w[r] = _mm512_set1_epi16(int16_t((weights[r] << 8) | (kWeightOne - weights[r])));
    streamed = streamed && (reinterpret_cast<uintptr_t>(out[r]) & 63) == 0;
  }
  for (int x = 0; x < width; x += 16) {
    const __m512i fa = Flipped512(_mm512_loadu_si512(a + x));
    const __m512i fb = Flipped512(_mm512_loadu_si512(b + x));
    const __m512i low = _mm512_unpacklo_epi8(fa, fb), high = _mm512_unpackhi_epi8(fa, fb);
    for (int r = 0; r < Rows; ++r) {
      const __m512i mixed = _mm512_packus_epi16(MixPairs512(low, w[r]), MixPairs512(high, w[r]));
      if (streamed)
        _mm512_stream_si512(reinterpret_cast<__m512i*>(out[r] + x), mixed);
      else
        _mm512_storeu_si512(out[r] + x, mixed);
    }
  }
}

void MixStretchedRowsWide(const uint32_t* a, const uint32_t* b, const int* weights, int rows,
                          int width, uint32_t* const* out, bool streamed) {
  if (HasWidestKernels() && width % 16 == 0) {
    switch (rows) {
      case 1:
        return MixStretchedRowsWidest<1>(a, b, weights, width, out, streamed);
      case 2:
        return MixStretchedRowsWidest<2>(a, b, weights, width, out, streamed);
      case 3:
        return MixStretchedRowsWidest<3>(a, b, weights, width, out, streamed);
      default:
        return MixStretchedRowsWidest<4>(a, b, weights, width, out, streamed);
    }
  }
  switch (rows) {
    case 1:
      return MixStretchedRowsWide<1>(a, b, weights, width, out, streamed);
    case 2:
      return MixStretchedRowsWide<2>(a, b, weights, width, out, streamed);
    case 3:
      return MixStretchedRowsWide<3>(a, b, weights, width, out, streamed);
    default:
      return MixStretchedRowsWide<4>(a, b, weights, width, out, streamed);
  }
}
#endif

}  // namespace

bool PictureScaler::AllowWideKernels(bool allowed) {
  AllowKernels(allowed ? Kernels::Avx512 : Kernels::Sse2);
#ifdef TESSARIL_WIDE_KERNELS
  return HasWideKernels() || !allowed;
#else
  return !allowed;
#endif
}

bool PictureScaler::AllowKernels(Kernels widest) {
#ifdef TESSARIL_WIDE_KERNELS
  widestAllowed = widest;
  switch (widest) {
    case Kernels::Sse2:
      return true;
    case Kernels::Avx2:
      return HasWideKernels();
    default:
      return HasWidestKernels();
  }
#else
  return widest == Kernels::Sse2;
#endif
}

std::vector<PictureScaler::Tap> PictureScaler::Taps(int inSize, int outSize, ScaleMode mode) {
  std::vector<Tap> taps(size_t(std::max(outSize, 0)));
  if (inSize <= 0 || outSize <= 0) return taps;
  // Sharp: the line enlarged by a whole number with nearest neighbours,
  // rounded up so that the linear rest only ever shrinks, and that mixes
  // only where two enlarged source pixels meet.
  const int whole = mode == ScaleMode::Sharp ? std::max(1, (outSize + inSize - 1) / inSize) : 1;
  const int enlarged = inSize * whole;
  for (int i = 0; i < outSize; ++i) {
    const double at = std::clamp((i + 0.5) * enlarged / outSize - 0.5, 0.0, double(enlarged - 1));
    const int first = int(at);
    const int second = std::min(first + 1, enlarged - 1);
    int index = first / whole;
    int weight = second / whole == index ? 0 : int(std::lround((at - first) * kWeightOne));
    // The kernel always reads index + 1: the last pixel is the second of a
    // pair weighing it fully.
    if (index >= inSize - 1 && inSize > 1) {
      index = inSize - 2;
      weight = kWeightOne;
    }
    taps[size_t(i)] = Tap{index, weight};
  }
  return taps;
}

void PictureScaler::setMode(ScaleMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  outWidth_ = outHeight_ = 0;  // tables made anew
}

void PictureScaler::prepare(const Picture& source, const Target& target) {
  if (source.width == inWidth_ && source.height == inHeight_ && target.width == outWidth_ &&
      target.height == outHeight_)
    return;
  inWidth_ = source.width;
  inHeight_ = source.height;
  outWidth_ = target.width;
  outHeight_ = target.height;
  columns_ = Taps(inWidth_, outWidth_, mode_);
  rows_ = Taps(inHeight_, outHeight_, mode_);
  columnWeights_.assign(columns_.size() * 8, 0);
  for (size_t x = 0; x < columns_.size(); ++x)
    for (int c = 0; c < 4; ++c) {
      columnWeights_[8 * x + c] = uint16_t(kWeightOne - columns_[x].weight);
      columnWeights_[8 * x + 4 + c] = uint16_t(columns_[x].weight);
    }
  mixedRow_.assign(size_t(inWidth_), 0);
  mixedFrom_ = nullptr;
  prepareGather();
  stretchedRows_.assign(size_t(kStretchedPlaces) * size_t(outWidth_) + kLinePixels, 0);
  // On whole cache lines: a 32-byte access across two costs twice.
  const auto at = reinterpret_cast<uintptr_t>(stretchedRows_.data());
  stretchedAt_ =
      stretchedRows_.data() + (kLineBytes - at % kLineBytes) % kLineBytes / sizeof(uint32_t);
  std::fill(std::begin(stretchedRow_), std::end(stretchedRow_), -1);
  bandEnd_ = -1;
}

// For each four output pixels whose source pixels lie within four of the
// first one's: where those four start, the byte shuffles that pick each
// output pixel's two source pixels into a pair per channel, and the pair's
// weights. An output pixel on one source pixel takes it twice, at half
// weight each: a weight of 256 does not fit in a byte.
void PictureScaler::prepareGather() {
  const size_t groups = columns_.size() / 4 + 1;
  gather_.base.assign(groups, -1);
  gather_.low.assign(16 * groups, 0x80);
  gather_.high.assign(16 * groups, 0x80);
  gather_.weightLow.assign(16 * groups, 0);
  gather_.weightHigh.assign(16 * groups, 0);
  for (size_t group = 0; group + 1 < groups; ++group) {
    const Tap* four = columns_.data() + 4 * group;
    const int first = four[0].index;
    if (four[3].index + 1 - first > 3 || first + 4 > inWidth_) continue;
    gather_.base[group] = first;
    for (int j = 0; j < 4; ++j) {
      std::vector<uint8_t>& pick = j < 2 ? gather_.low : gather_.high;
      std::vector<uint8_t>& weight = j < 2 ? gather_.weightLow : gather_.weightHigh;
      const int w = four[j].weight;
      const bool single = w == 0 || w == kWeightOne;
      const int a = four[j].index + (w == kWeightOne ? 1 : 0) - first;
      const int b = single ? a : a + 1;
      for (int c = 0; c < 4; ++c) {
        const size_t lane = 16 * group + 8 * size_t(j % 2) + 2 * size_t(c);
        pick[lane] = uint8_t(4 * a + c);
        pick[lane + 1] = uint8_t(4 * b + c);
        weight[lane] = uint8_t(single ? kWeightOne / 2 : kWeightOne - w);
        weight[lane + 1] = uint8_t(single ? kWeightOne / 2 : w);
      }
    }
  }
}

const uint32_t* PictureScaler::sourceRow(const Picture& source, const Tap& row) {
  const uint32_t* first = source.pixels + size_t(row.index) * source.pitch;
  if (row.weight == 0) return first;
  if (row.weight == kWeightOne) return first + source.pitch;
  if (first != mixedFrom_ || row.weight != mixedWeight_) {
    MixRows(first, first + source.pitch, row.weight, source.width, mixedRow_.data());
    mixedFrom_ = first;
    mixedWeight_ = row.weight;
  }
  return mixedRow_.data();
}

// Source row `index` stretched to the output's width. The rows are kept in
// kStretchedPlaces places by turns, so the pair an output row mixes is
// always there together.
uint32_t* PictureScaler::stretchedPlace(int index) {
  return stretchedAt_ + size_t(index & (kStretchedPlaces - 1)) * size_t(outWidth_);
}

bool PictureScaler::isStretched(int index) const {
  return stretchedRow_[index & (kStretchedPlaces - 1)] == index;
}

void PictureScaler::noteStretched(int index) {
  stretchedRow_[index & (kStretchedPlaces - 1)] = index;
}

const uint32_t* PictureScaler::stretched(const Picture& source, int index) {
  if (!isStretched(index)) {
    StretchRow(source.pixels + size_t(index) * source.pitch, columns_.data(), columnWeights_.data(),
               outWidth_, stretchedPlace(index), false);
    noteStretched(index);
  }
  return stretchedPlace(index);
}

#ifdef TESSARIL_WIDE_KERNELS
// The same with the wide kernels: a row missing is stretched together with
// the next one, which an enlarged picture always needs next.
const uint32_t* PictureScaler::stretchedWide(const Picture& source, int index) {
  if (!isStretched(index)) {
    const uint32_t* rows[2] = {source.pixels + size_t(index) * source.pitch,
                               source.pixels + size_t(index + 1) * source.pitch};
    uint32_t* out[2] = {stretchedPlace(index), stretchedPlace(index + 1)};
    const bool widest = HasWidestKernels() && outWidth_ % 16 == 0;
    // The two rows after these are stretched next.
    const std::ptrdiff_t ahead = index + 3 < source.height ? 2 * std::ptrdiff_t(source.pitch) : 0;
    if (index + 1 < source.height) {
      (widest ? StretchRowsWidest<2> : StretchRowsWide<2>)(rows, columns_.data(),
                                                           columnWeights_.data(), gather_,
                                                           outWidth_, out, ahead);
      noteStretched(index + 1);
    } else {
      (widest ? StretchRowsWidest<1> : StretchRowsWide<1>)(rows, columns_.data(),
                                                           columnWeights_.data(), gather_,
                                                           outWidth_, out, 0);
    }
    noteStretched(index);
  }
  return stretchedPlace(index);
}
#endif

void PictureScaler::scale(const Picture& source, const Target& target) {
  scaleBand(source, target.width, target.height, 0, target);
}

void PictureScaler::scaleBand(const Picture& source, int width, int height, int firstRow,
                              const Target& band) {
  if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0) return;
  const int lastRow = std::min(height, firstRow + band.height);
  if (firstRow < 0 || firstRow >= lastRow || band.width < width) return;
  // A whole picture is far larger than the caches and read next by the
  // window system, not by this process: it is written past them. A band is
  // small enough to stay, unless another process reads it.
  const bool streamed = band.height >= height || band.readElsewhere;
  auto out = [&](int y) { return band.pixels + size_t(y - firstRow) * band.pitch; };
  if (source.width < 2 || source.height < 2) {
    // Nothing to mix: every output pixel takes its nearest source pixel.
    for (int y = firstRow; y < lastRow; ++y)
      for (int x = 0; x < width; ++x)
        out(y)[x] = source.pixels[size_t(y * source.height / height) * source.pitch +
                                  x * source.width / width];
    return;
  }
  prepare(source, {nullptr, width, height, width});
  // The source may have changed since the last call, unless this band
  // goes on where the last one ended: its rows made from the source then
  // still hold.
  const bool goesOn = source.pixels == bandSource_ && firstRow == bandEnd_ && firstRow > 0;
  if (!goesOn) {
    mixedFrom_ = nullptr;
    std::fill(std::begin(stretchedRow_), std::end(stretchedRow_), -1);
  }
  bandSource_ = source.pixels;
  bandEnd_ = lastRow;
  if (height > source.height) {
    // Enlarging: each source row is stretched once, and every output row
    // mixes the two stretched rows it lies between. The costly stretch then
    // runs once per source row instead of once per output row.
#ifdef TESSARIL_WIDE_KERNELS
    if (HasWideKernels() && width % 8 == 0) {
      // A row weighing the second source row whole is that row.
      auto taken = [&](int y) {
        const Tap tap = rows_[size_t(y)];
        return tap.weight == kWeightOne ? Tap{tap.index + 1, 0} : tap;
      };
      for (int y = firstRow; y < lastRow;) {
        // The rows on one source row, or the rows between the same two.
        const Tap tap = taken(y);
        int weights[kMostRowsAtOnce];
        uint32_t* rows[kMostRowsAtOnce];
        int count = 0;
        for (; count < kMostRowsAtOnce && y + count < lastRow; ++count) {
          const Tap next = taken(y + count);
          if (next.index != tap.index || (next.weight == 0) != (tap.weight == 0)) break;
          weights[count] = next.weight;
          rows[count] = out(y + count);
        }
        const uint32_t* first = stretchedWide(source, tap.index);
        if (tap.weight == 0)
          for (int r = 0; r < count; ++r) CopyRow(first, width, rows[r], streamed);
        else
          MixStretchedRowsWide(first, stretchedWide(source, tap.index + 1), weights, count, width,
                               rows, streamed);
        y += count;
      }
      if (streamed) _mm_sfence();
      return;
    }
#endif
    for (int y = firstRow; y < lastRow; ++y) {
      const Tap tap = rows_[size_t(y)];
      const uint32_t* first = stretched(source, tap.index);
      if (tap.weight == 0)
        CopyRow(first, width, out(y), streamed);
      else
        MixRows(first, stretched(source, tap.index + 1), tap.weight, width, out(y), streamed);
    }
  } else {
    for (int y = firstRow; y < lastRow; ++y)
      StretchRow(sourceRow(source, rows_[size_t(y)]), columns_.data(), columnWeights_.data(), width,
                 out(y), streamed);
  }
#ifdef __SSE2__
  if (streamed) _mm_sfence();  // the streamed rows are in memory before anyone reads them
#endif
}
