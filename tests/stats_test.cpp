/*
 * Checks when the statistics take a sample, how a sample brings the energy budget back to 70000,
 * and what happens to the series when they are full, restarted, saved or loaded. The fixture puts
 * the pond and the food in a known state and starts the statistics afresh, so a test begins at
 * counter 0 with ten food bits. The tests then drive everything through compute_statistics() and
 * read the live record behind get_statistics(), so one pointer shows every later sample. Energies
 * are compared exactly, which works because the chosen amounts are all values a float can hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "environment/food.h"
#include "environment/pond.h"
#include "observation/stats.h"
#include "swimbots/swimmers.h"

namespace {

// No swimbot is ever born in this executable, so the swimbots hold nothing and
// the budget is shared by the pond and the food alone.
void lay_food_bits(int count) {
    // All slots are written, not just the first count, so bits left alive by an earlier, larger
    // call are cleared. Going from 1400 bits to 0, for example, leaves none alive.
    for (int i = 0; i < MAX_FOOD_BITS; i++) {
        food_bit_type bit = {};
        bit.alive = i < count ? 1 : 0;
        bit.radius = 1.0;
        bit.position = {static_cast<float>(i), 0.0f};
        set_food_data(i, &bit);
    }
    set_food_bit_count(count);
}

// The level is reached by adding the difference, so the result does not depend on what earlier
// samples or corrections left in the pond.
void set_pond_level(float level) {
    add_to_pond_energy_level(level - pond_energy_level());
}

class StatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window size has to be set before initialize_statistics(), which takes its frame from
        // it.
        set_window_size(600, 500);
        initialize_pond();
        initialize_food_pond_world();
        // Laid after the food world is initialized, so these ten bits replace whatever it starts
        // with.
        lay_food_bits(10);
        initialize_statistics();
    }
};

TEST_F(StatsTest, SamplesOnlyEveryHundredTicks) {
    const statistics_type* stats = get_statistics();
    statistics_sample_type sample = {};
    for (uint32_t t = 1; t < 100; t++) {
        compute_statistics(t);
        ASSERT_FALSE(statistics_sample_was_just_taken()) << t;
    }
    EXPECT_EQ(stats->counter, 0);
    // With counter still 0 there is no sample to hand out, and the call reports that by returning
    // false.
    EXPECT_FALSE(get_latest_statistics_sample(&sample));

    compute_statistics(100);
    EXPECT_TRUE(statistics_sample_was_just_taken());
    EXPECT_EQ(stats->counter, 1);  // the first sample lands at index 1
    EXPECT_EQ(stats->time, 100u);
    compute_statistics(101);
    EXPECT_FALSE(statistics_sample_was_just_taken());
    EXPECT_EQ(stats->counter, 1);
    EXPECT_EQ(stats->time, 100u);

    ASSERT_TRUE(get_latest_statistics_sample(&sample));
    EXPECT_EQ(sample.tick, 100u);
    EXPECT_EQ(sample.food_count, 10);
    EXPECT_EQ(sample.swimmer_count, 0);
    // Ten food bits at 50 each.
    EXPECT_EQ(sample.food_energy, 500.0f);
    EXPECT_EQ(sample.swimmer_energy, 0.0f);
    EXPECT_EQ(sample.pond_energy, stats->pond_energy[1]);
    EXPECT_EQ(sample.total_energy, stats->total_energy[1]);
}

TEST_F(StatsTest, CorrectionRestoresTheBudgetExactly) {
    struct drift_case {
        int food_bits;
        float pond_before;
        float pond_after;
    };
    // Each food bit holds 50 and the total must come to 70000. In the last case 2000 bits hold
    // 100000, more than the whole budget, so the pond has to end at -30000: the correction does
    // not stop at zero.
    const drift_case cases[] = {
        {10, 69450.0f, 69500.0f},    // total drifted to 69950: +50
        {10, 69520.0f, 69500.0f},    // total at 70020: -20
        {1400, -49.5f, 0.0f},        // a fill's overdraft is made up
        {0, 123.25f, 70000.0f},      // food all eaten
        {2000, -40000.0f, -30000.0f},
    };
    // The tick runs on through the cases, so each one samples at a new multiple of 100.
    uint32_t tick = 0;
    for (const drift_case& c : cases) {
        lay_food_bits(c.food_bits);
        set_pond_level(c.pond_before);
        tick += 100;
        compute_statistics(tick);
        const statistics_type* stats = get_statistics();
        // Read after the sample, the counter is the index of the newest entry: 1 for the first
        // case, 5 for the last.
        const int i = stats->counter;
        EXPECT_EQ(stats->food_count[i], c.food_bits);
        EXPECT_EQ(stats->food_energy[i], c.food_bits * 50.0f);
        EXPECT_EQ(stats->pond_energy[i], c.pond_before);  // recorded before the correction
        EXPECT_EQ(stats->total_energy[i], c.pond_before + c.food_bits * 50.0f);
        EXPECT_EQ(pond_energy_level(), c.pond_after) << c.pond_before;
        EXPECT_EQ(pond_energy_level() + c.food_bits * FOOD_BIT_ENERGY + measure_swimmer_energy(), 70000.0f);
    }
}

TEST_F(StatsTest, FullSeriesScrollByOneSample) {
    const statistics_type* stats = get_statistics();
    // Sample k is taken with k food bits and lands at index k. The 999 samples therefore fill
    // indices 1 to 999 and bring the counter to the last index without any scrolling yet.
    for (uint32_t t = 100; t <= 99900; t += 100) {
        lay_food_bits(static_cast<int>(t / 100) % 1000);
        compute_statistics(t);
    }
    EXPECT_EQ(stats->counter, 999);
    EXPECT_EQ(stats->time, 99900u);
    EXPECT_EQ(stats->food_count[999], 999);

    // Mark every series so that a series left unscrolled shows.
    statistics_type marked;
    get_stats_data_for_saving_file(&marked);
    // Each series gets its index plus a fraction of its own, so a missed shift and a mix-up
    // between two series would both show. energy_efficiency[5] starts as 5.25 and must read 6.25
    // after one scroll.
    for (int i = 0; i < STATS_NUM_SAMPLES; i++) {
        marked.swimmer_count[i] = i;
        marked.energy_efficiency[i] = i + 0.25f;
        marked.birth_rate[i] = i + 0.5f;
        marked.swimmer_energy[i] = i + 0.75f;
    }
    // The record goes back with its counter still at 999, so the next sample finds the series full
    // and has to scroll.
    set_stats_data(&marked);

    lay_food_bits(1234);
    compute_statistics(100000);
    EXPECT_EQ(stats->counter, 999);
    EXPECT_EQ(stats->time, 100000u);
    for (int i = 0; i < 998; i++) {
        ASSERT_EQ(stats->food_count[i], marked.food_count[i + 1]) << i;
        ASSERT_EQ(stats->swimmer_count[i], i + 1) << i;
        ASSERT_EQ(stats->energy_efficiency[i], i + 1.25f) << i;
        ASSERT_EQ(stats->food_energy[i], marked.food_energy[i + 1]) << i;
        ASSERT_EQ(stats->birth_rate[i], i + 1.5f) << i;
        ASSERT_EQ(stats->swimmer_energy[i], i + 1.75f) << i;
        ASSERT_EQ(stats->pond_energy[i], marked.pond_energy[i + 1]) << i;
        ASSERT_EQ(stats->total_energy[i], marked.total_energy[i + 1]) << i;
    }
    EXPECT_EQ(stats->food_count[998], 999);  // the previous newest
    EXPECT_EQ(stats->food_count[999], 1234);  // the new sample
    EXPECT_EQ(stats->swimmer_count[999], 0);
}

TEST_F(StatsTest, StartTakesTheWindowAndKeepsTheSeries) {
    // Two samples fill indices 1 and 2, which gives the restart below something it must not clear.
    compute_statistics(100);
    compute_statistics(200);
    const statistics_type* stats = get_statistics();
    const int32_t kept = stats->food_count[2];

    set_window_size(800, 300);
    // Only the layout, counter, time and switches start afresh. The margin of 30 is taken off
    // every side: 800 - 30 = 770 for the right and 300 - 30 = 270 for the top.
    initialize_statistics();
    EXPECT_EQ(stats->frame.width, 800.0f);
    EXPECT_EQ(stats->frame.height, 300.0f);
    EXPECT_EQ(stats->margin, 30.0f);
    EXPECT_EQ(stats->frame.left, 30.0f);
    EXPECT_EQ(stats->frame.bottom, 30.0f);
    EXPECT_EQ(stats->frame.right, 770.0f);
    EXPECT_EQ(stats->frame.top, 270.0f);
    EXPECT_EQ(stats->counter, 0);
    EXPECT_EQ(stats->time, 0u);
    EXPECT_EQ(stats->graphics, 0);
    EXPECT_EQ(stats->mate_preference_status, static_cast<int32_t>(get_mate_preference_status()));
    EXPECT_EQ(stats->food_count[2], kept);
}

TEST_F(StatsTest, SavedRecordRoundTripsExceptTheTime) {
    compute_statistics(300);
    compute_statistics(400);
    statistics_type saved;
    // Zeroed first, so that a field the save leaves alone can be told from one it copies.
    std::memset(&saved, 0, sizeof saved);
    get_stats_data_for_saving_file(&saved);
    EXPECT_EQ(saved.time, 400u);
    EXPECT_EQ(saved.counter, 2);
    EXPECT_EQ(saved.graphics, 0);
    EXPECT_EQ(saved.margin, 0.0f);  // not written

    statistics_type loaded = saved;
    loaded.time = 777;
    loaded.counter = 5;
    loaded.mate_preference_status = 3;
    loaded.food_count[5] = 42;
    loaded.total_energy[7] = 1.5f;
    // Resets the counter and time, so the 5 checked below can only come from the loaded record,
    // and a time of 0 shows that 777 was passed over.
    initialize_statistics();
    set_stats_data(&loaded);
    const statistics_type* stats = get_statistics();
    EXPECT_EQ(stats->time, 0u);  // taken at the next sample instead
    EXPECT_EQ(stats->counter, 5);
    EXPECT_EQ(stats->mate_preference_status, 3);
    EXPECT_EQ(stats->food_count[5], 42);
    EXPECT_EQ(stats->total_energy[7], 1.5f);
    EXPECT_FALSE(statistics_sample_was_just_taken());
    compute_statistics(500);
    EXPECT_EQ(stats->counter, 6);
    EXPECT_EQ(stats->time, 500u);

    // A counter that could not index the series restarts them instead.
    const int32_t bad_counters[] = {-1, 1000, 1 << 30};
    // -1 and 1000 lie just outside the valid indices 0 to 999.
    for (int32_t bad : bad_counters) {
        loaded.counter = bad;
        set_stats_data(&loaded);
        EXPECT_EQ(stats->counter, 0) << bad;
        // Tick 600 is sampled on every round: what counts is that it is a multiple of 100, not
        // whether it was sampled before.
        compute_statistics(600);
        EXPECT_EQ(stats->counter, 1) << bad;
    }
}

}  // namespace
