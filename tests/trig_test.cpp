// The rounded sine and cosine must give, bit for bit, the float that rounding
// the C library's double result gives, over every range the tick uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "Wexo_Graphics/Wexo_trig.h"
#include "Wexo_Graphics/Wexo_trig_lanes.h"
#include "support/test_stream.h"

namespace {

uint32_t bits_of(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Samples per range; TIDEMARL_TRIG_SAMPLES raises it for a long check.
long samples_per_range() {
    const char* text = std::getenv("TIDEMARL_TRIG_SAMPLES");
    return text ? std::strtol(text, nullptr, 10) : 2000000;
}

// Compares all three entry points with the library at x; counts mismatches.
long mismatches_at(double x) {
    long wrong = 0;
    float s, c;
    Wexo_rounded_sine_cosine(x, &s, &c);
    const uint32_t want_s = bits_of(static_cast<float>(std::sin(x)));
    const uint32_t want_c = bits_of(static_cast<float>(std::cos(x)));
    wrong += bits_of(Wexo_rounded_sine(x)) != want_s;
    wrong += bits_of(Wexo_rounded_cosine(x)) != want_c;
    wrong += bits_of(s) != want_s;
    wrong += bits_of(c) != want_c;
    if (wrong) {
        ADD_FAILURE() << "mismatch at x = " << x;
    }
    return wrong;
}

struct trig_range_type {
    const char* what;
    double low;
    double high;
    bool float_argument; // the tick passes a float widened to double
    bool in_degrees;     // a float angle in degrees times the double radian factor
};

constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;

const trig_range_type ranges[] = {
    {"random headings, 0 to 2 pi", 0.0, 6.283185307179586, false, false},
    {"muscle arguments of a young swimbot", -2.0, 60.0, true, false},
    {"muscle arguments up to old age, held swimbots included", -2.0, 24100.0, true, false},
    {"body orientations of a few turns", -2000.0, 2000.0, true, true},
    {"body orientations after long spinning", -5e6, 5e6, true, true},
    {"the largest reduced arguments", 9e5, 1e6, false, false},
};

TEST(RoundedTrig, AgreesWithTheLibraryBitForBitOverTheTicksRanges) {
    const long n = samples_per_range();
    test_stream_type stream{12345};
    for (const trig_range_type& range : ranges) {
        long wrong = 0;
        for (long i = 0; i < n; i++) {
            double x = range.low + (range.high - range.low) * stream.next_unit();
            if (range.float_argument) {
                x = static_cast<float>(x);
            }
            if (range.in_degrees) {
                x = static_cast<float>(x) * DEGREES_TO_RADIANS;
            }
            wrong += mismatches_at(x);
            if (wrong > 10) {
                break;
            }
        }
        EXPECT_EQ(wrong, 0) << range.what;
    }
}

// The exactness rests on the table-and-series double lying within the bound
// of the library's double; rare rounding cases alone would not show a series
// cut too short.
TEST(RoundedTrig, TheFastPathStaysInsideTheBound) {
    const long n = samples_per_range();
    test_stream_type stream{777};
    double worst = 0.0;
    for (const trig_range_type& range : ranges) {
        for (long i = 0; i < n; i++) {
            const double x = range.low + (range.high - range.low) * stream.next_unit();
            if (!wexo_trig_detail::reducible(x)) {
                continue;
            }
            int j;
            const double r = wexo_trig_detail::reduce(x, &j);
            worst = std::fmax(worst, std::fabs(wexo_trig_detail::sine_from_table(r, j) - std::sin(x)));
            worst = std::fmax(worst, std::fabs(wexo_trig_detail::cosine_from_table(r, j) - std::cos(x)));
        }
    }
    EXPECT_LT(worst, WEXO_TRIG_BOUND) << worst;
}

TEST(RoundedTrig, AgreesAtTheEdges) {
    const double pi = 3.141592653589793;
    const double edges[] = {
        0.0,
        -0.0,
        1e-300,
        -1e-300,
        std::numeric_limits<double>::denorm_min(),
        1e-8,
        -1e-8,
        1e-3,
        pi / 2,
        pi,
        -pi,
        2 * pi,
        3 * pi / 2,
        100 * pi,
        -1000 * pi / 2,
        WEXO_TRIG_LARGEST_REDUCED,
        -WEXO_TRIG_LARGEST_REDUCED,
        std::nextafter(WEXO_TRIG_LARGEST_REDUCED, 0.0),
        1e7,
        -1e12,
        1e30,
        -1e300,
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
    };
    for (double x : edges) {
        EXPECT_EQ(mismatches_at(x), 0) << x;
    }
    // The table's own steps and their neighbours, where the remainder is about 0.
    for (int k = -4 * WEXO_TRIG_STEPS; k <= 4 * WEXO_TRIG_STEPS; k++) {
        const double x = k * (2 * pi / WEXO_TRIG_STEPS);
        mismatches_at(x);
        mismatches_at(std::nextafter(x, 1e9));
        mismatches_at(std::nextafter(x, -1e9));
        mismatches_at(static_cast<float>(x));
    }
}

TEST(RoundedTrig, NotANumberStaysNotANumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    float s, c;
    Wexo_rounded_sine_cosine(nan, &s, &c);
    EXPECT_TRUE(std::isnan(Wexo_rounded_sine(nan)));
    EXPECT_TRUE(std::isnan(Wexo_rounded_cosine(nan)));
    EXPECT_TRUE(std::isnan(s) && std::isnan(c));
}

// Float angles whose fast-path rounding is uncertain, so that the lanes
// must hand them to the library: found by search in a range of the tick's.
std::vector<float> uncertain_angles(const trig_range_type& range, double scale, test_stream_type* stream) {
    std::vector<float> found;
    for (long tries = 0; tries < 40000000 && found.size() < 40; tries++) {
        const float a = static_cast<float>(range.low + (range.high - range.low) * stream->next_unit());
        const double x = a * scale;
        if (!wexo_trig_detail::reducible(x)) {
            continue;
        }
        int j;
        const double r = wexo_trig_detail::reduce(x, &j);
        const float s = wexo_trig_detail::rounded_if_certain(wexo_trig_detail::sine_from_table(r, j));
        const float c = wexo_trig_detail::rounded_if_certain(wexo_trig_detail::cosine_from_table(r, j));
        if (s != s || c != c) {
            found.push_back(a);
        }
    }
    return found;
}

// Rows of every length the lanes see (a body's parts and more), filled with
// the tick's ranges, the edges and angles whose rounding is uncertain, each
// lane compared with the one-at-a-time forms.
void agree_with_the_scalar_forms() {
    const long n = samples_per_range() / 4;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const float edges[] = {0.0f, -0.0f, nan, infinity, -infinity, 1e6f, -1e6f, std::nextafter(1e6f, 0.0f),
                           3e38f, 1e-40f, 57.29578f};
    test_stream_type stream{4242};
    long uncertain_total = 0;
    for (const trig_range_type& range : ranges) {
        const double scale = range.in_degrees ? DEGREES_TO_RADIANS : 1.0;
        const std::vector<float> uncertain = uncertain_angles(range, scale, &stream);
        uncertain_total += static_cast<long>(uncertain.size());
        long wrong = 0;
        for (long lanes_done = 0; lanes_done < n && wrong <= 10;) {
            // The padding holds anything, as the callers' may.
            float row[Wexo_trig_lanes_room(17)];
            std::fill(std::begin(row), std::end(row), nan);
            const int count = 1 + static_cast<int>(stream.next_unit() * 17);
            for (int i = 0; i < count; i++) {
                const double pick = stream.next_unit();
                if (pick < 0.02) {
                    row[i] = edges[static_cast<int>(stream.next_unit() * std::size(edges))];
                } else if (pick < 0.05 && !uncertain.empty()) {
                    row[i] = uncertain[static_cast<size_t>(stream.next_unit() * uncertain.size())];
                } else {
                    row[i] = static_cast<float>(range.low + (range.high - range.low) * stream.next_unit());
                }
            }
            float direction_x[std::size(row)], direction_y[std::size(row)], sine[std::size(row)];
            Wexo_rounded_sine_cosine_lanes(row, count, scale, direction_x, direction_y);
            Wexo_rounded_sine_lanes(row, count, sine);
            for (int i = 0; i < count; i++) {
                float want_s, want_c;
                Wexo_rounded_sine_cosine(row[i] * scale, &want_s, &want_c);
                const bool same = bits_of(direction_x[i]) == bits_of(want_s) &&
                                  bits_of(direction_y[i]) == bits_of(want_c) &&
                                  bits_of(sine[i]) == bits_of(Wexo_rounded_sine(row[i]));
                if (!same) {
                    ADD_FAILURE() << range.what << ": lane " << i << " of " << count << ", angle " << row[i];
                    wrong++;
                }
            }
            lanes_done += count;
        }
        EXPECT_EQ(wrong, 0) << range.what;
    }
    // Without them the library's side of the lanes would go untested.
    EXPECT_GT(uncertain_total, 20);
}

TEST(TrigLanes, AgreeWithTheScalarFormsBitForBit) {
    if (!Wexo_use_trig_lanes(true)) {
        GTEST_SKIP() << "this processor has no vector lanes: only the scalar path runs";
    }
    // Both widths where the processor has both, the four first.
    for (bool wide : {false, true}) {
        if (Wexo_use_wide_trig_lanes(wide) != wide) {
            continue;
        }
        SCOPED_TRACE(wide ? "eight lanes at a time" : "four lanes at a time");
        agree_with_the_scalar_forms();
    }
    Wexo_use_wide_trig_lanes(true);
}

} // namespace
