// One swimbot, drawn at a level of detail that suits the microscope's view:
// outlined body shapes up close, wide strokes at middle distance, hairlines
// from afar.
#include "display/show_swimmers.h"

#include <cassert>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "display/show_families.h"
#include "observation/microscope.h"

namespace {

constexpr int WHITE = 1;
constexpr int BLACK = 0;
constexpr int GREEN = 3;
constexpr int EXHAUSTED_GRAY = 18;
constexpr uint32_t YOUNG_AGE = 500;
constexpr uint32_t NEWBORN_OUTLINE_AGE = 300;
constexpr uint32_t MATURE_AGE = 1000;
constexpr int OUTLINE_VERTICES = 8;

// Refreshed at the start of each pond drawing, so the culling test and the choice of detail use
// the same view.
rectangle_type microscope_view;
// Width of the view in pond units. Both public drawing functions set it before they draw, because
// the helpers read it instead of taking it as an argument.
float view_size = 0.0f;
// Here x runs across a part, in multiples of its thickness, and y runs along it, from 0 at the
// root to 1 at the tip. The order goes across the root end and back across the tip end, so joining
// neighbours traces an outline that doesn't cross itself.
vector_2D_type partVertexTemplate[OUTLINE_VERTICES];
uint8_t initialized = 0;

void initialize_part_vertex_template() {
    static const float tx[OUTLINE_VERTICES] = {1.0f, 0.5f, -0.5f, -1.0f, -1.0f, -0.5f, 0.5f, 1.0f};
    static const float ty[OUTLINE_VERTICES] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    for (int v = 0; v < OUTLINE_VERTICES; v++) partVertexTemplate[v] = {tx[v], ty[v]};
    initialized = 1;
}

// The colormap has 256 entries; a value outside it would trip the library's check.
void color_checked(int index) { color(index >= 0 && index < MAX_COLORS ? index : BLACK); }

// Both bounds are valid indices: part 0 is the point the body starts from and drawn parts count
// from 1, so the part array must hold MAX_SWIMMER_PARTS + 1 entries.
bool valid_part(int p) { return p >= 0 && p <= MAX_SWIMMER_PARTS; }

// Callers loop from 1 up to and including this result, so a negative count draws nothing and an
// oversized one stops at the last valid index.
int drawn_parts(const swimmer_type* s) {
    if (s->num_parts < 0) return 0;
    return s->num_parts < MAX_SWIMMER_PARTS ? s->num_parts : MAX_SWIMMER_PARTS;
}

// The family colour of the swimbot being drawn in the pond, or -1: its own.
int family_color = -1;

// Exhaustion wins over the family colour, which wins over the part's own.
int part_color(const swimmer_type* s, int p) {
    if (s->energy <= EXHAUSTED_ENERGY) return EXHAUSTED_GRAY;
    if (family_color >= 0) return family_color;
    return s->part[p].color;
}

void draw_segment(const vector_2D_type& from, const vector_2D_type& to) {
    move2(from.x, from.y);
    draw2(to.x, to.y);
}

void display_tip_marker(const vector_2D_type& tip) {
    if (view_size < 1000.0f)
        circ(tip.x, tip.y, 1.0);
    else
        pnt2(tip.x, tip.y);
}

vector_2D_type proboscis_tip(const swimmer_type* s, int part, float length) {
    vector_2D_type tip;
    tip.x = s->part[part].end.x + s->brain.focus_direction.x * length;
    tip.y = s->part[part].end.y + s->brain.focus_direction.y * length;
    return tip;
}

// A short line from the mouth or the genital towards what the swimbot is after.
void display_proboscis(const swimmer_type* s) {
    // Grows with age up to 10 units: age 600 gives 6, and from 1000 on it stays at 10.
    float length = s->age > MATURE_AGE ? 10.0f : static_cast<float>(s->age * 0.001 * 10.0);
    swimmer_brain_state state = s->brain.state;

    bool feeding = state == LOOKING_FOR_FOOD || state == PURSUING_FOOD || state == LOOKING_FOR_PREY ||
                   state == PURSUING_PREY || state == FLEEING_PREDATOR;
    if (feeding && valid_part(s->mouth)) {
        if (state == FLEEING_PREDATOR)
            color_checked(s->brain.ideal_predator_color);
        else if (state == PURSUING_PREY)
            color(WHITE);
        else
            color(BLACK);
        vector_2D_type tip = proboscis_tip(s, s->mouth, length);
        draw_segment(s->part[s->mouth].end, tip);
        if (state == PURSUING_FOOD) {
            color(GREEN);
            display_tip_marker(tip);
        }
    }

    bool courting = state == LOOKING_FOR_MATE || state == PURSUING_MATE;
    if (courting && valid_part(s->genital)) {
        color(BLACK);
        // The width is library state that outlasts this call, so it goes back to 1 after the line;
        // otherwise later strokes would come out thick.
        linewidth(2.0);
        vector_2D_type tip = proboscis_tip(s, s->genital, length);
        draw_segment(s->part[s->genital].end, tip);
        linewidth(1.0);
        if (state == PURSUING_MATE && s->age > MATURE_AGE) {
            color(WHITE);
            display_tip_marker(tip);
        }
    }
}

void display_very_close_view_swimmer(const swimmer_type* s) {
    vector_2D_type vertex[OUTLINE_VERTICES];
    int parts = drawn_parts(s);
    for (int p = 1; p <= parts; p++) {
        const part_type& part = s->part[p];
        // A root outside the array would be read as a position below, so such a part is skipped.
        if (!valid_part(part.root)) continue;
        const vector_2D_type& root_end = s->part[part.root].end;
        vector_2D_type axis = {part.end.x - root_end.x, part.end.y - root_end.y};
        // Zero for a part without length avoids a division by zero; the bevel and the sideways
        // offsets then vanish too.
        float one_over_length = part.length > 0.0f ? 1.0f / part.length : 0.0f;
        // The bevel reaches 0.7 of the thickness past each end. With length 20 and thickness 4
        // that is 2.8 units, so the inner vertices sit at -0.14 and 1.14 along the axis.
        float thickness_cap = part.thickness * 0.7;
        float thickness = part.thickness;

        for (int v = 0; v < OUTLINE_VERTICES; v++) {
            float a = partVertexTemplate[v].y;
            // The inner vertices of each end are pushed out along the axis
            // so that the ends come out bevelled.
            if (v == 1 || v == 2) a = partVertexTemplate[v].y - one_over_length * thickness_cap;
            if (v == 5 || v == 6) a = partVertexTemplate[v].y + one_over_length * thickness_cap;
            float tx = partVertexTemplate[v].x;
            vertex[v].x = root_end.x + axis.x * a;
            vertex[v].y = root_end.y + axis.y * a;
            // (axis.y, -axis.x) is the axis turned a quarter turn, and dividing by the length
            // makes it a unit vector. An axis of (0, 10) with thickness 2 moves the tx = 1 vertex
            // by (2, 0), so the body is twice the thickness wide.
            vertex[v].x = vertex[v].x + axis.y * one_over_length * thickness * tx;
            vertex[v].y = vertex[v].y + -axis.x * one_over_length * thickness * tx;
        }

        // White overrides the exhausted and family colours here. From age 300 to 499 the body is
        // still white but its outline is already black.
        if (s->age < YOUNG_AGE) {
            color(WHITE);
            circf(s->part[0].end.x, s->part[0].end.y, 1.0);
        } else {
            color_checked(part_color(s, p));
        }
        polygon(vertex, OUTLINE_VERTICES);

        if (thickness > 1.0f) {
            color(s->age < NEWBORN_OUTLINE_AGE ? WHITE : BLACK);
            move2(vertex[0].x, vertex[0].y);
            for (int v = 1; v < OUTLINE_VERTICES; v++) draw2(vertex[v].x, vertex[v].y);
            draw2(vertex[0].x, vertex[0].y);
        }
    }
    if (s->age > YOUNG_AGE) display_proboscis(s);
}

// Divides by view_size, which the caller's choice of detail keeps at 600 or more. At 1000 a
// thickness of 3 gives 3 pixels, at 600 it gives 5.
void display_close_view_swimmer(const swimmer_type* s) {
    // A part is as many pixels wide as its thickness when 1000 units are in view.
    float linewidth_scale = 1.0 / (view_size * 0.001);
    int parts = drawn_parts(s);
    for (int p = 1; p <= parts; p++) {
        const part_type& part = s->part[p];
        if (!valid_part(part.root)) continue;
        linewidth(part.thickness * linewidth_scale);
        color_checked(part_color(s, p));
        draw_segment(s->part[part.root].end, part.end);
    }
    linewidth(1.0);
    if (s->age > YOUNG_AGE) display_proboscis(s);
}

// Sets no line width, so it relies on the other drawing paths having put it back to 1.
void display_far_view_swimmer(const swimmer_type* s) {
    int parts = drawn_parts(s);
    for (int p = 1; p <= parts; p++) {
        const part_type& part = s->part[p];
        if (!valid_part(part.root)) continue;
        color_checked(part_color(s, p));
        draw_segment(s->part[part.root].end, part.end);
    }
}

}  // namespace

void display_swimmer_graphics(const swimmer_type* s) {
    assert(s != nullptr);
    if (!initialized) initialize_part_vertex_template();

    get_microscope_view(&microscope_view);
    // The body can extend this far from its position, so the view is widened by it on each side.
    // With the right edge at 400 and a reach of 50, a swimbot at 440 is drawn and one at 450 is
    // not.
    float reach = s->sum_lengths;
    bool inside = microscope_view.left - reach < s->position.x && s->position.x < microscope_view.right + reach &&
                  microscope_view.bottom - reach < s->position.y && s->position.y < microscope_view.top + reach;
    if (!inside) return;

    view_size = microscope_view.right - microscope_view.left;
    family_color = family_color_of_slot(s->index);
    if (view_size < VERY_CLOSE_VIEW_SIZE)
        display_very_close_view_swimmer(s);
    else if (view_size < CLOSE_VIEW_SIZE)
        display_close_view_swimmer(s);
    else
        display_far_view_swimmer(s);
    // Cleared so that display_swimmer_up_close, which never sets it, shows the swimbot's own
    // colours.
    family_color = -1;
}

void display_swimmer_up_close(const swimmer_type* s) {
    assert(s != nullptr);
    // Either public function may be the first to draw, so both make sure the template is filled.
    if (!initialized) initialize_part_vertex_template();
    // As in the closest of views: tip markers as rings.
    view_size = 0.0f;
    display_very_close_view_swimmer(s);
}

void map_mouse_cursor_to_pond_location(int mouse_x, int mouse_y, float* x, float* y) {
    map_screen_coordinate_to_world_coordinate(mouse_x, mouse_y, x, y);
}
