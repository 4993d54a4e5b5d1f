// Our own sine against the x86 desktop's 80-bit sinl, which is accurate far
// beyond a double: it must be the nearest double wherever sinl can tell.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <random>

#include "Wexo_Graphics/Wexo_exact_sine.h"

namespace {

TEST(ExactSine, IsTheNearestDouble)
{
    if (LDBL_MANT_DIG != 64) GTEST_SKIP() << "no 80-bit long double here to compare with";
    std::mt19937_64 random(2026);
    const double ranges[] = {0.785, 6.3, 100.0, 1e4, WEXO_EXACT_SINE_LARGEST};
    int checked = 0;
    for (int i = 0; i < 400000; i++) {
        const double x = std::uniform_real_distribution<double>(-1.0, 1.0)(random) * ranges[i % 5];
        const long double reference = sinl(static_cast<long double>(x));
        const double nearest = static_cast<double>(reference);
        // Skip what lies too near halfway between two doubles for sinl to decide.
        const double ulp = std::nextafter(std::fabs(nearest), INFINITY) - std::fabs(nearest);
        if (std::fabs(static_cast<double>((reference - nearest) / ulp)) > 0.49) continue;
        ASSERT_EQ(Wexo_exact_sine(x), nearest) << std::hexfloat << x;
        checked++;
    }
    EXPECT_GT(checked, 390000);
}

TEST(ExactSine, SpecialArguments)
{
    EXPECT_EQ(Wexo_exact_sine(0.0), 0.0);
    EXPECT_TRUE(std::signbit(Wexo_exact_sine(-0.0)));
    EXPECT_EQ(Wexo_exact_sine(std::numbers::pi / 2), 1.0);
    EXPECT_EQ(Wexo_exact_sine(-std::numbers::pi / 2), -1.0);
    EXPECT_EQ(Wexo_exact_sine(0x1p-30), 0x1p-30);  // sin x = x to the last bit this small
    EXPECT_TRUE(std::isnan(Wexo_exact_sine(NAN)));
    EXPECT_TRUE(std::isnan(Wexo_exact_sine(INFINITY)));
    // Beyond the reduction's reach the library answers.
    EXPECT_EQ(Wexo_exact_sine(1e7), std::sin(1e7));
}

}  // namespace
