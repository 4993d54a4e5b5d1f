/*
 * Checks the numeric and input helpers against results worked out by hand or by a second
 * implementation, often with exact equality so that a change in rounding or truncation shows up.
 * The random stream, the sine table and the mouse are state kept between calls, so the tests put
 * them into a known state before reading them. For random numbers, the library and a local
 * generator both start from state 1 and advance in step; one extra or missing draw makes later
 * comparisons disagree. The log test instead watches a temporary directory for files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "Wexo_Graphics/Wexo_file_io.h"
#include "Wexo_Graphics/Wexo_math_tools.h"
#include "Wexo_Graphics/Wexo_mouse.h"
#include "Wexo_Graphics/Wexo_randomizer.h"
#include "Wexo_Graphics/Wexo_vector_tools.h"

namespace {

// The classic generator, written out independently, as the oracle for the stream.
struct reference_generator {
    // Matches the state after Wexo_restart_random_stream, so a fresh object lines up with a
    // restarted stream.
    uint32_t state = 1;
    int draw() {
        // Relies on unsigned 32-bit wrap-around. From state 1 it gives 1103527590, whose upper
        // bits yield 16838, the first value tested below.
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

// Maps a 15-bit output to [0, 1). The modulus folds 32756 to 32767 back onto 0 to 11, so 32756
// gives 0 and the largest result is 32755/32756.
float reference_r(int g) {
    return static_cast<float>((g % 32756) * (1.0 / 32756));
}

TEST(Vectors, NormalizeAndPerpendicularCases) {
    struct normalize_case {
        vector_2D_type in;
        vector_2D_type out;
    };
    // A zero vector and one with a NaN component both have no direction and must come out as zero
    // rather than as NaN.
    const normalize_case cases[] = {
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
        {{3.0f, 4.0f}, {0.6f, 0.8f}},
        {{-5.0f, 0.0f}, {-1.0f, 0.0f}},
        {{NAN, 1.0f}, {0.0f, 0.0f}},
    };
    for (const normalize_case& c : cases) {
        vector_2D_type v = c.in;
        Wexo_normalize_2D(&v);
        EXPECT_FLOAT_EQ(v.x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_FLOAT_EQ(v.y, c.out.y) << c.in.x << "," << c.in.y;
    }

    // The turn takes (x, y) to (y, -x), so swapping the sign would give the opposite side. The
    // normal version also scales to length 1, and zero stays zero.
    const vector_2D_type p = Wexo_perpendicular_2D({1.0f, 0.0f});
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, -1.0f);
    const vector_2D_type n = Wexo_normal_perpendicular_2D({0.0f, 2.0f});
    EXPECT_EQ(n.x, 1.0f);
    EXPECT_EQ(n.y, 0.0f);
    const vector_2D_type zero = Wexo_normal_perpendicular_2D({0.0f, 0.0f});
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
}

TEST(Vectors, LengthsAreRoundedToFloatButSquaresAndDotsAreNot) {
    // The function returns a double, but its value has already been rounded to float. The
    // inequality two lines down proves that the rounding is visible for this input.
    const double root_two = Wexo_magnitude_2D({1.0f, 1.0f});
    EXPECT_EQ(root_two, static_cast<double>(static_cast<float>(std::sqrt(2.0))));
    EXPECT_NE(root_two, std::sqrt(2.0));
    EXPECT_EQ(Wexo_distance_2D({4.0f, 5.0f}, {3.0f, 4.0f}), root_two);

    // 1 + 2^-12 squared needs more bits than a float holds.
    const float a = 1.0f + std::ldexp(1.0f, -12);
    // (1 + 2^-12) squared is 1 + 2^-11 + 2^-24. The last term is lost if the product is formed or
    // returned as a float.
    const double exact = 1.0 + std::ldexp(1.0, -11) + std::ldexp(1.0, -24);
    EXPECT_EQ(Wexo_dot_product_2D({a, 0.0f}, {a, 0.0f}), exact);
    EXPECT_EQ(Wexo_distance_squared_2D({a, 0.0f}, {0.0f, 0.0f}), exact);
    EXPECT_EQ(Wexo_distance_squared_2D({1.0f, 2.0f}, {4.0f, 6.0f}), 25.0);
}

TEST(Vectors, ArithmeticAndClearing) {
    // Both names for subtraction take the second operand from the first: (5 - 2, 1 - 3) = (3, -2).
    const vector_2D_type d = Wexo_difference_2D({5.0f, 1.0f}, {2.0f, 3.0f});
    const vector_2D_type s = Wexo_subtract_2D({5.0f, 1.0f}, {2.0f, 3.0f});
    const vector_2D_type sum = Wexo_add_2D({5.0f, 1.0f}, {2.0f, 3.0f});
    const vector_2D_type scaled = Wexo_scale_2D({2.0f, -3.0f}, 0.5);
    EXPECT_EQ(d.x, 3.0f);
    EXPECT_EQ(d.y, -2.0f);
    EXPECT_EQ(s.x, d.x);
    EXPECT_EQ(s.y, d.y);
    EXPECT_EQ(sum.x, 7.0f);
    EXPECT_EQ(sum.y, 4.0f);
    EXPECT_EQ(scaled.x, 1.0f);
    EXPECT_EQ(scaled.y, -1.5f);

    vector_2D_type v = {1.0f, 2.0f};
    Wexo_clear_2D(&v);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    vector_3D_type w = {1.0, 2.0, 3.0};
    Wexo_clear_3D(&w);
    EXPECT_EQ(w.x + w.y + w.z, 0.0);
}

TEST(FastSine, StepsTruncateAndWrap) {
    Wexo_initialize_math_tools();
    // Recomputes a table entry: the sine at i hundredths of a turn. The comparisons are exact, so
    // the constant 6.2831852 must match the table's own.
    const auto entry = [](int i) { return std::sin(i * 0.01 * 6.2831852); };
    struct sine_case {
        double angle;
        int entry;
    };
    // An angle becomes angle / 6.2831852 * 100, cut toward zero. For 3.2 that is 50.9, so entry
    // 50; for -1.5707963 it is just above -25, cut to -24, and adding 100 gives 76.
    const sine_case cases[] = {
        {0.0, 0},
        {6.3, 0},          // index 100 wraps to 0
        {1.5707963, 24},   // 24.99..., truncated
        {3.2, 50},
        {6.28, 99},
        {-1.5707963, 76},  // negative angles wrap into the table
    };
    for (const sine_case& c : cases) {
        EXPECT_EQ(Wexo_fast_sine(c.angle), entry(c.entry)) << c.angle;
    }
    // NaN has no index, so it is expected to fall back to entry 0.
    EXPECT_EQ(Wexo_fast_sine(NAN), entry(0));
    const double huge = Wexo_fast_sine(1.0e30);  // no out-of-range conversion
    EXPECT_TRUE(huge >= -1.0 && huge <= 1.0);
    Wexo_initialize_math_tools();  // refilling changes nothing
    EXPECT_EQ(Wexo_fast_sine(1.5707963), entry(24));
}

TEST(Random, StreamFollowsTheClassicGenerator) {
    Wexo_restart_random_stream();
    // The classic generator's first outputs from state 1.
    EXPECT_EQ(Wexo_random(), reference_r(16838));
    EXPECT_EQ(Wexo_random(), reference_r(5758));
    EXPECT_EQ(Wexo_random(), reference_r(10113));

    Wexo_restart_random_stream();
    reference_generator reference;
    bool saw_folded = false;
    bool saw_residue_zero = false;
    float largest = 0.0f;
    // Plain values and angles alternate, which shows that each call takes exactly one draw from
    // the same stream.
    for (int i = 0; i < 200000; i++) {
        const int g = reference.draw();
        if (i % 2 == 0) {
            ASSERT_EQ(Wexo_random(), reference_r(g)) << "draw " << i;
        } else {
            const float angle = Wexo_random_angle();
            // The angle is computed in double and rounded to float once at the end; rounding
            // earlier could break the exact match.
            ASSERT_EQ(angle, static_cast<float>(reference_r(g) * 360.0 - 180.0)) << "draw " << i;
            ASSERT_LT(angle, 180.0f);
            ASSERT_GE(angle, -180.0f);
            // Residue 0 comes from raw outputs 0 and 32756, and it is the only way to reach the
            // lower bound of -180.
            if (g % 32756 == 0) {
                EXPECT_EQ(angle, -180.0f);
                saw_residue_zero = true;
            }
        }
        largest = std::max(largest, reference_r(g));
        // Only 12 of the 32768 raw outputs are folded, so the loop has to be long for them to turn
        // up. The flags make sure that these rare cases really were exercised.
        saw_folded = saw_folded || g >= 32756;
    }
    EXPECT_TRUE(saw_folded);
    EXPECT_TRUE(saw_residue_zero);
    EXPECT_LT(largest, 1.0f);
    EXPECT_LE(largest, static_cast<float>(1.0 - 1.0 / 32756));
}

TEST(Random, ChanceAtTheExtremesAndOneDrawEach) {
    Wexo_restart_random_stream();
    for (int i = 0; i < 5000; i++) {
        ASSERT_EQ(Wexo_chance(0.0), 0);
        ASSERT_EQ(Wexo_chance(1.0), 1);
    }
    // The loop above made 5000 * 2 = 10000 calls. Advancing the reference equally far proves that
    // a chance of 0 or 1 still uses up a draw instead of returning early.
    reference_generator reference;
    for (int i = 0; i < 10000; i++) {
        reference.draw();
    }
    EXPECT_EQ(Wexo_random(), reference_r(reference.draw()));
}

TEST(Random, SeedDiscardsAThousandthOfItsLastFourDigits) {
    struct seed_case {
        uint32_t seed;
        int discarded;
    };
    // The discard count is the seed modulo 10000, divided by 10 without remainder. So 123456 gives
    // 3456 and then 345, while 10009 gives 9 and then 0.
    const seed_case cases[] = {{0, 0}, {9, 0}, {10, 1}, {9999, 999}, {10009, 0}, {123456, 345}, {4294967295u, 729}};
    for (const seed_case& c : cases) {
        // Seeding skips draws from wherever the stream stands, so the restart is needed for the
        // count to start at state 1.
        Wexo_restart_random_stream();
        Wexo_initialize_randomizer(c.seed);
        reference_generator reference;
        for (int i = 0; i < c.discarded; i++) {
            reference.draw();
        }
        EXPECT_EQ(Wexo_random(), reference_r(reference.draw())) << "seed " << c.seed;
    }
}

TEST(Random, DiskPointsSpreadOverTheAreaWithSineAlongX) {
    Wexo_restart_random_stream();
    double x = 0.0;
    double y = 0.0;
    // First draws: angle 0.514 of a turn (pointing almost straight down), radius sqrt(0.176).
    Wexo_get_random_location_in_disk(100.0, 200.0, 1000.0, &x, &y);
    EXPECT_NEAR(x, 100.0 - 36.95, 0.01);
    EXPECT_NEAR(y, 200.0 - 417.64, 0.01);

    int inner = 0;
    const int n = 40000;
    for (int i = 0; i < n; i++) {
        Wexo_get_random_location_in_disk(0.0, 0.0, 1600.0, &x, &y);
        const double r = std::sqrt(x * x + y * y);
        // The small factor allows for rounding when the radius is recomputed from x and y.
        ASSERT_LE(r, 1600.0 * (1.0 + 1e-6));
        inner += r < 800.0;
    }
    // Uniform over the area: a quarter of the points lie within half the radius.
    EXPECT_NEAR(inner / static_cast<double>(n), 0.25, 0.015);
}

// The status runs 0 up, 1 just pressed, 2 held, 3 just released. The set calls enter 1 and 3 at
// once, and Wexo_compute_mouse moves 1 to 2 and 3 to 0.
TEST(Mouse, EachPressAndReleaseIsSeenOnce) {
    Wexo_initialize_mouse();
    EXPECT_EQ(Wexo_get_mouse_button_status(), 0);

    // The position must be set before the press, because click is taken from the position current
    // at that moment; unclick works the same way for the release.
    Wexo_set_mouse_position(10, 20);
    Wexo_set_mouse_down();
    EXPECT_EQ(Wexo_get_mouse_button_status(), 1);
    const int held_sequence[] = {2, 2, 2};
    for (int expected : held_sequence) {
        Wexo_compute_mouse();
        EXPECT_EQ(Wexo_get_mouse_button_status(), expected);
    }
    Wexo_set_mouse_position(30, 40);
    Wexo_set_mouse_up();
    EXPECT_EQ(Wexo_get_mouse_button_status(), 3);
    Wexo_compute_mouse();
    EXPECT_EQ(Wexo_get_mouse_button_status(), 0);
    Wexo_compute_mouse();
    EXPECT_EQ(Wexo_get_mouse_button_status(), 0);

    // The pointer refers to the live mouse state, so the checks after the second initialization
    // see the reset values through it.
    const mouse_type* mouse = Wexo_get_mouse();
    EXPECT_EQ(mouse->click.x, 10.0f);
    EXPECT_EQ(mouse->click.y, 20.0f);
    EXPECT_EQ(mouse->unclick.x, 30.0f);
    EXPECT_EQ(mouse->unclick.y, 40.0f);

    // Press and release within one tick: both seen, then up.
    Wexo_set_mouse_down();
    EXPECT_EQ(Wexo_get_mouse_button_status(), 1);
    Wexo_set_mouse_up();
    EXPECT_EQ(Wexo_get_mouse_button_status(), 3);
    Wexo_compute_mouse();
    EXPECT_EQ(Wexo_get_mouse_button_status(), 0);

    Wexo_initialize_mouse();
    EXPECT_EQ(mouse->position.x, 0.0f);
    EXPECT_EQ(mouse->click.y, 0.0f);
}

TEST(Log, WritesNothing) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "tidemarl_log_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path previous = fs::current_path();
    // The log is opened by a relative name, so any file it created would land in this empty
    // directory.
    fs::current_path(dir);
    Wexo_open_file("debug.txt");
    Wexo_print_text("text");
    Wexo_print_int(42);
    Wexo_new_line();
    Wexo_close_file();
    // Go back before the directory is removed; some platforms refuse to delete the current
    // directory, and later code would be left without a valid one.
    fs::current_path(previous);
    EXPECT_TRUE(fs::is_empty(dir));
    fs::remove_all(dir);
}

}  // namespace
