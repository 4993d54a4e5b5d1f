// Population traits: each figure is the mean and spread of the measure that
// mate choice scores by, over the living swimbots only.
#include <gtest/gtest.h>

#include <cmath>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "control/control.h"
#include "observation/traits.h"
#include "swimbots/swimmer_describe.h"
#include "support/pond_fixture.h"
#include "swimbots/swimmers.h"
#include "swimbots/swimmers_internal.h"

namespace ss = swimmers_state;

namespace {

constexpr int BLUE = RED_PART_COLOR + 4;

// Slot 0: two heavy red parts 100 apart, at rest. Slot 1: dead, and huge, so
// counting it would show. Slot 2: four light parts in a column, three blue,
// each having moved 1 in the last tick.
void two_known_swimbots() {
    empty_test_pond(LONG_ATTRACTION);
    place_test_swimmer(0, 0.0f, 0.0f, 50.0f);
    shape_test_body(ss::swimmer[0], {50.0f, 0.0f},
                    {{125.0f, RED_PART_COLOR, {0.0f, 0.0f}, {0.0f, 0.0f}},
                     {125.0f, RED_PART_COLOR, {100.0f, 0.0f}, {100.0f, 0.0f}}});
    place_test_swimmer(1, 0.0f, 0.0f, 50.0f);
    shape_test_body(ss::swimmer[1], {0.0f, 0.0f},
                    {{125.0f, BLUE, {0.0f, 0.0f}, {0.0f, 0.0f}}, {125.0f, BLUE, {250.0f, 0.0f}, {0.0f, 0.0f}}});
    ss::swimmer[1].alive = 0;
    ss::number_of_swimmers -= 1;
    place_test_swimmer(2, 0.0f, 0.0f, 50.0f);
    shape_test_body(ss::swimmer[2], {0.0f, 15.0f},
                    {{25.0f, BLUE, {0.0f, 0.0f}, {1.0f, 0.0f}},
                     {25.0f, BLUE, {0.0f, 10.0f}, {1.0f, 10.0f}},
                     {25.0f, RED_PART_COLOR, {0.0f, 20.0f}, {1.0f, 20.0f}},
                     {25.0f, BLUE, {0.0f, 30.0f}, {1.0f, 30.0f}}});
}

TEST(Traits, MeanAndPopulationSpreadOverTheLivingOnly) {
    two_known_swimbots();
    population_traits_type traits;
    measure_population_traits(&traits);
    ASSERT_EQ(traits.count, 2);

    // Per trait: slot 0's and slot 2's values.
    const struct {
        int trait;
        double first;
        double second;
    } cases[] = {
        {TRAIT_MASS, 250.0 / 1250.0, 100.0 / 1250.0},
        {TRAIT_HYPERNESS, 0.0, 1.0},  // 4 units of travel x 0.4, held at 1
        {TRAIT_LENGTH, 100.0 / 250.0, 30.0 / 250.0},
        {TRAIT_STRAIGHTNESS, 2.0 / 90.0, 12.0 / 90.0},
        {TRAIT_COLOR_PURITY, 1.0, 0.75},
        {TRAIT_PARTS, 2.0, 4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(trait_name(c.trait));
        EXPECT_NEAR(traits.trait[c.trait].mean, (c.first + c.second) / 2.0, 1e-6);
        EXPECT_NEAR(traits.trait[c.trait].deviation, std::fabs(c.first - c.second) / 2.0, 1e-6);
    }
    const double expected_share[NUM_PART_COLORS] = {0.5, 0.0, 0.0, 0.0, 0.5, 0.0};
    for (int k = 0; k < NUM_PART_COLORS; k++) {
        EXPECT_DOUBLE_EQ(traits.color_share[k], expected_share[k]) << part_color_name(RED_PART_COLOR + k);
    }
}

TEST(Traits, AnEmptyPondHasNoFigures) {
    empty_test_pond(LONG_ATTRACTION);
    population_traits_type traits;
    measure_population_traits(&traits);
    EXPECT_EQ(traits.count, 0);
    for (const trait_spread_type& t : traits.trait) {
        EXPECT_EQ(t.mean, 0.0);
        EXPECT_EQ(t.deviation, 0.0);
    }
}

// In a pond that has lived a while, each trait's mean is the mean score that
// mate choice gives under the matching criterion, to the last bit.
TEST(Traits, AreWhatMateChoiceScores) {
    Wexo_restart_random_stream();
    window_type window{600, 500, nullptr, nullptr};
    const control_options_type options = {70u, false, false};
    initialize_with_options(&window, &options);
    resize_screen(&window);
    for (int i = 0; i < 1500; i++) {
        compute();
    }
    population_traits_type traits;
    measure_population_traits(&traits);
    ASSERT_GT(traits.count, 100);

    const struct {
        int trait;
        Attraction_criterion criterion;
    } cases[] = {
        {TRAIT_MASS, BIG_ATTRACTION},
        {TRAIT_HYPERNESS, HYPER_ATTRACTION},
        {TRAIT_LENGTH, LONG_ATTRACTION},
        {TRAIT_STRAIGHTNESS, STRAIGHT_ATTRACTION},
        // A chooser judging itself: the share of its own dominant colour.
        {TRAIT_COLOR_PURITY, SIMILAR_COLOR_ATTRACTION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(trait_name(c.trait));
        set_attraction_criterion(c.criterion);
        double sum = 0.0;
        for (int s = 0; s < MAX_SWIMMERS; s++) {
            if (swimmer_record(s)->alive) {
                sum += measure_attractiveness(s, s);
            }
        }
        EXPECT_EQ(traits.trait[c.trait].mean, sum / traits.count);
    }
    terminate();
}

}  // namespace
