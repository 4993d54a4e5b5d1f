// Mate choice: the measure of every criterion, the choice among neighbours,
// the criterion switch, and mating with its energy split and population limit.
#include <gtest/gtest.h>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "environment/food.h"
#include "environment/pond.h"
#include "interface/interface.h"
#include "swimbots/swimmers.h"
#include "swimbots/swimmers_internal.h"
#include "support/pond_fixture.h"

namespace ss = swimmers_state;

namespace {

// The pond starts under the big criterion, so a test that sets no other criterion has its mates
// judged by mass.
void empty_pond() { empty_test_pond(BIG_ATTRACTION); }

swimmer_type& place_swimmer(int s, float x, float y, float energy) {
    swimmer_type& self = place_test_swimmer(s, x, y, energy);
    // An age of 1 tells a placed adult from a newborn, whose age the mating test expects to be 0.
    self.age = 1;
    return self;
}

// Gives a slot a body of the listed parts, centre of mass at the origin.
void shape_body(swimmer_type& s, std::initializer_list<test_part_type> parts) {
    // Each entry reads mass, colour, middle now and middle before. The centre of mass is the
    // origin wherever the slot was placed, so part coordinates can be written as plain offsets.
    shape_test_body(s, {0.0f, 0.0f}, parts);
}

// n parts of one mass in a row along x, on one side of the centre of mass.
void shape_row(swimmer_type& s, int n, float mass) {
    // Parts are numbered from 1 to num_parts, both ends included; part 0 lies outside that count
    // and is left as it was.
    s.num_parts = n;
    s.center_of_mass = {0.0f, 0.0f};
    for (int p = 1; p <= n; ++p) {
        const float x = static_cast<float>(p);
        s.part[p].mass = mass;
        s.part[p].color = RED_PART_COLOR;
        s.part[p].mid = {x, 0.0f};
        // Equal old and new middles mean the row has not moved, so only its mass, colour and
        // layout can affect a score.
        s.part[p].old_mid = s.part[p].mid;
    }
}

}  // namespace

// Opposite criteria are tested on the same body, because their scores must add up to 1: two of the
// largest parts give 0.2 under big and 0.8 under small.
TEST(SwimmerAttractiveness, EveryCriterionScoresTheCandidateInZeroToOne) {
    // The colours in these tests run from 8 to 13, and the opposite of a colour is three steps on,
    // so green at 11 is the opposite of red at 8.
    constexpr int GREEN = 11;
    constexpr int BLUE = 12;
    using Shape = void (*)(swimmer_type&);
    // Ten parts of 125 weigh 1250 and earn the full score. Two weigh 250, and 250 / 1250 gives the
    // 0.2 expected below.
    const Shape ten_biggest = [](swimmer_type& c) { shape_row(c, 10, 125.0f); };
    const Shape two_biggest = [](swimmer_type& c) { shape_row(c, 2, 125.0f); };
    // Straightness counts ordered pairs of parts that lie in the same direction from the centre of
    // mass. Five in a row make 5 * 4 = 20 pairs out of the 10 * 9 = 90 of a full body, hence 20 /
    // 90.
    const Shape five_in_a_row = [](swimmer_type& c) { shape_row(c, 5, 10.0f); };
    const Shape at_rest = [](swimmer_type& c) {
        shape_body(c, {{10, 8, {1, 0}, {1, 0}}, {10, 8, {-1, 0}, {-1, 0}}});
    };
    // The distances moved by the parts are added up: 1 for the first and 1.5 for the second make
    // 2.5, which already scores 1 under hyper.
    const Shape moved_2_5 = [](swimmer_type& c) {
        shape_body(c, {{10, 8, {1, 0}, {0, 0}}, {10, 8, {-1, 1.5f}, {-1, 0}}});
    };
    // Here the parts move 0.6 and 0.4, a sum of 1, and 1 / 2.5 gives 0.4 under hyper and 0.6 under
    // still.
    const Shape moved_1 = [](swimmer_type& c) {
        shape_body(c, {{10, 8, {0.6f, 0}, {0, 0}}, {10, 8, {-1, 0.4f}, {-1, 0}}});
    };
    // The parts at x -60 and 40 are 100 apart. The third, at (0, 30), is only about 67 and 50 away
    // from them, so it must not change the span.
    const Shape span_100 = [](swimmer_type& c) {
        shape_body(c, {{10, 8, {-60, 0}, {-60, 0}}, {10, 8, {40, 0}, {40, 0}}, {10, 8, {0, 30}, {0, 30}}});
    };
    // Seen from the centre of mass the two parts lie at right angles, so neither pair adds to
    // straightness and crooked gets the full 1.
    const Shape cross = [](swimmer_type& c) {
        shape_body(c, {{10, 8, {1, 0}, {1, 0}}, {10, 8, {0, 1}, {0, 1}}});
    };
    // Four parts of mass 2 weigh 8 in all. Red holds 4 of it, a share of 0.5, and green holds 2, a
    // share of 0.25.
    const Shape half_red = [](swimmer_type& c) {
        shape_body(c, {{2, 8, {1, 0}, {1, 0}}, {2, 8, {2, 0}, {2, 0}}, {2, GREEN, {3, 0}, {3, 0}},
                       {2, BLUE, {4, 0}, {4, 0}}});
    };
    struct Case {
        const char* name;
        Attraction_criterion criterion;
        Shape shape;
        double expected;
    };
    // The last two rows use a body that scores 1 under big, so their 0 can only come from the
    // criterion, not from a poor candidate.
    const Case cases[] = {
        {"ten of the largest parts, big", BIG_ATTRACTION, ten_biggest, 1.0},
        {"ten of the largest parts, small", SMALL_ATTRACTION, ten_biggest, 0.0},
        {"two of the largest parts, big", BIG_ATTRACTION, two_biggest, 0.2},
        {"two of the largest parts, small", SMALL_ATTRACTION, two_biggest, 0.8},
        {"at rest, hyper", HYPER_ATTRACTION, at_rest, 0.0},
        {"at rest, still", STILL_ATTRACTION, at_rest, 1.0},
        {"moved 2.5, hyper", HYPER_ATTRACTION, moved_2_5, 1.0},
        {"moved 2.5, still", STILL_ATTRACTION, moved_2_5, 0.0},
        {"moved 1, hyper", HYPER_ATTRACTION, moved_1, 0.4},
        {"moved 1, still", STILL_ATTRACTION, moved_1, 0.6},
        {"widest span 100, long", LONG_ATTRACTION, span_100, 0.4},
        {"widest span 100, short", SHORT_ATTRACTION, span_100, 0.6},
        {"ten in a row, straight", STRAIGHT_ATTRACTION, ten_biggest, 1.0},
        {"ten in a row, crooked", CROOKED_ATTRACTION, ten_biggest, 0.0},
        {"five in a row, straight", STRAIGHT_ATTRACTION, five_in_a_row, 20.0 / 90.0},
        {"two at right angles, straight", STRAIGHT_ATTRACTION, cross, 0.0},
        {"two at right angles, crooked", CROOKED_ATTRACTION, cross, 1.0},
        {"half red, similar to a red chooser", SIMILAR_COLOR_ATTRACTION, half_red, 0.5},
        {"quarter green, opposite of a red chooser", OPPOSITE_COLOR_ATTRACTION, half_red, 0.25},
        {"no criterion", NO_ATTRACTION, ten_biggest, 0.0},
        {"a criterion value out of range", static_cast<Attraction_criterion>(200), ten_biggest, 0.0},
    };
    for (const Case& c : cases) {
        empty_pond();
        swimmer_type& chooser = place_swimmer(0, 0.0f, 0.0f, 60.0f);
        // Red outweighs blue by 10 to 5, which makes red the chooser's own colour for the two
        // colour criteria.
        shape_body(chooser, {{10, RED_PART_COLOR, {1, 0}, {1, 0}}, {5, BLUE, {-1, 0}, {-1, 0}}});
        swimmer_type& candidate = place_swimmer(1, 50.0f, 0.0f, 60.0f);
        c.shape(candidate);
        // The criterion is written straight into the shared state, so that only the scoring is
        // under test; set_attraction_criterion would also cancel courtships.
        ss::attraction = c.criterion;
        EXPECT_NEAR(measure_attractiveness(0, 1), c.expected, 1e-6) << c.name;
    }
}

// Similar takes the chooser's own colour as the ideal. Opposite goes three steps on and wraps
// within the six colours 8 to 13, so 12 leads past 13 to 9.
TEST(SwimmerAttractiveness, ColourCriteriaSetTheChoosersIdealColour) {
    struct Case {
        Attraction_criterion criterion;
        int own_color;
        int ideal;
    };
    const Case cases[] = {
        {SIMILAR_COLOR_ATTRACTION, 8, 8},  {OPPOSITE_COLOR_ATTRACTION, 8, 11},
        {OPPOSITE_COLOR_ATTRACTION, 10, 13}, {OPPOSITE_COLOR_ATTRACTION, 12, 9},
    };
    for (const Case& c : cases) {
        empty_pond();
        swimmer_type& chooser = place_swimmer(0, 0.0f, 0.0f, 60.0f);
        shape_body(chooser, {{10, c.own_color, {1, 0}, {1, 0}}, {10, c.own_color, {-1, 0}, {-1, 0}}});
        swimmer_type& candidate = place_swimmer(1, 50.0f, 0.0f, 60.0f);
        // The heavier part gets the colour after the ideal, wrapping from 13 back to 8, so it
        // never matches. The ideal colour holds 10 of 40 in mass, or 0.25; counting parts instead
        // of mass would give 0.5.
        shape_body(candidate, {{10, c.ideal, {1, 0}, {1, 0}}, {30, 8 + (c.ideal - 8 + 1) % 6, {-1, 0}, {-1, 0}}});
        ss::attraction = c.criterion;
        EXPECT_NEAR(measure_attractiveness(0, 1), 0.25, 1e-9) << int(c.criterion) << " own " << c.own_color;
        // Measuring has a side effect: it leaves the ideal colour in the chooser's brain.
        EXPECT_EQ(chooser.brain.ideal_mate_color, c.ideal);
    }
}

// Slots 2 and 4 have equal bodies and so equal scores. A later candidate must score strictly more
// to replace an earlier one, which is why slot 2 keeps the win.
TEST(SwimmerMateChoice, TheFirstHighestScoreAboveZeroWins) {
    empty_pond();
    place_swimmer(0, 0.0f, 0.0f, 60.0f);
    place_swimmer(2, 40.0f, 0.0f, 60.0f);
    place_swimmer(4, 20.0f, 0.0f, 60.0f);  // nearer, but a higher slot
    place_swimmer(6, 60.0f, 0.0f, 60.0f);
    ss::swimmer[6].part[1].mass *= 0.5f;    // lighter: scores less under big

    choose_most_attractive_swimbot_as_mate(0);
    EXPECT_EQ(ss::swimmer[0].brain.chosen_mate, 2);
    EXPECT_EQ(ss::swimmer[0].brain.state, PURSUING_MATE);

    // Nobody scores above 0: nobody is chosen, even when alone in view.
    ss::attraction = SIMILAR_COLOR_ATTRACTION;
    // With every candidate wholly 11 and the chooser wholly 8, no candidate has any mass in the
    // ideal colour and each score is exactly 0.
    for (int s : {2, 4, 6}) {
        for (int p = 1; p <= ss::swimmer[s].num_parts; ++p) ss::swimmer[s].part[p].color = 11;
    }
    for (int p = 1; p <= ss::swimmer[0].num_parts; ++p) ss::swimmer[0].part[p].color = 8;
    // The first choice left the chooser pursuing, so the state is put back before the next one.
    ss::swimmer[0].brain.state = LOOKING_FOR_MATE;
    choose_most_attractive_swimbot_as_mate(0);
    EXPECT_EQ(ss::swimmer[0].brain.chosen_mate, NO_INDEX);
    EXPECT_EQ(ss::swimmer[0].brain.state, LOOKING_FOR_MATE);

    ss::attraction = NO_ATTRACTION;
    // This time a pursuit is already under way. A choice that finds nobody must drop it, clearing
    // the mate as well as the state.
    ss::swimmer[0].brain.state = PURSUING_MATE;
    ss::swimmer[0].brain.chosen_mate = 2;
    choose_most_attractive_swimbot_as_mate(0);
    EXPECT_EQ(ss::swimmer[0].brain.chosen_mate, NO_INDEX);
    EXPECT_EQ(ss::swimmer[0].brain.state, LOOKING_FOR_MATE);
}

// All twenty neighbours are within sight, but the list of candidates is full after nineteen. Slot
// 20, with triple mass, would beat slot 7 with double mass if it were scored at all.
TEST(SwimmerMateChoice, OnlyTheNineteenLowestSlotsInViewAreConsidered) {
    empty_pond();
    place_swimmer(0, 0.0f, 0.0f, 60.0f);
    for (int i = 1; i <= 20; ++i) place_swimmer(i, 5.0f * static_cast<float>(i), 0.0f, 60.0f);
    ss::swimmer[20].part[1].mass *= 3.0f;  // the most attractive, but the twentieth in view
    ss::swimmer[7].part[1].mass *= 2.0f;
    choose_most_attractive_swimbot_as_mate(0);
    EXPECT_EQ(ss::swimmer[0].brain.chosen_mate, 7);
}

TEST(SwimmerMateChoice, SwitchingTheCriterionCancelsEveryCourtship) {
    empty_pond();
    for (int i = 0; i < 50; ++i) {
        swimmer_type& s = place_swimmer(i, static_cast<float>(i), 0.0f, 60.0f);
        s.brain.state = PURSUING_MATE;
        // The pursuits form a ring, with slot 49 chasing slot 0, so every one of the fifty has a
        // valid mate to lose.
        s.brain.chosen_mate = (i + 1) % 50;
    }
    // The forager still remembers a mate but is after food. The switch may only reset those that
    // are courting, so its state has to survive.
    swimmer_type& forager = place_swimmer(50, 0.0f, 10.0f, 10.0f);
    forager.brain.state = PURSUING_FOOD;
    forager.brain.chosen_mate = 3;

    set_attraction_criterion(STRAIGHT_ATTRACTION);

    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(ss::swimmer[i].brain.state, LOOKING_FOR_MATE) << i;
        EXPECT_EQ(ss::swimmer[i].brain.chosen_mate, NO_INDEX) << i;
    }
    EXPECT_EQ(forager.brain.state, PURSUING_FOOD);
    EXPECT_EQ(attraction_criterion(), STRAIGHT_ATTRACTION);
    // The stored criterion, the status query and the mate screen must agree after a switch.
    EXPECT_EQ(get_mate_preference_status(), STRAIGHT_ATTRACTION);
    EXPECT_EQ(mate_attraction_setting_from_interface(), STRAIGHT_ATTRACTION);

    // No criterion at all (a stored pond may hold it) is taken, and the mate
    // screen keeps the last real one.
    set_attraction_criterion(NO_ATTRACTION);
    EXPECT_EQ(attraction_criterion(), NO_ATTRACTION);
    EXPECT_EQ(mate_attraction_setting_from_interface(), STRAIGHT_ATTRACTION);
}

// The control: whatever the bodies, the nearest in view, the lower slot of equals.
TEST(SwimmerMateChoice, NeutralChoicePursuesTheNearestInViewWhateverItsBody) {
    empty_pond();
    // The first argument turns neutral choice on; the second tells whether pursuits under way are
    // cancelled.
    set_neutral_mate_choice(true, true);
    place_swimmer(0, 0.0f, 0.0f, 60.0f);
    place_swimmer(2, 40.0f, 0.0f, 60.0f);
    ss::swimmer[2].part[1].mass *= 5.0f;  // the one every body criterion would pick
    place_swimmer(4, 0.0f, -25.0f, 60.0f);
    place_swimmer(6, 25.0f, 0.0f, 60.0f);  // as near as 4, a higher slot
    place_swimmer(8, 10.0f, 0.0f, 60.0f);
    // A body without mass would never be chosen by score, since a score of 0 is not enough.
    // Neutral choice must take it all the same, as it is the nearest at 10.
    for (int p = 1; p <= ss::swimmer[8].num_parts; ++p) ss::swimmer[8].part[p].mass = 0.0f;  // scores 0 everywhere
    place_swimmer(9, 5.0f, 500.0f, 60.0f);  // out of sight

    choose_most_attractive_swimbot_as_mate(0);
    EXPECT_EQ(ss::swimmer[0].brain.chosen_mate, 8);
    EXPECT_EQ(ss::swimmer[0].brain.state, PURSUING_MATE);
    // With slot 8 dead, slots 4 and 6 are tied at 25, and the lower slot wins.
    ss::swimmer[8].alive = 0;
    choose_most_attractive_swimbot_as_mate(0);
    EXPECT_EQ(ss::swimmer[0].brain.chosen_mate, 4);
    // Only slot 9 is left alive, 500 away and out of sight, so even neutral choice finds nobody.
    for (int s : {2, 4, 6}) ss::swimmer[s].alive = 0;
    ss::swimmer[0].brain.state = LOOKING_FOR_MATE;
    choose_most_attractive_swimbot_as_mate(0);
    EXPECT_EQ(ss::swimmer[0].brain.chosen_mate, NO_INDEX);
    EXPECT_EQ(ss::swimmer[0].brain.state, LOOKING_FOR_MATE);
}

// Neutral choice holds the stand-in criterion, which is what a pool file can
// store; choosing a criterion ends it, and a pond just loaded keeps its pursuits.
TEST(SwimmerMateChoice, NeutralChoiceHoldsItsStandInUntilACriterionIsChosen) {
    empty_test_pond(SHORT_ATTRACTION);
    swimmer_type& s = place_swimmer(0, 0.0f, 0.0f, 60.0f);
    place_swimmer(1, 10.0f, 0.0f, 60.0f);
    s.brain.state = PURSUING_MATE;
    s.brain.chosen_mate = 1;
    // A second argument of false changes the criterion but leaves the pursuit alone; the call with
    // true below ends it.
    set_neutral_mate_choice(true, false);
    EXPECT_TRUE(neutral_mate_choice());
    EXPECT_EQ(attraction_criterion(), NEUTRAL_CHOICE_STAND_IN);
    EXPECT_EQ(s.brain.state, PURSUING_MATE);
    set_neutral_mate_choice(true, true);
    EXPECT_TRUE(neutral_mate_choice());
    EXPECT_EQ(s.brain.state, LOOKING_FOR_MATE);
    EXPECT_EQ(s.brain.chosen_mate, NO_INDEX);
    set_attraction_criterion(BIG_ATTRACTION);
    EXPECT_FALSE(neutral_mate_choice());
    set_neutral_mate_choice(true, true);
    // Filling the pond anew also resets mate choice: neutral choice goes off and the criterion
    // becomes long.
    initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
    EXPECT_FALSE(neutral_mate_choice());
    EXPECT_EQ(attraction_criterion(), LONG_ATTRACTION);
}

// Counts that reached the top (from a file, or a very long life) stay there.
TEST(SwimmerMating, OffspringCountsStopAtTheTop) {
    empty_pond();
    swimmer_type& pursuer = place_swimmer(0, 0.0f, 0.0f, 80.0f);
    swimmer_type& mate = place_swimmer(1, 6.0f, 4.0f, 40.0f);
    pursuer.brain.state = PURSUING_MATE;
    pursuer.brain.chosen_mate = 1;
    mate.brain.state = PURSUING_MATE;
    pursuer.num_offspring_as_pursuer = MAX_SWIMMER_TALLY;
    pursuer.num_offspring_as_pursued = MAX_SWIMMER_TALLY;
    mate.num_offspring_as_pursued = MAX_SWIMMER_TALLY;
    ASSERT_TRUE(close_enough_to_mate(0));
    try_to_mate(0);
    // A full tally must not prevent the birth; only the counting stops.
    ASSERT_TRUE(ss::swimmer[2].alive);
    EXPECT_EQ(pursuer.num_offspring_as_pursuer, MAX_SWIMMER_TALLY);
    EXPECT_EQ(mate.num_offspring_as_pursued, MAX_SWIMMER_TALLY);
    // Two tops, one top and the newborn's nothing, over three swimbots.
    EXPECT_EQ(get_average_num_offspring(), float(MAX_SWIMMER_TALLY));
}

// Each parent gives half of its energy: 80 leaves 40 and 40 leaves 20, and the child gets 40 + 20
// = 60, so the total of 120 is unchanged. Its position is the midpoint of (0, 0) and (6, 4).
TEST(SwimmerMating, TheChildIsBornBetweenItsParentsOnHalfTheirEnergy) {
    empty_pond();
    swimmer_type& pursuer = place_swimmer(0, 0.0f, 0.0f, 80.0f);
    swimmer_type& mate = place_swimmer(1, 6.0f, 4.0f, 40.0f);
    place_swimmer(3, 500.0f, 0.0f, 60.0f);  // slot 2 is the lowest free one
    pursuer.brain.state = PURSUING_MATE;
    pursuer.brain.chosen_mate = 1;
    // Both parents start with a velocity and a running timer, so that the zeros checked after
    // mating prove a reset.
    pursuer.velocity = {1.0f, 2.0f};
    pursuer.timer_delta = 0.5f;
    mate.brain.state = PURSUING_MATE;
    mate.brain.chosen_mate = 3;
    mate.velocity = {-1.0f, 0.5f};
    mate.timer_delta = 0.5f;

    ASSERT_TRUE(close_enough_to_mate(0));
    try_to_mate(0);

    const swimmer_type& child = ss::swimmer[2];
    ASSERT_TRUE(child.alive);
    EXPECT_EQ(get_swimmer_count(), 4);
    EXPECT_FLOAT_EQ(child.energy, 60.0f);
    EXPECT_FLOAT_EQ(pursuer.energy, 40.0f);
    EXPECT_FLOAT_EQ(mate.energy, 20.0f);
    EXPECT_FLOAT_EQ(child.position.x, 3.0f);
    EXPECT_FLOAT_EQ(child.position.y, 2.0f);
    EXPECT_GE(child.orientation, -180.0f);
    EXPECT_LT(child.orientation, 180.0f);
    EXPECT_EQ(child.age, 0u);
    EXPECT_EQ(child.brain.state, LOOKING_FOR_MATE);
    // The two tallies are kept by role: the pursuer's birth counts as pursuer, the mate's as
    // pursued.
    EXPECT_EQ(pursuer.num_offspring_as_pursuer, 1);
    EXPECT_EQ(mate.num_offspring_as_pursued, 1);
    EXPECT_EQ(pursuer.num_offspring_as_pursued, 0);
    for (const swimmer_type* parent : {&pursuer, &mate}) {
        EXPECT_EQ(parent->velocity.x, 0.0f);
        EXPECT_EQ(parent->velocity.y, 0.0f);
        EXPECT_EQ(parent->timer_delta, 0.0f);
    }
    EXPECT_EQ(pursuer.brain.state, LOOKING_FOR_MATE);
    EXPECT_EQ(mate.brain.state, PURSUING_MATE);  // it was chasing somebody else

    // A mate that had chosen the pursuer stops courting too.
    mate.brain.chosen_mate = 0;
    pursuer.brain.chosen_mate = 1;
    // The pursuer is only looking for a mate at this point, yet the mating succeeds: try_to_mate
    // goes by the chosen mate, not by the state. Slots 0 to 3 are taken, so the child lands in 4.
    try_to_mate(0);
    EXPECT_TRUE(ss::swimmer[4].alive);
    EXPECT_EQ(mate.brain.state, LOOKING_FOR_MATE);
}

// A birth is allowed only while fewer than 999 are alive, so the last one brings the population to
// 999 and one of the 1000 slots stays empty. A refused mating must cost the pursuer no energy.
TEST(SwimmerMating, NothingHappensWithoutAValidLivingMateOrRoom) {
    struct Case {
        const char* name;
        int mate;
        bool mate_alive;
        int living;  // swimbots alive, counting the two parents
        bool born;
    };
    const Case cases[] = {
        {"998 alive: one more birth", 1, true, 998, true},
        {"999 alive: none", 1, true, 999, false},
        {"mate dead", 1, false, 2, false},
        {"itself", 0, true, 2, false},
        {"mate index past the array", 1000, true, 2, false},
        {"no mate", -1, true, 2, false},
    };
    for (const Case& c : cases) {
        empty_pond();
        swimmer_type& pursuer = place_swimmer(0, 0.0f, 0.0f, 80.0f);
        place_swimmer(1, 2.0f, 0.0f, 40.0f);
        if (!c.mate_alive) kill_swimmer(1);
        for (int i = 2; i < c.living; ++i) ss::swimmer[i].alive = 1;
        // The alive flags were set by hand, which leaves the running count behind, and the limit
        // is checked against that count. A dead mate is taken off again.
        ss::number_of_swimmers = static_cast<uint32_t>(c.living - (c.mate_alive ? 0 : 1));
        const uint32_t before = ss::number_of_swimmers;
        pursuer.brain.chosen_mate = c.mate;

        try_to_mate(0);

        // The living fill the slots from 0 up, so the first slot after them is where a child would
        // appear: with 998 alive that is slot 998.
        const int free_slot = c.living < 2 ? 2 : c.living;
        EXPECT_EQ(ss::number_of_swimmers, before + (c.born ? 1u : 0u)) << c.name;
        EXPECT_EQ(pursuer.energy, c.born ? 40.0f : 80.0f) << c.name;
        if (free_slot < MAX_SWIMMERS) {
            EXPECT_EQ(ss::swimmer[free_slot].alive != 0, c.born) << c.name;
        }
    }
}

TEST(SwimmerMating, TheLowestDeadSlotIsReused) {
    empty_pond();
    for (int i = 0; i < MAX_SWIMMERS; ++i) ss::swimmer[i].alive = 1;
    // A full array has no slot to give, and the answer is -1, which a caller must check before
    // using it as an index.
    EXPECT_EQ(reincarnate_dead_swimmer(), -1);
    ss::swimmer[999].alive = 0;
    EXPECT_EQ(reincarnate_dead_swimmer(), 999);
    ss::swimmer[17].alive = 0;
    EXPECT_EQ(reincarnate_dead_swimmer(), 17);
}

TEST(SwimmerPond, CourtshipRunsUnderACriterionAndNeverWithoutOne) {
    for (Attraction_criterion criterion : {NO_ATTRACTION, LONG_ATTRACTION}) {
        // Restarting the random stream gives both criteria the same starting pond.
        Wexo_restart_random_stream();
        initialize_pond();
        initialize_swimmer_pond_world();
        initialize_food_pond_world();
        initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
        initialize_food();
        // This has to follow initialize_all_swimmers, which sets the criterion to long itself.
        set_attraction_criterion(criterion);

        int most_pursuing = 0;
        int meals = 0;
        for (int tick = 0; tick < 600; ++tick) {
            compute_pond();
            compute_all_swimmers();
            compute_food();
            int pursuing = 0;
            for (int i = 0; i < MAX_SWIMMERS; ++i) {
                if (ss::swimmer[i].alive && ss::swimmer[i].brain.state == PURSUING_MATE) ++pursuing;
            }
            // The peak over all ticks is kept, because a courtship may begin and end long before
            // the last tick.
            if (pursuing > most_pursuing) most_pursuing = pursuing;
        }
        int offspring = 0;
        int alive = 0;
        for (int i = 0; i < MAX_SWIMMERS; ++i) {
            if (!ss::swimmer[i].alive) continue;
            ++alive;
            offspring += ss::swimmer[i].num_offspring_as_pursuer;
            meals += ss::swimmer[i].num_food_bits_eaten;
        }
        // The running count must match a fresh count of the alive flags after 600 ticks of births
        // and deaths.
        EXPECT_EQ(alive, get_swimmer_count()) << int(criterion);
        if (criterion == NO_ATTRACTION) {
            EXPECT_EQ(most_pursuing, 0);
            EXPECT_EQ(offspring, 0);
            EXPECT_LE(get_swimmer_count(), 200);
        } else {
            EXPECT_GT(most_pursuing, 0);
        }
        // Eating, swimming, birth and death only move energy around.
        const double total = pond_energy_level() + FOOD_BIT_ENERGY * number_of_food_bits() + measure_swimmer_energy();
        // The energy in the water, in the food bits and in the swimbots has to add up to the fixed
        // budget. The tolerance of 1 leaves room for rounding over the run.
        EXPECT_NEAR(total, POND_ENERGY_BUDGET, 1.0) << int(criterion) << " meals " << meals;
    }
}
