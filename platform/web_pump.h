// The event pump of the web page. The browser calls us once per animation
// frame and must never be held up, so every wait the desktop host makes is a
// run of skipped turns here: the driver's frame pacing (a turn runs only once
// the wait that the previous turn's pacing would have made is over) and the
// idle wait of a paused, still pond (ended early by input).
#pragma once

#include <cstdint>

#include "platform/window.h"

// The next turn runs at once.
void web_pump_reset();

// One turn at millisecond counter reading `now`: when no wait is pending, the
// driver advances the pond (as many ticks as its speed asks for) and a frame
// is drawn. True when the turn ran.
bool web_pump_turn(window_type* window, uint32_t now);

// Input came: a paused pond's idle wait ends.
void web_pump_wake();
