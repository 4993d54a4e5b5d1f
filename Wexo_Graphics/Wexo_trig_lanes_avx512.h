// The eight-lane core of Wexo_trig_lanes for AVX-512 code (x86-64 only): the
// four-lane core's operations, each the scalar code's in its order, on eight
// doubles at once. Callers compile it inside functions with the avx512f
// target and call it only where the processor has it.
#pragma once

#include <cstdint>

// With immintrin.h, included there so that its warnings are taken care of once.
#include "Wexo_Graphics/Wexo_trig_lanes_avx2.h"

namespace wexo_trig_lanes_detail {

// x is the double argument; only the lanes in active (bits 0 to 7) may reach
// the library. Sines come out in *sine, cosines (with_cosine) in *cosine.
template <bool with_cosine>
[[gnu::target("avx512f"), gnu::always_inline]] inline void sine_cosine_eight(__m512d x, int active, __m256* sine,
                                                                           __m256* cosine) {
    using namespace wexo_trig_detail;
    const __m512d rounder = _mm512_set1_pd(0x1.8p52);
    const __m512d k =
        _mm512_sub_pd(_mm512_add_pd(_mm512_mul_pd(x, _mm512_set1_pd(STEPS_PER_RADIAN)), rounder), rounder);
    // As in four lanes: INT_MIN beyond the reducible range, step 0 after the mask.
    const __m256i j = _mm256_and_si256(_mm512_cvttpd_epi32(k), _mm256_set1_epi32(WEXO_TRIG_STEPS - 1));
    const __m512d r = _mm512_sub_pd(_mm512_sub_pd(_mm512_sub_pd(x, _mm512_mul_pd(k, _mm512_set1_pd(STEP_1))),
                                                  _mm512_mul_pd(k, _mm512_set1_pd(STEP_2))),
                                    _mm512_mul_pd(k, _mm512_set1_pd(STEP_3)));
    // Each lane's (sine, cosine) pair, then sines and cosines apart (plain
    // loads: a gather is slower here).
    const __m128i j_low = _mm256_castsi256_si128(j);
    const __m128i j_high = _mm256_extracti128_si256(j, 1);
    const auto pair = [](int step) { return _mm_load_pd(step_sine_cosine[step]); };
    const __m512d even = _mm512_insertf64x4(
        _mm512_castpd256_pd512(_mm256_set_m128d(pair(_mm_extract_epi32(j_low, 2)), pair(_mm_extract_epi32(j_low, 0)))),
        _mm256_set_m128d(pair(_mm_extract_epi32(j_high, 2)), pair(_mm_extract_epi32(j_high, 0))), 1);
    const __m512d odd = _mm512_insertf64x4(
        _mm512_castpd256_pd512(_mm256_set_m128d(pair(_mm_extract_epi32(j_low, 3)), pair(_mm_extract_epi32(j_low, 1)))),
        _mm256_set_m128d(pair(_mm_extract_epi32(j_high, 3)), pair(_mm_extract_epi32(j_high, 1))), 1);
    const __m512d s = _mm512_unpacklo_pd(even, odd);
    const __m512d c = _mm512_unpackhi_pd(even, odd);

    const __m512d r2 = _mm512_mul_pd(r, r);
    const __m512d sr = _mm512_add_pd(
        r, _mm512_mul_pd(_mm512_mul_pd(r, r2),
                         _mm512_add_pd(_mm512_set1_pd(-1.0 / 6.0), _mm512_mul_pd(r2, _mm512_set1_pd(1.0 / 120.0)))));
    const __m512d cr = _mm512_add_pd(
        _mm512_set1_pd(1.0),
        _mm512_mul_pd(r2, _mm512_add_pd(_mm512_set1_pd(-0.5), _mm512_mul_pd(r2, _mm512_set1_pd(1.0 / 24.0)))));

    const __m512d bound = _mm512_set1_pd(WEXO_TRIG_BOUND);
    const __m512d ys = _mm512_add_pd(_mm512_mul_pd(s, cr), _mm512_mul_pd(c, sr));
    const __m256 low_s = _mm512_cvtpd_ps(_mm512_sub_pd(ys, bound));
    const __m256 high_s = _mm512_cvtpd_ps(_mm512_add_pd(ys, bound));
    *sine = low_s;
    int certain = _mm256_movemask_ps(_mm256_cmp_ps(low_s, high_s, _CMP_EQ_OQ));
    if constexpr (with_cosine) {
        const __m512d yc = _mm512_sub_pd(_mm512_mul_pd(c, cr), _mm512_mul_pd(s, sr));
        const __m256 low_c = _mm512_cvtpd_ps(_mm512_sub_pd(yc, bound));
        const __m256 high_c = _mm512_cvtpd_ps(_mm512_add_pd(yc, bound));
        *cosine = low_c;
        certain |= _mm256_movemask_ps(_mm256_cmp_ps(low_c, high_c, _CMP_EQ_OQ)) << 8;
    }
    const __m512d magnitude = _mm512_abs_pd(x);
    const int reducible = _mm512_cmp_pd_mask(magnitude, _mm512_set1_pd(WEXO_TRIG_LARGEST_REDUCED), _CMP_LT_OQ);
    const int asked = with_cosine ? active | active << 8 : active;
    const int uncertain = asked & ~(certain & (reducible | reducible << 8));
    if (uncertain) {
        alignas(64) double xs[8];
        alignas(32) float s8[8], c8[8];
        _mm512_store_pd(xs, x);
        _mm256_store_ps(s8, *sine);
        if constexpr (with_cosine) {
            _mm256_store_ps(c8, *cosine);
        }
        // The library in halves of four, as the four-lane core asks it.
        for (int half = 0; half < 8; half += 4) {
            const int four = (uncertain >> half & 0xf) | (uncertain >> (8 + half) & 0xf) << 4;
            if (four) {
                library_lanes(xs + half, four, s8 + half, c8 + half);
            }
        }
        *sine = _mm256_load_ps(s8);
        if constexpr (with_cosine) {
            *cosine = _mm256_load_ps(c8);
        }
    }
}

}  // namespace wexo_trig_lanes_detail
