/*
 * Keeps one mouse record that position, press and release calls write and a per-tick step ages, so
 * a fresh press or release lasts until the next Wexo_compute_mouse.
 */
#include "Wexo_Graphics/Wexo_mouse.h"

namespace {

mouse_type mouse;

}  // namespace

void Wexo_initialize_mouse() {
    mouse.button_status = WEXO_MOUSE_UP;
    mouse.position = {0.0f, 0.0f};
    mouse.click = {0.0f, 0.0f};
    mouse.unclick = {0.0f, 0.0f};
}

void Wexo_set_mouse_position(int x, int y) {
    mouse.position = {static_cast<float>(x), static_cast<float>(y)};
}

void Wexo_set_mouse_down() {
    mouse.button_status = WEXO_MOUSE_JUST_PRESSED;
    // Copies the last reported position, so Wexo_set_mouse_position must run first for the click
    // to land where the button went down.
    mouse.click = mouse.position;
}

void Wexo_set_mouse_up() {
    mouse.button_status = WEXO_MOUSE_JUST_RELEASED;
    mouse.unclick = mouse.position;
}

void Wexo_compute_mouse() {
    if (mouse.button_status == WEXO_MOUSE_JUST_PRESSED) {
        mouse.button_status = WEXO_MOUSE_HELD;
    } else if (mouse.button_status == WEXO_MOUSE_JUST_RELEASED) {
        mouse.button_status = WEXO_MOUSE_UP;
    }
}

int Wexo_get_mouse_button_status() {
    return mouse.button_status;
}

const mouse_type* Wexo_get_mouse() {
    return &mouse;
}
