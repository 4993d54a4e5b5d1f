#include "Wexo_Graphics/Wexo_trig_lanes.h"

#include <cmath>

#include "Wexo_Graphics/Wexo_trig.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define WEXO_TRIG_AVX2 1
#include <immintrin.h>
#endif

namespace {

void scalar_sine_cosine(const float* angle, int count, double scale, float* sine, float* cosine) {
    for (int i = 0; i < count; i++) {
        Wexo_rounded_sine_cosine(angle[i] * scale, &sine[i], &cosine[i]);
    }
}

void scalar_sine(const float* angle, int count, float* sine) {
    for (int i = 0; i < count; i++) {
        sine[i] = Wexo_rounded_sine(angle[i]);
    }
}

#ifdef WEXO_TRIG_AVX2

// Also asked by static initialization, which may come before the runtime's own setup.
bool processor_has_lanes() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// The table's sine and cosine of each step side by side, so a lane loads
// both at once: the same doubles as Wexo_trig_table's.
alignas(16) double step_sine_cosine[WEXO_TRIG_STEPS][2];

void fill_step_sine_cosine() {
    // Filled here too: static initialization may reach this file first.
    Wexo_initialize_trig();
    for (int j = 0; j < WEXO_TRIG_STEPS; j++) {
        step_sine_cosine[j][0] = Wexo_trig_table[j];
        step_sine_cosine[j][1] = Wexo_trig_table[(j + WEXO_TRIG_STEPS / 4) & (WEXO_TRIG_STEPS - 1)];
    }
}

// The library's answers for the lanes (bits 0 to 3) whose sine, and (bits
// 4 to 7) whose cosine, was not certain: rare, so kept out of the lanes' way.
[[gnu::noinline, gnu::cold]] void library_lanes(const float* angle, double scale, int uncertain, float* sine,
                                                float* cosine) {
    for (int q = 0; q < WEXO_TRIG_LANES; q++) {
        const double x = angle[q] * scale;
        if (uncertain & (1 << q)) {
            sine[q] = static_cast<float>(std::sin(x));
        }
        if (uncertain & (16 << q)) {
            cosine[q] = static_cast<float>(std::cos(x));
        }
    }
}

// Rows of four lanes of the scalar path: the reduction, the table, the two
// series and the check against the bound, each operation the scalar code's
// in its order (separate multiplies and adds: the build forbids contraction).
template <bool with_cosine>
[[gnu::target("avx2")]] void lanes(const float* angle, int count, double scale, float* sine, float* cosine) {
    using namespace wexo_trig_detail;
    for (int i = 0; i < count; i += WEXO_TRIG_LANES) {
        const __m256d x = _mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(angle + i)), _mm256_set1_pd(scale));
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
            r, _mm256_mul_pd(_mm256_mul_pd(r, r2), _mm256_add_pd(_mm256_set1_pd(-1.0 / 6.0),
                                                                 _mm256_mul_pd(r2, _mm256_set1_pd(1.0 / 120.0)))));
        const __m256d cr = _mm256_add_pd(
            _mm256_set1_pd(1.0),
            _mm256_mul_pd(r2, _mm256_add_pd(_mm256_set1_pd(-0.5), _mm256_mul_pd(r2, _mm256_set1_pd(1.0 / 24.0)))));

        const __m256d bound = _mm256_set1_pd(WEXO_TRIG_BOUND);
        const __m256d ys = _mm256_add_pd(_mm256_mul_pd(s, cr), _mm256_mul_pd(c, sr));
        const __m128 low_s = _mm256_cvtpd_ps(_mm256_sub_pd(ys, bound));
        const __m128 high_s = _mm256_cvtpd_ps(_mm256_add_pd(ys, bound));
        _mm_storeu_ps(sine + i, low_s);
        int certain = _mm_movemask_ps(_mm_cmpeq_ps(low_s, high_s));
        if constexpr (with_cosine) {
            const __m256d yc = _mm256_sub_pd(_mm256_mul_pd(c, cr), _mm256_mul_pd(s, sr));
            const __m128 low_c = _mm256_cvtpd_ps(_mm256_sub_pd(yc, bound));
            const __m128 high_c = _mm256_cvtpd_ps(_mm256_add_pd(yc, bound));
            _mm_storeu_ps(cosine + i, low_c);
            certain |= _mm_movemask_ps(_mm_cmpeq_ps(low_c, high_c)) << 4;
        }
        const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), x);
        const int reducible =
            _mm256_movemask_pd(_mm256_cmp_pd(magnitude, _mm256_set1_pd(WEXO_TRIG_LARGEST_REDUCED), _CMP_LT_OQ));
        certain &= reducible | reducible << 4;
        if constexpr (!with_cosine) {
            certain |= 0xf0;  // no cosine asked for
        }
        // Padding lanes count as certain: never sent to the library.
        const int lanes_used = count - i < WEXO_TRIG_LANES ? count - i : WEXO_TRIG_LANES;
        const int padding = 0xf & ~((1 << lanes_used) - 1);
        certain |= padding | padding << 4;
        if (certain != 0xff) {
            library_lanes(angle + i, scale, ~certain & 0xff, sine + i, cosine + i);
        }
    }
}

#else

bool processor_has_lanes() { return false; }
void fill_step_sine_cosine() {}

#endif

bool lanes_on = (fill_step_sine_cosine(), processor_has_lanes());

}  // namespace

void Wexo_rounded_sine_cosine_lanes(const float* angle, int count, double scale, float* sine, float* cosine) {
#ifdef WEXO_TRIG_AVX2
    if (lanes_on) {
        lanes<true>(angle, count, scale, sine, cosine);
        return;
    }
#endif
    scalar_sine_cosine(angle, count, scale, sine, cosine);
}

void Wexo_rounded_sine_lanes(const float* angle, int count, float* sine) {
#ifdef WEXO_TRIG_AVX2
    if (lanes_on) {
        // Times 1.0, which changes no double: the argument as the scalar form takes it.
        lanes<false>(angle, count, 1.0, sine, nullptr);
        return;
    }
#endif
    scalar_sine(angle, count, sine);
}

bool Wexo_trig_lanes_vectorized() { return lanes_on; }

bool Wexo_use_trig_lanes(bool vectorized) {
    lanes_on = vectorized && processor_has_lanes();
    return lanes_on;
}
