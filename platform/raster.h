// Our off-screen raster: one 16-bit 5-5-5 back buffer the size of the client
// area, a current one-pixel pen and solid brush, and the few drawing
// operations the graphics library needs. Every operation is clipped to the
// buffer, so no coordinate can write outside it.
#pragma once

#include <cstdint>

// Largest client area we draw into; a larger window shows only this much.
constexpr int RASTER_MAX_WIDTH = 4096;
constexpr int RASTER_MAX_HEIGHT = 4096;

struct raster_point_type {
    int x;
    int y;
};

// 8-bit channels to 5-5-5 by dropping the low three bits (red in bits 10-14).
uint16_t raster_rgb(int red, int green, int blue);

// A new buffer of the given size, cleared to black. Sizes are clamped to
// 0..RASTER_MAX_*; a width or height of 0 leaves nothing to draw into.
void raster_set_size(int width, int height);
int raster_width();
int raster_height();
const uint16_t* raster_pixels();  // row-major, top row first, raster_width() per row

void raster_select_pen(uint16_t pixel);
void raster_select_brush(uint16_t pixel);

// Lines from the current position. The end pixel is excluded, so a polyline
// sets each joint once; the current position moves to the end.
void raster_move_to(int x, int y);
void raster_line_to(int x, int y);

// Filled shapes; box corners in either order. The box covers the columns
// from the smaller x up to, not including, the larger one (likewise rows).
void raster_fill_rect(int x1, int y1, int x2, int y2);                 // brush only
void raster_ellipse(int x1, int y1, int x2, int y2);                   // brush inside, pen outline
void raster_polygon(const raster_point_type* points, int count);       // even-odd fill, pen outline
