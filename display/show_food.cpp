// The food bits: a pixel, a 2 x 2 block or a disc by how much is in view, and
// a ring round the bit the mouse holds.
#include "display/show_food.h"

#include <cassert>
#include <cmath>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "observation/microscope.h"

namespace {

constexpr int ORANGE_FOOD = 9;
constexpr int YELLOW_FOOD = 10;
constexpr int GREEN_FOOD = 11;
constexpr int HELD_RING_COLOR = 31;
constexpr uint32_t NO_FOOD_BIT = 0xFFFFFFFFu;

rectangle_type microscope;

int food_color_index(FOOD_COLOR c) {
    if (c == FOOD_COLOR_ORANGE) return ORANGE_FOOD;
    if (c == FOOD_COLOR_YELLOW) return YELLOW_FOOD;
    return GREEN_FOOD;
}

int live_bit_count(const food_type* food) {
    if (food->num_bits < 0) return 0;
    return food->num_bits < MAX_FOOD_BITS ? food->num_bits : MAX_FOOD_BITS;
}

}  // namespace

void display_food_graphics(const food_type* food) {
    assert(food != nullptr);
    get_microscope_view(&microscope);
    float w = microscope.right - microscope.left;
    int count = live_bit_count(food);

    for (int i = 0; i < count; i++) {
        const food_bit_type& bit = food->bit[i];
        // Truncated as a float: no integer conversion can overflow on a far-off bit.
        float x = std::trunc(bit.position.x);
        float y = std::trunc(bit.position.y);
        if (!(microscope.left < x && x < microscope.right && microscope.bottom < y && y < microscope.top)) continue;
        color(food_color_index(bit.color));
        if (w > 800.0f)
            pnt2(x, y);
        else if (w > 500.0f)
            big_pnt2(x, y);
        else
            circf(x, y, bit.radius);
    }

    uint32_t held = food->grabbed_food_bit;
    if (held != NO_FOOD_BIT && held < static_cast<uint32_t>(count)) {
        const food_bit_type& bit = food->bit[held];
        color(HELD_RING_COLOR);
        circ(bit.position.x, bit.position.y, 8.0 * bit.radius);
    }
}

void map_mouse_cursor_to_food_space(int mouse_x, int mouse_y, float* x, float* y) {
    map_screen_coordinate_to_world_coordinate(mouse_x, mouse_y, x, y);
}
