/*
 * Blends premultiplied ARGB pixels over a target, from a row of source pixels or from a single
 * colour. The row form chooses a width once, by what the processor supports, and overAt then runs
 * the AVX2 loop or the one-pixel loop, which also finishes a row whose length is no multiple of
 * eight. Opaque source pixels are copied and zero ones leave the target alone, without any
 * blending arithmetic.
 */
#include "platform/graphics/PixelOver.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform::pixels {

namespace {

void overEach(const std::uint32_t* source, std::uint32_t* target, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t s = source[i];
        // Alpha is the top byte, so this one comparison finds alpha 255 whatever the colour.
        if (s >= 0xff000000u)
            target[i] = s;
        else if (s != 0)
            target[i] = over(s, target[i]);
    }
}

#if defined(__x86_64__)
// The rounding of the one-pixel form: t = d × (255 − α) + 128, then (t × 257) >> 16, which
// is ((t >> 8) + t) >> 8 for every t that occurs; the source added with saturation.
__attribute__((target("avx2"))) void overWide(const std::uint32_t* source, std::uint32_t* target, std::size_t count)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const __m256i lowBytes = _mm256_set1_epi16(0xff);
    const __m256i half = _mm256_set1_epi16(0x80);
    const __m256i rounding = _mm256_set1_epi16(0x0101);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        if (_mm256_testz_si256(s, s))
            continue;
        __m256i* at = reinterpret_cast<__m256i*>(target + i);
        // The mask has one bit per byte, so -1 means that all eight pixels are opaque; a mixed
        // group is blended whole.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alpha), alpha)) == -1) {
            _mm256_storeu_si256(at, s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(at);
        // Two pixels per 64 bits after unpacking: each pixel's alpha fills its four lanes.
        const __m256i sLow = _mm256_unpacklo_epi8(s, zero);
        const __m256i sHigh = _mm256_unpackhi_epi8(s, zero);
        // Selector 0xff repeats lane 3, the alpha, and the XOR with 255 turns it into 255 − α.
        const __m256i inverseLow = _mm256_xor_si256(_mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sLow, 0xff), 0xff), lowBytes);
        const __m256i inverseHigh = _mm256_xor_si256(_mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sHigh, 0xff), 0xff), lowBytes);
        // With d = 200 and α = 128: 200 × 127 + 128 = 25528, and the high half of 25528 × 257 is
        // 100. The largest sum, 255 × 255 + 128 = 65153, still fits 16 bits.
        const __m256i low = _mm256_mulhi_epu16(_mm256_adds_epu16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inverseLow), half), rounding);
        const __m256i high = _mm256_mulhi_epu16(_mm256_adds_epu16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inverseHigh), half), rounding);
        // Packing works within 128-bit halves just as the unpacking did, so the pixels return to
        // their order.
        _mm256_storeu_si256(at, _mm256_adds_epu8(_mm256_packus_epi16(low, high), s));
    }
    overEach(source + i, target + i, count - i);
}

#endif

}

bool has(Width width)
{
#if defined(__x86_64__)
    static const bool eight = __builtin_cpu_supports("avx2");
    return width == Width::One || (width == Width::Eight && eight);
#else
    return width == Width::One;
#endif
}

// Callers must check has(Width::Eight) first, as nothing here tests for AVX2.
void overAt(Width width, const std::uint32_t* source, std::uint32_t* target, std::size_t count)
{
#if defined(__x86_64__)
    if (width == Width::Eight) {
        overWide(source, target, count);
        return;
    }
#endif
    (void)width;
    overEach(source, target, count);
}

void over(std::uint32_t source, std::uint32_t* target, std::size_t count)
{
    if (source >> 24 == 255) {
        std::fill_n(target, count, source);
        return;
    }
    if (source == 0)
        return;
    for (std::size_t i = 0; i < count; ++i)
        target[i] = over(source, target[i]);
}

void over(const std::uint32_t* source, std::uint32_t* target, std::size_t count)
{
    static const Width widest = has(Width::Eight) ? Width::Eight : Width::One;
    overAt(widest, source, target, count);
}

}
