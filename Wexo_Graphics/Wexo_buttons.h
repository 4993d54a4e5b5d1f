// Immediate-mode push buttons: one fixed table addressed by a small index.
// The toolkit knows nothing of mouse events or actions; its user hit-tests the
// buttons, stores each one's hover/press state and maps indices to commands.
// Coordinates are those of whatever ortho2 frame is current when a button is
// laid out, tested or drawn.
#pragma once

#include <cstdint>

#include "Wexo_Graphics/Wexo_types.h"

constexpr uint16_t MAX_BUTTONS = 100;
constexpr int MAX_BUTTON_NAME_LENGTH = 64;  // including the terminator

enum button_style : int8_t {
    BUTTON_NULL_STYLE = -1,
    BUTTON_NORMAL_STYLE = 0,       // filled box, label, bevel, highlight dot, drop shadow
    BUTTON_INSET_STYLE = 1,        // sunken outline only
    BUTTON_EMPTY_STYLE = 2,        // bevel, dot and shadow; no fill, no label
    BUTTON_INVISIBLE_STYLE = 3,    // not drawn, still hit-tested
    BUTTON_UP_ARROW_STYLE = 4,
    BUTTON_DOWN_ARROW_STYLE = 5,
    BUTTON_LEFT_ARROW_STYLE = 6,
    BUTTON_RIGHT_ARROW_STYLE = 7,
    BUTTON_IN_ARROW_STYLE = 8,     // plus sign
    BUTTON_OUT_ARROW_STYLE = 9,    // minus sign
    BUTTON_NUM_STYLES = 10,
};

enum button_state : int8_t {
    BUTTON_NULL_STATE = -1,        // cursor elsewhere
    BUTTON_CURSOR_OVER = 0,
    BUTTON_CURSOR_PRESSING = 1,
    BUTTON_NUM_STATES = 2,
};

struct Wexo_button_type {
    int32_t color_ramp;        // non-zero: a normal button is filled with a ramp
    int32_t enabled;           // drawn (unless invisible) and hit-tested by the user
    button_style style;
    int32_t color_index;
    int32_t color_index2;      // second colour of a ramp
    int32_t font_color_index;
    int32_t state;             // a button_state, as last set by the caller
    float left, right, bottom, top;  // right and top are always derived
    float width, height;
    char name[MAX_BUTTON_NAME_LENGTH];
};

void Wexo_initialize_buttons();
void Wexo_set_number_of_buttons(uint16_t count);
uint16_t Wexo_get_number_of_buttons();

// Labels longer than 63 characters are cut to 63.
void Wexo_set_button_name(uint16_t index, const char* name);
void Wexo_set_button_color(uint16_t index, int color_index);
void Wexo_set_button_font_color(uint16_t index, int color_index);
// One label size for every button; the index is not used.
void Wexo_set_button_font_size(uint16_t index, float size);
void Wexo_set_button_style(uint16_t index, button_style style);
void Wexo_set_button_state(uint16_t index, button_state state);
void Wexo_set_button_to_enabled(uint16_t index);
void Wexo_set_button_to_disabled(uint16_t index);
int Wexo_button_enabled(uint16_t index);

// Size first, then place: placement derives right and top from the size.
void Wexo_set_button_width_and_height(uint16_t index, float width, float height);
void Wexo_set_button_left_bottom(uint16_t index, float left, float bottom);
void Wexo_put_this_button_to_the_right_of_that_button(uint16_t this_index, uint16_t that_index, float spacing);
void Wexo_put_this_button_to_the_left_of_that_button(uint16_t this_index, uint16_t that_index, float spacing);
void Wexo_put_this_button_below_that_button(uint16_t this_index, uint16_t that_index, float spacing);

float Wexo_button_left(uint16_t index);
float Wexo_button_right(uint16_t index);
float Wexo_button_bottom(uint16_t index);
float Wexo_button_top(uint16_t index);
vector_2D_type Wexo_button_center(uint16_t index);

// Strictly inside: a point on an edge is outside. Ignores enabled and style.
int Wexo_cursor_over_button(uint16_t index, float x, float y);

// Draws every enabled, visible button in index order (later over earlier).
void Wexo_show_buttons();
// The same, leaving out the buttons for which `hidden` is true.
void Wexo_show_buttons_except(bool (*hidden)(uint16_t index));

// Read-only view of one slot, for drawing code and tests.
const Wexo_button_type* Wexo_get_button(uint16_t index);
float Wexo_get_button_font_size();
