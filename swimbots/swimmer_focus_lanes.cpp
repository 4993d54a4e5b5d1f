// The focus turn of eight swimbots at once, one per AVX2 lane: each lane does
// make_focus_turn's operations in its order (the products and sums of the
// dot products in double, each result rounded to float where the scalar code
// rounds it), so every focus comes out bit for bit as one at a time. No
// branch: the turn's direction and the zero vector's case are chosen by masks.
#include "swimbots/swimmer_focus_lanes.h"

#include "swimbots/swimmers_internal.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

namespace {

constexpr int LANES = 8;

using f8 = __m256;

#define LANE_TARGET [[gnu::target("avx2"), gnu::always_inline]] inline

LANE_TARGET f8 splat(float x) { return _mm256_set1_ps(x); }

LANE_TARGET __m128 rounded_dot_four(__m128 ax, __m128 ay, __m128 bx, __m128 by) {
    const __m256d x = _mm256_mul_pd(_mm256_cvtps_pd(ax), _mm256_cvtps_pd(bx));
    const __m256d y = _mm256_mul_pd(_mm256_cvtps_pd(ay), _mm256_cvtps_pd(by));
    return _mm256_cvtpd_ps(_mm256_add_pd(x, y));
}

// (float)(ax * bx + ay * by), the products and their sum in double, as
// Wexo_dot_product_2D and the rounded length take them.
LANE_TARGET f8 rounded_dot(f8 ax, f8 ay, f8 bx, f8 by) {
    const __m128 low = rounded_dot_four(_mm256_castps256_ps128(ax), _mm256_castps256_ps128(ay),
                                        _mm256_castps256_ps128(bx), _mm256_castps256_ps128(by));
    const __m128 high = rounded_dot_four(_mm256_extractf128_ps(ax, 1), _mm256_extractf128_ps(ay, 1),
                                         _mm256_extractf128_ps(bx, 1), _mm256_extractf128_ps(by, 1));
    return _mm256_set_m128(high, low);
}

// Wexo_normalize_2D. The float root and the float division are the double
// forms' results rounded to float (one operation each: double has more than
// twice the bits); a length not above zero (NaN too) makes the vector +0.
LANE_TARGET void normalize(f8* x, f8* y) {
    const f8 length = _mm256_sqrt_ps(rounded_dot(*x, *y, *x, *y));
    const f8 nonzero = _mm256_cmp_ps(length, _mm256_setzero_ps(), _CMP_GT_OQ);
    const f8 k = _mm256_div_ps(splat(1.0f), length);
    *x = _mm256_and_ps(nonzero, _mm256_mul_ps(*x, k));
    *y = _mm256_and_ps(nonzero, _mm256_mul_ps(*y, k));
}

// The brain's turn of the focus (x, y) toward the unit ideal direction.
LANE_TARGET void turn(f8* x, f8* y, f8 ideal_x, f8 ideal_y) {
    const f8 perpendicular_x = _mm256_xor_ps(splat(-0.0f), *y);
    const f8 perpendicular_y = *x;
    const f8 d = rounded_dot(perpendicular_x, perpendicular_y, ideal_x, ideal_y);
    // Either or neither (NaN too): rotation is the step, its negation, or +0.
    const f8 right = _mm256_and_ps(_mm256_cmp_ps(d, splat(-FOCUS_DEAD_ZONE), _CMP_LT_OQ), splat(-FOCUS_TURN_STEP));
    const f8 left = _mm256_and_ps(_mm256_cmp_ps(d, splat(FOCUS_DEAD_ZONE), _CMP_GT_OQ), splat(FOCUS_TURN_STEP));
    const f8 rotation = _mm256_or_ps(right, left);
    *x = _mm256_add_ps(*x, _mm256_mul_ps(perpendicular_x, rotation));
    *y = _mm256_add_ps(*y, _mm256_mul_ps(perpendicular_y, rotation));
    normalize(x, y);
}

// Rows of x and of y from two vectors of four (x, y) pairs each. The lanes
// come out in the order 0 1 4 5 2 3 6 7; pairs_of_rows puts them back.
LANE_TARGET void rows_of_pairs(f8 pairs_low, f8 pairs_high, f8* x, f8* y) {
    *x = _mm256_shuffle_ps(pairs_low, pairs_high, 0x88);
    *y = _mm256_shuffle_ps(pairs_low, pairs_high, 0xdd);
}

LANE_TARGET void pairs_of_rows(f8 x, f8 y, f8* pairs_low, f8* pairs_high) {
    *pairs_low = _mm256_unpacklo_ps(x, y);
    *pairs_high = _mm256_unpackhi_ps(x, y);
}

// Four vectors, each two floats, side by side.
LANE_TARGET f8 load_four(vector_2D_type* const* v) {
    const __m128 low = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(v[0])),
                                    reinterpret_cast<const __m64*>(v[1]));
    const __m128 high = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(v[2])),
                                     reinterpret_cast<const __m64*>(v[3]));
    return _mm256_set_m128(high, low);
}

LANE_TARGET void store_four(vector_2D_type* const* v, f8 pairs) {
    const __m128 low = _mm256_castps256_ps128(pairs);
    const __m128 high = _mm256_extractf128_ps(pairs, 1);
    _mm_storel_pi(reinterpret_cast<__m64*>(v[0]), low);
    _mm_storeh_pi(reinterpret_cast<__m64*>(v[1]), low);
    _mm_storel_pi(reinterpret_cast<__m64*>(v[2]), high);
    _mm_storeh_pi(reinterpret_cast<__m64*>(v[3]), high);
}

// One row of eight focus vectors turned toward toward[0 to 7].
[[gnu::target("avx2")]] void turn_row(vector_2D_type* const* focus, const vector_2D_type* toward) {
    f8 ideal_x, ideal_y, x, y;
    rows_of_pairs(_mm256_loadu_ps(&toward[0].x), _mm256_loadu_ps(&toward[4].x), &ideal_x, &ideal_y);
    rows_of_pairs(load_four(focus), load_four(focus + 4), &x, &y);
    normalize(&ideal_x, &ideal_y);
    turn(&x, &y, ideal_x, ideal_y);
    f8 low, high;
    pairs_of_rows(x, y, &low, &high);
    store_four(focus, low);
    store_four(focus + 4, high);
}

}  // namespace

void make_focus_turns_in_lanes(vector_2D_type* const* focus, const vector_2D_type* toward, int count) {
    int first = 0;
    for (; first + LANES <= count; first += LANES) {
        turn_row(focus + first, toward + first);
    }
    if (first == count) {
        return;
    }
    // The last, short row: its padding lanes turn a vector of their own.
    vector_2D_type padding[LANES] = {};
    vector_2D_type* row_focus[LANES];
    vector_2D_type row_toward[LANES] = {};
    for (int l = 0; l < LANES; l++) {
        const bool real = first + l < count;
        row_focus[l] = real ? focus[first + l] : &padding[l];
        if (real) {
            row_toward[l] = toward[first + l];
        }
    }
    turn_row(row_focus, row_toward);
}

#else

void make_focus_turns_in_lanes(vector_2D_type* const* focus, const vector_2D_type* toward, int count) {
    for (int i = 0; i < count; i++) {
        make_focus_turn(focus[i], toward[i]);
    }
}

#endif
