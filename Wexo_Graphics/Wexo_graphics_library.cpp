// The graphics library's state and primitives. World points become window
// pixels by truncation toward zero; the conversion to integers first pulls
// values into a safe range in floating point, and a point that is not a
// number draws nothing, so no caller's coordinate can misbehave.
#include "Wexo_Graphics/Wexo_graphics_library.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "Wexo_Graphics/Wexo_characters.h"
#include "Wexo_Graphics/Wexo_math_tools.h"
#include "platform/raster.h"

namespace {

// Holds points on a unit circle, scaled and shifted by circ on use.
struct medium_res_circle_type {
    float x[16];
    float y[16];
};

// Far enough outside any buffer that what lies beyond cannot show, small
// enough that every integer derived from it is safe.
constexpr double PIXEL_LIMIT = 16777216.0;
// A line bundle wider than this could only add lines far outside the buffer.
constexpr double MAX_BUNDLE_HALF_WIDTH = 8192.0;

// A stack of world frames; view is the index of the one in force.
world_view_type world_view[MAX_WORLD_VIEWS];
int view = 0;
// Never empty, so the window-to-world mapping stays finite before the first
// real size arrives and while the client area is empty.
graphics_window_size_type window = {{1.0f, 1.0f, 1.0f}, 1.0f};
// The pen position in window pixels, y downwards, kept with its fraction so that truncation
// happens only when a line is drawn.
vector_2D_type graphics_cursor = {0.0f, 0.0f};
// In pixels; below 2 a line is drawn as a single one-pixel line.
float line_width = 0.0f;
// The text position stays in world units until a string is drawn, so a change of frame between
// cmov2 and charstr moves the text.
float x_char = 0.0f;
float y_char = 0.0f;
float text_size = 10.0f;
// Glyphs are drawn this many times their design size; 1 draws the font's
// own pixels exactly.
float text_scale = 1.0f;
// Keeps red, green and blue as they were passed in, while pen and brush hold the 16-bit values
// raster_rgb made of them.
int colormap[MAX_COLORS][3];
uint16_t pen[MAX_COLORS];
uint16_t brush[MAX_COLORS];
// A copied colour value, not an index: remapping a colour takes effect for drawing only after
// color() is called again.
uint16_t current_pen = 0;
uint16_t current_brush = 0;
medium_res_circle_type medium_res_circle;
character_type character[MAX_CHARACTERS];
// Advances once per wavy character, which sets wavy text in motion; being unsigned, it wraps round
// without trouble.
uint32_t wave_clock = 0;
int initialized_already = 0;

const world_view_type& current() { return world_view[view]; }

// Both axes scale by the window height, since x_over_aspect_ratio works out to it. In an 800 by
// 600 window with a frame 0 to 1 wide, x 0.5 lands on pixel 300 and the right window edge is at x
// 1.333.
float window_x(double x) {
    const world_view_type& m = current();
    return (float)((x - m.left) * m.one_over_width * window.size.x_over_aspect_ratio);
}

// Flips the axis: in a window 600 high, the frame's bottom maps to 600 and its top to 0.
float window_y(double y) {
    const world_view_type& m = current();
    return (float)((1.0 - (y - m.bottom) * m.one_over_height) * window.size.y);
}

// Truncation toward zero, after clamping. Shapes with a NaN point are
// skipped before this; a stray NaN still lands on 0 rather than misbehaving.
int pixel(double v) {
    if (std::isnan(v)) return 0;
    if (v < -PIXEL_LIMIT) v = -PIXEL_LIMIT;
    if (v > PIXEL_LIMIT) v = PIXEL_LIMIT;
    // Converting a double outside the range of int is undefined, so the clamps must come first.
    // Both -0.7 and 0.7 become 0.
    return (int)v;
}

bool is_number(double a, double b) { return !std::isnan(a) && !std::isnan(b); }

// One-pixel line between window positions already truncated. A segment
// reaching beyond the safe range is cut back to it first (keeping its
// direction), so the pixels that can show are the same.
void pixel_line(double x0, double y0, double x1, double y1) {
    if (!is_number(x0, y0) || !is_number(x1, y1)) return;
    // Infinite ends have no direction to keep; pull them in first.
    const double far = PIXEL_LIMIT * 64.0;
    // Without this, two infinite ends could subtract to NaN and spoil the clipping below.
    x0 = std::fmax(-far, std::fmin(far, x0));
    y0 = std::fmax(-far, std::fmin(far, y0));
    x1 = std::fmax(-far, std::fmin(far, x1));
    y1 = std::fmax(-far, std::fmin(far, y1));
    const double dx = x1 - x0, dy = y1 - y0;
    // Clips parametrically: a point at fraction t of the segment is inside a side while p * t <=
    // q. The four entries are the left, right, upper and lower limits.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 + PIXEL_LIMIT, PIXEL_LIMIT - x0, y0 + PIXEL_LIMIT, PIXEL_LIMIT - y0};
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            // The segment runs parallel to this side and lies wholly beyond it.
            if (q[i] < 0.0) return;
            continue;
        }
        const double r = q[i] / p[i];
        // A negative p means the line is entering through this side, which can only raise t0; a
        // positive p means it is leaving, which can only lower t1. Once they cross, no part is
        // inside.
        if (p[i] < 0.0) {
            if (r > t1) return;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return;
            if (r < t1) t1 = r;
        }
    }
    const double sx = x0 + t0 * dx, sy = y0 + t0 * dy;
    // An unclipped end uses x1 and y1 themselves: x0 + dx could round to just under a whole
    // number, and truncation would then shift the line by a pixel.
    const double ex = t1 < 1.0 ? x0 + t1 * dx : x1, ey = t1 < 1.0 ? y0 + t1 * dy : y1;
    raster_move_to(pixel(sx), pixel(sy));
    raster_line_to(pixel(ex), pixel(ey));
}

void create_circle_data() {
    for (int i = 0; i < 16; ++i) {
        // Sixteenths of a turn, starting at the top and going clockwise in world space: point 0 is
        // (0, 1) and point 4 is about (1, 0).
        const float theta = (float)i * 0.0625f * 6.2831852f;
        medium_res_circle.x[i] = std::sin(theta);
        medium_res_circle.y[i] = std::cos(theta);
    }
}

// Fixed entries cover 0 to 13 and 23 to 43; the loops below fill the two grey ramps, 14 to 22 and
// 44 upwards.
void set_up_colormap() {
    static const int fixed[][4] = {
        {0, 0, 0, 0},       {1, 255, 255, 255}, {2, 255, 0, 0},     {3, 0, 255, 0},     {4, 0, 0, 255},
        {5, 0, 255, 255},   {6, 255, 0, 255},   {7, 255, 255, 0},   {23, 255, 150, 0},  {24, 180, 50, 230},
        {25, 100, 60, 40},  {26, 170, 150, 120}, {27, 50, 80, 100}, {28, 40, 60, 70},   {29, 50, 120, 140},
        {30, 70, 140, 160}, {31, 180, 180, 255}, {32, 180, 200, 255}, {33, 60, 100, 120}, {34, 50, 100, 10},
        {35, 100, 255, 50}, {36, 190, 170, 70}, {37, 255, 170, 170}, {8, 200, 60, 60},   {9, 200, 140, 60},
        {10, 200, 200, 60}, {11, 60, 200, 60},  {12, 100, 120, 255}, {13, 160, 100, 240}, {38, 200, 100, 100},
        {39, 200, 150, 100}, {40, 200, 200, 100}, {41, 100, 200, 100}, {42, 100, 150, 200}, {43, 150, 100, 200},
    };
    for (const auto& e : fixed) mapcolor(e[0], e[1], e[2], e[3]);
    // Warm gray: blue a little lower than red and green.
    for (int i = 14; i <= 22; ++i) {
        // Eight equal steps from black: index 18 has n 0.5 and becomes 122, 122, 117.
        const float n = (float)(i - 14) * 0.125f;
        mapcolor(i, (int)(n * 245.0f), (int)(n * 245.0f), (int)(n * 235.0f));
    }
    // 211 is the number of steps from index 44 to 255.
    const float c = 1.0f / 211.0f;
    for (int i = 44; i < MAX_COLORS; ++i) {
        const float n = (float)(i - 44) * c;
        const int g = (int)(n * 255.0f);
        mapcolor(i, g, g, g);
    }
}

void select_current() {
    raster_select_pen(current_pen);
    raster_select_brush(current_brush);
}

void fill_box(double x1, double y1, double x2, double y2) {
    const float wx1 = window_x(x1), wy1 = window_y(y1), wx2 = window_x(x2), wy2 = window_y(y2);
    // One NaN corner drops the whole box; pixel() would otherwise turn it into 0 and stretch the
    // box to the window's edge.
    if (!is_number(wx1, wy1) || !is_number(wx2, wy2)) return;
    raster_select_brush(current_brush);
    // A box given bottom to top arrives with its larger window y first, whereas clear passes the
    // smaller first, so raster_fill_rect is handed both orders.
    raster_fill_rect(pixel(wx1), pixel(wy1), pixel(wx2), pixel(wy2));
}

bool client_is_empty(const window_type* w) { return w->client_width <= 0 || w->client_height <= 0; }

}  // namespace

// The full set-up runs once until gexit; a later call only refreshes the window size and resets
// the current frame.
void ginit(window_type* w) {
    assert(w);
    if (!initialized_already) {
        wave_clock = 0;
        Wexo_set_up_back_buffer(w);
        create_circle_data();
        set_up_colormap();
        Wexo_initialize_math_tools();
        initialize_Wexo_characters(character);
        // Must follow set_up_colormap, because color() copies from the pen and brush tables.
        color(0);
        view = 0;
        line_width = 0.0f;
        text_size = 10.0f;
        text_scale = 1.0f;
        graphics_cursor = {0.0f, 0.0f};
        initialized_already = 1;
    }
    // Skipping an empty client area keeps the last usable size, or the initial 1 by 1, and so
    // avoids dividing by a zero height.
    if (!client_is_empty(w)) set_window_size(w->client_width, w->client_height);
    ortho2(0.0, window.size.x, 0.0, window.size.y);
}

void gexit() {
    // Pens and brushes are plain colour values here; forgetting them means a
    // later ginit builds them afresh.
    for (int i = 0; i < MAX_COLORS; ++i) pen[i] = brush[i] = 0;
    initialized_already = 0;
}

// Sizes only the pixel buffer. The world mapping changes in set_window_size, which resize_viewport
// calls, so a resized window needs both.
void Wexo_set_up_back_buffer(window_type* w) {
    assert(w);
    raster_set_size(w->client_width, w->client_height);
}

void resize_viewport(window_type* w) {
    assert(w);
    if (!client_is_empty(w)) set_window_size(w->client_width, w->client_height);
}

// Height must not be zero; ginit and resize_viewport check before calling. For 800 by 600 the
// aspect ratio is 1.333 and x_over_aspect_ratio is 600.
void set_window_size(int width, int height) {
    window.size.x = (float)width;
    window.size.y = (float)height;
    window.aspect_ratio = window.size.x / window.size.y;
    window.size.x_over_aspect_ratio = window.size.x / window.aspect_ratio;
}

void get_graphics_window_size(int* width, int* height) {
    *width = (int)window.size.x;
    *height = (int)window.size.y;
}

// Hands the finished pixels to the window's callback; without a window, a callback or a buffer
// with width it does nothing. The buffer isn't cleared here.
void swapbuffers(window_type* w) {
    if (!w || !w->present || raster_width() == 0) return;
    w->present(raster_pixels(), raster_width(), raster_height(), w->user);
}

// Replaces only the frame at the current stack level. Left and right must differ, as must bottom
// and top, or the reciprocals are not finite.
void ortho2(double left, double right, double bottom, double top) {
    world_view_type& m = world_view[view];
    m.left = (float)left;
    m.right = (float)right;
    m.bottom = (float)bottom;
    m.top = (float)top;
    m.width = m.right - m.left;
    m.height = m.top - m.bottom;
    m.one_over_width = 1.0f / m.width;
    m.one_over_height = 1.0f / m.height;
}

// Copies nothing: the new level still holds whatever frame was last set there, so call ortho2
// after pushing.
void pushmatrix() {
    assert(view + 1 < MAX_WORLD_VIEWS && "view < MAX_WORLD_VIEWS");
    if (view + 1 < MAX_WORLD_VIEWS) ++view;
}

// The outer frame returns unchanged because ortho2 wrote only to the level being left. Level 0
// can't be popped.
void popmatrix() {
    assert(view - 1 > -1 && "view > -1");
    if (view > 0) --view;
}

// Inverts window_x and window_y. In an 800 by 600 window with a frame 0 to 1 wide, pixel 400 gives
// 0.5 * 1.333 = 0.667, which window_x maps back to 400.
void map_screen_coordinate_to_world_coordinate(int screen_x, int screen_y, float* world_x, float* world_y) {
    const world_view_type& m = current();
    *world_x = ((float)screen_x / window.size.x) * window.aspect_ratio * m.width + m.left;
    *world_y = (1.0f - (float)screen_y / window.size.y) * m.height + m.bottom;
}

void world_units_per_pixel(float* x, float* y) {
    const world_view_type& m = current();
    // Testing for "not greater than zero" also counts a NaN size as empty.
    const bool empty = !(window.size.x_over_aspect_ratio > 0.0f) || !(window.size.y > 0.0f);
    *x = empty ? 0.0f : m.width / window.size.x_over_aspect_ratio;
    *y = empty ? 0.0f : m.height / window.size.y;
}

void mapcolor(int index, int red, int green, int blue) {
    assert(index >= 0 && index < MAX_COLORS);
    if (index < 0 || index >= MAX_COLORS) return;
    colormap[index][0] = red;
    colormap[index][1] = green;
    colormap[index][2] = blue;
    pen[index] = brush[index] = raster_rgb(red, green, blue);
}

void color(int index) {
    assert(index >= 0 && "index >= 0");
    assert(index <= 255 && "index <= 255");
    if (index < 0 || index > 255) return;
    current_pen = pen[index];
    current_brush = brush[index];
    select_current();
}

void linewidth(double width) { line_width = (float)width; }

// Fills the window with the current colour, so select the background with color() first.
void clear() {
    raster_select_brush(current_brush);
    raster_fill_rect(0, 0, pixel(window.size.x), pixel(window.size.y));
}

void move2(double x, double y) {
    graphics_cursor.x = window_x(x);
    graphics_cursor.y = window_y(y);
}

// Draws from the cursor and leaves it at the new point, which lets calls chain into an outline.
// The cursor moves even if a NaN keeps the line from showing.
void draw2(double x, double y) {
    raster_select_pen(current_pen);
    const float x0 = graphics_cursor.x, y0 = graphics_cursor.y;
    move2(x, y);
    const float x1 = graphics_cursor.x, y1 = graphics_cursor.y;
    if (!(line_width >= 2.0f)) {
        pixel_line(std::trunc(x0), std::trunc(y0), std::trunc(x1), std::trunc(y1));
        return;
    }
    // The cap bounds the loop below when a huge width was set.
    const double half = line_width * 0.5 < MAX_BUNDLE_HALF_WIDTH ? line_width * 0.5 : MAX_BUNDLE_HALF_WIDTH;
    // Copies are stacked across the line's main direction: along y for flat lines, along x for
    // steep ones and exact diagonals.
    const bool mostly_horizontal = std::fabs(x1 - x0) > std::fabs(y1 - y0);
    // Width 2 gives offsets -1 and 0, and width 3 gives -1, 0 and 1.
    for (int i = (int)-half; i < half; ++i) {
        if (mostly_horizontal)
            pixel_line(std::trunc(x0), std::trunc(y0 + i), std::trunc(x1), std::trunc(y1 + i));
        else
            pixel_line(std::trunc(x0 + i), std::trunc(y0), std::trunc(x1 + i), std::trunc(y1));
    }
}

void draw_2D_line(const vector_2D_type* p1, const vector_2D_type* p2) {
    move2(p1->x, p1->y);
    draw2(p2->x, p2->y);
}

// The point's own truncated pixel; stepping one whole pixel from it (rather
// than truncating x + 1) keeps points just left of column 0 on column 0.
void pnt2(double x, double y) {
    move2(x, y);
    const float x1 = graphics_cursor.x, y1 = graphics_cursor.y;
    if (!is_number(x1, y1)) return;
    raster_select_pen(current_pen);
    const int left = pixel(x1), top = pixel(y1);
    raster_move_to(left, top);
    raster_line_to(left + 1, top);
}

// Traces a closed path through the four corners of a 2 by 2 pixel block.
void big_pnt2(double x, double y) {
    move2(x, y);
    const float x1 = graphics_cursor.x, y1 = graphics_cursor.y;
    if (!is_number(x1, y1)) return;
    raster_select_pen(current_pen);
    const int left = pixel(x1), top = pixel(y1);
    const int right = left + 1, bottom = top + 1;
    raster_move_to(left, top);
    raster_line_to(right, top);
    raster_line_to(right, bottom);
    raster_line_to(left, bottom);
    raster_line_to(left, top);
}

// Joins 16 straight segments and returns to point 0 to close the outline. The radius is in world
// units, so the circle looks round only if both axes have the same number of pixels per unit.
void circ(double x, double y, double radius) {
    move2(x + radius * medium_res_circle.x[0], y + radius * medium_res_circle.y[0]);
    for (int i = 1; i < 16; ++i) draw2(x + radius * medium_res_circle.x[i], y + radius * medium_res_circle.y[i]);
    draw2(x + radius * medium_res_circle.x[0], y + radius * medium_res_circle.y[0]);
}

void circf(double x, double y, double radius) {
    const float wx1 = window_x(x - radius), wy1 = window_y(y - radius);
    const float wx2 = window_x(x + radius), wy2 = window_y(y + radius);
    if (!is_number(wx1, wy1) || !is_number(wx2, wy2)) return;
    select_current();
    // Passes the opposite corners of the bounding box, not a centre and radius.
    raster_ellipse(pixel(wx1), pixel(wy1), pixel(wx2), pixel(wy2));
}

void rect(double x1, double y1, double x2, double y2) {
    move2(x1, y1);
    draw2(x2, y1);
    draw2(x2, y2);
    draw2(x1, y2);
    draw2(x1, y1);
}

void rectf(double x1, double y1, double x2, double y2) { fill_box(x1, y1, x2, y2); }

// One NaN point drops the whole shape. With asserts off, points beyond MAX_POLYGON_POINTS are
// ignored, which keeps the array below within bounds.
void polygon(const vector_2D_type* points, int count) {
    assert(count >= 0 && count <= MAX_POLYGON_POINTS);
    if (count <= 0) return;
    if (count > MAX_POLYGON_POINTS) count = MAX_POLYGON_POINTS;
    raster_point_type window_points[MAX_POLYGON_POINTS];
    for (int i = 0; i < count; ++i) {
        const float wx = window_x(points[i].x), wy = window_y(points[i].y);
        if (!is_number(wx, wy)) return;
        window_points[i] = {pixel(wx), pixel(wy)};
    }
    select_current();
    raster_polygon(window_points, count);
}

// Stripes overlap so that no gaps show: they start span / (n + 1) apart but are span / n wide. For
// indices 44 to 54 over x 0 to 100, index 49 starts at 45 and is 10 wide; the next starts at 54
// and covers its end. The last index stays selected as the current colour.
void show_color_ramp(double x1, double y1, double x2, double y2, int color_index_1, int color_index_2) {
    assert(color_index_2 > color_index_1);
    if (color_index_2 <= color_index_1) return;
    const float span = (float)(x2 - x1);
    const float step = span / (float)(color_index_2 - color_index_1);
    for (int i = color_index_1; i <= color_index_2; ++i) {
        const float fraction = (float)(i - color_index_1) / (float)(color_index_2 - color_index_1 + 1);
        // Whole world units: the stripes are laid out for a unit of about a pixel.
        const double left = std::trunc(fraction * span + x1);
        color(i);
        fill_box(left, y1, left + step, y2);
    }
}

// ---- text ----

void cmov2(double x, double y) {
    x_char = (float)x;
    y_char = (float)y;
}

void char_size(double size) { text_size = (float)size; }

namespace {

// Halves round away from zero, so offsets above and below the baseline scale alike: at 1.5, 5
// becomes 8 and -5 becomes -8.
int scaled_text_offset(int v) { return (int)std::lround(v * text_scale); }

// Thick enough to read when large, never thinner than a pixel.
int text_stroke_width() { return text_scale < 1.5f ? 1 : (int)(text_scale * 0.7f + 0.5f); }

void scaled_text_stroke(int x0, int y0, int x1, int y1, int width) {
    const bool mostly_horizontal = std::abs(x1 - x0) > std::abs(y1 - y0);
    // Runs exactly width times: offset 0 for width 1, then 0 and 1 for width 2, then -1 to 1 for
    // width 3.
    for (int i = -(width - 1) / 2; i <= width / 2; ++i) {
        if (mostly_horizontal) {
            raster_move_to(x0, y0 + i);
            raster_line_to(x1, y1 + i);
        } else {
            raster_move_to(x0 + i, y0);
            raster_line_to(x1 + i, y1);
        }
    }
}

// Tracks the pen itself, since the parallel strokes leave the raster position off the glyph's
// path. Points are scaled from the origin each time, so rounding doesn't build up between steps.
void show_scaled_glyph(const character_type& ch, int origin_x, int baseline_y) {
    const int width = text_stroke_width();
    int px = origin_x, py = baseline_y;
    for (int i = 0; i < ch.num; ++i) {
        const int qx = origin_x + scaled_text_offset(ch.x[i]), qy = baseline_y + scaled_text_offset(ch.y[i]);
        if (ch.d[i]) scaled_text_stroke(px, py, qx, qy, width);
        px = qx;
        py = qy;
    }
}

// Codes of 128 and above have no table entry and count as 12 wide, matching the blank step in
// show_Wexo_character.
int glyph_advance(unsigned char code) { return code < MAX_CHARACTERS ? character[code].k : 12; }

}  // namespace

void set_text_scale(float scale) {
    // A size from outside (a window of 0 pixels, say) never makes text vanish or explode.
    if (!(scale > 0.0f) || !std::isfinite(scale)) scale = 1.0f;
    text_scale = std::clamp(scale, MIN_TEXT_SCALE, MAX_TEXT_SCALE);
}

float get_text_scale() { return text_scale; }

// Rounds once, after summing, just as charstr places its glyphs, so the result is the distance
// charstr covers.
int text_width_in_pixels(const char* string) {
    int units = 0;
    for (const char* c = string; *c; ++c) units += glyph_advance((unsigned char)*c);
    return scaled_text_offset(units);
}

void show_Wexo_character(unsigned char code, int* pen_x, int baseline_y) {
    if (code >= MAX_CHARACTERS) {
        *pen_x += scaled_text_offset(12);
        return;
    }
    const character_type& ch = character[code];
    // Selected again because another call may have changed the raster layer's pen since color().
    raster_select_pen(current_pen);
    if (text_scale != 1.0f) {
        show_scaled_glyph(ch, *pen_x, baseline_y);
        *pen_x += scaled_text_offset(ch.k);
        return;
    }
    // At scale 1 the raster position carries over from step to step, so glyph pixels are drawn
    // without any rounding.
    for (int i = 0; i < ch.num; ++i) {
        const int px = *pen_x + ch.x[i], py = baseline_y + ch.y[i];
        if (ch.d[i])
            raster_line_to(px, py);
        else
            raster_move_to(px, py);
    }
    *pen_x += ch.k;
}

void show_wavy_Wexo_character(unsigned char code, int* pen_x, int baseline_y, float frequency, float amplitude) {
    ++wave_clock;
    // Unsigned like the clock, so the angle never goes negative.
    const uint32_t phase = (uint32_t)*pen_x * 6u + wave_clock + (uint32_t)baseline_y * 5u;
    // The phase depends on the character's position as well as the clock, so neighbours sit at
    // different points of the wave.
    const float r = (float)phase * frequency;
    const double s = Wexo_fast_sine(r);
    // The wave is in the font's pixels, so it grows with the text.
    if (text_scale != 1.0f) amplitude *= text_scale;
    // The sideways swing is half the vertical one: with amplitude 4 and a sine of 1, the glyph
    // moves 2 across and 4 down.
    const int dx = pixel(s * amplitude * 0.5), dy = pixel(s * amplitude);
    int shifted_x = *pen_x + dx;
    // The shift goes into a copy and is taken off again afterwards, so the pen advances as for
    // plain text and the wave doesn't drift along the line.
    show_Wexo_character(code, &shifted_x, baseline_y + dy);
    *pen_x = shifted_x - dx;
}

namespace {

// Returns false for a NaN position, and the string is then not drawn. The stored position isn't
// advanced by drawing, so a second string needs its own cmov2.
bool text_origin(int* xx, int* yy) {
    const float wx = window_x(x_char), wy = window_y(y_char);
    if (!is_number(wx, wy)) return false;
    *xx = pixel(wx);
    *yy = pixel(wy);
    return true;
}

}  // namespace

// Scaled glyphs are placed from the string's start by their summed advance,
// so rounding never piles up along a line.
void charstr(const char* string) {
    int xx, yy;
    if (!text_origin(&xx, &yy)) return;
    const int start = xx;
    int units = 0;
    for (const char* c = string; *c; ++c) {
        show_Wexo_character((unsigned char)*c, &xx, yy);
        units += glyph_advance((unsigned char)*c);
        // Replaces the pen position the glyph call left. At scale 1.2, two glyphs of 12 would
        // round to 14 + 14 = 28, while their sum puts the third at 29.
        xx = start + scaled_text_offset(units);
    }
}

void wavy_charstr(const char* string, float amplitude, float frequency) {
    int xx, yy;
    if (!text_origin(&xx, &yy)) return;
    const int start = xx;
    int units = 0;
    for (const char* c = string; *c; ++c) {
        // Frequency comes before amplitude in this call, the reverse of the order in wavy_charstr.
        show_wavy_Wexo_character((unsigned char)*c, &xx, yy, frequency, amplitude);
        units += glyph_advance((unsigned char)*c);
        xx = start + scaled_text_offset(units);
    }
}

// ---- read access ----

const uint16_t* get_back_buffer_pixels() { return raster_pixels(); }
int get_back_buffer_width() { return raster_width(); }
int get_back_buffer_height() { return raster_height(); }

// Returns the components given to mapcolor, not the 16-bit value that get_color_pixel gives.
void get_colormap_entry(int index, int* red, int* green, int* blue) {
    assert(index >= 0 && index < MAX_COLORS);
    *red = colormap[index][0];
    *green = colormap[index][1];
    *blue = colormap[index][2];
}

uint16_t get_color_pixel(int index) {
    assert(index >= 0 && index < MAX_COLORS);
    return pen[index];
}

int get_current_view_level() { return view; }
uint32_t get_wave_clock() { return wave_clock; }
// Returns a copy, which later ortho2 calls don't alter.
world_view_type get_current_world_view() { return world_view[view]; }
const character_type* get_Wexo_character_table() { return character; }
