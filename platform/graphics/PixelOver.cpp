#include "platform/graphics/PixelOver.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform::pixels {

std::uint32_t over(std::uint32_t source, std::uint32_t target)
{
    const std::uint32_t inverse = 255 - (source >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t t = ((target >> shift) & 0xff) * inverse + 0x80;
        t = ((t >> 8) + t) >> 8;
        const std::uint32_t channel = t + ((source >> shift) & 0xff);
        out |= (channel > 255 ? 255 : channel) << shift;
    }
    return out;
}

namespace {

void overEach(const std::uint32_t* source, std::uint32_t* target, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t s = source[i];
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
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alpha), alpha)) == -1) {
            _mm256_storeu_si256(at, s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(at);
        // Two pixels per 64 bits after unpacking: each pixel's alpha fills its four lanes.
        const __m256i sLow = _mm256_unpacklo_epi8(s, zero);
        const __m256i sHigh = _mm256_unpackhi_epi8(s, zero);
        const __m256i inverseLow = _mm256_xor_si256(_mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sLow, 0xff), 0xff), lowBytes);
        const __m256i inverseHigh = _mm256_xor_si256(_mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sHigh, 0xff), 0xff), lowBytes);
        const __m256i low = _mm256_mulhi_epu16(_mm256_adds_epu16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inverseLow), half), rounding);
        const __m256i high = _mm256_mulhi_epu16(_mm256_adds_epu16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inverseHigh), half), rounding);
        _mm256_storeu_si256(at, _mm256_adds_epu8(_mm256_packus_epi16(low, high), s));
    }
    overEach(source + i, target + i, count - i);
}

// The same sixteen pixels at a time, the last few of a row under a mask.
__attribute__((target("avx512f,avx512bw"))) void overWider(const std::uint32_t* source, std::uint32_t* target, std::size_t count)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xff000000u));
    const __m512i lowBytes = _mm512_set1_epi16(0xff);
    const __m512i half = _mm512_set1_epi16(0x80);
    const __m512i rounding = _mm512_set1_epi16(0x0101);
    for (std::size_t i = 0; i < count; i += 16) {
        const std::size_t left = count - i;
        const __mmask16 lanes = left >= 16 ? __mmask16(0xffff) : static_cast<__mmask16>((1u << left) - 1);
        const __m512i s = _mm512_maskz_loadu_epi32(lanes, source + i);
        if (_mm512_test_epi32_mask(s, s) == 0)
            continue;
        std::uint32_t* at = target + i;
        if (_mm512_mask_cmpeq_epi32_mask(lanes, _mm512_and_si512(s, alpha), alpha) == lanes) {
            _mm512_mask_storeu_epi32(at, lanes, s);
            continue;
        }
        const __m512i d = _mm512_maskz_loadu_epi32(lanes, at);
        const __m512i sLow = _mm512_unpacklo_epi8(s, zero);
        const __m512i sHigh = _mm512_unpackhi_epi8(s, zero);
        const __m512i inverseLow = _mm512_xor_si512(_mm512_shufflehi_epi16(_mm512_shufflelo_epi16(sLow, 0xff), 0xff), lowBytes);
        const __m512i inverseHigh = _mm512_xor_si512(_mm512_shufflehi_epi16(_mm512_shufflelo_epi16(sHigh, 0xff), 0xff), lowBytes);
        const __m512i low = _mm512_mulhi_epu16(_mm512_adds_epu16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(d, zero), inverseLow), half), rounding);
        const __m512i high = _mm512_mulhi_epu16(_mm512_adds_epu16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(d, zero), inverseHigh), half), rounding);
        _mm512_mask_storeu_epi32(at, lanes, _mm512_adds_epu8(_mm512_packus_epi16(low, high), s));
    }
}

#endif

}

bool has(Width width)
{
#if defined(__x86_64__)
    static const bool eight = __builtin_cpu_supports("avx2");
    static const bool sixteen = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return width == Width::One || (width == Width::Eight && eight) || (width == Width::Sixteen && sixteen);
#else
    return width == Width::One;
#endif
}

void overAt(Width width, const std::uint32_t* source, std::uint32_t* target, std::size_t count)
{
#if defined(__x86_64__)
    if (width == Width::Sixteen) {
        overWider(source, target, count);
        return;
    }
    if (width == Width::Eight) {
        overWide(source, target, count);
        return;
    }
#endif
    (void)width;
    overEach(source, target, count);
}

void over(const std::uint32_t* source, std::uint32_t* target, std::size_t count)
{
    static const Width widest = has(Width::Sixteen) ? Width::Sixteen : has(Width::Eight) ? Width::Eight : Width::One;
    overAt(widest, source, target, count);
}

}
