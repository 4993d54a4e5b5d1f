// Frame pacing: each tick waits until at least `limit` milliseconds have
// passed since the counter reading taken at the start of the previous wait.
// The clock and the sleep can be replaced, so the rule is testable without
// real waiting.
#pragma once

#include <cstdint>

struct pacing_clock_type {
    // A 32-bit millisecond counter that may wrap.
    uint32_t (*read_milliseconds)(void* user);
    // Give up the processor for about this long (may return early); 0 asks
    // for the short nap taken between two polls of the counter.
    void (*sleep_milliseconds)(uint32_t milliseconds, void* user);
    void* user;
};

// Null restores the system's monotonic clock and sleep.
void set_pacing_clock(const pacing_clock_type* clock);
// Off: keepFrameDurationBelowLimit still takes its reading but never waits.
void set_pacing_enabled(bool enabled);
bool pacing_enabled();
// The reading of the previous wait becomes 0, as at start-up.
void reset_pacing();
uint32_t pacing_reference_reading();
// A reading of the pacing's clock now.
uint32_t pacing_clock_milliseconds();

void keepFrameDurationBelowLimit(int limit);

// The system clock, for the desktop program and for timing runs.
uint32_t system_milliseconds();
