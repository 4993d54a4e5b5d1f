/*
 * Starts the simulation with fixed options and steps it by hand, so a test decides both the seed
 * and the number of ticks.
 */
#include "support/seeded_pond.h"

#include "control/control.h"

namespace {

window_type window{600, 500, nullptr, nullptr};

}  // namespace

void start_seeded_pond(uint32_t seed_clock) {
    control_options_type options = default_control_options();
    options.seed_clock = seed_clock;
    options.use_recovery_file = false;
    options.pace_frames = false;
    initialize_with_options(&window, &options);
}

void run_ticks(int ticks) {
    for (int i = 0; i < ticks; i++) compute();
}
