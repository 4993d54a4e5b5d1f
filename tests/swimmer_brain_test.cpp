// The brain: feeding versus courting, target choice and its cadence, steering,
// eating, neighbours, death and the efficiency sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "environment/food.h"
#include "environment/pond.h"
#include "swimbots/swimmers.h"
#include "swimbots/swimmers_internal.h"
#include "support/pond_fixture.h"

namespace ss = swimmers_state;

namespace {

// The swimbots, the food and the pond's energy are global and shared by all tests here, so every
// test, and every row of a table, calls this first. Without it a swimbot or bit left by the
// previous row could be seen, chased or counted.
void empty_pond() { empty_test_pond(BIG_ATTRACTION); }

// Off the decision cadence unless a test says so.
swimmer_type& place_swimmer(int s, float x, float y, float energy) {
    swimmer_type& self = place_test_swimmer(s, x, y, energy);
    // Targets are picked when the age is a multiple of fifty, so at age 1 the brain keeps whatever
    // state and target a test sets by hand. The returned reference points into the global array,
    // so a test can see what later calls do to the swimbot.
    self.age = 1;
    return self;
}

void place_food(int index, float x, float y) { place_test_food(index, x, y); }

// The default wall runs from (-3200, -400) to (-2960, 400); at y = 0 it
// stands at x = -3080. Everything else in these tests is well clear of it.
constexpr float WALL_X_AT_Y0 = -3080.0f;

}  // namespace

TEST(SwimmerBrainMode, HungerDecidesBetweenFeedingAndCourting) {
    struct Case {
        float energy;
        swimmer_brain_state before;
        swimmer_brain_state after;
    };
    // The threshold is 50 and belongs to the fed side: 50.0 courts while 49.99 forages. The state
    // held before has no say once energy points the other way, even in the middle of a pursuit.
    const Case cases[] = {
        {50.0f, LOOKING_FOR_FOOD, LOOKING_FOR_MATE},
        {49.99f, LOOKING_FOR_MATE, LOOKING_FOR_FOOD},
        {49.99f, PURSUING_MATE, LOOKING_FOR_FOOD},   // hunger drops a courtship at once
        {60.0f, PURSUING_FOOD, LOOKING_FOR_MATE},    // a fed swimbot stops foraging
        {60.0f, RESTING, LOOKING_FOR_MATE},
        {10.0f, FLEEING_PREDATOR, LOOKING_FOR_FOOD}, // states no rule enters are left at once
    };
    for (const Case& c : cases) {
        empty_pond();
        swimmer_type& s = place_swimmer(0, 0.0f, 0.0f, c.energy);
        s.brain.state = c.before;
        s.brain.chosen_food_bit = 0;
        compute_brain_behavior(0);
        EXPECT_EQ(s.brain.state, c.after) << "energy " << c.energy << " from state " << int(c.before);
    }
}

TEST(SwimmerBrainMode, TargetsAreChosenOnlyEveryFiftyTicksOfAge) {
    empty_pond();
    swimmer_type& s = place_swimmer(0, 0.0f, 0.0f, 60.0f);
    place_swimmer(1, 100.0f, 0.0f, 60.0f);

    // A mate stands 100 units away, in view at both ages, and energy 60 keeps the swimbot
    // courting. Age alone therefore makes the difference: at 49 it only looks, at 50 it picks slot
    // 1 and begins the pursuit in the same call.
    s.age = 49;
    compute_brain_behavior(0);
    EXPECT_EQ(s.brain.state, LOOKING_FOR_MATE);
    EXPECT_EQ(s.brain.chosen_mate, NO_INDEX);

    s.age = 50;
    compute_brain_behavior(0);
    EXPECT_EQ(s.brain.state, PURSUING_MATE);
    EXPECT_EQ(s.brain.chosen_mate, 1);
}

TEST(SwimmerBrainFood, NearestBitIsChosenOnlyWithinViewAndInFrontOfTheWall) {
    struct Case {
        const char* name;
        float swimmer_x;
        float food_x;
        bool chosen;
    };
    // The view limit is exclusive: 299 is seen and 300 is not. In the last row the swimbot is at
    // -3075 and the food at -3085, well within range, so only the wall at -3080 between them can
    // hide it.
    const Case cases[] = {
        {"299 units away in clear view", 0.0f, 299.0f, true},
        {"300 units away", 0.0f, 300.0f, false},
        {"10 units away behind the wall", WALL_X_AT_Y0 + 5.0f, WALL_X_AT_Y0 - 5.0f, false},
    };
    for (const Case& c : cases) {
        empty_pond();
        place_food(0, c.food_x, 0.0f);
        set_food_bit_count(1);
        swimmer_type& s = place_swimmer(0, c.swimmer_x, 0.0f, 10.0f);
        s.brain.state = LOOKING_FOR_FOOD;
        // The chooser is called directly, which leaves out the age cadence and the hunger rule and
        // tests sight alone.
        choose_nearest_visible_food_bit(0);
        EXPECT_EQ(s.brain.state == PURSUING_FOOD, c.chosen) << c.name;
        if (c.chosen) {
            EXPECT_EQ(s.brain.chosen_food_bit, 0) << c.name;
        }
    }
}

// A meal count that reached the top (from a file) stays there.
TEST(SwimmerBrainFood, MealCountStopsAtTheTop) {
    empty_pond();
    place_food(0, 5.0f, 0.0f);
    set_food_bit_count(1);
    swimmer_type& eater = place_swimmer(0, 0.0f, 0.0f, 20.0f);
    eater.num_food_bits_eaten = MAX_SWIMMER_TALLY;
    eater.brain.state = PURSUING_FOOD;
    eater.brain.chosen_food_bit = 0;
    compute_brain_behavior(0);
    // The pond losing its only bit proves that the meal took place, so the unchanged tally below
    // comes from the upper limit and not from a missed meal.
    EXPECT_EQ(number_of_food_bits(), 0);
    EXPECT_EQ(eater.num_food_bits_eaten, MAX_SWIMMER_TALLY);
}

// Only the eater's brain is run, yet the rival's state must change too: eating a bit ends the
// pursuit of others who had chosen it. Otherwise the rival would go on chasing index 1 after the
// bit was gone.
TEST(SwimmerBrainFood, EatingFeedsTheEaterAndCallsOffEveryRival) {
    empty_pond();
    place_food(0, 400.0f, 0.0f);
    place_food(1, 5.0f, 0.0f);
    set_food_bit_count(2);
    swimmer_type& eater = place_swimmer(0, 0.0f, 0.0f, 20.0f);
    swimmer_type& rival = place_swimmer(1, 200.0f, 0.0f, 20.0f);
    // A nonzero start value makes the reset to zero by the meal visible.
    eater.timer_delta = 0.7f;
    for (swimmer_type* s : {&eater, &rival}) {
        s->brain.state = PURSUING_FOOD;
        s->brain.chosen_food_bit = 1;
    }

    compute_brain_behavior(0);

    // The meal adds 50 to the 20 the eater had. It still ends this call looking for food, because
    // hunger was judged before the meal; the new 70 counts from the next call.
    EXPECT_FLOAT_EQ(eater.energy, 70.0f);
    EXPECT_EQ(eater.num_food_bits_eaten, 1);
    EXPECT_EQ(eater.timer_delta, 0.0f);
    EXPECT_EQ(number_of_food_bits(), 1);
    EXPECT_EQ(eater.brain.state, LOOKING_FOR_FOOD);
    EXPECT_EQ(rival.brain.state, LOOKING_FOR_FOOD);

    // Fed, it courts on the very next tick.
    compute_brain_behavior(0);
    EXPECT_EQ(eater.brain.state, LOOKING_FOR_MATE);
}

TEST(SwimmerBrainFood, ABitThatDiedBeforeArrivalIsNotEaten) {
    empty_pond();
    place_food(0, 5.0f, 0.0f);
    set_food_bit_count(1);
    swimmer_type& s = place_swimmer(0, 0.0f, 0.0f, 20.0f);
    s.brain.state = PURSUING_FOOD;
    s.brain.chosen_food_bit = 0;
    // The bit dies after it became the target, and it lies 5 units away, near enough for a meal in
    // the tests above. Its death is thus the one thing that keeps energy at 20 and the tally at 0.
    kill_food_bit(0);

    compute_brain_behavior(0);

    EXPECT_FLOAT_EQ(s.energy, 20.0f);
    EXPECT_EQ(s.num_food_bits_eaten, 0);
    EXPECT_EQ(s.brain.state, LOOKING_FOR_FOOD);
}

TEST(SwimmerBrainIndices, TargetIndicesOutsideTheirArraysAreNeverFollowed) {
    struct Case {
        const char* name;
        float energy;
        swimmer_brain_state state;
        int mate;
        int food;
        swimmer_brain_state after;
    };
    // Energy agrees with the pursuit in each row, 60 for a mate and 10 for food, so the hunger
    // rule does not end it. The fall back to looking must come from the bad index.
    const Case cases[] = {
        {"mate index past the array", 60.0f, PURSUING_MATE, 5000, 0, LOOKING_FOR_MATE},
        {"negative mate index", 60.0f, PURSUING_MATE, -1, 0, LOOKING_FOR_MATE},
        {"food index past the array", 10.0f, PURSUING_FOOD, NO_INDEX, MAX_FOOD_BITS + 7, LOOKING_FOR_FOOD},
        {"negative food index", 10.0f, PURSUING_FOOD, NO_INDEX, -3, LOOKING_FOR_FOOD},
    };
    for (const Case& c : cases) {
        empty_pond();
        swimmer_type& s = place_swimmer(0, 0.0f, 0.0f, c.energy);
        s.brain.state = c.state;
        s.brain.chosen_mate = c.mate;
        s.brain.chosen_food_bit = c.food;
        compute_brain_behavior(0);
        EXPECT_EQ(s.brain.state, c.after) << c.name;
        // The closeness check is also called on its own, as it must answer false for a swimbot
        // without a usable mate instead of reading outside the array.
        EXPECT_FALSE(close_enough_to_mate(0)) << c.name;
    }
}

TEST(SwimmerBrainSteering, FocusTurnsOneStepTowardTheTargetOutsideTheDeadZone) {
    struct Case {
        double target_degrees;  // counter-clockwise from the focus
        int turn;               // -1 clockwise, 0 none, +1 counter-clockwise
    };
    // The dead zone lies at both ends: a target within about 3 degrees of straight ahead or
    // straight behind causes no turn. At 170 degrees the turn happens, and it is as large as at
    // 90, since the step does not grow with the angle.
    const Case cases[] = {{3.0, 0}, {177.0, 0}, {-177.0, 0}, {170.0, 1}, {90.0, 1}, {-90.0, -1}, {-170.0, -1}};
    for (const Case& c : cases) {
        empty_pond();
        swimmer_type& s = place_swimmer(0, 0.0f, 0.0f, 60.0f);
        s.brain.focus_direction = {1.0f, 0.0f};
        const double a = c.target_degrees * 3.14159265358979 / 180.0;
        const vector_2D_type ideal = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
        update_focus_direction(0, &ideal);
        const vector_2D_type f = s.brain.focus_direction;
        // A turn adds 0.1 sideways to the unit focus and scales the sum back to length one. From
        // (1, 0) that gives (1, 0.1) divided by the root of 1.01, about (0.995, 0.0995), or some
        // 5.7 degrees.
        const float step = 0.1f / std::sqrt(1.01f);
        EXPECT_NEAR(f.x, c.turn == 0 ? 1.0f : 1.0f / std::sqrt(1.01f), 1e-6) << c.target_degrees;
        EXPECT_NEAR(f.y, c.turn * step, 1e-6) << c.target_degrees;
    }
}

TEST(SwimmerBrainSteering, AMatePursuitSteersTowardTheMatesGenital) {
    empty_pond();
    swimmer_type& s = place_swimmer(0, 0.0f, 0.0f, 60.0f);
    place_swimmer(1, 0.0f, 100.0f, 60.0f);  // straight to the left of a focus along +x
    s.brain.state = PURSUING_MATE;
    s.brain.chosen_mate = 1;
    s.brain.focus_direction = {1.0f, 0.0f};
    compute_brain_behavior(0);
    EXPECT_EQ(s.brain.state, PURSUING_MATE);
    // One step from the x axis gives y of about 0.0995, so 0.09 is passed by a single full turn.
    EXPECT_GT(s.brain.focus_direction.y, 0.09f);

    // Out of view: the pursuit ends, but the swimbot still steers this tick.
    ss::swimmer[1].position = {0.0f, 300.0f};
    // The end of part 0 moves along with the position, so that neither sight nor steering can
    // still find the mate at its old place 100 units away.
    ss::swimmer[1].part[0].end = {0.0f, 300.0f};
    // The first call already made y positive, so the second turn only shows as a rise above this
    // value.
    const float before = s.brain.focus_direction.y;
    compute_brain_behavior(0);
    EXPECT_EQ(s.brain.state, LOOKING_FOR_MATE);
    EXPECT_GT(s.brain.focus_direction.y, before);
}

// The lanes' tick puts a pursuer's focus turn off to its body step: the brain
// hands over where it wants to face and leaves the focus as it was; the turn
// made later is the one the brain makes at once. A wandering brain has no turn to hand over.
TEST(SwimmerBrainSteering, APutOffTurnIsTheTurnTheBrainMakesAtOnce) {
    struct Case {
        const char* name;
        swimmer_brain_state state;
        bool asks;
    };
    const Case cases[] = {
        {"mate pursuit", PURSUING_MATE, true},
        {"food pursuit", PURSUING_FOOD, true},
        {"wandering", LOOKING_FOR_MATE, false},
    };
    for (const Case& c : cases) {
        vector_2D_type turned_at_once{};
        // The order matters: the first pass stores the focus turned at once, and the second pass
        // compares the put-off turn with it. The pond is rebuilt in between so that both start
        // alike.
        for (bool put_off : {false, true}) {
            empty_pond();
            // A food pursuit needs energy below 50 and a mate pursuit needs 50 or more, or the
            // hunger rule would end the pursuit before any steering.
            swimmer_type& s = place_swimmer(0, 0.0f, 0.0f, c.state == PURSUING_FOOD ? 20.0f : 60.0f);
            place_swimmer(1, -40.0f, 100.0f, 60.0f);
            place_food(0, -40.0f, 100.0f);
            s.brain.state = c.state;
            s.brain.chosen_mate = c.state == PURSUING_MATE ? 1 : NO_INDEX;
            s.brain.chosen_food_bit = 0;
            // This focus has length one, and the target at (-40, 100) lies about 165 degrees
            // counter-clockwise from it, outside the dead zone, so a turn is due.
            s.brain.focus_direction = {0.6f, -0.8f};
            if (!put_off) {
                compute_brain_behavior(0);
                turned_at_once = s.brain.focus_direction;
                continue;
            }
            // The flag starts as the opposite of what is expected and the direction as a
            // meaningless value, so the test passes only if the brain writes the flag itself,
            // including the false for a wanderer.
            focus_turn_type turn = {!c.asks, {7.0f, 7.0f}};
            compute_brain_putting_off_turn(0, &turn);
            ASSERT_EQ(turn.asked, c.asks) << c.name;
            if (!c.asks) {
                continue;
            }
            EXPECT_EQ(s.brain.focus_direction.x, 0.6f) << c.name;
            EXPECT_EQ(s.brain.focus_direction.y, -0.8f) << c.name;
            make_focus_turn(&s.brain.focus_direction, turn.toward);
            // The comparison is bit for bit, with no tolerance: putting the turn off must not
            // change even the last digit of the result.
            EXPECT_EQ(std::memcmp(&s.brain.focus_direction, &turned_at_once, sizeof turned_at_once), 0) << c.name;
            EXPECT_NE(turned_at_once.x, 0.6f) << c.name << ": the brain did not turn at all";
        }
    }
}

TEST(SwimmerBrainNeighbors, OnlyTheNineteenLowestLivingSlotsInClearViewAreListed) {
    empty_pond();
    place_swimmer(0, 0.0f, 0.0f, 60.0f);
    // These stand at 10 to 250 units, all within view, so it is the list's limit of 19 and not
    // distance that cuts them off.
    for (int i = 1; i <= 25; ++i) place_swimmer(i, 10.0f * static_cast<float>(i), 0.0f, 60.0f);
    kill_swimmer(3);
    place_swimmer(26, 0.0f, 300.0f, 60.0f);  // just out of view, and higher than the rest anyway
    place_swimmer(30, WALL_X_AT_Y0 - 5.0f, 0.0f, 60.0f);

    determine_visible_neighbors(0);
    const brain_type& b = ss::swimmer[0].brain;
    ASSERT_EQ(b.num_visible_neighbors, 19);
    int expected = 1;
    for (int k = 0; k < 19; ++k, ++expected) {
        // Slot 3 is dead and takes up no entry, so the list runs 1, 2, then 4 to 20, which makes
        // 19.
        if (expected == 3) ++expected;
        EXPECT_EQ(b.visible_neighbor[k], expected) << "entry " << k;
    }

    // Near the wall, the swimbot across it is not seen.
    place_swimmer(29, WALL_X_AT_Y0 + 5.0f, 0.0f, 60.0f);
    // Slot 30 is only 10 units away but beyond the wall, and the others are over 3000 units away,
    // so the list must be empty.
    determine_visible_neighbors(29);
    EXPECT_EQ(ss::swimmer[29].brain.num_visible_neighbors, 0);
}

TEST(SwimmerBrainDeath, ReturnsEnergyAndEndsSelectionHoldAndCourtships) {
    empty_pond();
    place_swimmer(0, 0.0f, 0.0f, 33.0f);
    swimmer_type& suitor = place_swimmer(1, 50.0f, 0.0f, 60.0f);
    swimmer_type& other = place_swimmer(2, 80.0f, 0.0f, 60.0f);
    suitor.brain.state = PURSUING_MATE;
    suitor.brain.chosen_mate = 0;
    // This swimbot courts slot 1, which lives on. Its pursuit must survive, showing that a death
    // ends only the courtships aimed at the dead one.
    other.brain.state = PURSUING_MATE;
    other.brain.chosen_mate = 1;
    ss::selected_swimmer = 0;
    ss::grabbed_swimmer = 0;
    const float pond_before = pond_energy_level();

    kill_swimmer(0);

    EXPECT_FLOAT_EQ(pond_energy_level(), pond_before + 33.0f);
    EXPECT_EQ(ss::swimmer[0].alive, 0);
    EXPECT_EQ(get_swimmer_count(), 2);
    EXPECT_EQ(ss::selected_swimmer, NO_INDEX);
    EXPECT_EQ(ss::grabbed_swimmer, NO_INDEX);
    EXPECT_EQ(suitor.brain.state, LOOKING_FOR_MATE);
    EXPECT_EQ(suitor.brain.chosen_mate, 0);  // the index is kept, only the pursuit ends
    EXPECT_EQ(other.brain.state, PURSUING_MATE);
    // Only the two living swimbots count, 60 each; the 33 of the dead one now belongs to the pond.
    EXPECT_FLOAT_EQ(measure_swimmer_energy(), 120.0f);
}

TEST(SwimmerBrainEfficiency, DistancePerEnergySpentSinceTheLastSample) {
    empty_pond();
    swimmer_type& s = place_swimmer(0, 0.0f, 0.0f, 40.0f);
    EXPECT_EQ(s.energy_efficiency, 0.0f);

    s.position = {600.0f, 800.0f};  // 1000 units: 10 after scaling
    s.energy = 36.0f;               // 4 spent
    // The ratio is the scaled distance over the energy spent plus one, here 10 / (4 + 1) = 2. The
    // call also stores position and energy as the start of the next sample, so the next result
    // depends on this call.
    compute_energy_efficiency(0, 0);
    EXPECT_FLOAT_EQ(s.energy_efficiency, 10.0f / 5.0f);

    s.position = {600.0f, 900.0f};  // 100 units: 1 after scaling
    // Energy rose from 36 to 80, and a negative cost is raised by 50, the worth of one meal. The
    // divisor is then 6 + 1 = 7, which keeps the ratio positive after eating.
    s.energy = 80.0f;               // a meal: -44 spent becomes 6
    compute_energy_efficiency(0, 0);
    EXPECT_FLOAT_EQ(s.energy_efficiency, 1.0f / 7.0f);

    compute_energy_efficiency(0, 1);
    EXPECT_EQ(s.energy_efficiency, 0.0f);
}
