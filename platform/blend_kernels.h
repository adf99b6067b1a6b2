#pragma once
// The row kernels the blits are made of, on 0x00RRGGBB destinations and
// 0xAARRGGBB (straight alpha) sources. Inline, so that each blit's loop gets
// them in its own translation unit, which is built with -O3 for the
// vectoriser.
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// AVX2 kernels, taken where the processor has AVX2 (HasWideBlend).
#define TESSARIL_WIDE_BLEND 1
#endif

namespace blend {

// x / 255, rounded, for each of two channels packed 16 bits apart
// (each x at most 255 * 255).
inline uint32_t DivideBy255Packed(uint32_t x) {
  x += 0x800080;
  return ((x + ((x >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
}

// d = s over d by s's alpha, each channel rounded to nearest. One formula
// for every alpha: at 0 it gives d and at 255 it gives s exactly, so the loop
// has no branch and the compiler vectorises it.
inline void BlendPixels(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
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

inline void BlendRow(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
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

#ifdef TESSARIL_WIDE_BLEND
// Where the processor has AVX2, unless asked for SSE2 alone (tests and
// benchmarks compare the two). Both give the same pixels to the bit.
bool HasWideBlend();
bool AllowWideBlend(bool allowed);  // returns the previous setting

// BlendWide on four pixels a lane, in fewer steps: the alpha spread by one
// byte shuffle, and x / 255 rounded as (x + 127) * 0x8081 >> 23, which is
// the same to the bit for every x up to 255 * 255. The alpha channel comes
// out as a * a / 255 and is cleared after packing.
__attribute__((target("avx2"))) inline __m256i BlendWide8(__m256i s, __m256i d) {
  const __m256i spread =
      _mm256_setr_epi8(6, -1, 6, -1, 6, -1, 6, -1, 14, -1, 14, -1, 14, -1, 14, -1, 6, -1, 6, -1, 6,
                       -1, 6, -1, 14, -1, 14, -1, 14, -1, 14, -1);
  const __m256i a = _mm256_shuffle_epi8(s, spread);
  const __m256i na = _mm256_xor_si256(a, _mm256_set1_epi16(255));
  const __m256i x =
      _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, na)),
                       _mm256_set1_epi16(127));
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(int16_t(0x8081))), 7);
}

// BlendRow eight pixels at a time; the rest as BlendRow does it.
__attribute__((target("avx2"))) inline void BlendRowWide(uint32_t* __restrict d,
                                                         const uint32_t* __restrict s, int n) {
  int i = 0;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i colour = _mm256_set1_epi32(0xFFFFFF);
  for (; i + 8 <= n; i += 8) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    // Unpacked and packed again within each 128-bit lane: the order holds.
    const __m256i lo = BlendWide8(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero));
    const __m256i hi = BlendWide8(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                        _mm256_and_si256(_mm256_packus_epi16(lo, hi), colour));
  }
  BlendRow(d + i, s + i, n - i);
}

// CopyOpaqueRow 32 bytes a store, four stores a step: the copy of an opaque
// layer streams from the outer caches, which give more to wider loads.
__attribute__((target("avx2"))) inline void CopyOpaqueRowWide(uint32_t* __restrict d,
                                                              const uint32_t* __restrict s, int n) {
  int i = 0;
  const __m256i colour = _mm256_set1_epi32(0xFFFFFF);
  for (; i + 32 <= n; i += 32) {
    const __m256i* from = reinterpret_cast<const __m256i*>(s + i);
    __m256i* to = reinterpret_cast<__m256i*>(d + i);
    const __m256i a = _mm256_loadu_si256(from), b = _mm256_loadu_si256(from + 1);
    const __m256i c = _mm256_loadu_si256(from + 2), e = _mm256_loadu_si256(from + 3);
    _mm256_storeu_si256(to, _mm256_and_si256(a, colour));
    _mm256_storeu_si256(to + 1, _mm256_and_si256(b, colour));
    _mm256_storeu_si256(to + 2, _mm256_and_si256(c, colour));
    _mm256_storeu_si256(to + 3, _mm256_and_si256(e, colour));
  }
  for (; i + 8 <= n; i += 8)
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(d + i),
        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), colour));
  for (; i < n; ++i) d[i] = s[i] & 0xFFFFFF;
}
#endif

// The same with one colour and the alpha of every pixel from a mask.
inline void BlendColourRow(uint32_t* __restrict d, const uint8_t* __restrict coverage, int n,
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

// Four vectors a step: the copy of an opaque layer streams from the outer
// caches or memory, which give more to more loads under way at once.
inline void CopyOpaqueRow(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
  int i = 0;
#ifdef __SSE2__
  const __m128i colour = _mm_set1_epi32(0xFFFFFF);
  for (; i + 16 <= n; i += 16) {
    const __m128i* from = reinterpret_cast<const __m128i*>(s + i);
    __m128i* to = reinterpret_cast<__m128i*>(d + i);
    const __m128i a = _mm_loadu_si128(from), b = _mm_loadu_si128(from + 1);
    const __m128i c = _mm_loadu_si128(from + 2), e = _mm_loadu_si128(from + 3);
    _mm_storeu_si128(to, _mm_and_si128(a, colour));
    _mm_storeu_si128(to + 1, _mm_and_si128(b, colour));
    _mm_storeu_si128(to + 2, _mm_and_si128(c, colour));
    _mm_storeu_si128(to + 3, _mm_and_si128(e, colour));
  }
#endif
  for (; i < n; ++i) d[i] = s[i] & 0xFFFFFF;
}

// A source pixel as DrawAdd adds it: scaled by its own alpha and by the
// strength, both out of 255 (at alpha 255 by the strength alone, at 0 to
// nothing).
inline void ScalePixels(uint32_t* __restrict out, const uint32_t* __restrict s, int n,
                        uint32_t strength) {
  for (int i = 0; i < n; ++i) {
    const uint32_t p = s[i], f = ((p >> 24) * strength + 127) / 255;
    out[i] = DivideBy255Packed((p & 0xFF00FF) * f) | DivideBy255Packed(((p >> 8) & 0xFF) * f) << 8;
  }
}

#ifdef __SSE2__
// ScalePixels for two pixels widened to 16-bit channels: every product and
// sum fits 16 bits, so the rounding is the same to the bit, and SSE2 has no
// 32-bit multiply for the loop above. The factor's division by 255 is a
// multiply by 0x8081 and a shift by 23, exact for every 16-bit number.
inline __m128i ScaleWide(__m128i s, __m128i strength) {
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m128i f = _mm_srli_epi16(
      _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(a, strength), _mm_set1_epi16(127)),
                      _mm_set1_epi16(int16_t(0x8081))),
      7);
  const __m128i colour = _mm_and_si128(s, _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1));
  const __m128i x = _mm_add_epi16(_mm_mullo_epi16(colour, f), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
#endif

inline void ScaleRow(uint32_t* __restrict out, const uint32_t* __restrict s, int n,
                     uint32_t strength) {
  int i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i st = _mm_set1_epi16(int16_t(strength));
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i lo = ScaleWide(_mm_unpacklo_epi8(sv, zero), st);
    const __m128i hi = ScaleWide(_mm_unpackhi_epi8(sv, zero), st);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  ScalePixels(out + i, s + i, n - i, strength);
}

// d += s per channel, saturating at 255. The compiler does not turn a
// saturating add into the one instruction every x86-64 has, so SSE2 says it;
// elsewhere the loop is plain bytewise 32-bit logic, which it vectorises.
inline void AddSaturatedRow(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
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

}  // namespace blend
