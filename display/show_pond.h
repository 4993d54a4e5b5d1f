// Drawing of the pond's furniture: the cursor dab, the sparkles on the water,
// the wall with its handles and, in global view, the microscope's frame.
#pragma once

#include <cstdint>

#include "environment/pond.h"

constexpr int MAX_POND_SPARKLES = 60;

struct sparkle_type {
    vector_2D_type position;
    int32_t age;  // frames since it appeared
    float size;   // largest half-length
};

struct display_pond_type {
    sparkle_type sparkle[MAX_POND_SPARKLES];
    double sine_table[MAX_POND_SPARKLES];
    int32_t num_sparkles;
};

void initialize_display_pond(const pond_type* pond);
void display_pond_graphics(const pond_type* pond);
void map_screen_coordinate_to_pond_coordinate(int mouse_x, int mouse_y, float* x, float* y);
