// The brains' focus turns in vector lanes must be the one-at-a-time turn bit
// for bit, whatever the directions: zero, tiny, huge, not a number, and on
// either side of the dead zone's edge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "support/test_stream.h"
#include "swimbots/swimmer_body_lanes.h"
#include "swimbots/swimmer_focus_lanes.h"
#include "swimbots/swimmers_internal.h"

namespace {

uint64_t bits_of(vector_2D_type v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

struct turn_case_type {
    vector_2D_type focus;
    vector_2D_type toward;
};

std::vector<turn_case_type> crafted_cases() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const float denormal = std::numeric_limits<float>::denorm_min();
    const float values[] = {0.0f,   -0.0f,  1.0f,  -1.0f, 0.6f,   -0.8f, denormal, -denormal * 77, 1e-38f,
                            1e-20f, 3e-23f, 1e20f, 3e38f, -3e38f, nan,   infinity, -infinity};
    std::vector<turn_case_type> cases;
    // Every pair of values for the ideal direction, against a few foci, and
    // every pair for the focus against a few directions.
    const vector_2D_type plain[] = {{1.0f, 0.0f}, {0.6f, -0.8f}, {-0.70710677f, 0.70710677f}};
    for (float x : values) {
        for (float y : values) {
            for (vector_2D_type v : plain) {
                cases.push_back({v, {x, y}});
                cases.push_back({{x, y}, v});
            }
        }
    }
    // Directions whose sine against the focus (1, 0) lies within a few steps
    // of the float either side of the dead zone's edges.
    for (float edge : {FOCUS_DEAD_ZONE, -FOCUS_DEAD_ZONE}) {
        const float across = std::sqrt(1.0f - edge * edge);
        float y = edge;
        for (int i = 0; i < 40; i++)
            y = std::nextafter(y, 0.0f);
        for (int i = 0; i < 80; i++, y = std::nextafter(y, 2.0f * edge)) {
            cases.push_back({{1.0f, 0.0f}, {across, y}});
            cases.push_back({{1.0f, 0.0f}, {across * 1000.0f, y * 1000.0f}});
        }
    }
    // Foci a little off unit length, and directions of any length and angle.
    test_stream_type stream{2025};
    for (int i = 0; i < 20000; i++) {
        const double a = stream.next_unit() * 6.283185307179586;
        const double b = stream.next_unit() * 6.283185307179586;
        const double scale = std::pow(10.0, stream.next_unit() * 60.0 - 30.0);
        const double off = 1.0 + (stream.next_unit() - 0.5) * 1e-6;
        cases.push_back({{static_cast<float>(std::cos(a) * off), static_cast<float>(std::sin(a) * off)},
                         {static_cast<float>(std::cos(b) * scale), static_cast<float>(std::sin(b) * scale)}});
    }
    return cases;
}

TEST(FocusLanes, AgreeWithTheOneAtATimeTurnBitForBit) {
    if (!body_lanes_available()) {
        GTEST_SKIP() << "this processor has no vector lanes: only the one-at-a-time turn runs";
    }
    const std::vector<turn_case_type> cases = crafted_cases();
    const vector_2D_type untouched = {12345.0f, -678.0f};
    test_stream_type stream{7};
    int wrong = 0;
    for (size_t first = 0; first < cases.size() && wrong < 10;) {
        // Rows of every length up to two and a half, whose focus vectors lie
        // anywhere (here in reverse order with a gap) and the rest untouched.
        const int count = 1 + static_cast<int>(stream.next_unit() * 20);
        vector_2D_type focus[2 * 20 + 1];
        vector_2D_type* where[20];
        vector_2D_type toward[20];
        bool owned[std::size(focus)] = {};
        for (vector_2D_type& f : focus)
            f = untouched;
        int n = 0;
        for (; n < count && first + n < cases.size(); n++) {
            owned[2 * (count - n)] = true;
            where[n] = &focus[2 * (count - n)];
            *where[n] = cases[first + n].focus;
            toward[n] = cases[first + n].toward;
        }
        make_focus_turns_in_lanes(where, toward, n);
        for (int i = 0; i < n; i++) {
            const turn_case_type& c = cases[first + i];
            vector_2D_type want = c.focus;
            make_focus_turn(&want, c.toward);
            if (bits_of(*where[i]) != bits_of(want)) {
                ADD_FAILURE() << "lane " << i << " of " << n << ": focus (" << c.focus.x << ", " << c.focus.y
                              << ") toward (" << c.toward.x << ", " << c.toward.y << ") gave (" << where[i]->x << ", "
                              << where[i]->y << "), not (" << want.x << ", " << want.y << ")";
                wrong++;
            }
        }
        for (int k = 0; k < static_cast<int>(std::size(focus)); k++) {
            if (!owned[k]) {
                EXPECT_EQ(bits_of(focus[k]), bits_of(untouched)) << "a vector no lane owns was written: " << k;
            }
        }
        first += n;
    }
}

}  // namespace
