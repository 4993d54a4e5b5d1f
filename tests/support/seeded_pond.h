// A real pond for tests that run it: started as the headless tool starts one,
// with the given seed, no recovery file and no pacing.
#pragma once

#include <cstdint>

void start_seeded_pond(uint32_t seed_clock);
// compute() the given number of times.
void run_ticks(int ticks);
