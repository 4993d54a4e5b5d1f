#include "environment/pond.h"

#include <cassert>
#include <cmath>

#include "Wexo_Graphics/Wexo_vector_tools.h"
#include "display/show_pond.h"
#include "observation/microscope.h"
#include "research/parameters.h"

namespace {

pond_type pond;
// The view, refreshed every tick; it only sizes the grab radius.
rectangle_type microscope;
vector_2D_type grabbed_location;

// Keeps the wall's normal and length in step with its ends.
void update_obstacle_geometry() {
    pond_obstacle_type* wall = &pond.obstacle;
    wall->normal_perpendicular = Wexo_normal_perpendicular_2D(Wexo_difference_2D(wall->end2, wall->end1));
    wall->length = Wexo_distance_2D(wall->end1, wall->end2);
}

bool opposite_signs(float a, float b) {
    return (a > 0.0f && b < 0.0f) || (a < 0.0f && b > 0.0f);
}

vector_2D_type mouse_in_pond(int mouse_x, int mouse_y) {
    vector_2D_type m = {0.0f, 0.0f};
    map_screen_coordinate_to_pond_coordinate(mouse_x, mouse_y, &m.x, &m.y);
    return m;
}

}  // namespace

void initialize_pond() {
    pond.size = 8000.0f;
    pond.energy_level = parameter_energy_budget();

    const double size = pond.size;
    pond.edge = {};
    pond.edge.left = static_cast<float>(-size * 0.5);
    pond.edge.right = static_cast<float>(size * 0.5);
    pond.edge.bottom = static_cast<float>(-size * 0.5);
    pond.edge.top = static_cast<float>(size * 0.5);

    pond.cursor_dab = {};
    pond.cursor_dab.in = 1;
    pond.cursor_dab.position = {0.0f, 0.0f};
    pond.cursor_dab.clock = CURSOR_DAB_STEPS;  // no ring at start

    pond_obstacle_type* wall = &pond.obstacle;
    *wall = {};
    wall->end1.x = static_cast<float>(pond.edge.left + size * 0.1);
    wall->end1.y = static_cast<float>(pond.edge.bottom + size * 0.45);
    wall->end2.x = static_cast<float>(pond.edge.left + size * 0.13);
    wall->end2.y = static_cast<float>(pond.edge.bottom + size * 0.55);
    wall->grab_radius_ratio = 0.08;
    wall->grabbed_status = 0;
    update_obstacle_geometry();

    initialize_display_pond(&pond);
}

void compute_pond() {
    // Saturate rather than wrap, so an old touch never shows its ring again.
    if (pond.cursor_dab.clock < UINT16_MAX) {
        pond.cursor_dab.clock++;
    }
    get_microscope_view(&microscope);
}

void show_pond() {
    display_pond_graphics(&pond);
}

void get_pond_edges(float* left, float* bottom, float* right, float* top) {
    *left = pond.edge.left;
    *bottom = pond.edge.bottom;
    *right = pond.edge.right;
    *top = pond.edge.top;
}

void get_pond_obstacle(pond_obstacle_type* obstacle) {
    *obstacle = pond.obstacle;
}

float pond_energy_level() {
    return pond.energy_level;
}

void add_to_pond_energy_level(float amount) {
    pond.energy_level += amount;
}

bool obscured_by_pond_obstacle(const vector_2D_type* a, const vector_2D_type* b) {
    const pond_obstacle_type* wall = &pond.obstacle;
    const vector_2D_type n = wall->normal_perpendicular;
    const vector_2D_type end1_from_a = Wexo_difference_2D(wall->end1, *a);
    const float s1 = static_cast<float>(Wexo_dot_product_2D(end1_from_a, n));
    const float s2 = static_cast<float>(Wexo_dot_product_2D(Wexo_difference_2D(wall->end1, *b), n));
    if (!opposite_signs(s1, s2)) {
        return false;
    }
    const vector_2D_type p = Wexo_perpendicular_2D(Wexo_difference_2D(*b, *a));
    const float t1 = static_cast<float>(Wexo_dot_product_2D(end1_from_a, p));
    const float t2 = static_cast<float>(Wexo_dot_product_2D(Wexo_difference_2D(wall->end2, *a), p));
    return opposite_signs(t1, t2);
}

bool pond_obstacle_out_of_reach(const vector_2D_type* a, float reach) {
    // The segment to b is obscured only if s1 and s2 below have opposite
    // signs. With |h| = |b - a| <= reach (so b's float coordinates are
    // rounded, at most 2^-24 of them off), coordinates of a and end1 within
    // 2^17, and each component of the normal within 1.5 (|n| < 2.13), s2
    // differs from s1 by dot(h, n) (at most 2.13 reach) plus roundings of
    // b, of the differences, of the dots and of the casts, together under
    // 0.5. So when |s1| exceeds 2.2 reach + 1, s2 has the sign of s1.
    constexpr float LARGEST_COORDINATE = 131072.0f;
    constexpr float LARGEST_NORMAL_COMPONENT = 1.5f;
    assert(reach >= 0.0f && reach <= 100.0f);
    const pond_obstacle_type* wall = &pond.obstacle;
    const vector_2D_type n = wall->normal_perpendicular;
    const bool bounded = std::fabs(a->x) <= LARGEST_COORDINATE && std::fabs(a->y) <= LARGEST_COORDINATE &&
                         std::fabs(wall->end1.x) <= LARGEST_COORDINATE &&
                         std::fabs(wall->end1.y) <= LARGEST_COORDINATE &&
                         std::fabs(n.x) <= LARGEST_NORMAL_COMPONENT && std::fabs(n.y) <= LARGEST_NORMAL_COMPONENT;
    if (!bounded) return false;  // NaN too
    const float s1 = static_cast<float>(Wexo_dot_product_2D(Wexo_difference_2D(wall->end1, *a), n));
    return std::fabs(s1) > 2.2f * reach + 1.0f;
}

void touch_pond_water(int mouse_x, int mouse_y, bool grabbed_something) {
    pond.cursor_dab.position = mouse_in_pond(mouse_x, mouse_y);
    pond.cursor_dab.in = grabbed_something ? 1 : 0;
    pond.cursor_dab.clock = 0;
}

bool grab_pond_obstacle(int mouse_x, int mouse_y) {
    const vector_2D_type m = mouse_in_pond(mouse_x, mouse_y);
    const double r = (static_cast<double>(microscope.right) - microscope.left) * pond.obstacle.grab_radius_ratio;
    const double r_squared = r * r;
    if (Wexo_distance_squared_2D(m, pond.obstacle.end1) < r_squared) {
        pond.obstacle.grabbed_status = 1;
    } else if (Wexo_distance_squared_2D(m, pond.obstacle.end2) < r_squared) {
        pond.obstacle.grabbed_status = 2;
    } else {
        return false;
    }
    update_obstacle_geometry();
    return true;
}

int move_grabbed_pond_obstacle(int mouse_x, int mouse_y) {
    const int status = pond.obstacle.grabbed_status;
    // Only a real hold moves an end; any other value a record may carry is ignored.
    if (status != 1 && status != 2) {
        return 0;
    }
    grabbed_location = mouse_in_pond(mouse_x, mouse_y);
    if (status == 1) {
        pond.obstacle.end1 = grabbed_location;
    } else {
        pond.obstacle.end2 = grabbed_location;
    }
    update_obstacle_geometry();
    return 1;
}

bool release_grabbed_pond_obstacle() {
    if (pond.obstacle.grabbed_status == 0) {
        return false;
    }
    pond.obstacle.grabbed_status = 0;
    update_obstacle_geometry();
    return true;
}

void get_pond_data_for_saving_file(pond_type* out) {
    *out = pond;
}

void set_pond_data(const pond_type* in) {
    pond = *in;
}
