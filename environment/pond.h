// The pond: a square of water centred on the origin, its store of free
// energy, the one movable wall and the cursor dab that marks the last touch.
#pragma once

#include <cstdint>

#include "Wexo_Graphics/Wexo_types.h"

constexpr float POND_ENERGY_BUDGET = 70000.0f;

struct cursor_dab_type {
    uint8_t in;                 // true: the ring contracts (something was grabbed)
    vector_2D_type position;
    uint16_t clock;             // ticks since the touch; the ring shows while below CURSOR_DAB_STEPS
};
constexpr int CURSOR_DAB_STEPS = 7;

struct pond_obstacle_type {
    vector_2D_type end1;
    vector_2D_type end2;
    vector_2D_type normal_perpendicular;  // (end2 - end1) turned to (dy, -dx), normalised
    double length;
    double grab_radius_ratio;             // grab radius as a fraction of the view width
    int32_t grabbed_status;               // 0 none, 1 end1 held, 2 end2 held
};

struct pond_type {
    float size;
    float energy_level;
    cursor_dab_type cursor_dab;
    rectangle_type edge;
    pond_obstacle_type obstacle;
};

static_assert(sizeof(cursor_dab_type) == 16);
static_assert(sizeof(pond_obstacle_type) == 48);
static_assert(sizeof(pond_type) == 96);

void initialize_pond();
void compute_pond();
void show_pond();

void get_pond_edges(float* left, float* bottom, float* right, float* top);
void get_pond_obstacle(pond_obstacle_type* obstacle);

float pond_energy_level();
void add_to_pond_energy_level(float amount);

// True when the wall strictly crosses the segment between a and b.
bool obscured_by_pond_obstacle(const vector_2D_type* a, const vector_2D_type* b);
// True when a lies so far from the wall's line that no segment from a no
// longer than reach (at most 100) can be obscured by it: the cheap answer to
// obscured_by_pond_obstacle for every such segment. False tells nothing.
bool pond_obstacle_out_of_reach(const vector_2D_type* a, float reach);

void touch_pond_water(int mouse_x, int mouse_y, bool grabbed_something);
bool grab_pond_obstacle(int mouse_x, int mouse_y);
int move_grabbed_pond_obstacle(int mouse_x, int mouse_y);
bool release_grabbed_pond_obstacle();

void get_pond_data_for_saving_file(pond_type* out);
void set_pond_data(const pond_type* in);
