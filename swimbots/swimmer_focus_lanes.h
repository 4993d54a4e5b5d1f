// The brains' focus turns of several swimbots at once in vector lanes (x86-64
// with AVX2), bit for bit make_focus_turn's results. Internal to the swimmers module.
#pragma once

#include "swimbots/swimmer_record.h"

// The focus turn's constants, the same for the brain and its lanes: a step
// either way when the sine of the angle to the target passes the dead zone.
constexpr float FOCUS_TURN_STEP = 0.1f;
constexpr float FOCUS_DEAD_ZONE = 0.11f;

// make_focus_turn(focus[i], toward[i]) for each i below count, eight at a
// time. Only where body_lanes_available(); the focus vectors must be distinct.
void make_focus_turns_in_lanes(vector_2D_type* const* focus, const vector_2D_type* toward, int count);
