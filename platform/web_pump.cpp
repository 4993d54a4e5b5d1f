#include "platform/web_pump.h"

#include "control/control.h"
#include "control/pacing.h"

namespace {

// The counter reading that the last tick's wait is measured from: the one
// taken by the tick before it (the driver's pacing rule). The page runs the
// driver with pacing off, so the tick itself records the reading and never
// waits.
uint32_t wait_reference = 0;
bool waiting = false;

}  // namespace

void web_pump_reset() {
    waiting = false;
}

bool web_pump_turn(window_type* window, uint32_t now) {
    // Unsigned difference: correct across a wrap of the counter.
    if (waiting && now - wait_reference < static_cast<uint32_t>(FRAME_TIME_LIMIT)) return false;
    wait_reference = pacing_reference_reading();
    compute();
    show_graphics(window);
    waiting = true;
    return true;
}
