/*
 * Computes rounded sines and cosines for a row of float angles, eight or four at a time where the
 * processor allows and one at a time otherwise. The row functions test lanes_on and wide_lanes_on
 * on each call and pass the row to wide_lanes, lanes or a scalar loop. Both vector paths read
 * step_sine_cosine, which is filled as part of initializing lanes_on, and turn to library_lanes
 * for results they cannot settle themselves.
 */
#include "Wexo_Graphics/Wexo_trig_lanes.h"

#include <cmath>

#include "Wexo_Graphics/Wexo_trig.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define WEXO_TRIG_AVX2 1
#include "Wexo_Graphics/Wexo_trig_lanes_avx512.h"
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

bool processor_has_wide_lanes() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}

}  // namespace

namespace wexo_trig_lanes_detail {

// A row is two doubles, 16 bytes, so aligning the array to 16 aligns every row for the aligned
// loads in the cores.
alignas(16) double step_sine_cosine[WEXO_TRIG_STEPS][2];

// Replaces just the results whose bit is set: uncertain 33 (bits 0 and 5) recomputes sine[0] and
// cosine[1]. With bits 4 to 7 clear cosine is not touched, so a sine-only caller may pass an array
// it never filled.
void library_lanes(const double* x, int uncertain, float* sine, float* cosine) {
    for (int q = 0; q < 4; q++) {
        if (uncertain & (1 << q)) {
            sine[q] = static_cast<float>(std::sin(x[q]));
        }
        if (uncertain & (16 << q)) {
            cosine[q] = static_cast<float>(std::cos(x[q]));
        }
    }
}

}  // namespace wexo_trig_lanes_detail

namespace {

using wexo_trig_lanes_detail::sine_cosine_four;

void fill_step_sine_cosine() {
    // Filled here too: static initialization may reach this file first.
    Wexo_initialize_trig();
    for (int j = 0; j < WEXO_TRIG_STEPS; j++) {
        wexo_trig_lanes_detail::step_sine_cosine[j][0] = Wexo_trig_table[j];
        // The cosine is the sine a quarter turn further on. In the last quarter of the steps that
        // index runs past the end and the mask wraps it to the start, which needs WEXO_TRIG_STEPS
        // to be a power of two.
        wexo_trig_lanes_detail::step_sine_cosine[j][1] =
            Wexo_trig_table[(j + WEXO_TRIG_STEPS / 4) & (WEXO_TRIG_STEPS - 1)];
    }
}

// Rows of four lanes, two to a row of WEXO_TRIG_LANES; the padding lanes
// are never sent to the library.
template <bool with_cosine>
[[gnu::target("avx2")]] void lanes(const float* angle, int count, double scale, float* sine, float* cosine) {
    // Loads and stores are always four wide. With count 6 the second pass starts at 4, has two
    // lanes in use and so the mask 3, yet still writes results 4 to 7.
    for (int i = 0; i < count; i += 4) {
        const __m256d x = _mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(angle + i)), _mm256_set1_pd(scale));
        const int lanes_used = count - i < 4 ? count - i : 4;
        __m128 s, c;
        sine_cosine_four<with_cosine>(x, (1 << lanes_used) - 1, &s, &c);
        _mm_storeu_ps(sine + i, s);
        if constexpr (with_cosine) {
            _mm_storeu_ps(cosine + i, c);
        }
    }
}

// Rows of eight lanes.
template <bool with_cosine>
[[gnu::target("avx512f")]] void wide_lanes(const float* angle, int count, double scale, float* sine,
                                           float* cosine) {
    // The loads, the stores and the core below are fixed at eight lanes, so another step would
    // skip or repeat angles.
    static_assert(WEXO_TRIG_LANES == 8);
    for (int i = 0; i < count; i += WEXO_TRIG_LANES) {
        const __m512d x = _mm512_mul_pd(_mm512_cvtps_pd(_mm256_loadu_ps(angle + i)), _mm512_set1_pd(scale));
        const int lanes_used = count - i < WEXO_TRIG_LANES ? count - i : WEXO_TRIG_LANES;
        __m256 s, c;
        wexo_trig_lanes_detail::sine_cosine_eight<with_cosine>(x, (1 << lanes_used) - 1, &s, &c);
        _mm256_storeu_ps(sine + i, s);
        if constexpr (with_cosine) {
            _mm256_storeu_ps(cosine + i, c);
        }
    }
}

#else

bool processor_has_lanes() { return false; }
bool processor_has_wide_lanes() { return false; }
void fill_step_sine_cosine() {}

#endif

// The comma runs the fill first, so the table is ready before this initialization can turn the
// lanes on. Until then the flag is false and calls take the scalar path.
bool lanes_on = (fill_step_sine_cosine(), processor_has_lanes());
// Read only together with lanes_on; on its own it selects nothing.
bool wide_lanes_on = processor_has_wide_lanes();

}  // namespace

void Wexo_rounded_sine_cosine_lanes(const float* angle, int count, double scale, float* sine, float* cosine) {
#ifdef WEXO_TRIG_AVX2
    if (lanes_on && wide_lanes_on) {
        wide_lanes<true>(angle, count, scale, sine, cosine);
        return;
    }
    if (lanes_on) {
        lanes<true>(angle, count, scale, sine, cosine);
        return;
    }
#endif
    scalar_sine_cosine(angle, count, scale, sine, cosine);
}

void Wexo_rounded_sine_lanes(const float* angle, int count, float* sine) {
#ifdef WEXO_TRIG_AVX2
    // Times 1.0, which changes no double: the argument as the scalar form takes it.
    if (lanes_on && wide_lanes_on) {
        // The null cosine is never written: with_cosine false compiles the cosine stores out.
        wide_lanes<false>(angle, count, 1.0, sine, nullptr);
        return;
    }
    if (lanes_on) {
        lanes<false>(angle, count, 1.0, sine, nullptr);
        return;
    }
#endif
    scalar_sine(angle, count, sine);
}

bool Wexo_trig_lanes_vectorized() { return lanes_on; }

// Leaves wide_lanes_on alone, so switching the lanes off and on again returns to the same width.
bool Wexo_use_trig_lanes(bool vectorized) {
    lanes_on = vectorized && processor_has_lanes();
    return lanes_on;
}

// The answer is about the width only: it can be true while lanes_on is false and the scalar path
// still runs.
bool Wexo_use_wide_trig_lanes(bool wide) {
    wide_lanes_on = wide && processor_has_wide_lanes();
    return wide_lanes_on;
}
