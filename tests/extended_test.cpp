// The 64-bit-significand sums and means against the x86 desktop's own
// 80-bit long double, whose results they must repeat bit for bit.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "Wexo_Graphics/Wexo_extended.h"

namespace {

long double as_long_double(Wexo_extended_type x)
{
    const long double magnitude = std::ldexp(static_cast<long double>(x.significand), x.exponent);
    return x.negative ? -magnitude : magnitude;
}

uint32_t bits_of(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Floats of every size the pond's sums see, and some it should never see:
// positions, energies, tiny values near 0, whole numbers, both signs.
float some_float(std::mt19937_64& random)
{
    switch (random() % 6) {
    case 0: return std::uniform_real_distribution<float>(-4000.0f, 4000.0f)(random);
    case 1: return std::uniform_real_distribution<float>(0.0f, 500.0f)(random);
    case 2: return std::ldexp(std::uniform_real_distribution<float>(-1.0f, 1.0f)(random), -static_cast<int>(random() % 60));
    case 3: return static_cast<float>(static_cast<int>(random() % 2000) - 1000);
    case 4: return std::ldexp(1.0f, static_cast<int>(random() % 40) - 20) * (random() % 2 ? 1.0f : -1.0f);
    default: return std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
    }
}

TEST(Extended, SumsAndMeansRepeatTheDesktopsLongDouble)
{
    if (LDBL_MANT_DIG != 64) GTEST_SKIP() << "no 80-bit long double here to compare with";
    std::mt19937_64 random(12345);
    for (int run = 0; run < 20000; run++) {
        const int count = 1 + static_cast<int>(random() % 1000);
        Wexo_extended_type sum = Wexo_extended_zero();
        long double reference = 0.0L;
        for (int i = 0; i < count; i++) {
            if (random() % 4 == 0) {
                const int n = static_cast<int>(random() % 100000) - 50000;
                sum = Wexo_extended_add(sum, Wexo_extended_of_int(n));
                reference += n;
            } else {
                const float x = some_float(random);
                sum = Wexo_extended_add(sum, Wexo_extended_of_float(x));
                reference += x;
            }
        }
        ASSERT_EQ(as_long_double(sum), reference) << "run " << run;
        EXPECT_EQ(bits_of(Wexo_extended_to_float(sum)), bits_of(static_cast<float>(reference))) << "run " << run;
        const long double quotient = reference / count;
        EXPECT_EQ(bits_of(Wexo_extended_to_float(Wexo_extended_divide(sum, count))), bits_of(static_cast<float>(quotient)))
            << "run " << run;
        const long double inverse = 1.0L / count;
        const Wexo_extended_type product = Wexo_extended_multiply(sum, Wexo_extended_reciprocal(count));
        ASSERT_EQ(as_long_double(product), reference * inverse) << "run " << run;
        EXPECT_EQ(bits_of(Wexo_extended_to_float(product)), bits_of(static_cast<float>(reference * inverse)))
            << "run " << run;
    }
}

// Where the rounding matters most: ties and cancellation.
TEST(Extended, TiesCancellationAndZeros)
{
    if (LDBL_MANT_DIG != 64) GTEST_SKIP() << "no 80-bit long double here to compare with";
    struct add_case {
        float a, b, c;
    };
    const add_case cases[] = {
        {1.0f, 0x1p-64f, 0x1p-64f},         // two ties in a row at the 64th bit
        {1.0f, 0x1p-64f, -0x1p-70f},        // a tie broken by a bit far below
        {0x1p20f, -0x1.fffffep19f, 0x1p-100f}, // cancellation, then a tiny term
        {-0.0f, -0.0f, -0.0f},              // the sum starts at +0
        {3.0f, -3.0f, 0.0f},
        {0x1.000002p0f, 0x1p-63f, 0x1p-64f},
    };
    for (const add_case& c : cases) {
        Wexo_extended_type sum = Wexo_extended_zero();
        long double reference = 0.0L;
        for (float x : {c.a, c.b, c.c}) {
            sum = Wexo_extended_add(sum, Wexo_extended_of_float(x));
            reference += x;
        }
        EXPECT_EQ(as_long_double(sum), reference) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(std::signbit(as_long_double(sum)), std::signbit(reference)) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(bits_of(Wexo_extended_to_float(sum)), bits_of(static_cast<float>(reference)));
    }
    // Means that land exactly halfway between two floats.
    for (uint32_t count : {2u, 3u, 6u, 7u, 1000u}) {
        const float half_step = 0x1.000001p0f;  // rounds to a float, but count * it may not
        Wexo_extended_type sum = Wexo_extended_zero();
        long double reference = 0.0L;
        for (uint32_t i = 0; i < count; i++) {
            const float x = i % 2 ? half_step : 0x1.000002p0f;
            sum = Wexo_extended_add(sum, Wexo_extended_of_float(x));
            reference += x;
        }
        EXPECT_EQ(bits_of(Wexo_extended_to_float(Wexo_extended_divide(sum, count))), bits_of(static_cast<float>(reference / count)));
        EXPECT_EQ(bits_of(Wexo_extended_to_float(Wexo_extended_multiply(sum, Wexo_extended_reciprocal(count)))),
                  bits_of(static_cast<float>(reference * (1.0L / count))));
    }
}

// Full 64-bit significands, not only a float's 24 bits, so that sums and
// differences drop bits below the guard: the rounding, the borrow and the
// sticky rest are all seen, at every distance between the two exponents.
Wexo_extended_type some_extended(std::mt19937_64& random, int32_t low, int32_t high)
{
    const uint64_t significand = random() | (uint64_t(1) << 63);
    const int32_t exponent = low + static_cast<int32_t>(random() % static_cast<uint64_t>(high - low + 1));
    return {significand, exponent, random() % 2 == 0};
}

TEST(Extended, FullSignificandsRoundAsTheLongDoubleDoes)
{
    if (LDBL_MANT_DIG != 64) GTEST_SKIP() << "no 80-bit long double here to compare with";
    // Ties at the 64th bit decided by a bit far below the guard bits: the
    // sum rounds up, and the difference, one borrow below the tie, down.
    const uint64_t top = uint64_t(1) << 63;
    const Wexo_extended_type one = {top, -63, false};
    const Wexo_extended_type pairs[][2] = {
        {one, {top | 1, -127, false}},  // 1 + 2^-64 + 2^-127
        {one, {top | 1, -128, true}},   // 1 - 2^-65 - 2^-128
        {{top | 2, -63, true}, {top | 1, -127, true}},
        {{top | 3, -63, false}, {top | 1, -128, true}},
    };
    for (const auto& pair : pairs) {
        EXPECT_EQ(as_long_double(Wexo_extended_add(pair[0], pair[1])), as_long_double(pair[0]) + as_long_double(pair[1]))
            << std::hexfloat << as_long_double(pair[0]) << " + " << as_long_double(pair[1]);
    }
    std::mt19937_64 random(17);
    for (int i = 0; i < 200000; i++) {
        const Wexo_extended_type a = some_extended(random, -200, -60);
        Wexo_extended_type b = some_extended(random, -200, -60);
        if (i % 4 == 0) b.significand = a.significand ^ (random() & 0xFF);  // near cancellation
        if (i % 4 == 1) b.significand = uint64_t(1) << 63;                   // a lone bit, a tie below
        const long double sum = as_long_double(a) + as_long_double(b);
        ASSERT_EQ(as_long_double(Wexo_extended_add(a, b)), sum)
            << std::hexfloat << as_long_double(a) << " + " << as_long_double(b);
        const long double product = as_long_double(a) * as_long_double(b);
        ASSERT_EQ(as_long_double(Wexo_extended_multiply(a, b)), product)
            << std::hexfloat << as_long_double(a) << " * " << as_long_double(b);
    }
}

TEST(Extended, SmallestFloatsRoundAsTheHardwareDoes)
{
    if (LDBL_MANT_DIG != 64) GTEST_SKIP() << "no 80-bit long double here to compare with";
    // Halfway cases below the smallest normal float, in units of 2^-150 (half
    // the smallest float): ties go to the even neighbour, anything above up.
    const uint64_t top = uint64_t(1) << 63;
    const Wexo_extended_type ties[] = {
        {top, -150 - 63, false},              // 2^-150: a tie between 0 and the smallest float
        {top | 1, -150 - 63, false},          // just above it
        {top | (top >> 1), -150 - 63, true},  // 1.5 * 2^-150
        {top | (top >> 1), -149 - 63, false}, // 3 * 2^-150: a tie up to 2^-148
        {top, -151 - 63, false},              // a quarter of the smallest float
        {top | (top >> 1), -127 - 63, false}, // a tie among subnormals near the normal range
        {~uint64_t(0), -127 - 63, false},     // rounds up into the smallest normal
    };
    for (const Wexo_extended_type& x : ties) {
        EXPECT_EQ(bits_of(Wexo_extended_to_float(x)), bits_of(static_cast<float>(as_long_double(x))))
            << std::hexfloat << as_long_double(x);
    }
    std::mt19937_64 random(5);
    for (int i = 0; i < 100000; i++) {
        const Wexo_extended_type x = some_extended(random, -160 - 63, -120 - 63);
        ASSERT_EQ(bits_of(Wexo_extended_to_float(x)), bits_of(static_cast<float>(as_long_double(x))))
            << std::hexfloat << as_long_double(x);
    }
}

}  // namespace
