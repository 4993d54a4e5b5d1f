/*
 * Keeps a fixed table of push buttons, lays them out in world units and draws them with the
 * graphics library. Callers reset the table, set the count, then give slots a size, place, style
 * and state; the draw pass reads those fields and picks a drawing routine by style. Right and top
 * edges are stored, so layout calls recompute them after a change. Nothing here reads the mouse:
 * the hit test only answers for a given point, and the caller stores the resulting state. Drawing
 * changes the library's current colour and resets its line width to 1.
 */
#include "Wexo_Graphics/Wexo_buttons.h"

#include <cassert>
#include <cstring>

#include "Wexo_Graphics/Wexo_graphics_library.h"

namespace {

// Slots at or above number_of_buttons keep their contents; they are merely left out of drawing.
Wexo_button_type button[MAX_BUTTONS];
uint16_t number_of_buttons = 0;
float font_size = 10.0f;

// A held arrow sinks by this share of its own width (about 0.003 of the
// interface frame for the view controls), so it stays in view while held.
constexpr float PRESSED_ARROW_SHIFT = 0.075f;

// Has to follow a change of left, bottom, width or height, since hit tests, drawing and relative
// placement read the stored edges. With left 0.10 and width 0.04, right becomes 0.14.
void calculate_right_and_top(uint16_t index)
{
    button[index].right = button[index].left + button[index].width;
    button[index].top = button[index].bottom + button[index].height;
}

void polyline3(float x1, float y1, float x2, float y2, float x3, float y3)
{
    move2(x1, y1);
    draw2(x2, y2);
    draw2(x3, y3);
}

// Arrow and sign buttons: a black shadow pass, then the sign itself. While
// held, both passes sit at one small shift in white.
// Signs are drawn this many pixels wide at the font's design size, and
// their shadow lies one stroke below and to the left, so that it reads as a
// shadow, not as a second sign.
constexpr float SIGN_STROKE_PIXELS = 2.0f;

// Mixes two units on purpose: linewidth takes pixels, while the offsets are added to points passed
// to move2 and draw2.
struct sign_geometry_type {
    float stroke;            // pixels
    float shadow_x, shadow_y;  // world units, down and to the left
};

sign_geometry_type sign_geometry()
{
    const float scale = get_text_scale();
    // Text scales below 1 leave the stroke at 2 pixels; a scale of 1.5 gives 3.
    const float stroke = SIGN_STROKE_PIXELS * (scale > 1.0f ? scale : 1.0f);
    float unit_x = 0.0f;
    float unit_y = 0.0f;
    // Converting through the current frame keeps the shadow one stroke away at any window size: at
    // 0.001 units per pixel and a stroke of 2, it lies 0.002 left and below. An empty window
    // yields 0, so shadow and sign coincide.
    world_units_per_pixel(&unit_x, &unit_y);
    return {stroke, -stroke * unit_x, -stroke * unit_y};
}

struct arrow_pass_offset_type {
    float x, y;
    int color;
};

// Fills the two passes in drawing order: the second lands on top of the first, so the shadow must
// come first.
void arrow_passes(const Wexo_button_type& b, const sign_geometry_type& g, arrow_pass_offset_type passes[2])
{
    if (b.state == BUTTON_CURSOR_PRESSING) {
        // The width scales both axes, so the shift is diagonal: a width of 0.04 moves the sign
        // 0.003 left and down.
        passes[0] = {-PRESSED_ARROW_SHIFT * b.width, -PRESSED_ARROW_SHIFT * b.width, 1};
        passes[1] = passes[0];
        return;
    }
    passes[0] = {g.shadow_x, g.shadow_y, 0};
    passes[1] = {0.0f, 0.0f, b.state == BUTTON_CURSOR_OVER ? 1 : 20};
}

// A shaft from `tail` to `tip` and a head whose barbs end at tip + back + side
// and tip + back - side, drawn in both passes.
void draw_arrow(const Wexo_button_type& b, vector_2D_type tail, vector_2D_type tip, vector_2D_type back,
                vector_2D_type side)
{
    const sign_geometry_type g = sign_geometry();
    arrow_pass_offset_type passes[2];
    arrow_passes(b, g, passes);
    linewidth(g.stroke);
    for (const arrow_pass_offset_type& p : passes) {
        color(p.color);
        // One line runs from tail through tip to the first barb; the second barb needs a fresh
        // move back to the tip, because draw2 leaves the cursor at the end of the first.
        polyline3(tail.x + p.x, tail.y + p.y, tip.x + p.x, tip.y + p.y, tip.x + back.x + side.x + p.x,
                  tip.y + back.y + side.y + p.y);
        move2(tip.x + p.x, tip.y + p.y);
        draw2(tip.x + back.x - side.x + p.x, tip.y + back.y - side.y + p.y);
    }
}

void draw_left_arrow_button(const Wexo_button_type& b)
{
    const float a = 0.3f * b.width;
    const float cy = b.bottom + 0.5f * b.height;
    // For left 0 and width 1 the tail is at x 0.9, the tip at 0, and the barbs end at x 0.3, 0.3
    // above and below the centre line.
    draw_arrow(b, {b.right - 0.1f * b.width, cy}, {b.left, cy}, {a, 0.0f}, {0.0f, a});
}

void draw_right_arrow_button(const Wexo_button_type& b)
{
    const float a = 0.3f * b.width;
    const float cy = b.bottom + 0.5f * b.height;
    draw_arrow(b, {b.left + 0.1f * b.width, cy}, {b.right, cy}, {-a, 0.0f}, {0.0f, a});
}

// The up and down arrows measure their insets along y with the width: every
// arrow button here is square.
void draw_up_arrow_button(const Wexo_button_type& b)
{
    const float a = 0.3f * b.width;
    const float cx = b.left + 0.5f * b.width;
    draw_arrow(b, {cx, b.bottom + 0.1f * b.width}, {cx, b.top}, {0.0f, -a}, {-a, 0.0f});
}

void draw_down_arrow_button(const Wexo_button_type& b)
{
    const float a = 0.3f * b.width;
    const float cx = b.left + 0.5f * b.width;
    draw_arrow(b, {cx, b.top - 0.1f * b.width}, {cx, b.bottom}, {0.0f, a}, {-a, 0.0f});
}

// A plus has no head, so it bypasses draw_arrow but shares its passes, which keeps shadow, hover
// and pressed looks the same. Both bars stop a tenth of the width short of the edges.
void draw_in_arrow_button(const Wexo_button_type& b)
{
    const sign_geometry_type g = sign_geometry();
    arrow_pass_offset_type passes[2];
    arrow_passes(b, g, passes);
    const float a = 0.1f * b.width;
    const float cx = b.left + 0.5f * b.width;
    const float cy = b.bottom + 0.5f * b.height;
    linewidth(g.stroke);
    for (const arrow_pass_offset_type& p : passes) {
        color(p.color);
        move2(b.left + a + p.x, cy + p.y);
        draw2(b.right - a + p.x, cy + p.y);
        move2(cx + p.x, b.bottom + a + p.y);
        draw2(cx + p.x, b.top - a + p.y);
    }
}

void draw_out_arrow_button(const Wexo_button_type& b)
{
    const sign_geometry_type g = sign_geometry();
    arrow_pass_offset_type passes[2];
    arrow_passes(b, g, passes);
    const float cy = b.bottom + 0.5f * b.height;
    linewidth(g.stroke);
    for (const arrow_pass_offset_type& p : passes) {
        color(p.color);
        move2(b.left + 0.1f * b.width + p.x, cy + p.y);
        draw2(b.right - 0.1f * b.width + p.x, cy + p.y);
    }
}

// Draws edges without a fill, so whatever was behind the button stays visible. The insets are
// shares of the height and so don't grow on wide buttons.
void draw_inset_button(const Wexo_button_type& b)
{
    const float h = b.height;
    linewidth(3);
    color(20);
    polyline3(b.left, b.top, b.left, b.bottom, b.right, b.bottom);
    color(18);
    polyline3(b.left + 0.2f * h, b.top, b.right - 0.2f * h, b.top, b.right - 0.2f * h, b.bottom);
    linewidth(1);
}

// Paints back to front: fill, bevel, highlight dot, shadow, label. The empty style skips the first
// and last of these.
void draw_raised_button(const Wexo_button_type& b)
{
    const float h = b.height;
    const bool pressing = b.state == BUTTON_CURSOR_PRESSING;

    // Only the default grey lights up under the cursor.
    int fill = b.color_index;
    if (fill == 18) fill = (b.state == BUTTON_CURSOR_OVER) ? 19 : 18;
    color(fill);

    if (b.style == BUTTON_NORMAL_STYLE) {
        // show_color_ramp picks its own colours, so the hover fill has no effect on a ramp. It
        // requires color_index2 to be greater than color_index.
        if (b.color_ramp != 0) {
            show_color_ramp(b.left, b.bottom, b.right, b.top, b.color_index, b.color_index2);
        } else {
            rectf(b.left, b.bottom, b.right, b.top);
        }
    }

    linewidth(2);
    // Darker left and bottom edges against lighter top and right ones make the box look raised;
    // giving all four edges colour 19 while pressed flattens it.
    color(pressing ? 19 : 17);
    polyline3(b.left, b.top, b.left, b.bottom, b.right, b.bottom);
    color(pressing ? 19 : 20);
    polyline3(b.left, b.top, b.right, b.top, b.right, b.bottom);
    if (!pressing) {
        color(1);
        pnt2(b.right - 0.1f * h, b.top);
    }
    color(0);
    polyline3(b.left - 0.1f * h, b.top - 0.1f * h, b.left - 0.1f * h, b.bottom - 0.1f * h,
              b.right - 0.1f * h, b.bottom - 0.1f * h);
    linewidth(1);

    // The label comes last: the tails of g, p, q and y reach over the bevel
    // and the shadow and must not be cut by them.
    if (b.style == BUTTON_NORMAL_STYLE) {
        color(b.font_color_index);
        // Label offsets follow the height, so text starts equally far in on narrow and wide
        // buttons. The text isn't cut to the width; a long label runs past the right edge.
        cmov2(b.left + 0.4f * h, b.bottom + 0.2f * h);
        char_size(font_size);
        charstr(b.name);
    }
}

void show_button(uint16_t index)
{
    const Wexo_button_type& b = button[index];
    switch (b.style) {
    case BUTTON_INSET_STYLE: draw_inset_button(b); break;
    case BUTTON_NORMAL_STYLE:
    case BUTTON_EMPTY_STYLE: draw_raised_button(b); break;
    case BUTTON_UP_ARROW_STYLE: draw_up_arrow_button(b); break;
    case BUTTON_DOWN_ARROW_STYLE: draw_down_arrow_button(b); break;
    case BUTTON_LEFT_ARROW_STYLE: draw_left_arrow_button(b); break;
    case BUTTON_RIGHT_ARROW_STYLE: draw_right_arrow_button(b); break;
    case BUTTON_IN_ARROW_STYLE: draw_in_arrow_button(b); break;
    case BUTTON_OUT_ARROW_STYLE: draw_out_arrow_button(b); break;
    // The null and invisible styles, and numbers outside the enum, draw nothing.
    default: break;
    }
    // Sign strokes are at least 2 pixels wide; without this reset, lines drawn afterwards would
    // inherit that width.
    linewidth(1);
}

}  // namespace

// Resets the whole table, not just the slots in use, and sets the count to 0. Buttons come out
// disabled, so each must be enabled before it is drawn.
void Wexo_initialize_buttons()
{
    for (Wexo_button_type& b : button) {
        b.enabled = 0;
        b.color_ramp = 0;
        b.color_index = 18;
        b.font_color_index = 21;
        b.color_index2 = 1;
        b.state = BUTTON_NULL_STATE;
        b.style = BUTTON_NORMAL_STYLE;
        b.left = b.right = b.bottom = b.top = 0.0f;
        b.width = b.height = 0.0f;
        std::strcpy(b.name, "BUTTON");
    }
    number_of_buttons = 0;
    font_size = 10.0f;
}

// Call this before naming, sizing or placing by left and bottom, since those assert that the index
// is below the count. With asserts off, 120 is cut to 100. Raising the count exposes slots as they
// were last left.
void Wexo_set_number_of_buttons(uint16_t count)
{
    assert(count <= MAX_BUTTONS && "number_of_buttons <= MAX_BUTTONS");
    if (count > MAX_BUTTONS) count = MAX_BUTTONS;
    number_of_buttons = count;
}

uint16_t Wexo_get_number_of_buttons() { return number_of_buttons; }

void Wexo_set_button_name(uint16_t index, const char* name)
{
    assert(index < number_of_buttons && "button_index < number_of_buttons");
    if (index >= MAX_BUTTONS) return;
    // strncpy adds no terminator when the name fills the limit, so the next line writes one into
    // the last byte.
    std::strncpy(button[index].name, name, MAX_BUTTON_NAME_LENGTH - 1);
    button[index].name[MAX_BUTTON_NAME_LENGTH - 1] = '\0';
}

// The one-line setters and getters index the table directly; the caller must keep index below
// MAX_BUTTONS.
void Wexo_set_button_color(uint16_t index, int color_index) { button[index].color_index = color_index; }
void Wexo_set_button_font_color(uint16_t index, int color_index) { button[index].font_color_index = color_index; }
void Wexo_set_button_font_size(uint16_t, float size) { font_size = size; }
void Wexo_set_button_style(uint16_t index, button_style style) { button[index].style = style; }
// Affects drawing only; the caller derives the state from its own hit test and button events.
void Wexo_set_button_state(uint16_t index, button_state state) { button[index].state = state; }
void Wexo_set_button_to_enabled(uint16_t index) { button[index].enabled = 1; }
void Wexo_set_button_to_disabled(uint16_t index) { button[index].enabled = 0; }
int Wexo_button_enabled(uint16_t index) { return button[index].enabled; }

void Wexo_set_button_width_and_height(uint16_t index, float width, float height)
{
    assert(index < number_of_buttons && "button_index < number_of_buttons");
    if (index >= MAX_BUTTONS) return;
    button[index].width = width;
    button[index].height = height;
    calculate_right_and_top(index);
}

void Wexo_set_button_left_bottom(uint16_t index, float left, float bottom)
{
    assert(index < number_of_buttons && "button_index < number_of_buttons");
    if (index >= MAX_BUTTONS) return;
    button[index].left = left;
    button[index].bottom = bottom;
    calculate_right_and_top(index);
}

// Aligns the bottom edges and reads the other button's right edge, so that one must be sized and
// placed first. The link isn't kept: moving that button later leaves this one behind.
void Wexo_put_this_button_to_the_right_of_that_button(uint16_t this_index, uint16_t that_index, float spacing)
{
    button[this_index].left = button[that_index].right + spacing;
    button[this_index].bottom = button[that_index].bottom;
    calculate_right_and_top(this_index);
}

void Wexo_put_this_button_to_the_left_of_that_button(uint16_t this_index, uint16_t that_index, float spacing)
{
    // This button's own width must already be set: 0.5 - 0.1 - 0.01 puts its left edge at 0.39.
    button[this_index].left = button[that_index].left - button[this_index].width - spacing;
    button[this_index].bottom = button[that_index].bottom;
    calculate_right_and_top(this_index);
}

void Wexo_put_this_button_below_that_button(uint16_t this_index, uint16_t that_index, float spacing)
{
    // Needs this button's height beforehand: 0.80 - 0.05 - 0.01 gives a bottom of 0.74. Left edges
    // are aligned.
    button[this_index].bottom = button[that_index].bottom - button[this_index].height - spacing;
    button[this_index].left = button[that_index].left;
    calculate_right_and_top(this_index);
}

float Wexo_button_left(uint16_t index) { return button[index].left; }
float Wexo_button_right(uint16_t index) { return button[index].right; }
float Wexo_button_bottom(uint16_t index) { return button[index].bottom; }
float Wexo_button_top(uint16_t index) { return button[index].top; }

vector_2D_type Wexo_button_center(uint16_t index)
{
    const Wexo_button_type& b = button[index];
    return {b.left + 0.5f * (b.right - b.left), b.bottom + 0.5f * (b.top - b.bottom)};
}

// Takes the point in the world units used for layout, not in pixels. A button of zero size can't
// be hit, nor can a NaN coordinate.
int Wexo_cursor_over_button(uint16_t index, float x, float y)
{
    const Wexo_button_type& b = button[index];
    return (b.left < x && x < b.right && b.bottom < y && y < b.top) ? 1 : 0;
}

void Wexo_show_buttons() { Wexo_show_buttons_except(nullptr); }

// The filter is asked only about enabled buttons that aren't invisible; a null filter hides none.
void Wexo_show_buttons_except(bool (*hidden)(uint16_t index))
{
    for (uint16_t i = 0; i < number_of_buttons; i++) {
        if (!button[i].enabled || button[i].style == BUTTON_INVISIBLE_STYLE) continue;
        if (hidden != nullptr && hidden(i)) continue;
        show_button(i);
    }
}

// Points into the live table, so later setter calls show through it.
const Wexo_button_type* Wexo_get_button(uint16_t index) { return &button[index]; }
float Wexo_get_button_font_size() { return font_size; }
