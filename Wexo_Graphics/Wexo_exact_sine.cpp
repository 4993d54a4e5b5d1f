// Reduction by k * pi / 2 with pi / 2 in five parts (the first four of 30
// bits, so k times them is exact for |k| < 2^23), then Taylor series for the
// sine and cosine of the remainder, all in double-double. Only IEEE double
// operations are used, so every machine that rounds them to nearest (and
// fuses none: -ffp-contract=off) gets the same bits.
#include "Wexo_Graphics/Wexo_exact_sine.h"

#include <cmath>
#include <cstdint>

namespace {

struct double_double_type {
    double hi;
    double lo;
};

// hi + lo = a + b exactly.
double_double_type two_sum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// The same, for |a| >= |b|.
double_double_type fast_two_sum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// hi + lo = a * b exactly (Dekker's product; no fused multiply-add needed).
double_double_type two_product(double a, double b)
{
    constexpr double SPLITTER = 134217729.0;  // 2^27 + 1
    const double p = a * b;
    const double ca = SPLITTER * a, cb = SPLITTER * b;
    const double a_hi = ca - (ca - a), a_lo = a - a_hi;
    const double b_hi = cb - (cb - b), b_lo = b - b_hi;
    return {p, ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo};
}

double_double_type add(double_double_type x, double_double_type y)
{
    const double_double_type s = two_sum(x.hi, y.hi);
    return fast_two_sum(s.hi, s.lo + x.lo + y.lo);
}

double_double_type multiply(double_double_type x, double_double_type y)
{
    const double_double_type p = two_product(x.hi, y.hi);
    return fast_two_sum(p.hi, p.lo + (x.hi * y.lo + x.lo * y.hi));
}

double_double_type divide(double_double_type x, double d)
{
    const double q1 = x.hi / d;
    const double_double_type p = two_product(q1, d);
    const double_double_type r = add(x, double_double_type{-p.hi, -p.lo});
    return fast_two_sum(q1, r.hi / d);
}

// pi / 2 = HALF_PI[0] + ... + HALF_PI[4] to within 5e-54.
constexpr double HALF_PI[5] = {0x1.921fb54800000p+0, -0x1.de973dc800000p-31, -0x1.9d9cceb800000p-62,
                               -0x1.1fc8f8c800000p-93, -0x1.dadfb63eeeb30p-124};
constexpr double TWO_OVER_PI = 0x1.45f306dc9c883p-1;
// Terms of the series up to r^29 / 29!: below 1e-34 for |r| <= pi / 4.
constexpr int LAST_TERM = 29;

// The sine (odd) or cosine (even) series at r, from its last term back.
double_double_type series(double_double_type r, bool sine)
{
    const double_double_type r2 = multiply(r, r);
    double_double_type terms[LAST_TERM + 1];
    int n = sine ? 1 : 0;
    terms[n] = sine ? r : double_double_type{1.0, 0.0};
    for (; n + 2 <= LAST_TERM; n += 2) {
        const double_double_type next = divide(multiply(terms[n], r2), static_cast<double>((n + 1) * (n + 2)));
        terms[n + 2] = double_double_type{-next.hi, -next.lo};
    }
    double_double_type sum = {0.0, 0.0};
    for (; n >= 0; n -= 2) sum = add(sum, terms[n]);
    return sum;
}

}  // namespace

double Wexo_exact_sine(double x)
{
    if (!(std::fabs(x) < WEXO_EXACT_SINE_LARGEST)) {
        return std::sin(x);  // also NaN and infinities
    }
    if (x == 0.0) {
        return x;  // keeps the sign of zero
    }
    // k, the nearest whole number of quarter turns (ties to even, as
    // nearbyint does, by adding and taking away 1.5 * 2^52).
    constexpr double ROUNDER = 0x1.8p52;
    const double k = (x * TWO_OVER_PI + ROUNDER) - ROUNDER;
    // x - k * HALF_PI[0] is exact: both are doubles within a factor of two.
    double_double_type r = {x - k * HALF_PI[0], 0.0};
    for (int i = 1; i < 5; i++) {
        const double_double_type part = two_product(k, HALF_PI[i]);
        r = add(r, double_double_type{-part.hi, -part.lo});
    }
    const int quadrant = static_cast<int>(static_cast<int64_t>(k) & 3);
    double_double_type result = series(r, quadrant % 2 == 0);
    if (quadrant >= 2) result = {-result.hi, -result.lo};
    return result.hi + result.lo;
}
