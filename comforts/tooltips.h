// Tooltips: resting the pointer on a menu button, a view control, a check box,
// a pool slot or a part of the time bar for TOOLTIP_REST_MILLISECONDS shows
// one line beside it that says what it does.
#pragma once

#include <cstdint>

constexpr uint32_t TOOLTIP_REST_MILLISECONDS = 700;

// Once per turn with the interface button under the pointer (or NO_BUTTON)
// and the mouse button status; a move, a press or another button starts the
// rest afresh.
void track_tooltip(int button, int x, int y, int mouse_status);
// Nothing resting any more: as at start-up.
void reset_tooltip();
// The line to show now, or "" (nothing rests long enough on a control).
const char* tooltip_text();
// Resting on a control whose line is not up yet: the window must not sleep.
bool tooltip_waiting();
// What a button does, or "" for a button that says nothing.
const char* tooltip_of_button(int button);
void show_tooltip();
