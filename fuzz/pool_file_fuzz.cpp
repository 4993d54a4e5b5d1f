// Feeds arbitrary bytes to the pool file loader. A refused file must leave
// the running pond exactly as it was; an accepted one must be safe to run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "control/control.h"
#include "control/control_internal.h"
#include "persistence/save_load.h"

namespace {

window_type window{600, 500, nullptr, nullptr};
uint8_t baseline[MAX_POOL_FILE_BYTES];
size_t baseline_size = 0;
uint8_t after[MAX_POOL_FILE_BYTES];

size_t save_image(uint8_t* buffer) { return save_pool_file_to_buffer(control_time(), buffer, MAX_POOL_FILE_BYTES); }

// A load does not restore the statistics' time (the next sample sets it).
bool same_as_baseline(size_t size) {
    if (size != baseline_size) return false;
    const size_t time_at = size - 56 - 32044 + 32;
    return std::memcmp(after, baseline, time_at) == 0 &&
           std::memcmp(after + time_at + 4, baseline + time_at + 4, size - time_at - 4) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    control_options_type options = default_control_options();
    options.seed_clock = 4210;
    options.use_recovery_file = false;
    options.pace_frames = false;
    initialize_with_options(&window, &options);
    for (int i = 0; i < 300; i++) compute();
    baseline_size = save_image(baseline);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t time_before = control_time();
    FileLoadingStatus status = load_pool_file_from_buffer(&control_state::Time, data, size);
    if (status != FileLoadingStatusOK) {
        if (control_time() != time_before || !same_as_baseline(save_image(after))) {
            std::fprintf(stderr, "a refused file changed the pond\n");
            std::abort();
        }
        return 0;
    }
    for (int i = 0; i < 5; i++) compute();
    // Back to the baseline for the next input; the stream of random draws
    // moves on, which the baseline image does not hold.
    if (load_pool_file_from_buffer(&control_state::Time, baseline, baseline_size) != FileLoadingStatusOK) {
        std::fprintf(stderr, "the baseline pond no longer loads\n");
        std::abort();
    }
    return 0;
}
