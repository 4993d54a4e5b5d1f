#include "Wexo_Graphics/Wexo_extended.h"

#include <cassert>
#include <cmath>

namespace {

using wide_type = unsigned __int128;

int top_bit(wide_type v)
{
    const uint64_t high = static_cast<uint64_t>(v >> 64);
    if (high != 0) return 127 - __builtin_clzll(high);
    return 63 - __builtin_clzll(static_cast<uint64_t>(v));
}

// v * 2^exponent, plus something below v's last bit when `sticky`, rounded to
// a 64-bit significand.
Wexo_extended_type rounded(bool negative, wide_type v, int32_t exponent, bool sticky)
{
    if (v == 0) return {0, 0, negative};
    const int top = top_bit(v);
    if (top <= 63) {
        // Nothing is dropped, so a sticky rest is below half a unit: it rounds away.
        const int shift = 63 - top;
        return {static_cast<uint64_t>(v << shift), exponent - shift, negative};
    }
    int drop = top - 63;
    wide_type kept = v >> drop;
    const wide_type rest = v & ((wide_type(1) << drop) - 1);
    const wide_type half = wide_type(1) << (drop - 1);
    if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) {
        kept += 1;
        if (kept >> 64 != 0) {
            kept >>= 1;
            drop += 1;
        }
    }
    return {static_cast<uint64_t>(kept), exponent + drop, negative};
}

}  // namespace

Wexo_extended_type Wexo_extended_zero() { return {0, 0, false}; }

Wexo_extended_type Wexo_extended_of_float(float x)
{
    assert(std::isfinite(x));
    if (x == 0.0f) return {0, 0, std::signbit(x)};
    int exponent = 0;
    // frexp and ldexp are exact: 24 bits of the float as a whole number.
    const float fraction = std::frexp(std::fabs(x), &exponent);
    const uint64_t whole = static_cast<uint64_t>(std::ldexp(fraction, 24));
    return rounded(x < 0.0f, whole, exponent - 24, false);
}

Wexo_extended_type Wexo_extended_of_int(int64_t x)
{
    const uint64_t magnitude = x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
    return rounded(x < 0, magnitude, 0, false);
}

Wexo_extended_type Wexo_extended_add(Wexo_extended_type a, Wexo_extended_type b)
{
    if (a.significand == 0 && b.significand == 0) return {0, 0, a.negative && b.negative};
    if (a.significand == 0) return b;
    if (b.significand == 0) return a;
    if (a.exponent < b.exponent) {
        const Wexo_extended_type t = a;
        a = b;
        b = t;
    }
    // 62 guard bits below a's significand; what falls below them is sticky.
    constexpr int GUARD = 62;
    const wide_type big = wide_type(a.significand) << GUARD;
    const int32_t exponent = a.exponent - GUARD;
    const int64_t shift = static_cast<int64_t>(a.exponent) - b.exponent;
    const wide_type b_full = wide_type(b.significand) << GUARD;
    wide_type small = 0;
    bool sticky = false;
    if (shift >= 127) {
        sticky = true;
    } else {
        small = b_full >> shift;
        sticky = shift > 0 && (b_full & ((wide_type(1) << shift) - 1)) != 0;
    }
    if (a.negative == b.negative) return rounded(a.negative, big + small, exponent, sticky);
    if (big > small) {
        // big - (small + a part of one unit) = (big - small - 1) + the rest of that unit.
        return rounded(a.negative, big - small - (sticky ? 1 : 0), exponent, sticky);
    }
    // Only with equal exponents, so nothing was sticky.
    if (big == small) return {0, 0, false};
    return rounded(b.negative, small - big, exponent, false);
}

Wexo_extended_type Wexo_extended_multiply(Wexo_extended_type a, Wexo_extended_type b)
{
    if (a.significand == 0 || b.significand == 0) return {0, 0, a.negative != b.negative};
    return rounded(a.negative != b.negative, wide_type(a.significand) * b.significand, a.exponent + b.exponent, false);
}

Wexo_extended_type Wexo_extended_divide(Wexo_extended_type a, uint32_t d)
{
    assert(d != 0);
    if (a.significand == 0) return a;
    const wide_type numerator = wide_type(a.significand) << 64;
    return rounded(a.negative, numerator / d, a.exponent - 64, numerator % d != 0);
}

Wexo_extended_type Wexo_extended_reciprocal(uint32_t d)
{
    assert(d != 0);
    const wide_type numerator = wide_type(1) << 127;
    return rounded(false, numerator / d, -127, numerator % d != 0);
}

float Wexo_extended_to_float(Wexo_extended_type x)
{
    if (x.significand == 0) return x.negative ? -0.0f : 0.0f;
    // Bits kept: 24, fewer for a result below the smallest normal float.
    const int32_t top = x.exponent + 63;
    int32_t drop = 40;
    if (top < -126) drop += -126 - top;
    if (drop > 64) return x.negative ? -0.0f : 0.0f;  // below half the smallest float
    uint64_t kept = drop == 64 ? 0 : x.significand >> drop;
    const uint64_t rest = drop == 64 ? x.significand : x.significand & ((uint64_t(1) << drop) - 1);
    const uint64_t half = uint64_t(1) << (drop - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) kept += 1;
    // Exact: kept has at most 25 bits; ldexp overflows to infinity as the hardware would.
    const float magnitude = std::ldexp(static_cast<float>(kept), x.exponent + drop);
    return x.negative ? -magnitude : magnitude;
}
