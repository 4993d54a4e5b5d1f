// The event pump of the web page. The browser calls us once per animation
// frame and must never be held up, so the driver's pacing wait is kept by
// skipping turns: a turn runs one tick and one frame only once the wait that
// the previous tick would have made is over.
#pragma once

#include <cstdint>

#include "platform/window.h"

// The next turn runs at once.
void web_pump_reset();

// One turn at millisecond counter reading `now`: a tick and a frame when the
// pacing allows it, else nothing. True when a tick ran.
bool web_pump_turn(window_type* window, uint32_t now);
