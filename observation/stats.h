// Population statistics: a sample of the pond every 100 ticks into eight
// series of 1000 samples, and the correction that holds the world's energy
// at its fixed budget. The graph is drawn by display/show_stats.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Wexo_Graphics/Wexo_types.h"

constexpr int STATS_NUM_SAMPLES = 1000;
constexpr uint32_t STATS_SAMPLE_PERIOD = 100;

// Stored byte for byte in the pool file.
struct statistics_type {
    int32_t graphics;                // 1 while the statistics screen is shown
    int32_t mate_preference_status;  // criterion when started or loaded
    rectangle_type frame;            // from the window size at start; not drawn with
    uint32_t time;                   // tick of the newest sample
    int32_t counter;                 // index of the newest sample, 0..999
    int32_t food_count[STATS_NUM_SAMPLES];
    int32_t swimmer_count[STATS_NUM_SAMPLES];
    float energy_efficiency[STATS_NUM_SAMPLES];
    float food_energy[STATS_NUM_SAMPLES];
    float birth_rate[STATS_NUM_SAMPLES];
    float swimmer_energy[STATS_NUM_SAMPLES];
    float pond_energy[STATS_NUM_SAMPLES];   // before the correction
    float total_energy[STATS_NUM_SAMPLES];  // before the correction
    float margin;
};

static_assert(sizeof(statistics_type) == 32044);
static_assert(offsetof(statistics_type, mate_preference_status) == 4);
static_assert(offsetof(statistics_type, frame) == 8);
static_assert(offsetof(statistics_type, time) == 32);
static_assert(offsetof(statistics_type, counter) == 36);
static_assert(offsetof(statistics_type, food_count) == 40);
static_assert(offsetof(statistics_type, swimmer_count) == 4040);
static_assert(offsetof(statistics_type, energy_efficiency) == 8040);
static_assert(offsetof(statistics_type, food_energy) == 12040);
static_assert(offsetof(statistics_type, birth_rate) == 16040);
static_assert(offsetof(statistics_type, swimmer_energy) == 20040);
static_assert(offsetof(statistics_type, pond_energy) == 24040);
static_assert(offsetof(statistics_type, total_energy) == 28040);
static_assert(offsetof(statistics_type, margin) == 32040);

// One sample, as the command-line tool reports it.
struct statistics_sample_type {
    uint32_t tick;
    int32_t food_count;
    int32_t swimmer_count;
    float energy_efficiency;
    float food_energy;
    float birth_rate;  // mean offspring per living swimbot
    float swimmer_energy;
    float pond_energy;
    float total_energy;
};

void initialize_statistics();
// Per tick, after the food; samples when the tick is a multiple of 100.
void compute_statistics(uint32_t tick);
// Moves every series one sample toward index 0.
void scroll_the_data();

// Read-only access for the graph and the tool.
const statistics_type* get_statistics();
// True when the latest compute_statistics call took a sample.
bool statistics_sample_was_just_taken();
// The newest sample; false (and *out untouched) while the series hold none.
bool get_latest_statistics_sample(statistics_sample_type* out);

void get_stats_data_for_saving_file(statistics_type* out);
void set_stats_data(const statistics_type* in);
// The newest sample's tick, which a load leaves to the next sample; set for a
// pond that goes on exactly.
void set_statistics_time(uint32_t tick);
