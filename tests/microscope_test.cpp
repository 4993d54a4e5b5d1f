// The microscope: the pond constraint, the window-shape projection, the drag,
// the jump rule and every autotracking style over a handful of swimbots.
#include "observation/microscope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "Wexo_Graphics/Wexo_randomizer.h"
#include "environment/food.h"
#include "environment/pond.h"
#include "swimbots/swimmers.h"
#include "swimbots/swimmers_internal.h"

namespace {

namespace ss = swimmers_state;

// Reads the microscope through the getter meant for saving, so the tests see its timer,
// velocities, sides and focus as one copy. Changing that copy has no effect until it goes back
// through put().
microscope_type state() {
    microscope_type m;
    get_microscope_data_for_saving_file(&m);
    return m;
}

// A view at rest (timer past the wake-up period) with consistent sides.
microscope_type view_at(float x, float y, float size, MicroscopeAutotrackingStyle style, int timer = 25) {
    // Value-initialising zeroes velocity and zoom_velocity, so any later movement comes from the
    // test's own calls and not from leftover glide.
    microscope_type m{};
    m.timer = timer;
    m.autotracking_style = style;
    m.size = size;
    m.center = {x, y};
    // The focus starts on the centre, so a tracking style has no distance to close until it picks
    // a target. The tests that wait for a re-aim rely on this to see a still view first.
    m.autotracking_focus = {x, y};
    m.left = x - size * 0.5f;
    m.right = x + size * 0.5f;
    m.bottom = y - size * 0.5f;
    m.top = y + size * 0.5f;
    return m;
}

// Goes through the same setter as a loaded record, which also puts the region on screen at once;
// the last test in this file depends on that.
void put(const microscope_type& m) { set_microscope_data(&m); }

// Fills one slot by hand instead of running the pond's own creation code. It returns a reference
// so a test can set one more field in the same statement, such as an offspring count.
swimmer_type& add_swimbot(int s, float x, float y) {
    swimmer_type& w = ss::swimmer[s];
    std::memset(&w, 0, sizeof w);
    w.alive = 1;
    w.index = s;
    w.num_parts = 2;
    w.position = {x, y};
    w.center_of_mass = {x, y};
    w.sum_lengths = 20.0f;
    w.energy = 50.0f;
    // After the memset these would be 0, which is a real slot and a real food bit; -1 stands for
    // no choice.
    w.brain.chosen_mate = -1;
    w.brain.chosen_food_bit = -1;
    // The count rises on every call, even for a slot already filled, so use a slot once per
    // SetUp().
    ss::number_of_swimmers += 1;
    return w;
}

// Sets one direction only; a mutual pair takes two calls. Call it after add_swimbot() for slot s,
// whose memset would wipe the choice again.
void courting(int s, int mate) {
    ss::swimmer[s].brain.state = PURSUING_MATE;
    ss::swimmer[s].brain.chosen_mate = mate;
}

// Advances the microscope alone: swimbots do not move or age, so positions stay where the test put
// them.
void ticks(int n) {
    for (int i = 0; i < n; i++) compute_microscope();
}

// World extent shown across the whole window, from the inverse mapping.
void shown_extent(int width, int height, float* across, float* updown) {
    // Screen y grows downward, so the bottom left corner is (0, height) and the top right is
    // (width, 0). Taking them in this order makes both extents positive.
    float x0, y0, x1, y1;
    map_screen_coordinate_to_world_coordinate(0, height, &x0, &y0);
    map_screen_coordinate_to_world_coordinate(width, 0, &x1, &y1);
    *across = x1 - x0;
    *updown = y1 - y0;
}

// The swimbots, food, window and microscope are globals shared by all tests in the process, so the
// fixture rebuilds them before each test. One test also calls SetUp() itself between its cases.
class MicroscopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed stream makes any step that draws random numbers repeat exactly from run to run.
        Wexo_restart_random_stream();
        for (int s = 0; s < MAX_SWIMMERS; s++) std::memset(&ss::swimmer[s], 0, sizeof ss::swimmer[s]);
        ss::number_of_swimmers = 0;
        // Selection, grab and group outlive the swimbots they point to; left set, they would give
        // a tracking style an empty slot to follow.
        ss::selected_swimmer = -1;
        ss::grabbed_swimmer = -1;
        set_swimmer_group(SwimmerGroupKindNull);
        set_food_bit_count(0);
        initialize_pond();
        // The window size must be set before adjust_microscope_to_resize(), which takes the
        // window's shape from it.
        set_window_size(600, 400);
        initialize_microscope();
        adjust_microscope_to_resize();
        set_global_view_of_microscope(0);
        set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
    }
};

TEST_F(MicroscopeTest, ConstraintKeepsTheViewInsideThePondAndStopsAtTheEdge) {
    // The first five numbers are the view before one tick, the `_after` ones what that tick must
    // leave.
    struct Case {
        const char* name;
        float x, y, size, vx, vy;
        float size_after, x_after, y_after, vx_after, vy_after;
    };
    // Friction of 0.8 applies before the move, and the edge is checked after it. In the left edge
    // row y goes from 100 to 100 + 50 x 0.8 = 140, while x is held at -4000 + 1000 / 2 = -3500 and
    // loses its velocity. At the top edge y is held at 4000 - 200 = 3800, and x still glides 30 x
    // 0.8 = 24. At size 8000 the only centre that fits is 0, so the 500 in the second row is
    // pulled back and both velocities stop.
    const Case cases[] = {
        {"zoomed in too far", 0, 0, 150, 0, 0, 200, 0, 0, 0, 0},
        {"zoomed out too far", 500, 0, 9000, 10, 10, 8000, 0, 0, 0, 0},
        {"past the left edge", -3800, 100, 1000, -100, 50, 1000, -3500, 140, 0, 40},
        {"past the top edge", 0, 3900, 400, 30, 200, 400, 24, 3800, 24, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        microscope_type m = view_at(c.x, c.y, c.size, MicroscopeAutotrackingStyleNull, 0);
        m.velocity = {c.vx, c.vy};
        put(m);
        compute_microscope();
        microscope_type after = state();
        EXPECT_FLOAT_EQ(after.size, c.size_after);
        EXPECT_NEAR(after.center.x, c.x_after, 1e-3);
        EXPECT_NEAR(after.center.y, c.y_after, 1e-3);
        EXPECT_NEAR(after.velocity.x, c.vx_after, 1e-4);
        EXPECT_NEAR(after.velocity.y, c.vy_after, 1e-4);
        // The sides come from the size before it was clamped; only an edge resets them.
        if (c.size == c.size_after) {
            EXPECT_NEAR(after.right - after.left, c.size_after, 1e-3);
            EXPECT_NEAR(after.top - after.bottom, c.size_after, 1e-3);
        }
    }
}

// Checks the limits after every tick of a long mixed run, where glide, zoom and edges act together
// in ways the single-step table does not reach.
TEST_F(MicroscopeTest, NoSequenceOfKeyPressesTakesTheViewOutOfThePond) {
    // The generator's sequence is fixed by the C++ standard, so seed 7 gives the same key presses
    // on every platform and a failure can be repeated.
    std::mt19937 presses(7);
    for (int tick = 0; tick < 3000; tick++) {
        switch (presses() % 8) {
        case 0: translate_microscope(-1, 0); break;
        case 1: translate_microscope(1, 0); break;
        case 2: translate_microscope(0, 1); break;
        case 3: translate_microscope(0, -1); break;
        case 4: zoom_microscope(-1); break;
        case 5: zoom_microscope(1); break;
        // Values 6 and 7 press nothing, so about a quarter of the ticks let earlier presses glide
        // on and the zoom run out by itself.
        default: break;
        }
        compute_microscope();
        microscope_type m = state();
        ASSERT_GE(m.size, 200.0f);
        ASSERT_LE(m.size, 8000.0f);
        ASSERT_GE(m.left, -4000.0f);
        ASSERT_LE(m.right, 4000.0f);
        ASSERT_GE(m.bottom, -4000.0f);
        ASSERT_LE(m.top, 4000.0f);
    }
}

TEST_F(MicroscopeTest, ZoomStopsExactlyAtTheLimits) {
    put(view_at(0, 0, 1000, MicroscopeAutotrackingStyleNull));
    for (int i = 0; i < 300; i++) {
        zoom_microscope(-1);
        compute_microscope();
    }
    // Compared exactly on purpose: the size has to land on the limit itself, not merely come close
    // to it.
    EXPECT_EQ(state().size, 200.0f);
    for (int i = 0; i < 300; i++) {
        zoom_microscope(1);
        compute_microscope();
    }
    EXPECT_EQ(state().size, 8000.0f);
    // At 8000 the view is as wide as the pond, so its sides must coincide with the pond's edges.
    EXPECT_EQ(state().left, -4000.0f);
    EXPECT_EQ(state().top, 4000.0f);
}

TEST_F(MicroscopeTest, OneKeyPressGlidesAboutFourPercentThenTheViewSleeps) {
    put(view_at(0, 0, 1000, MicroscopeAutotrackingStyleActivity));
    translate_microscope(1, 0);
    // A manual move takes over from tracking; otherwise the Activity style would keep steering the
    // view during the glide measured below.
    EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleNull);
    ticks(20);
    double glide = 0;
    // A press adds 1% of the size, here 10, to the velocity, and each tick multiplies it by 0.8
    // before moving. The moves are 8, 6.4, 5.12 and so on, and 20 of them sum to 39.54, about 4%
    // of 1000.
    for (int k = 1; k <= 20; k++) glide += 10.0 * std::pow(0.8, k);
    EXPECT_NEAR(state().center.x, glide, 1e-3);
    EXPECT_NEAR(glide, 39.54, 0.01);
    // The press set the timer back from 25 to 0, so it has counted exactly these 20 ticks and the
    // view is now at the end of its wake-up period.
    EXPECT_EQ(state().timer, 20);

    // Asleep: nothing moves and the mapping set last is left alone.
    ortho2(0, 1, 0, 1);
    // The 0 to 1 mapping set above acts as a marker: had any of the next five ticks projected the
    // view again, left and right would no longer read 0 and 1.
    float x_before = state().center.x;
    ticks(5);
    EXPECT_EQ(state().center.x, x_before);
    world_view_type v = get_current_world_view();
    EXPECT_EQ(v.left, 0.0f);
    EXPECT_EQ(v.right, 1.0f);
}

TEST_F(MicroscopeTest, ProjectionFitsTheRegionToTheWindowShape) {
    struct Case {
        int width, height;
        float across, updown;
    };
    // The size spans the longer side of the window and the shorter side shows its proportion: at
    // 600 x 400 that is 1000 across and 1000 x 400 / 600 = 666.667 up and down.
    const Case cases[] = {{600, 400, 1000.0f, 666.667f}, {400, 600, 666.667f, 1000.0f}, {500, 500, 1000.0f, 1000.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        set_window_size(c.width, c.height);
        adjust_microscope_to_resize();
        put(view_at(300, -200, 1000, MicroscopeAutotrackingStyleNull, 0));
        compute_microscope();
        float across, updown;
        shown_extent(c.width, c.height, &across, &updown);
        EXPECT_NEAR(across, c.across, 0.05);
        EXPECT_NEAR(updown, c.updown, 0.05);
        // Centred on the view's centre.
        float x, y;
        map_screen_coordinate_to_world_coordinate(c.width / 2, c.height / 2, &x, &y);
        EXPECT_NEAR(x, 300.0f, 0.05);
        EXPECT_NEAR(y, -200.0f, 0.05);
    }
}

TEST_F(MicroscopeTest, GlobalViewShowsTheWholePondInASquareAtTheLeft) {
    put(view_at(300, -200, 1000, MicroscopeAutotrackingStyleNull, 0));
    set_global_view_of_microscope(1);
    compute_microscope();
    float x, y;
    // The window is 400 high, so the pond's 8000 units fill the leftmost 400 x 400 pixels at 20
    // units per pixel. The remaining 200 columns lie outside the square.
    map_screen_coordinate_to_world_coordinate(0, 400, &x, &y);
    EXPECT_NEAR(x, -4000.0f, 0.5);
    EXPECT_NEAR(y, -4000.0f, 0.5);
    map_screen_coordinate_to_world_coordinate(400, 0, &x, &y);
    EXPECT_NEAR(x, 4000.0f, 0.5);
    EXPECT_NEAR(y, 4000.0f, 0.5);
    // The region itself is unchanged; the pond drawing frames it.
    rectangle_type r;
    get_microscope_view(&r);
    EXPECT_FLOAT_EQ(r.left, -200.0f);
    EXPECT_FLOAT_EQ(r.right, 800.0f);
}

// A window with no client area has no usable proportion, and dividing by its zero height or width
// would spoil the mapping.
TEST_F(MicroscopeTest, EmptyClientAreaKeepsTheLastWindowShape) {
    set_window_size(0, 0);
    adjust_microscope_to_resize();
    // Deliberately not followed by adjust_microscope_to_resize(): the shape used below has to be
    // the one kept from SetUp().
    set_window_size(600, 400);
    put(view_at(0, 0, 1000, MicroscopeAutotrackingStyleNull, 0));
    compute_microscope();
    world_view_type v = get_current_world_view();
    EXPECT_TRUE(std::isfinite(v.one_over_width));
    // The 1000 units span 600 pixels, so 666.667 is what 400 pixels show. The stored mapping is
    // thus a square with the window's height as its side.
    EXPECT_NEAR(v.width, 666.667f, 0.05);
    EXPECT_NEAR(v.height, 666.667f, 0.05);
}

TEST_F(MicroscopeTest, FullPondButtonAndGlobalViewSwitch) {
    put(view_at(-1000, 2000, 700, MicroscopeAutotrackingStyleActivity));
    set_microscope_magnification(8000);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
    compute_microscope();
    microscope_type m = state();
    // Nothing moves the centre explicitly; a view of size 8000 fits the pond only around 0, so the
    // edge check brings it there from (-1000, 2000).
    EXPECT_EQ(m.center.x, 0.0f);
    EXPECT_EQ(m.center.y, 0.0f);
    EXPECT_EQ(m.left, -4000.0f);
    EXPECT_EQ(m.top, 4000.0f);

    // Either switch shrinks a view wider than half the pond, and only such a view.
    set_global_view_of_microscope(1);
    EXPECT_EQ(state().size, 4000.0f);
    put(view_at(0, 0, 5000, MicroscopeAutotrackingStyleNull));
    set_global_view_of_microscope(0);
    EXPECT_EQ(state().size, 4000.0f);
    // The view was put with timer 25, so the switch must also wake it for the next tick to draw
    // the new projection.
    EXPECT_EQ(state().timer, 0);
    put(view_at(0, 0, 3000, MicroscopeAutotrackingStyleNull));
    set_global_view_of_microscope(1);
    EXPECT_EQ(state().size, 3000.0f);
    EXPECT_EQ(global_view_of_microscope(), 1);
}

TEST_F(MicroscopeTest, FirstDragEventAfterARestOnlyRecordsTheMouse) {
    // Ticks between two drag events, and whether the second one moves the view.
    struct Case {
        int ticks_between;
        bool moves;
    };
    // One tick between events still counts as the same drag; after two, the mouse may have moved
    // far away, and using the old position would make the view leap.
    const Case cases[] = {{0, true}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks_between);
        put(view_at(0, 0, 1000, MicroscopeAutotrackingStyleNull));
        push_microscope_view(100, 100);
        // Must hold in later rounds too, although the previous round's last event was at (110, 95)
        // with no tick since: putting a resting view starts a new drag.
        EXPECT_EQ(state().velocity.x, 0.0f);
        ticks(c.ticks_between);
        // Taken after the ticks, so friction during the gap cannot be mistaken for an effect of
        // the second event.
        vector_2D_type before = state().velocity;
        push_microscope_view(110, 95);
        vector_2D_type after = state().velocity;
        if (c.moves) {
            // Mouse right and up: the pond follows it, so the view goes left and down.
            EXPECT_NEAR(after.x - before.x, -10 * 1000 * 0.0005, 1e-4);
            EXPECT_NEAR(after.y - before.y, -5 * 1000 * 0.0005, 1e-4);
        } else {
            EXPECT_EQ(after.x, before.x);
            EXPECT_EQ(after.y, before.y);
        }
    }
}

TEST_F(MicroscopeTest, DraggingEndsTrackingAndTheFirstEventDoesNotMove) {
    // Timer 0 means this view is awake, so here it is the end of tracking, not a rest, that goes
    // with the first event being ignored.
    put(view_at(0, 0, 1000, MicroscopeAutotrackingStyleSelected, 0));
    push_microscope_view(50, 50);
    EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleNull);
    EXPECT_EQ(state().velocity.x, 0.0f);
    push_microscope_view(40, 50);
    // Ten pixels to the left give 10 x 1000 x 0.0005 = 5 to the right: drag speed scales with the
    // size of the view.
    EXPECT_NEAR(state().velocity.x, 5.0f, 1e-4);
}

TEST_F(MicroscopeTest, FarTargetIsReachedByAJumpThatOvershootsAndSettles) {
    // Best lover re-aims every 11th tick; the target lies `distance` to the right.
    struct Case {
        float distance;
        bool jumps;
    };
    // The two distances lie on either side of the point where a view of size 513 stops gliding and
    // jumps.
    const Case cases[] = {{1000.0f, false}, {1100.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Starts each case afresh: it removes the previous case's swimbot and restarts the count
        // of ticks to the next re-aim, on which the 10 + 1 split below depends.
        SetUp();
        const float start = -1500.0f;
        add_swimbot(4, start + c.distance, 0).num_offspring_as_pursuer = 3;
        // Size 513 is what this style zooms to, so the size stays put and only the movement is
        // under test.
        put(view_at(start, 0, 513, MicroscopeAutotrackingStyleBestLover));
        ticks(10);
        EXPECT_EQ(state().center.x, start);
        ticks(1);
        float x = state().center.x;
        // One tick closes 0.06 x 0.8 = 0.048 of the distance. For 1000 that is a glide of 48, to
        // -1452. For 1100 the view is set on the target at -400 and still carries its 52.8, ending
        // beyond it at -347.2.
        float closed = 0.06f * 0.8f * c.distance;
        if (c.jumps)
            EXPECT_NEAR(x, start + c.distance + closed, 0.05);
        else
            EXPECT_NEAR(x, start + closed, 0.05);
        // Long enough for the overshoot to swing back and die out, so both cases must come to rest
        // on the target.
        ticks(300);
        EXPECT_NEAR(state().center.x, start + c.distance, 0.5);
    }
}

TEST_F(MicroscopeTest, OutstandingSwimbotStylesReaimOnlyEveryFewTicks) {
    // Each swimbot leads in just one count, so a style that ranks by the wrong count would aim at
    // a different position.
    add_swimbot(2, 300, 100).num_offspring_as_pursuer = 4;
    add_swimbot(5, -250, 200).num_offspring_as_pursued = 6;
    add_swimbot(7, 150, -300).num_food_bits_eaten = 9;
    struct Case {
        MicroscopeAutotrackingStyle style;
        int period;
        int target;
    };
    const Case cases[] = {
        {MicroscopeAutotrackingStyleBestLover, 11, 2},
        {MicroscopeAutotrackingStyleMostLoved, 31, 5},
        {MicroscopeAutotrackingStyleMostHungry, 11, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        initialize_microscope();  // restarts the re-query clock
        put(view_at(0, 0, 1000, c.style));
        compute_microscope();
        // The zoom does not wait for a target: the first tick already closes a tenth of the way to
        // 513, giving 951.3.
        EXPECT_NEAR(state().size, 1000 - (1000 - 513) * 0.1, 1e-3);
        // Put at 25, the timer restarts on the tracking tick and then counts to 1, which keeps a
        // tracked view from falling asleep.
        EXPECT_EQ(state().timer, 1);
        // One tick has run already, so this reaches period - 1 in total, the last tick on which
        // the focus must still be untouched.
        ticks(c.period - 2);
        EXPECT_EQ(state().autotracking_focus.x, 0.0f);
        ticks(1);
        vector_2D_type focus = state().autotracking_focus;
        EXPECT_EQ(focus.x, ss::swimmer[c.target].center_of_mass.x);
        EXPECT_EQ(focus.y, ss::swimmer[c.target].center_of_mass.y);
        // The focus stays put between queries even when the swimbot moves.
        ss::swimmer[c.target].center_of_mass.x += 50;
        ticks(c.period - 1);
        EXPECT_EQ(state().autotracking_focus.x, focus.x);
        ss::swimmer[c.target].center_of_mass.x -= 50;
    }
}

TEST_F(MicroscopeTest, SelectedStyleGlidesWithoutJumpingAndWaitsForASelection) {
    put(view_at(0, 0, 600, MicroscopeAutotrackingStyleSelected));
    compute_microscope();
    EXPECT_EQ(state().center.x, 0.0f);
    EXPECT_EQ(state().timer, 25);  // nothing to follow: the view stays asleep

    add_swimbot(9, 2400, 1200);
    ss::selected_swimmer = 9;
    compute_microscope();
    microscope_type m = state();
    // The target is about 2683 away, more than four times the view's size, yet the view only
    // closes 0.048 of it: 115.2 and 57.6. Best lover jumps at 1100 from a similar size.
    EXPECT_NEAR(m.center.x, 2400 * 0.048, 1e-2);
    EXPECT_NEAR(m.center.y, 1200 * 0.048, 1e-2);
    EXPECT_NEAR(m.size, 600 - (600 - 513) * 0.1, 1e-3);
}

TEST_F(MicroscopeTest, ActivityFollowsTheCrowdInViewOrSnapsToAClump) {
    add_swimbot(1, 100, 50);
    add_swimbot(2, 300, 150);
    put(view_at(0, 0, 1000, MicroscopeAutotrackingStyleActivity));
    compute_microscope();
    microscope_type m = state();
    // Both swimbots lie within the view's 500 units either side, and the focus is their mean: (100
    // + 300) / 2 and (50 + 150) / 2.
    EXPECT_FLOAT_EQ(m.autotracking_focus.x, 200.0f);
    EXPECT_FLOAT_EQ(m.autotracking_focus.y, 100.0f);
    // Activity moves and zooms more gently than the other styles tested here: 0.008 of the
    // distance per tick, 1.6 units in this case, and a twentieth of the size difference.
    EXPECT_NEAR(m.center.x, 200 * 0.008, 1e-4);
    EXPECT_NEAR(m.size, 1000 - (1000 - 513) * 0.05, 1e-3);

    // Nobody in view: snap to size 513 on a crowd elsewhere.
    put(view_at(-3000, -3000, 1000, MicroscopeAutotrackingStyleActivity));
    ss::selected_swimmer = 1;
    compute_microscope();
    m = state();
    EXPECT_EQ(m.size, 513.0f);
    vector_2D_type crowd = {200, 100};
    // Only nearness to the crowd's mean is required, not an exact landing point.
    EXPECT_LT(std::hypot(m.center.x - crowd.x, m.center.y - crowd.y), 513.0 + 250.0);
}

// Like courting(), call it after add_swimbot(), which clears the brain.
void racing_for(int s, int bit) {
    ss::swimmer[s].brain.state = PURSUING_FOOD;
    ss::swimmer[s].brain.chosen_food_bit = bit;
}

TEST_F(MicroscopeTest, GroupStylesFollowTheGroupChosenWithTheStyle) {
    // A mutual pair (3, 7), a one-way triangle 10 -> 11 -> 12 -> 10, and two
    // swimbots racing for food bit 0.
    add_swimbot(3, 100, 0);
    add_swimbot(7, 300, 200);
    courting(3, 7);
    courting(7, 3);
    add_swimbot(10, -600, -600);
    add_swimbot(11, -400, -600);
    add_swimbot(12, -600, -300);
    courting(10, 11);
    courting(11, 12);
    courting(12, 10);
    food_bit_type bit{};
    bit.alive = 1;
    bit.radius = 2.0;
    bit.position = {1000, -1000};
    set_food_data(0, &bit);
    set_food_bit_count(1);
    add_swimbot(20, 1100, -1000);
    add_swimbot(21, 1000, -700);
    racing_for(20, 0);
    racing_for(21, 0);

    struct Case {
        MicroscopeAutotrackingStyle style;
        float focus_x, focus_y, target;
    };
    // The focus is the mean of the members and the target size 1.5 times the larger span. The
    // triangle spans 200 by 300, giving 450, with mean x (-600 - 400 - 600) / 3. For Resources
    // only the two racers count towards the mean: including the food bit at (1000, -1000) would
    // give y = -900, not -850.
    const Case cases[] = {
        {MicroscopeAutotrackingStyleMutualLove, 200, 100, 1.5f * 200},  // equal spans
        {MicroscopeAutotrackingStyleLoveTriangle, -1600.0f / 3, -500, 1.5f * 300},
        {MicroscopeAutotrackingStyleResources, 1050, -850, 1.5f * 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        put(view_at(0, 0, 1000, MicroscopeAutotrackingStyleNull));
        // The group is looked for when the style is set, and 1 reports that one was found. That is
        // why the swimbots and their choices are all in place before this call.
        EXPECT_EQ(set_microscope_autotracking_style(c.style), 1);
        compute_microscope();
        microscope_type m = state();
        EXPECT_NEAR(m.autotracking_focus.x, c.focus_x, 1e-3);
        EXPECT_NEAR(m.autotracking_focus.y, c.focus_y, 1e-3);
        EXPECT_NEAR(m.center.x, c.focus_x * 0.048, 1e-2);
        // Group styles zoom slowly, by a hundredth of the difference per tick: for the pair 1000 -
        // 700 x 0.01 = 993.
        EXPECT_NEAR(m.size, 1000 - (1000 - c.target) * 0.01, 1e-3);
    }
}

TEST_F(MicroscopeTest, GroupStyleWithNoGroupIsKeptButIdle) {
    add_swimbot(3, 100, 0);
    courting(3, 4);  // a one-sided courtship is no pair
    put(view_at(500, 500, 1000, MicroscopeAutotrackingStyleNull));
    EXPECT_EQ(set_microscope_autotracking_style(MicroscopeAutotrackingStyleMutualLove), 0);
    // The style stays selected although the call returned 0, so callers must use the return value,
    // not the style, to learn whether a group is being followed.
    EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleMutualLove);
    ticks(5);
    EXPECT_EQ(state().center.x, 500.0f);
    EXPECT_EQ(state().timer, 25);
}

TEST_F(MicroscopeTest, AimingAtTheBestMatePursuerEndsOnThePondCentre) {
    add_swimbot(6, 3000, 3000).num_offspring_as_pursuer = 2;
    ss::grabbed_swimmer = 6;
    put(view_at(-2000, 1000, 3000, MicroscopeAutotrackingStyleActivity));
    aim_microscope_at_best_mate_pursuer(513);
    microscope_type m = state();
    EXPECT_EQ(m.center.x, 0.0f);
    EXPECT_EQ(m.center.y, 0.0f);
    EXPECT_EQ(m.size, 513.0f);
    EXPECT_EQ(m.timer, 0);
    // Aiming also lets go of a grabbed swimbot.
    EXPECT_EQ(ss::grabbed_swimmer, -1);
}

TEST_F(MicroscopeTest, StartUpAimDrawsTheClumpSearchFromTheRandomStream) {
    // No swimbot exists yet at start-up; the search still makes its 100 trials.
    Wexo_restart_random_stream();
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
    aim_microscope_at_dense_area_of_swimmers(513);
    float next = Wexo_random();
    Wexo_restart_random_stream();
    // Each of the 100 trials draws two numbers, so the next draw must be the 201st. A change in
    // that count would shift every later use of the shared stream and so alter a seeded run.
    for (int i = 0; i < 200; i++) Wexo_random();
    EXPECT_EQ(next, Wexo_random());
    EXPECT_EQ(state().size, 513.0f);
}

TEST_F(MicroscopeTest, SavedRecordRoundTripsAndALoadedViewIsShownAtOnce) {
    microscope_type m = view_at(1000, -500, 400, MicroscopeAutotrackingStyleMostLoved, 50);
    m.zoom_velocity = 1.5f;
    m.velocity = {2, -3};
    // Differs from the centre, so a record that mixed up the two fields would be noticed.
    m.autotracking_focus = {7, 8};
    put(m);
    microscope_type back = state();
    EXPECT_EQ(back.timer, 50);
    EXPECT_EQ(back.autotracking_style, MicroscopeAutotrackingStyleMostLoved);
    EXPECT_EQ(back.size, 400.0f);
    EXPECT_EQ(back.zoom_velocity, 1.5f);
    EXPECT_EQ(back.autotracking_focus.y, 8.0f);
    EXPECT_EQ(back.velocity.y, -3.0f);
    EXPECT_EQ(back.left, 800.0f);
    EXPECT_EQ(back.top, -300.0f);

    // The view was saved at rest; its region is on screen without waiting for a wake-up.
    float x, y;
    // Pixel (300, 200) is the middle of the 600 x 400 window. No tick has run since put(), so the
    // mapping can only come from setting the record.
    map_screen_coordinate_to_world_coordinate(300, 200, &x, &y);
    EXPECT_NEAR(x, 1000.0f, 0.05);
    EXPECT_NEAR(y, -500.0f, 0.05);
}

}  // namespace
