// A small random stream of the tests' own, so a test draws from no
// simulation state and a failure repeats.
#pragma once

#include <cstdint>

struct test_stream_type {
    uint64_t state;
    // Uniform in [0, 1).
    double next_unit() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
    }
};
