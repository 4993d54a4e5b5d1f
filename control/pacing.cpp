#include "control/pacing.h"

#include <ctime>

namespace {

uint32_t read_system_clock(void*) { return system_milliseconds(); }

// A request of 0 is the short nap between two polls of the counter.
constexpr long POLL_NAP_NANOSECONDS = 100000L;

void sleep_system(uint32_t milliseconds, void*)
{
    timespec request;
    request.tv_sec = static_cast<time_t>(milliseconds / 1000);
    request.tv_nsec = milliseconds == 0 ? POLL_NAP_NANOSECONDS
                                        : static_cast<long>(milliseconds % 1000) * 1000000L;
    nanosleep(&request, nullptr);  // an early wake-up only means another poll
}

const pacing_clock_type system_clock = {read_system_clock, sleep_system, nullptr};

pacing_clock_type pacing_clock = system_clock;
bool pacing_on = true;

// The counter reading taken at the start of the previous wait.
uint32_t tick_count = 0;

// Sleep granularity is coarse; the last stretch of a wait is polled so the
// deadline is met to the millisecond.
constexpr uint32_t POLLED_MILLISECONDS = 2;

}  // namespace

uint32_t system_milliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Truncation to 32 bits wraps like any millisecond tick counter.
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

void set_pacing_clock(const pacing_clock_type* clock)
{
    pacing_clock = clock ? *clock : system_clock;
}

void set_pacing_enabled(bool enabled) { pacing_on = enabled; }

bool pacing_enabled() { return pacing_on; }

void reset_pacing() { tick_count = 0; }

uint32_t pacing_reference_reading() { return tick_count; }

uint32_t pacing_clock_milliseconds() { return pacing_clock.read_milliseconds(pacing_clock.user); }

void keepFrameDurationBelowLimit(int limit)
{
    const uint32_t previous = tick_count;
    tick_count = pacing_clock.read_milliseconds(pacing_clock.user);
    if (!pacing_on || limit <= 0) {
        return;
    }
    const uint32_t wanted = static_cast<uint32_t>(limit);
    for (;;) {
        // Unsigned difference: correct across a wrap of the counter.
        const uint32_t elapsed = pacing_clock.read_milliseconds(pacing_clock.user) - previous;
        if (elapsed >= wanted) {
            return;
        }
        const uint32_t remaining = wanted - elapsed;
        // Polling naps between readings: a tenth of a millisecond late at
        // worst, and the processor stays free.
        const uint32_t nap = remaining > POLLED_MILLISECONDS ? remaining - POLLED_MILLISECONDS : 0;
        pacing_clock.sleep_milliseconds(nap, pacing_clock.user);
    }
}
