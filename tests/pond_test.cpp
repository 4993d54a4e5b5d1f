/*
 * Checks a pond's starting values, its wall as a blocker of sight lines, wall dragging and the
 * touch ring, mostly against worked numbers. The pond is one shared state behind free functions,
 * so the base fixture initialises it before each test. Tests that need a special wall copy the
 * record out, change fields and write it back with set_pond_data. Mouse tests first set up a
 * window and a view, because screen points become pond points through that mapping and the grab
 * radius grows with the view's width.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "display/show_pond.h"
#include "environment/pond.h"
#include "observation/microscope.h"

namespace {

// The result is a copy: a change to it reaches the running pond when it is handed to
// set_pond_data.
pond_type current_pond() {
    pond_type p;
    get_pond_data_for_saving_file(&p);
    return p;
}

class PondTest : public ::testing::Test {
protected:
    void SetUp() override { initialize_pond(); }
};

TEST_F(PondTest, StartsWithItsBudgetEdgesWallAndNoRing) {
    const pond_type p = current_pond();
    EXPECT_EQ(p.size, 8000.0f);
    EXPECT_EQ(pond_energy_level(), 70000.0f);
    float left, bottom, right, top;
    get_pond_edges(&left, &bottom, &right, &top);
    // The pond is centred on the origin, so its edges lie at half the size, 8000 / 2 = 4000, to
    // each side.
    EXPECT_EQ(left, -4000.0f);
    EXPECT_EQ(bottom, -4000.0f);
    EXPECT_EQ(right, 4000.0f);
    EXPECT_EQ(top, 4000.0f);
    EXPECT_EQ(p.edge.width, 0.0f);
    EXPECT_EQ(p.edge.height, 0.0f);
    // A clock of 7 is where the ring's count ends, so a new pond shows no ring even though the dab
    // is marked as in.
    EXPECT_EQ(p.cursor_dab.clock, 7);
    EXPECT_EQ(p.cursor_dab.in, 1);

    pond_obstacle_type wall;
    get_pond_obstacle(&wall);
    EXPECT_EQ(wall.end1.x, -3200.0f);
    EXPECT_EQ(wall.end1.y, -400.0f);
    EXPECT_EQ(wall.end2.x, -2960.0f);
    EXPECT_EQ(wall.end2.y, 400.0f);
    // The ends differ by (240, 800), so the length is sqrt(57600 + 640000), about 835.22. The
    // normal is that direction turned a quarter turn and scaled to 1: (800, -240) / 835.22 =
    // (0.9578, -0.2873).
    EXPECT_NEAR(wall.length, 835.22, 0.01);
    EXPECT_NEAR(wall.normal_perpendicular.x, 0.9578, 1e-4);
    EXPECT_NEAR(wall.normal_perpendicular.y, -0.2873, 1e-4);
    EXPECT_EQ(wall.grab_radius_ratio, 0.08);
    EXPECT_EQ(wall.grabbed_status, 0);

    // The starting wall blocks a line through its middle.
    const vector_2D_type a = {-4000.0f, 0.0f};
    const vector_2D_type b = {-2000.0f, 0.0f};
    EXPECT_TRUE(obscured_by_pond_obstacle(&a, &b));

    add_to_pond_energy_level(-70050.5f);
    EXPECT_EQ(pond_energy_level(), -50.5f);  // no bound: the level may go negative
}

TEST_F(PondTest, SightLinesAreBlockedOnlyByAStrictCrossing) {
    // An upright wall from (0, -100) to (0, 100).
    pond_type p = current_pond();
    p.obstacle.end1 = {0.0f, -100.0f};
    p.obstacle.end2 = {0.0f, 100.0f};
    // The normal and length are filled in by hand to match the new ends, so the record is
    // consistent when it goes in.
    p.obstacle.normal_perpendicular = {1.0f, 0.0f};
    p.obstacle.length = 200.0;
    set_pond_data(&p);

    struct sight_case {
        vector_2D_type a, b;
        bool blocked;
        const char* what;
    };
    // A line is blocked when its ends lie strictly on opposite sides of the wall's line and it
    // passes strictly between the wall's ends. The slanted case meets the wall at (0, 0) and is
    // blocked. A line that stops at x = 0 touches the wall without crossing it, and one along y =
    // 100 meets just the wall's end point, so both stay clear.
    const sight_case cases[] = {
        {{-50, 0}, {50, 0}, true, "through the middle"},
        {{50, 0}, {-50, 0}, true, "through the middle, backwards"},
        {{-50, -300}, {50, 300}, true, "slanted through the middle"},
        {{-50, 150}, {50, 150}, false, "beside the upper end"},
        {{-50, -150}, {50, -150}, false, "beside the lower end"},
        {{-50, 0}, {0, 0}, false, "ends on the wall's line"},
        {{-50, 100}, {50, 100}, false, "exactly through an end"},
        {{-50, 0}, {-10, 3000}, false, "same side, long"},
        {{-3999, -3999}, {-1, 3999}, false, "same side, across the pond"},
        {{-50, 0}, {-50, 0}, false, "a point"},
    };
    for (const sight_case& c : cases) {
        EXPECT_EQ(obscured_by_pond_obstacle(&c.a, &c.b), c.blocked) << c.what;
    }
}

// The mouse goes through the level-0 mapping that the microscope sets up; the
// fixture installs one and tells the pond the view's width.
class PondMouseTest : public PondTest {
protected:
    void SetUp() override {
        PondTest::SetUp();
        set_window_size(800, 800);
        set_view(1000.0f);
    }

    // In the 800-pixel window a width of 1000 makes one pixel 1.25 units, so 200 pixels span 250
    // units. compute_pond has to come after the new width is stored, or a grab would still use the
    // radius of the previous view. It also advances the touch ring's clock by one tick.
    void set_view(float width) {
        microscope_type m = {};
        m.size = width;
        m.left = -width * 0.5f;
        m.right = width * 0.5f;
        m.bottom = -width * 0.5f;
        m.top = width * 0.5f;
        set_microscope_data(&m);
        ortho2(m.left, m.right, m.bottom, m.top);
        compute_pond();  // the pond refreshes its copy of the view
    }

    // Lets a test place walls and expected positions through the same mapping the mouse takes, so
    // the results can be compared exactly.
    static vector_2D_type pond_point(int x, int y) {
        vector_2D_type m;
        map_screen_coordinate_to_pond_coordinate(x, y, &m.x, &m.y);
        return m;
    }

    // The ends and the grabbed status change here; the length and normal keep their earlier values
    // until a drag recomputes them.
    static void wall_at(vector_2D_type end1, vector_2D_type end2) {
        pond_type p = current_pond();
        p.obstacle.end1 = end1;
        p.obstacle.end2 = end2;
        p.obstacle.grabbed_status = 0;
        set_pond_data(&p);
    }
};

// A point the cheap test calls out of reach must have no obscured segment of
// that length, whatever its direction; and the test must say so for most of
// the pond, or it saves nothing.
TEST_F(PondTest, OutOfReachMeansNoShortSegmentIsObscured) {
    // The fixed start value gives the same walls and points on each run, so a failure can be
    // repeated.
    uint64_t state = 99;
    auto next_unit = [&state]() {
        // A linear congruential step; the unsigned product wraps modulo 2^64 by design.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The shift keeps the upper 53 bits, which a double holds exactly, and the factor is
        // 2^-53, so the result lies between 0 and 1. Rounding to float can give 1 itself.
        return static_cast<float>(static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0));
    };
    const float reach = 41.0f;
    int out_of_reach = 0;
    int near = 0;
    for (int wall = 0; wall < 50; wall++) {
        pond_type p = current_pond();
        p.obstacle.end1 = {next_unit() * 8000.0f - 4000.0f, next_unit() * 8000.0f - 4000.0f};
        p.obstacle.end2 = {next_unit() * 8000.0f - 4000.0f, next_unit() * 8000.0f - 4000.0f};
        const float dx = p.obstacle.end2.x - p.obstacle.end1.x;
        const float dy = p.obstacle.end2.y - p.obstacle.end1.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // The ends are new, so the normal must be rebuilt from them: the direction (dx, dy) turned
        // to (dy, -dx) and divided by its length.
        p.obstacle.normal_perpendicular = {dy / length, -dx / length};
        set_pond_data(&p);
        for (int i = 0; i < 2000; i++) {
            // Half the points within a few reaches of the wall's line.
            vector_2D_type a = {next_unit() * 8000.0f - 4000.0f, next_unit() * 8000.0f - 4000.0f};
            if (i % 2 == 0) {
                const float along = next_unit();
                // The offset along the normal runs from -0.5 * 6 * 41 to +0.5 * 6 * 41, which is
                // 123 units or three reaches to either side. This puts many points close to where
                // the answer changes.
                const float off = (next_unit() - 0.5f) * 6.0f * reach;
                a = {p.obstacle.end1.x + along * dx + off * p.obstacle.normal_perpendicular.x,
                     p.obstacle.end1.y + along * dy + off * p.obstacle.normal_perpendicular.y};
            }
            if (!pond_obstacle_out_of_reach(&a, reach)) {
                near++;
                continue;
            }
            out_of_reach++;
            // From a point on the side the normal points to, the first direction is the shortest
            // way to the wall's line. If the reach test were too generous, that segment would be
            // the likeliest to cross.
            for (int k = 0; k < 8; k++) {
                // Straight at the wall and at random, at full length.
                const float angle = k == 0 ? std::atan2(-p.obstacle.normal_perpendicular.y,
                                                        -p.obstacle.normal_perpendicular.x)
                                           : next_unit() * 6.2831853f;
                const float sign = k == 1 ? -1.0f : 1.0f;
                const vector_2D_type b = {a.x + sign * reach * std::cos(angle), a.y + sign * reach * std::sin(angle)};
                ASSERT_FALSE(obscured_by_pond_obstacle(&a, &b)) << "wall " << wall << " point " << i;
            }
        }
    }
    // The two counts add up to 50 * 2000 = 100000 points. The lower bounds on both make sure that
    // neither answer is given so often that the loop above proves little.
    EXPECT_GT(out_of_reach, 40000);
    EXPECT_GT(near, 20000);
}

// The radius is 0.08 of the view's width: 80 units at width 1000 and 640 at width 8000. Status 1
// or 2 names the end that was taken and 0 means none. End1 is taken when both are in reach, even
// where end2 would also do.
TEST_F(PondMouseTest, GrabTakesTheEndWithinEightPercentOfTheView) {
    struct grab_case {
        float view_width;
        float end1_dx, end2_dx;
        bool grabbed;
        int status;
    };
    const grab_case cases[] = {
        {1000.0f, 50.0f, 70.0f, true, 1},   // both in reach: end1 wins
        {1000.0f, 79.0f, 200.0f, true, 1},  // radius 80
        {1000.0f, 81.0f, -30.0f, true, 2},
        {1000.0f, 81.0f, -81.0f, false, 0},
        {8000.0f, 600.0f, 900.0f, true, 1},  // radius 640
        {8000.0f, 700.0f, -645.0f, false, 0},
    };
    for (const grab_case& c : cases) {
        set_view(c.view_width);
        const vector_2D_type mouse = pond_point(300, 500);
        // Both ends are put at the mouse's own height, so the distance to each is simply the size
        // of its x offset.
        wall_at({mouse.x + c.end1_dx, mouse.y}, {mouse.x + c.end2_dx, mouse.y});
        EXPECT_EQ(grab_pond_obstacle(300, 500), c.grabbed) << c.view_width << " " << c.end1_dx;
        pond_obstacle_type wall;
        get_pond_obstacle(&wall);
        EXPECT_EQ(wall.grabbed_status, c.status) << c.view_width << " " << c.end1_dx;
    }
}

// Follows one grab through its life: take end1, fold the wall to nothing, stretch it again, let
// go, and check that later moves have no effect.
TEST_F(PondMouseTest, DraggingAnEndKeepsTheWallConsistent) {
    const vector_2D_type a = pond_point(400, 400);
    const vector_2D_type b = pond_point(400, 200);  // 250 units away: out of reach
    wall_at(a, b);
    ASSERT_TRUE(grab_pond_obstacle(400, 400));

    // Onto the other end: a wall of length 0, which blocks nothing.
    EXPECT_EQ(move_grabbed_pond_obstacle(400, 200), 1);
    pond_obstacle_type wall;
    get_pond_obstacle(&wall);
    EXPECT_EQ(wall.end1.x, b.x);
    EXPECT_EQ(wall.end1.y, b.y);
    EXPECT_EQ(wall.length, 0.0);
    // A wall without length has no direction. The normal is expected to be zero rather than the
    // NaN that 0 / 0 would give, and the sight test must cope with it.
    EXPECT_EQ(wall.normal_perpendicular.x, 0.0f);
    EXPECT_EQ(wall.normal_perpendicular.y, 0.0f);
    const vector_2D_type left_of_b = {b.x - 10.0f, b.y};
    const vector_2D_type right_of_b = {b.x + 10.0f, b.y};
    EXPECT_FALSE(obscured_by_pond_obstacle(&left_of_b, &right_of_b));

    // Pulled apart again, the wall blocks again, with its geometry recomputed.
    const vector_2D_type c = pond_point(400, 600);
    EXPECT_EQ(move_grabbed_pond_obstacle(400, 600), 1);
    get_pond_obstacle(&wall);
    EXPECT_EQ(wall.end1.x, c.x);
    EXPECT_EQ(wall.end1.y, c.y);
    // From screen y 200 to 600 is 400 pixels, so the wall is now 500 units long. The sign of the
    // normal depends on which end is higher, hence the fabs below.
    EXPECT_NEAR(wall.length, std::fabs(static_cast<double>(b.y) - c.y), 1e-3);
    EXPECT_NEAR(std::fabs(wall.normal_perpendicular.x), 1.0, 1e-6);
    const float middle = (b.y + c.y) * 0.5f;
    const vector_2D_type across_a = {b.x - 10.0f, middle};
    const vector_2D_type across_b = {b.x + 10.0f, middle};
    EXPECT_TRUE(obscured_by_pond_obstacle(&across_a, &across_b));

    EXPECT_TRUE(release_grabbed_pond_obstacle());
    get_pond_obstacle(&wall);
    EXPECT_EQ(wall.grabbed_status, 0);
    // A second release has nothing to let go of and says so, and a move without a grab returns 0
    // and leaves the ends where they were.
    EXPECT_FALSE(release_grabbed_pond_obstacle());
    EXPECT_EQ(move_grabbed_pond_obstacle(100, 100), 0);
    get_pond_obstacle(&wall);
    EXPECT_EQ(wall.end1.x, c.x);
}

TEST_F(PondMouseTest, TouchRingShowsForSevenTicksAndNeverAgain) {
    const vector_2D_type m = pond_point(123, 456);
    touch_pond_water(123, 456, true);
    pond_type p = current_pond();
    EXPECT_EQ(p.cursor_dab.position.x, m.x);
    EXPECT_EQ(p.cursor_dab.position.y, m.y);
    EXPECT_EQ(p.cursor_dab.in, 1);
    EXPECT_EQ(p.cursor_dab.clock, 0);

    // A touch sets the clock to 0 and each tick adds one, so it reads 1 after the first tick and 7
    // after the seventh, where the ring is over.
    for (int tick = 1; tick <= 7; tick++) {
        compute_pond();
        EXPECT_EQ(current_pond().cursor_dab.clock, tick);
    }
    // Far past the 16-bit range the clock must not wrap back into the ring's ticks.
    for (int tick = 0; tick < 70000; tick++) {
        compute_pond();
        ASSERT_GE(current_pond().cursor_dab.clock, 7) << tick;
    }

    touch_pond_water(10, 10, false);
    EXPECT_EQ(current_pond().cursor_dab.in, 0);
    EXPECT_EQ(current_pond().cursor_dab.clock, 0);
}

TEST_F(PondTest, SavedRecordRoundTripsWhole) {
    pond_type stored = current_pond();
    stored.energy_level = 1234.5f;
    stored.obstacle.end1 = {10.0f, 20.0f};
    stored.obstacle.grabbed_status = 2;
    stored.cursor_dab.clock = 3;
    set_pond_data(&stored);
    const pond_type back = current_pond();
    EXPECT_EQ(pond_energy_level(), 1234.5f);
    EXPECT_EQ(back.obstacle.end1.x, 10.0f);
    EXPECT_EQ(back.obstacle.grabbed_status, 2);
    EXPECT_EQ(back.cursor_dab.clock, 3);
    // Release succeeds although no mouse grab took place in this test: the hold on end2 came in
    // with the stored status 2.
    EXPECT_TRUE(release_grabbed_pond_obstacle());
}

}  // namespace
