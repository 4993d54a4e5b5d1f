// Population queries and the mouse: counts and averages, the "most" searches,
// area and clump centroids, groups, and grabbing, dragging and letting go.
#include <gtest/gtest.h>

#include <cmath>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "Wexo_Graphics/Wexo_randomizer.h"
#include "environment/food.h"
#include "environment/pond.h"
#include "swimbots/swimmers.h"
#include "swimbots/swimmers_internal.h"
#include "support/pond_fixture.h"

namespace ss = swimmers_state;

namespace {

// A 1024-pixel square window over the world square -512..512: pixel
// (512 + x, 512 - y) is the world point (x, y), exactly.
constexpr int WINDOW = 1024;
int pixel_x(float x) { return static_cast<int>(512.0f + x); }
// Pixel rows grow downwards while y grows upwards, hence the subtraction: y -50 is row 562. The
// tests use whole coordinates, so the cast cuts nothing off.
int pixel_y(float y) { return static_cast<int>(512.0f - y); }

void empty_pond() {
    empty_test_pond(LONG_ATTRACTION);
    // Window and projection must both span 1024, or a pixel would no longer equal one pond unit
    // and the distances in the grab tests would be wrong.
    set_window_size(WINDOW, WINDOW);
    ortho2(-512.0, 512.0, -512.0, 512.0);
}

swimmer_type& place_swimmer(int s, float x, float y) { return place_test_swimmer(s, x, y, 60.0f); }

void place_food(int index, float x, float y) { place_test_food(index, x, y); }

// Both fields are needed: a chosen mate counts as a pursuit only while the state says so.
void chase(int s, int mate) {
    ss::swimmer[s].brain.state = PURSUING_MATE;
    ss::swimmer[s].brain.chosen_mate = mate;
}

void chase_food(int s, int bit) {
    ss::swimmer[s].brain.state = PURSUING_FOOD;
    ss::swimmer[s].brain.chosen_food_bit = bit;
}

float frequency(int s, int p) { return ss::swimmer[s].part[p].muscle.frequency; }

}  // namespace

// The mouse is moved by the offset on both axes. At 19 the distance is almost 27, yet the press
// counts, so the area is a square and not a circle. An offset of 20 is already outside.
TEST(SwimmerGrab, APressPicksUpOnlyInsideTheSquareAroundTheMouse) {
    struct Case {
        float offset;
        bool picked;
    };
    const Case cases[] = {{0.0f, true}, {19.0f, true}, {-19.0f, true}, {20.0f, false}, {-20.0f, false}};
    for (const Case& c : cases) {
        empty_pond();
        place_swimmer(4, 100.0f, 100.0f);
        EXPECT_EQ(grab_swimmer(pixel_x(100.0f + c.offset), pixel_y(100.0f + c.offset)), c.picked) << c.offset;
        EXPECT_EQ(ss::grabbed_swimmer, c.picked ? 4 : NO_INDEX) << c.offset;
        EXPECT_EQ(selected_swimmer_index(), c.picked ? 4 : NO_INDEX) << c.offset;
    }
}

TEST(SwimmerGrab, TheNearestIsHeldWithFastMusclesUntilLetGo) {
    empty_pond();
    place_swimmer(0, 0.0f, 0.0f);
    place_swimmer(1, 10.0f, 0.0f);
    const float own_0 = frequency(0, 1);
    const float own_1 = frequency(1, 2);

    // The press is 8 from slot 0 and 2 from slot 1. Both are within reach, so the nearer must win
    // over the lower slot.
    ASSERT_TRUE(grab_swimmer(pixel_x(8.0f), pixel_y(0.0f)));
    EXPECT_EQ(ss::grabbed_swimmer, 1);
    // Holding doubles the muscle frequency, and only for the held swimbot.
    EXPECT_EQ(frequency(1, 2), own_1 * 2.0f);
    EXPECT_EQ(frequency(0, 1), own_0);

    swimmer_type& held = ss::swimmer[1];
    // Motion is given during the hold so that the zeros after release show that letting go stops
    // the swimbot.
    held.velocity = {3.0f, 4.0f};
    held.spin = 2.0f;
    held.timer_delta = 0.8f;
    EXPECT_TRUE(release_grabbed_swimmer());
    EXPECT_EQ(frequency(1, 2), own_1);
    EXPECT_EQ(held.velocity.x, 0.0f);
    EXPECT_EQ(held.velocity.y, 0.0f);
    EXPECT_EQ(held.spin, 0.0f);
    EXPECT_EQ(held.timer_delta, 0.0f);
    EXPECT_EQ(ss::grabbed_swimmer, NO_INDEX);
    // Release ends the hold but not the selection; they are separate pieces of state.
    EXPECT_EQ(selected_swimmer_index(), 1);
    // With nobody held, a second release does nothing and says so by returning false.
    EXPECT_FALSE(release_grabbed_swimmer());

    // A press on empty water keeps the selection.
    EXPECT_FALSE(grab_swimmer(pixel_x(300.0f), pixel_y(300.0f)));
    EXPECT_EQ(selected_swimmer_index(), 1);
    int found = 0;
    const vector_2D_type p = position_of_selected_swimmer(&found);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(p.x, ss::swimmer[1].center_of_mass.x);
}

// A long straight body from (100, 100) to (300, 100), 10 units thick, whose
// centre of mass sits at its near end.
void make_long_body(int s) {
    swimmer_type& swimmer = place_swimmer(s, 100.0f, 100.0f);
    swimmer.num_parts = 2;
    // A part runs from the end of its root to its own end. Part 0 supplies the starting point,
    // part 1 reaches x 200 and part 2 reaches x 300.
    swimmer.part[0].end = {100.0f, 100.0f};
    swimmer.part[1].root = 0;
    swimmer.part[1].end = {200.0f, 100.0f};
    swimmer.part[2].root = 1;
    swimmer.part[2].end = {300.0f, 100.0f};
    swimmer.part[1].thickness = 10.0f;
    swimmer.part[2].thickness = 10.0f;
    // With the centre at the near end, a press at x 260 is 160 away from it and can only succeed
    // by hitting the body.
    swimmer.center_of_mass = {100.0f, 100.0f};
}

// When no centre is near, a press on a drawn body (half its thickness and
// four pixels of slack; here a pixel is a pond unit) picks that swimbot up.
TEST(SwimmerGrab, APressOnALongBodyPicksItUp) {
    struct Case {
        float x, y;
        int picked;  // -1: nobody
    };
    // Half the thickness of 10 plus 4 pixels gives a reach of 9: y 109 still hits and y 110
    // misses. The same reach holds past the tip, where x 308 hits and 310 does not.
    const Case cases[] = {
        {260.0f, 100.0f, 7}, {260.0f, 108.0f, 7}, {260.0f, 109.0f, 7}, {260.0f, 110.0f, -1},
        {308.0f, 100.0f, 7}, {310.0f, 100.0f, -1}, {150.0f, 100.0f, 7},
        {150.0f, 108.0f, 3},  // on 7's body, but the centre rule comes first
    };
    for (const Case& c : cases) {
        empty_pond();
        make_long_body(7);
        // Its centre at y 125 is 17 from a press at y 108, inside the square, but 25 from a press
        // at y 100, outside it. That lets the two rules be told apart at the same x.
        swimmer_type& other = place_swimmer(3, 150.0f, 125.0f);
        other.center_of_mass = {150.0f, 125.0f};
        other.num_parts = 0;  // no body of its own to land on
        EXPECT_EQ(grab_swimmer(pixel_x(c.x), pixel_y(c.y)), c.picked != -1) << c.x << "," << c.y;
        EXPECT_EQ(ss::grabbed_swimmer, c.picked == -1 ? NO_INDEX : c.picked) << c.x << "," << c.y;
    }
}

TEST(SwimmerGrab, ANewPressWhileHoldingLetsTheFirstGo) {
    empty_pond();
    place_swimmer(0, 0.0f, 0.0f);
    place_swimmer(1, 200.0f, 0.0f);
    const float own_0 = frequency(0, 1);
    ASSERT_TRUE(grab_swimmer(pixel_x(0.0f), pixel_y(0.0f)));
    ASSERT_TRUE(grab_swimmer(pixel_x(200.0f), pixel_y(0.0f)));  // the release was never seen
    // Without the release inside the second grab, slot 0 would keep its doubled frequency for
    // good.
    EXPECT_EQ(frequency(0, 1), own_0);
    EXPECT_EQ(ss::grabbed_swimmer, 1);
}

TEST(SwimmerGrab, DraggingPutsTheCentreOfMassOnTheMouse) {
    empty_pond();
    swimmer_type& s = place_swimmer(2, 0.0f, 0.0f);
    // A drag with nobody held moves nothing and returns false.
    EXPECT_FALSE(move_grabbed_swimmer(pixel_x(50.0f), pixel_y(50.0f)));

    ASSERT_TRUE(grab_swimmer(pixel_x(0.0f), pixel_y(0.0f)));
    s.velocity = {5.0f, 5.0f};
    s.spin = 1.0f;
    EXPECT_TRUE(move_grabbed_swimmer(pixel_x(200.0f), pixel_y(-50.0f)));
    EXPECT_FLOAT_EQ(s.position.x, 200.0f);
    EXPECT_FLOAT_EQ(s.position.y, -50.0f);
    EXPECT_NEAR(s.center_of_mass.x, 200.0f, 0.5f);
    // Dragging also wipes out the speed and spin set above, so the swimbot does not carry its old
    // motion along.
    EXPECT_EQ(s.velocity.x, 0.0f);
    EXPECT_EQ(s.spin, 0.0f);

    // A window of no size maps the cursor nowhere: the swimbot stays put.
    set_window_size(0, 0);
    move_grabbed_swimmer(10, 10);
    EXPECT_FLOAT_EQ(s.position.x, 200.0f);
    EXPECT_FLOAT_EQ(s.position.y, -50.0f);
    set_window_size(WINDOW, WINDOW);

    // Death ends the hold.
    kill_swimmer(2);
    EXPECT_FALSE(move_grabbed_swimmer(pixel_x(0.0f), pixel_y(0.0f)));
    EXPECT_FALSE(release_grabbed_swimmer());
    // Starting from 1 proves that the query writes 0 itself when the selected swimbot is dead.
    int found = 1;
    position_of_selected_swimmer(&found);
    EXPECT_EQ(found, 0);
}

// The three searches share one set of rules, so each runs the same steps with a pointer to the
// counter it reads.
TEST(SwimmerQueries, MostSearchesPreferTheLowestSlotAndFallBackToThePondCentre) {
    using Query = vector_2D_type (*)();
    using Counter = int swimmer_type::*;
    struct Case {
        const char* name;
        Query query;
        Counter counter;
    };
    const Case cases[] = {
        {"best mate pursuer", position_of_best_mate_pursuer, &swimmer_type::num_offspring_as_pursuer},
        {"most pursued", position_of_most_pursued, &swimmer_type::num_offspring_as_pursued},
        {"biggest eater", position_of_biggest_eater, &swimmer_type::num_food_bits_eaten},
    };
    for (const Case& c : cases) {
        empty_pond();
        const vector_2D_type nobody = c.query();
        EXPECT_EQ(nobody.x, 0.0f) << c.name;
        EXPECT_EQ(nobody.y, 0.0f) << c.name;

        // Slots 3 and 5 tie at 2, and x 30 shows that the lower slot is kept. Slot 6 has the top
        // count of 9 but is killed before the query.
        place_swimmer(3, 30.0f, 1.0f).*c.counter = 2;
        place_swimmer(4, 40.0f, 1.0f).*c.counter = 1;
        place_swimmer(5, 50.0f, 1.0f).*c.counter = 2;
        place_swimmer(6, 60.0f, 1.0f).*c.counter = 9;
        kill_swimmer(6);  // the dead do not count
        EXPECT_EQ(c.query().x, 30.0f) << c.name;

        // Nobody has scored yet: the lowest living slot still counts.
        for (int s : {3, 4, 5}) ss::swimmer[s].*c.counter = 0;
        EXPECT_EQ(c.query().x, 30.0f) << c.name;
    }
}

// Offspring are summed over both roles and divided by the living: (1 + 2 + 3) / 2 = 3. Counting
// the dead slot with its 100 would push both averages far up. An empty pond gives 0 instead of
// dividing by zero.
TEST(SwimmerQueries, AveragesOverTheLivingAndZeroWithoutThem) {
    empty_pond();
    EXPECT_EQ(get_average_num_offspring(), 0.0f);
    EXPECT_EQ(get_average_energy_efficiency(), 0.0f);

    swimmer_type& a = place_swimmer(0, 0.0f, 0.0f);
    swimmer_type& b = place_swimmer(1, 0.0f, 0.0f);
    swimmer_type& dead = place_swimmer(2, 0.0f, 0.0f);
    a.num_offspring_as_pursuer = 1;
    a.num_offspring_as_pursued = 2;
    b.num_offspring_as_pursued = 3;
    a.energy_efficiency = 0.5f;
    b.energy_efficiency = 1.5f;
    dead.num_offspring_as_pursuer = 100;
    dead.energy_efficiency = 100.0f;
    kill_swimmer(2);
    EXPECT_FLOAT_EQ(get_average_num_offspring(), 3.0f);
    EXPECT_FLOAT_EQ(get_average_energy_efficiency(), 1.0f);
    EXPECT_EQ(get_swimmer_count(), 2);
}

TEST(SwimmerQueries, AreaCentroidIsTheMeanPositionInsideTheSquare) {
    empty_pond();
    const vector_2D_type centre = {100.0f, -40.0f};
    // The flag starts out true, so the false expected below must have been written by the call.
    // The point returned is then the given centre.
    bool found = true;
    vector_2D_type c = centroid_of_swimmers_in_area(&centre, 100.0f, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(c.x, 100.0f);
    EXPECT_EQ(c.y, -40.0f);

    place_swimmer(0, 60.0f, -40.0f);
    place_swimmer(1, 120.0f, -20.0f);
    place_swimmer(2, 150.0f, -40.0f);  // on the edge: outside
    place_swimmer(3, 100.0f, 20.0f);   // outside
    // The 100 is the full side of the square, so it reaches 50 each way: x 150 is on the edge and
    // left out. Slots 0 and 1 remain, with a mean of (60 + 120) / 2 = 90 and (-40 - 20) / 2 = -30.
    c = centroid_of_swimmers_in_area(&centre, 100.0f, &found);
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(c.x, 90.0f);
    EXPECT_FLOAT_EQ(c.y, -30.0f);
}

TEST(SwimmerQueries, DenseClumpStartsAtTheSelectionOrThePondCentreAndWalksToACrowd) {
    empty_pond();
    // Nobody alive and nobody selected.
    vector_2D_type p = get_centroid_of_dense_clump_of_swimmers(300.0);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);

    for (int i = 0; i < 30; ++i) place_swimmer(i, 200.0f + static_cast<float>(i % 5), 200.0f + static_cast<float>(i / 5));
    p = get_centroid_of_dense_clump_of_swimmers(300.0);
    EXPECT_LT(std::hypot(p.x - 202.0f, p.y - 202.0f), 310.0f);

    // With a radius that catches nobody, the start point is returned.
    place_swimmer(40, -2000.0f, -1500.0f);
    // A living selection takes the place of the pond centre as the starting point.
    ss::selected_swimmer = 40;
    p = get_centroid_of_dense_clump_of_swimmers(1e-3);
    EXPECT_EQ(p.x, ss::swimmer[40].center_of_mass.x);
    EXPECT_EQ(p.y, ss::swimmer[40].center_of_mass.y);
    EXPECT_NEAR(p.y, -1500.0f, 0.01f);
}

TEST(SwimmerGroups, MutualLoveKeepsTheLastPairFound) {
    empty_pond();
    for (int s : {3, 7, 10, 12, 20, 21}) place_swimmer(s, static_cast<float>(s), 0.0f);
    chase(3, 7);
    chase(7, 3);
    chase(10, 12);
    chase(12, 10);
    chase(20, 21);  // one-sided
    // An index of 5000 is past the slots and has to be rejected before it is used to look up a
    // mate.
    chase(21, 5000);  // a damaged index

    EXPECT_EQ(set_swimmer_group(SwimmerGroupKindMutualLove), 1);
    swimmer_group_type g{};
    get_swimmer_group(&g);
    EXPECT_EQ(g.kind, SwimmerGroupKindMutualLove);
    ASSERT_EQ(g.num_swimmers, 2);
    // Later finds replace earlier ones, and each pair is met from both sides. The last is slot 12
    // with its mate 10, hence the higher slot first.
    EXPECT_EQ(g.swimmer_ID[0], 12);
    EXPECT_EQ(g.swimmer_ID[1], 10);

    // A pair where one has stopped courting is no pair.
    ss::swimmer[12].brain.state = LOOKING_FOR_MATE;
    // One member of each pair has now left, so neither pair is mutual any more and the result is
    // 0.
    ss::swimmer[7].brain.state = LOOKING_FOR_FOOD;
    EXPECT_EQ(set_swimmer_group(SwimmerGroupKindMutualLove), 0);
}

// The last cycle found is the one kept. It is listed from its highest slot along the chase: 22
// chases 20, and 20 chases 21.
TEST(SwimmerGroups, LoveTriangleIsAOneWayCycleOfThree) {
    empty_pond();
    for (int s : {2, 5, 9, 20, 21, 22, 30, 31}) place_swimmer(s, static_cast<float>(s), 0.0f);
    chase(2, 5);
    chase(5, 9);
    chase(9, 2);
    chase(20, 21);
    chase(21, 22);
    chase(22, 20);
    chase(30, 31);  // a mutual pair is not a triangle
    chase(31, 30);

    EXPECT_EQ(set_swimmer_group(SwimmerGroupKindLoveTriangle), 1);
    swimmer_group_type g{};
    get_swimmer_group(&g);
    ASSERT_EQ(g.num_swimmers, 3);
    EXPECT_EQ(g.swimmer_ID[0], 22);
    EXPECT_EQ(g.swimmer_ID[1], 20);
    EXPECT_EQ(g.swimmer_ID[2], 21);

    // The first cycle is broken by a missing mate and the second by a death, so no triangle is
    // left.
    ss::swimmer[21].alive = 0;
    ss::swimmer[5].brain.chosen_mate = -1;
    EXPECT_EQ(set_swimmer_group(SwimmerGroupKindLoveTriangle), 0);
}

TEST(SwimmerGroups, ResourceCompetitionTakesTheFirstSixNearTheMostChasedBit) {
    empty_pond();
    place_food(0, -1000.0f, 0.0f);
    place_food(1, 0.0f, 0.0f);
    place_food(2, 1000.0f, 0.0f);
    set_food_bit_count(3);
    // Food alone makes no group: with nobody chasing a bit the result is 0.
    EXPECT_EQ(set_swimmer_group(SwimmerGroupKindResources), 0);

    // Slot 5 would come first by slot order, so its absence from the group shows that distance to
    // the bit counts.
    place_swimmer(5, 600.0f, 0.0f);  // chases bit 1 from too far away
    chase_food(5, 1);
    // Eight swimbots chase bit 1 from 100 to 170 away, against three for bit 2. The group holds
    // six, so it ends at slot 15 and leaves out 16 and 17.
    for (int s = 10; s < 18; ++s) {
        place_swimmer(s, 10.0f * static_cast<float>(s), 0.0f);
        chase_food(s, 1);
    }
    // Slot 8 is the closest to bit 1, but a remembered bit counts only while the state is pursuing
    // food.
    place_swimmer(8, 20.0f, 0.0f);  // remembers bit 1 but is courting
    ss::swimmer[8].brain.chosen_food_bit = 1;
    for (int s = 20; s < 23; ++s) {
        place_swimmer(s, 1000.0f, 10.0f * static_cast<float>(s - 20));
        chase_food(s, 2);
    }
    place_swimmer(30, 0.0f, 50.0f);
    chase_food(30, MAX_FOOD_BITS + 50);  // a damaged index

    EXPECT_EQ(set_swimmer_group(SwimmerGroupKindResources), 1);
    swimmer_group_type g{};
    get_swimmer_group(&g);
    ASSERT_EQ(g.num_swimmers, 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(g.swimmer_ID[k], 10 + k);

    // The null kind empties the group, so the six found before must not show up again.
    EXPECT_EQ(set_swimmer_group(SwimmerGroupKindNull), 0);
    get_swimmer_group(&g);
    EXPECT_EQ(g.num_swimmers, 0);
}
