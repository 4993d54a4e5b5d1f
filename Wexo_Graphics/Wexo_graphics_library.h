// The program's own immediate-mode 2-D drawing library: a stack of
// world-to-window mappings, a fixed 256-entry colormap, line, circle, box and
// polygon primitives in world coordinates, and the stroke font's text calls.
// Everything draws into one off-screen back buffer that swapbuffers presents.
#pragma once

#include <cstdint>

#include "Wexo_Graphics/Wexo_types.h"
#include "platform/window.h"

constexpr int MAX_WORLD_VIEWS = 10;
constexpr int MAX_POLYGON_POINTS = 30;
constexpr int MAX_COLORS = 256;

// One world-to-window mapping (all single precision, in this order).
struct world_view_type {
    float left;
    float right;
    float bottom;
    float top;
    float width;
    float height;
    float one_over_width;
    float one_over_height;
};

// The library's record of the client area. `x_over_aspect_ratio` equals the
// client height up to rounding; the horizontal mapping scales by it so that a
// square view keeps square pixels.
struct size_type {
    float x;
    float y;
    float x_over_aspect_ratio;
};

struct graphics_window_size_type {
    size_type size;
    float aspect_ratio;
};

// Set-up and teardown. The window handle gives the client size and the
// presenter; a client of width or height 0 is allowed (drawing is skipped and
// the last non-empty size is kept for mapping until the next size change).
void ginit(window_type* window);
void gexit();
void Wexo_set_up_back_buffer(window_type* window);
void resize_viewport(window_type* window);
void set_window_size(int width, int height);
void get_graphics_window_size(int* width, int* height);
void swapbuffers(window_type* window);

// Mappings.
void ortho2(double left, double right, double bottom, double top);
void pushmatrix();
void popmatrix();
void map_screen_coordinate_to_world_coordinate(int screen_x, int screen_y, float* world_x, float* world_y);
// The size of one pixel in world units of the current mapping, along x and y
// (0 while the client area is empty).
void world_units_per_pixel(float* x, float* y);

// Colour and pen state.
void mapcolor(int index, int red, int green, int blue);
void color(int index);
void linewidth(double width);

// Primitives, in world coordinates of the current mapping.
void clear();
void move2(double x, double y);
void draw2(double x, double y);
void draw_2D_line(const vector_2D_type* p1, const vector_2D_type* p2);
void pnt2(double x, double y);
void big_pnt2(double x, double y);
void circ(double x, double y, double radius);
void circf(double x, double y, double radius);
void rect(double x1, double y1, double x2, double y2);
void rectf(double x1, double y1, double x2, double y2);
void polygon(const vector_2D_type* points, int count);
void show_color_ramp(double x1, double y1, double x2, double y2, int color_index_1, int color_index_2);

// Text with the built-in stroke font. Its glyphs have a fixed design size in
// pixels, drawn times the text scale (1 after ginit: the font's own pixels;
// larger scales also thicken the strokes). The scale is clamped to
// MIN_TEXT_SCALE..MAX_TEXT_SCALE; anything not a positive number means 1.
constexpr float MIN_TEXT_SCALE = 0.25f;
constexpr float MAX_TEXT_SCALE = 8.0f;
void set_text_scale(float scale);
float get_text_scale();
// How far a string advances the pen, in pixels at the current scale.
int text_width_in_pixels(const char* string);
void cmov2(double x, double y);
void char_size(double size);
void charstr(const char* string);
void wavy_charstr(const char* string, float amplitude, float frequency);
void show_Wexo_character(unsigned char code, int* pen_x, int baseline_y);
void show_wavy_Wexo_character(unsigned char code, int* pen_x, int baseline_y, float frequency, float amplitude);

// Read access for the headless tool's snapshots and for tests. Pixels are
// 5-5-5 (red in bits 10-14), row-major, top row first, `width` per row.
const uint16_t* get_back_buffer_pixels();
int get_back_buffer_width();
int get_back_buffer_height();
void get_colormap_entry(int index, int* red, int* green, int* blue);
uint16_t get_color_pixel(int index);  // the 5-5-5 value colour `index` draws
int get_current_view_level();
uint32_t get_wave_clock();  // wavy glyphs drawn so far
world_view_type get_current_world_view();
