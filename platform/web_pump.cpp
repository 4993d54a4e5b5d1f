#include "platform/web_pump.h"

#include "control/control.h"
#include "control/pacing.h"
#include "control/time_control.h"

namespace {

// The counter reading that the last turn's pacing wait is measured from: the
// one taken by the turn before it (the driver's pacing rule). The page runs
// the driver with pacing off, so a turn records the reading and never waits.
uint32_t wait_reference = 0;
bool pacing_pending = false;

// A paused pond with nothing moving lets the page rest this long.
uint32_t idle_start = 0;
uint32_t idle_length = 0;

}  // namespace

void web_pump_reset() {
    pacing_pending = false;
    idle_length = 0;
}

void web_pump_wake() {
    idle_length = 0;
}

bool web_pump_turn(window_type* window, uint32_t now) {
    // Unsigned differences: correct across a wrap of the counter.
    if (idle_length > 0 && now - idle_start < idle_length) return false;
    if (pacing_pending && now - wait_reference < static_cast<uint32_t>(FRAME_TIME_LIMIT)) return false;
    wait_reference = pacing_reference_reading();
    idle_length = advance_pond();
    idle_start = now;
    show_graphics(window);
    pacing_pending = true;
    return true;
}
