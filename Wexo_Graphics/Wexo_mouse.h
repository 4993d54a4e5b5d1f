// The mouse record: position in window pixels and a four-valued button status,
// so that each press and each release is seen exactly once.
#pragma once

#include <cstdint>

#include "Wexo_Graphics/Wexo_types.h"

constexpr int32_t WEXO_MOUSE_UP = 0;
constexpr int32_t WEXO_MOUSE_JUST_PRESSED = 1;
constexpr int32_t WEXO_MOUSE_HELD = 2;
constexpr int32_t WEXO_MOUSE_JUST_RELEASED = 3;

struct mouse_type {
    int32_t button_status;
    vector_2D_type position;
    vector_2D_type click;    // position at the last press
    vector_2D_type unclick;  // position at the last release
};

void Wexo_initialize_mouse();
void Wexo_set_mouse_position(int x, int y);
void Wexo_set_mouse_down();
void Wexo_set_mouse_up();
// Once per tick, before the mouse is examined: 1 becomes 2, 3 becomes 0.
void Wexo_compute_mouse();
int Wexo_get_mouse_button_status();
// Read-only view of the whole record.
const mouse_type* Wexo_get_mouse();
