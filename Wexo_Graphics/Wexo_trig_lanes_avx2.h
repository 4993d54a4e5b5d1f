// The four-lane core of Wexo_trig_lanes, for other AVX2 code (x86-64 only):
// callers compile it inside functions with the avx2 target and call it only
// where Wexo_trig_lanes_vectorized() holds.
#pragma once

// GCC 12's AVX-512 intrinsics start some results from a deliberately
// undefined value, which its own uninitialized-use warnings then flag.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "Wexo_Graphics/Wexo_trig.h"

namespace wexo_trig_lanes_detail {

// Each table step's sine and cosine side by side (Wexo_trig_table's doubles),
// so a lane loads both at once.
alignas(16) extern double step_sine_cosine[WEXO_TRIG_STEPS][2];

// The library's answers for the lanes whose sine (bits 0 to 3) or cosine
// (bits 4 to 7) is set in uncertain: rare, so kept out of the lanes' way.
void library_lanes(const double* x, int uncertain, float* sine, float* cosine);

// Four lanes of the scalar path: the reduction, the table, the two series and
// the check against the bound, each operation the scalar code's in its order
// (separate multiplies and adds: the build forbids contraction). x is the
// double argument; only the lanes in active (bits 0 to 3) may reach the library.
template <bool with_cosine>
[[gnu::target("avx2"), gnu::always_inline]] inline void sine_cosine_four(__m256d x, int active, __m128* sine,
                                                                        __m128* cosine) {
    using namespace wexo_trig_detail;
    const __m256d rounder = _mm256_set1_pd(0x1.8p52);
    const __m256d k =
        _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(x, _mm256_set1_pd(STEPS_PER_RADIAN)), rounder), rounder);
    // k is a whole number; beyond the reducible range (or NaN) the
    // conversion gives INT_MIN, whose step 0 is still inside the table.
    const __m128i j = _mm_and_si128(_mm256_cvttpd_epi32(k), _mm_set1_epi32(WEXO_TRIG_STEPS - 1));
    const __m256d r = _mm256_sub_pd(_mm256_sub_pd(_mm256_sub_pd(x, _mm256_mul_pd(k, _mm256_set1_pd(STEP_1))),
                                                  _mm256_mul_pd(k, _mm256_set1_pd(STEP_2))),
                                    _mm256_mul_pd(k, _mm256_set1_pd(STEP_3)));
    // Each lane's (sine, cosine) pair, then sines and cosines apart.
    const __m128d p0 = _mm_load_pd(step_sine_cosine[_mm_extract_epi32(j, 0)]);
    const __m128d p1 = _mm_load_pd(step_sine_cosine[_mm_extract_epi32(j, 1)]);
    const __m128d p2 = _mm_load_pd(step_sine_cosine[_mm_extract_epi32(j, 2)]);
    const __m128d p3 = _mm_load_pd(step_sine_cosine[_mm_extract_epi32(j, 3)]);
    const __m256d p02 = _mm256_set_m128d(p2, p0);
    const __m256d p13 = _mm256_set_m128d(p3, p1);
    const __m256d s = _mm256_unpacklo_pd(p02, p13);
    const __m256d c = _mm256_unpackhi_pd(p02, p13);

    const __m256d r2 = _mm256_mul_pd(r, r);
    const __m256d sr = _mm256_add_pd(
        r, _mm256_mul_pd(_mm256_mul_pd(r, r2),
                         _mm256_add_pd(_mm256_set1_pd(-1.0 / 6.0), _mm256_mul_pd(r2, _mm256_set1_pd(1.0 / 120.0)))));
    const __m256d cr = _mm256_add_pd(
        _mm256_set1_pd(1.0),
        _mm256_mul_pd(r2, _mm256_add_pd(_mm256_set1_pd(-0.5), _mm256_mul_pd(r2, _mm256_set1_pd(1.0 / 24.0)))));

    const __m256d bound = _mm256_set1_pd(WEXO_TRIG_BOUND);
    const __m256d ys = _mm256_add_pd(_mm256_mul_pd(s, cr), _mm256_mul_pd(c, sr));
    const __m128 low_s = _mm256_cvtpd_ps(_mm256_sub_pd(ys, bound));
    const __m128 high_s = _mm256_cvtpd_ps(_mm256_add_pd(ys, bound));
    *sine = low_s;
    int certain = _mm_movemask_ps(_mm_cmpeq_ps(low_s, high_s));
    if constexpr (with_cosine) {
        const __m256d yc = _mm256_sub_pd(_mm256_mul_pd(c, cr), _mm256_mul_pd(s, sr));
        const __m128 low_c = _mm256_cvtpd_ps(_mm256_sub_pd(yc, bound));
        const __m128 high_c = _mm256_cvtpd_ps(_mm256_add_pd(yc, bound));
        *cosine = low_c;
        certain |= _mm_movemask_ps(_mm_cmpeq_ps(low_c, high_c)) << 4;
    }
    const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), x);
    const int reducible =
        _mm256_movemask_pd(_mm256_cmp_pd(magnitude, _mm256_set1_pd(WEXO_TRIG_LARGEST_REDUCED), _CMP_LT_OQ));
    const int asked = with_cosine ? active | active << 4 : active;
    const int uncertain = asked & ~(certain & (reducible | reducible << 4));
    if (uncertain) {
        alignas(32) double xs[4];
        alignas(16) float s4[4], c4[4];
        _mm256_store_pd(xs, x);
        _mm_store_ps(s4, *sine);
        if constexpr (with_cosine) {
            _mm_store_ps(c4, *cosine);
        }
        library_lanes(xs, uncertain, s4, c4);
        *sine = _mm_load_ps(s4);
        if constexpr (with_cosine) {
            *cosine = _mm_load_ps(c4);
        }
    }
}

}  // namespace wexo_trig_lanes_detail
