// Sine and cosine rounded to float, bit for bit what rounding the C
// library's double result gives, at a fraction of its cost. The tick spends
// much of its time on these, so the fast path is inline.
//
// Why it is exact: the fast path computes y, the double sine, from a table of
// 256 steps around the circle and a short polynomial, with an error well below
// WEXO_TRIG_BOUND. The C library's result lies within one double ulp of the
// true value, so it too lies within WEXO_TRIG_BOUND of y. When everything in
// [y - bound, y + bound] rounds to one float, rounding is monotonic, so the
// library's result rounds to that same float and it is returned. Otherwise
// (about 3 calls in a million, and for arguments too large or small for the
// table's reduction) the library itself is asked.
#pragma once

#include <cmath>

constexpr int WEXO_TRIG_STEPS = 256; // table steps around the whole circle
constexpr double WEXO_TRIG_BOUND = 1e-14;
// Beyond this the reduction below would lose bits: the library takes over.
constexpr double WEXO_TRIG_LARGEST_REDUCED = 1e6;

// sin(j * 2 pi / 256) for j = 0 to 255, correctly rounded (the same on every machine).
extern double Wexo_trig_table[WEXO_TRIG_STEPS];

// Fills the table; called once before the first sine (static initialization
// does it, so no caller needs to).
void Wexo_initialize_trig();

namespace wexo_trig_detail {

// 2 pi / 256 in three parts, split from a 60-digit pi: the first two have
// at most 24 significant bits, so k times them is exact for any k the
// reduction allows (|k| < 2^29), and the third carries the rest to 1e-33.
constexpr double STEP = 0x1.921fb54442d18p-6;
constexpr double STEP_1 = 0x1.921fb6p-6;
constexpr double STEP_2 = -0x1.777a5cp-31;
constexpr double STEP_3 = -0x1.ee59d9cceba40p-56;
constexpr double STEPS_PER_RADIAN = WEXO_TRIG_STEPS / 6.283185307179586476925286766559;

// r = x - k * STEP with |r| <= STEP / 2, and k's step modulo the table.
inline double reduce(double x, int* step) {
    // Adding and taking away 1.5 * 2^52 rounds to the nearest integer, ties
    // to even, as nearbyint does, without a library call.
    constexpr double ROUNDER = 0x1.8p52;
    const double k = (x * STEPS_PER_RADIAN + ROUNDER) - ROUNDER;
    *step = static_cast<int>(static_cast<long long>(k) & (WEXO_TRIG_STEPS - 1));
    return ((x - k * STEP_1) - k * STEP_2) - k * STEP_3;
}

// Taylor series to r^5 and r^4, as short as the bound allows. With
// |r| <= pi / 256 < 0.01228 the terms left out alternate and fall, so each
// series is off by less than its first missing term: r^7 / 5040 < 8.5e-18
// for the sine, r^6 / 720 < 4.8e-15 for the cosine. The rest of the error of
// y: each table entry is the library's sine of j * STEP rounded, within
// 5.6e-16 of sin(j * 2 pi / 256), weighed by at most 2.03 (1.2e-15); the
// half dozen roundings of the sum, 7e-16. So y lies within 6.8e-15 of the
// true value and the library's result (one ulp, 2.3e-16) within 7.1e-15:
// inside WEXO_TRIG_BOUND. One more cosine term would buy only latency.
inline double sine_of_small(double r) {
    const double r2 = r * r;
    return r + r * r2 * (-1.0 / 6.0 + r2 * (1.0 / 120.0));
}

inline double cosine_of_small(double r) {
    const double r2 = r * r;
    return 1.0 + r2 * (-0.5 + r2 * (1.0 / 24.0));
}

// The double sine and cosine from the table, before rounding: what the
// rounded forms below check against the bound.
inline double sine_from_table(double r, int j) {
    const double s = Wexo_trig_table[j];
    const double c = Wexo_trig_table[(j + WEXO_TRIG_STEPS / 4) & (WEXO_TRIG_STEPS - 1)];
    return s * cosine_of_small(r) + c * sine_of_small(r);
}

inline double cosine_from_table(double r, int j) {
    const double s = Wexo_trig_table[j];
    const double c = Wexo_trig_table[(j + WEXO_TRIG_STEPS / 4) & (WEXO_TRIG_STEPS - 1)];
    return c * cosine_of_small(r) - s * sine_of_small(r);
}

// The float that every double within the bound of y rounds to, or NaN.
inline float rounded_if_certain(double y) {
    const float low = static_cast<float>(y - WEXO_TRIG_BOUND);
    const float high = static_cast<float>(y + WEXO_TRIG_BOUND);
    return low == high ? low : NAN;
}

// False for NaN and infinities too.
inline bool reducible(double x) { return std::fabs(x) < WEXO_TRIG_LARGEST_REDUCED; }

} // namespace wexo_trig_detail

// (float)sin(x), exactly.
inline float Wexo_rounded_sine(double x) {
    using namespace wexo_trig_detail;
    if (reducible(x)) {
        int j;
        const double r = reduce(x, &j);
        const float f = rounded_if_certain(sine_from_table(r, j));
        if (f == f) {
            return f;
        }
    }
    return static_cast<float>(std::sin(x));
}

// (float)cos(x), exactly.
inline float Wexo_rounded_cosine(double x) {
    using namespace wexo_trig_detail;
    if (reducible(x)) {
        int j;
        const double r = reduce(x, &j);
        const float f = rounded_if_certain(cosine_from_table(r, j));
        if (f == f) {
            return f;
        }
    }
    return static_cast<float>(std::cos(x));
}

// Both at once, sharing the reduction: *sine = (float)sin(x), *cosine = (float)cos(x).
inline void Wexo_rounded_sine_cosine(double x, float* sine, float* cosine) {
    using namespace wexo_trig_detail;
    if (reducible(x)) {
        int j;
        const double r = reduce(x, &j);
        const double s = Wexo_trig_table[j];
        const double c = Wexo_trig_table[(j + WEXO_TRIG_STEPS / 4) & (WEXO_TRIG_STEPS - 1)];
        const double sr = sine_of_small(r);
        const double cr = cosine_of_small(r);
        const float fs = rounded_if_certain(s * cr + c * sr);
        const float fc = rounded_if_certain(c * cr - s * sr);
        *sine = fs == fs ? fs : static_cast<float>(std::sin(x));
        *cosine = fc == fc ? fc : static_cast<float>(std::cos(x));
        return;
    }
    *sine = static_cast<float>(std::sin(x));
    *cosine = static_cast<float>(std::cos(x));
}
