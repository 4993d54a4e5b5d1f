// Plain records shared by every module: points in the pond's plane and rectangles.
#pragma once

#include <cstdint>

struct vector_2D_type {
    float x;
    float y;
};

struct vector_3D_type {
    double x;
    double y;
    double z;
};

// Pond edges, the microscope's region and the screens' panels. Not every user
// fills width and height.
struct rectangle_type {
    float width;
    float height;
    float left;
    float bottom;
    float right;
    float top;
};

static_assert(sizeof(vector_2D_type) == 8);
static_assert(sizeof(rectangle_type) == 24);

// An absent selection or hold is stored as all bits set.
constexpr int32_t NO_INDEX = -1;
