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

}  // namespace
