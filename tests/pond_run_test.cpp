// A whole pond run through the driver: the same seed gives the same pond,
// different seeds differ, and a long run keeps its energy budget while
// generations come and go.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "control/census.h"
#include "control/control.h"
#include "control/time_control.h"
#include "environment/food.h"
#include "environment/pond.h"
#include "observation/stats.h"
#include "swimbots/swimmers.h"

namespace {

window_type window{600, 500, nullptr, nullptr};

void start_pond(uint32_t seed_clock)
{
    Wexo_restart_random_stream();
    const control_options_type options = {seed_clock, false, false};
    initialize_with_options(&window, &options);
    resize_screen(&window);
}

void run(uint32_t ticks)
{
    for (uint32_t i = 0; i < ticks; i++) {
        compute();
    }
}

// What the simulation itself runs on: every slot's life, body and genes,
// the food, the pond's energy and the statistics series. (Parts beyond a
// swimbot's own and similar leftovers of a slot's earlier occupant are not
// compared: nothing computes with them.)
std::vector<uint8_t> pond_state()
{
    std::vector<uint8_t> state;
    auto add = [&state](const void* data, size_t size) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        state.insert(state.end(), bytes, bytes + size);
    };
    const uint32_t time = control_time();
    add(&time, sizeof time);
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const swimmer_type* swimmer = swimmer_record(s);
        add(&swimmer->alive, sizeof swimmer->alive);
        if (!swimmer->alive) {
            continue;
        }
        add(&swimmer->age, sizeof swimmer->age);
        add(&swimmer->energy, sizeof swimmer->energy);
        add(&swimmer->position, sizeof swimmer->position);
        add(&swimmer->velocity, sizeof swimmer->velocity);
        add(&swimmer->orientation, sizeof swimmer->orientation);
        add(&swimmer->dna, sizeof swimmer->dna);
        add(&swimmer->brain.state, sizeof swimmer->brain.state);
        add(&swimmer->num_offspring_as_pursuer, sizeof swimmer->num_offspring_as_pursuer);
    }
    for (int f = 0; f < number_of_food_bits(); f++) {
        const vector_2D_type p = food_bit_position(f);
        add(&p, sizeof p);
    }
    const float pond = pond_energy_level();
    add(&pond, sizeof pond);
    const statistics_type* stats = get_statistics();
    add(stats->swimmer_count, sizeof stats->swimmer_count);
    add(stats->food_count, sizeof stats->food_count);
    add(stats->swimmer_energy, sizeof stats->swimmer_energy);
    add(stats->energy_efficiency, sizeof stats->energy_efficiency);
    return state;
}

std::vector<uint8_t> pond_after(uint32_t seed_clock, uint32_t ticks)
{
    start_pond(seed_clock);
    run(ticks);
    std::vector<uint8_t> state = pond_state();
    terminate();
    return state;
}

TEST(PondRun, SameSeedSamePondDifferentSeedsDiffer)
{
    const std::vector<uint8_t> a = pond_after(420, 2000);
    const std::vector<uint8_t> b = pond_after(420, 2000);
    EXPECT_TRUE(a == b);
    // Only (clock mod 10000) / 10 names the stream.
    EXPECT_TRUE(pond_after(10425, 2000) == a);
    EXPECT_FALSE(pond_after(430, 2000) == a);
    EXPECT_FALSE(pond_after(0, 0) == pond_after(10, 0));
}

// Long enough that every starting swimbot has died of age (at most 40000
// ticks), so the pond alive at the end was born during the run.
TEST(PondRun, LongRunTurnsOverAndHoldsTheEnergyBudget)
{
    constexpr uint32_t TICKS = 42000;
    start_pond(10 * 42);
    start_population_census();
    double worst = 0.0;
    for (uint32_t t = 1; t <= TICKS; t++) {
        compute();
        update_population_census();
        if (statistics_sample_was_just_taken()) {
            const double total = static_cast<double>(pond_energy_level()) +
                                 static_cast<double>(FOOD_BIT_ENERGY) * number_of_food_bits() +
                                 static_cast<double>(measure_swimmer_energy());
            worst = std::fmax(worst, std::fabs(total - 70000.0));
            ASSERT_NEAR(total, 70000.0, 0.5) << "tick " << control_time();
        }
    }
    const population_census_type census = population_census();
    EXPECT_GT(census.births, 200u);
    EXPECT_GT(census.deaths, 200u);
    ASSERT_GT(get_swimmer_count(), 0);
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const swimmer_type* swimmer = swimmer_record(s);
        if (swimmer->alive) {
            EXPECT_LT(swimmer->age, TICKS) << "slot " << s << " outlived every starting swimbot";
        }
    }
    RecordProperty("worst_energy_error", std::to_string(worst));
    terminate();
}

// Several ticks in one frame are the very ticks a paced run makes one by one.
TEST(PondRun, FastFramesRunTheSameTicks)
{
    const std::vector<uint8_t> one_by_one = pond_after(10 * 77, 640);
    start_pond(10 * 77);
    set_pond_speed(POND_SPEED_32);
    for (int frame = 0; frame < 20; frame++) {
        advance_pond();
    }
    ASSERT_EQ(control_time(), 640u);
    EXPECT_TRUE(pond_state() == one_by_one);
    terminate();
}

}  // namespace
