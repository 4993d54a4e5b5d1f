/*
 * Samples the pond's population and energy into fixed-length series and uses each new total to
 * bring the world's energy back to its budget. compute_statistics advances the counter or, once
 * the series are full, scrolls them, then fills the slot the counter points to and corrects the
 * pond. Everything sits in one file-local record, which the getters read and which saving and
 * loading copy field by field. A separate flag tells callers whether the latest tick added a
 * sample.
 */
#include "observation/stats.h"

#include <cstring>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "environment/food.h"
#include "environment/pond.h"
#include "interface/interface.h"
#include "research/parameters.h"
#include "swimbots/swimmers.h"

namespace {

statistics_type statistics;
bool sample_just_taken = false;

template <typename T>
void shift_down(T (&series)[STATS_NUM_SAMPLES]) {
    // Source and destination overlap, so this has to be memmove rather than memcpy. Samples 1 to
    // 999 land in 0 to 998, the oldest is lost, and slot 999 keeps its old value until take_sample
    // overwrites it.
    std::memmove(&series[0], &series[1], sizeof(T) * (STATS_NUM_SAMPLES - 1));
}

// A loaded record's counter is used as an index only when it is one.
bool counter_is_valid(int32_t counter) {
    return counter >= 0 && counter < STATS_NUM_SAMPLES;
}

// The order matters: food energy is derived from the count just stored, and the total from the
// three energies just stored in the same slot.
void take_sample(int i) {
    statistics.food_count[i] = number_of_food_bits();
    statistics.swimmer_count[i] = get_swimmer_count();
    statistics.swimmer_energy[i] = measure_swimmer_energy();
    statistics.energy_efficiency[i] = get_average_energy_efficiency();
    statistics.birth_rate[i] = get_average_num_offspring();
    statistics.pond_energy[i] = pond_energy_level();
    statistics.food_energy[i] = static_cast<float>(statistics.food_count[i]) * FOOD_BIT_ENERGY;
    statistics.total_energy[i] = statistics.pond_energy[i] + statistics.food_energy[i] + statistics.swimmer_energy[i];
}

}  // namespace

void initialize_statistics() {
    int width = 0;
    int height = 0;
    get_graphics_window_size(&width, &height);
    statistics.frame.width = static_cast<float>(width);
    statistics.frame.height = static_cast<float>(height);
    // A tenth of the height serves for all four sides: an 800 by 600 window gives 60, so the frame
    // runs from 60 to 740 across and from 60 to 540 upward.
    statistics.margin = static_cast<float>(0.1 * height);
    statistics.frame.left = statistics.margin;
    statistics.frame.bottom = statistics.margin;
    statistics.frame.right = statistics.frame.width - statistics.margin;
    statistics.frame.top = statistics.frame.height - statistics.margin;
    statistics.graphics = 0;
    // Zero marks the series as empty, so their old contents need no clearing.
    statistics.counter = 0;
    statistics.time = 0;
    statistics.mate_preference_status = static_cast<int32_t>(get_mate_preference_status());
    sample_just_taken = false;
}

void compute_statistics(uint32_t tick) {
    // Refreshed before the early return, so it follows the screen on ticks without a sample too.
    statistics.graphics = interface_showing_stats() ? 1 : 0;
    sample_just_taken = false;
    if (tick % STATS_SAMPLE_PERIOD != 0) {
        return;
    }
    statistics.time = tick;
    if (!counter_is_valid(statistics.counter)) {
        statistics.counter = 0;
    }
    // The counter moves before the sample is written, so the first sample after a start goes into
    // slot 1, never slot 0. At 999 the counter stays put and the series move instead.
    if (statistics.counter < STATS_NUM_SAMPLES - 1) {
        statistics.counter++;
    } else {
        scroll_the_data();
    }
    const int i = statistics.counter;
    // The total is stored as measured: with a budget of 1000 and a total of 990, the sample keeps
    // 990 and the pond gets 10. A surplus makes the amount negative.
    take_sample(i);
    // Whatever rounding and unreturned costs have lost or made since the last
    // sample goes back into the pond, so the world holds its budget exactly.
    add_to_pond_energy_level(parameter_energy_budget() - statistics.total_energy[i]);
    sample_just_taken = true;
}

// One counter indexes all eight series, so they must move together; one left out would no longer
// line up with the others.
void scroll_the_data() {
    shift_down(statistics.food_count);
    shift_down(statistics.swimmer_count);
    shift_down(statistics.energy_efficiency);
    shift_down(statistics.food_energy);
    shift_down(statistics.birth_rate);
    shift_down(statistics.swimmer_energy);
    shift_down(statistics.pond_energy);
    shift_down(statistics.total_energy);
}

const statistics_type* get_statistics() {
    return &statistics;
}

bool statistics_sample_was_just_taken() {
    return sample_just_taken;
}

bool get_latest_statistics_sample(statistics_sample_type* out) {
    const int i = statistics.counter;
    // Stricter than counter_is_valid, because 0 is a valid counter but means that no sample has
    // been taken.
    if (i <= 0 || i >= STATS_NUM_SAMPLES) {
        return false;
    }
    out->tick = statistics.time;
    out->food_count = statistics.food_count[i];
    out->swimmer_count = statistics.swimmer_count[i];
    out->energy_efficiency = statistics.energy_efficiency[i];
    out->food_energy = statistics.food_energy[i];
    out->birth_rate = statistics.birth_rate[i];
    out->swimmer_energy = statistics.swimmer_energy[i];
    out->pond_energy = statistics.pond_energy[i];
    out->total_energy = statistics.total_energy[i];
    return true;
}

// The graphics flag, frame and margin are not copied, so out keeps whatever the caller had there.
void get_stats_data_for_saving_file(statistics_type* out) {
    out->mate_preference_status = statistics.mate_preference_status;
    out->time = statistics.time;
    out->counter = statistics.counter;
    std::memcpy(out->food_count, statistics.food_count, sizeof(statistics.food_count));
    std::memcpy(out->swimmer_count, statistics.swimmer_count, sizeof(statistics.swimmer_count));
    std::memcpy(out->energy_efficiency, statistics.energy_efficiency, sizeof(statistics.energy_efficiency));
    std::memcpy(out->food_energy, statistics.food_energy, sizeof(statistics.food_energy));
    std::memcpy(out->birth_rate, statistics.birth_rate, sizeof(statistics.birth_rate));
    std::memcpy(out->swimmer_energy, statistics.swimmer_energy, sizeof(statistics.swimmer_energy));
    std::memcpy(out->pond_energy, statistics.pond_energy, sizeof(statistics.pond_energy));
    std::memcpy(out->total_energy, statistics.total_energy, sizeof(statistics.total_energy));
}

void set_statistics_time(uint32_t tick) {
    statistics.time = tick;
}

void set_stats_data(const statistics_type* in) {
    statistics.mate_preference_status = in->mate_preference_status;
    // An out-of-range counter from a damaged file restarts the series
    // rather than indexing outside them.
    statistics.counter = counter_is_valid(in->counter) ? in->counter : 0;
    std::memcpy(statistics.food_count, in->food_count, sizeof(statistics.food_count));
    std::memcpy(statistics.swimmer_count, in->swimmer_count, sizeof(statistics.swimmer_count));
    std::memcpy(statistics.energy_efficiency, in->energy_efficiency, sizeof(statistics.energy_efficiency));
    std::memcpy(statistics.food_energy, in->food_energy, sizeof(statistics.food_energy));
    std::memcpy(statistics.birth_rate, in->birth_rate, sizeof(statistics.birth_rate));
    std::memcpy(statistics.swimmer_energy, in->swimmer_energy, sizeof(statistics.swimmer_energy));
    std::memcpy(statistics.pond_energy, in->pond_energy, sizeof(statistics.pond_energy));
    std::memcpy(statistics.total_energy, in->total_energy, sizeof(statistics.total_energy));
    // Loaded samples are not new ones, so a flag set before the load must not announce them.
    sample_just_taken = false;
}
