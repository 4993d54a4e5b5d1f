// Pixel rules, chosen to match what users of such a surface expect:
// - Lines: each pixel of the major axis gets the minor coordinate nearest the
//   ideal line (halves go away from the start), the end pixel is left out.
// - Boxes: left and top edges in, right and bottom edges out.
// - Ellipses and polygons: a pixel belongs to the shape when its centre does
//   (even-odd rule for polygons); the outline is then drawn with the pen.
// Clipping works out only the visible stretch of each shape, so the cost of a
// shape is bounded by the buffer's size whatever its coordinates.
#include "platform/raster.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Coordinates beyond this are pulled in first; it keeps every product in the
// line stepping well inside 64 bits.
constexpr int COORD_LIMIT = 1 << 26;
constexpr int MAX_POLYGON_POINTS = 64;

uint16_t buffer[RASTER_MAX_WIDTH * RASTER_MAX_HEIGHT];
int width = 0;
int height = 0;
uint16_t pen = 0;
uint16_t brush = 0;
int cursor_x = 0;
int cursor_y = 0;

int limit(int v) {
    if (v < -COORD_LIMIT) return -COORD_LIMIT;
    if (v > COORD_LIMIT) return COORD_LIMIT;
    return v;
}

int64_t min64(int64_t a, int64_t b) { return a < b ? a : b; }
int64_t max64(int64_t a, int64_t b) { return a > b ? a : b; }

void put(int64_t x, int64_t y, uint16_t pixel) {
    if (x >= 0 && x < width && y >= 0 && y < height) buffer[y * width + x] = pixel;
}

// n pixels from p on, sixteen bytes at a time: clearing the window is the
// frame's largest single cost.
void fill_pixels(uint16_t* p, int64_t n, uint16_t pixel) {
    uint16_t block[8];
    for (uint16_t& b : block) b = pixel;
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) std::memcpy(p + i, block, sizeof block);
    for (; i < n; ++i) p[i] = pixel;
}

// Pixels first..last (inclusive) of row y, clipped.
void span(int64_t y, int64_t first, int64_t last, uint16_t pixel) {
    if (y < 0 || y >= height) return;
    first = max64(first, 0);
    last = min64(last, width - 1);
    if (first > last) return;
    fill_pixels(buffer + y * width + first, last - first + 1, pixel);
}

// A double pulled into a range where converting it to an integer is defined.
int64_t clamp_to_int(double v, double lo, double hi) {
    if (!(v >= lo)) return (int64_t)lo;  // also catches NaN
    if (v > hi) return (int64_t)hi;
    return (int64_t)v;
}

void line(int x0, int y0, int x1, int y1) {
    const int64_t dx = (int64_t)x1 - x0, dy = (int64_t)y1 - y0;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool x_major = adx >= ady;
    const int64_t n = x_major ? adx : ady;  // pixels drawn: the end one is left out
    if (n == 0) return;
    const int64_t a0 = x_major ? x0 : y0;
    const int64_t sa = x_major ? sx : sy;
    const int64_t extent = x_major ? width : height;
    // Steps t for which the major coordinate a0 + sa * t lies in [0, extent).
    int64_t lo = sa > 0 ? -a0 : a0 - extent + 1;
    int64_t hi = sa > 0 ? extent - a0 : a0 + 1;
    lo = max64(lo, 0);
    hi = min64(hi, n);
    const int64_t minor = x_major ? ady : adx;
    if (lo >= hi) return;
    // m = (2 t minor + n) / (2 n), kept as quotient and remainder so that no
    // pixel costs a division; minor <= n, so the remainder wraps at most once.
    const int64_t step = 2 * minor, wrap = 2 * n;
    int64_t m = (lo * step + n) / wrap;
    int64_t rest = (lo * step + n) % wrap;
    for (int64_t t = lo; t < hi; ++t) {
        if (x_major)
            put(x0 + sx * t, y0 + sy * m, pen);
        else
            put(x0 + sx * m, y0 + sy * t, pen);
        rest += step;
        if (rest >= wrap) {
            rest -= wrap;
            ++m;
        }
    }
}

// The columns of row y whose centres lie inside the ellipse; false if none.
bool ellipse_row(double cx, double cy, double a, double b, int64_t y, int64_t* first, int64_t* last) {
    const double v = ((double)y + 0.5 - cy) / b;
    if (v * v > 1.0) return false;
    const double w = a * std::sqrt(1.0 - v * v);
    *first = (int64_t)std::ceil(cx - w - 0.5);
    *last = (int64_t)std::floor(cx + w - 0.5);
    return *first <= *last;
}

}  // namespace

uint16_t raster_rgb(int red, int green, int blue) {
    return (uint16_t)((((unsigned)red & 0xFF) >> 3) << 10 | (((unsigned)green & 0xFF) >> 3) << 5 |
                      (((unsigned)blue & 0xFF) >> 3));
}

void raster_set_size(int new_width, int new_height) {
    width = new_width < 0 ? 0 : (new_width > RASTER_MAX_WIDTH ? RASTER_MAX_WIDTH : new_width);
    height = new_height < 0 ? 0 : (new_height > RASTER_MAX_HEIGHT ? RASTER_MAX_HEIGHT : new_height);
    if (width == 0 || height == 0) width = height = 0;
    for (int i = 0; i < width * height; ++i) buffer[i] = 0;
}

int raster_width() { return width; }
int raster_height() { return height; }
const uint16_t* raster_pixels() { return buffer; }

void raster_select_pen(uint16_t pixel) { pen = pixel; }
void raster_select_brush(uint16_t pixel) { brush = pixel; }

void raster_move_to(int x, int y) {
    cursor_x = limit(x);
    cursor_y = limit(y);
}

void raster_line_to(int x, int y) {
    x = limit(x);
    y = limit(y);
    line(cursor_x, cursor_y, x, y);
    cursor_x = x;
    cursor_y = y;
}

void raster_fill_rect(int x1, int y1, int x2, int y2) {
    const int64_t left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
    const int64_t top = y1 < y2 ? y1 : y2, bottom = y1 < y2 ? y2 : y1;
    const int64_t row_first = max64(top, 0), row_end = min64(bottom, height);
    if (left <= 0 && right >= width && row_first < row_end) {
        // Whole rows lie end to end in the buffer.
        fill_pixels(buffer + row_first * width, (row_end - row_first) * width, brush);
        return;
    }
    for (int64_t y = row_first; y < row_end; ++y) span(y, left, right - 1, brush);
}

void raster_ellipse(int x1, int y1, int x2, int y2) {
    const double left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
    const double top = y1 < y2 ? y1 : y2, bottom = y1 < y2 ? y2 : y1;
    if (right <= left || bottom <= top) return;
    const double cx = (left + right) * 0.5, cy = (top + bottom) * 0.5;
    const double a = (right - left) * 0.5, b = (bottom - top) * 0.5;
    const int64_t row_first = max64((int64_t)top, 0), row_end = min64((int64_t)bottom, height);
    for (int64_t y = row_first; y < row_end; ++y) {
        int64_t first, last;
        if (!ellipse_row(cx, cy, a, b, y, &first, &last)) continue;
        span(y, first, last, brush);
        // The outline: the row's ends and whatever the rows above and below
        // do not cover.
        put(first, y, pen);
        put(last, y, pen);
        for (int64_t ny = y - 1; ny <= y + 1; ny += 2) {
            int64_t nf, nl;
            if (ny < (int64_t)top || ny >= (int64_t)bottom || !ellipse_row(cx, cy, a, b, ny, &nf, &nl)) {
                span(y, first, last, pen);
            } else {
                span(y, first, nf - 1, pen);
                span(y, nl + 1, last, pen);
            }
        }
    }
}

void raster_polygon(const raster_point_type* points, int count) {
    if (count <= 0) return;
    assert(count <= MAX_POLYGON_POINTS);
    if (count > MAX_POLYGON_POINTS) count = MAX_POLYGON_POINTS;
    int xs[MAX_POLYGON_POINTS], ys[MAX_POLYGON_POINTS];
    int64_t top = COORD_LIMIT, bottom = -COORD_LIMIT;
    for (int i = 0; i < count; ++i) {
        xs[i] = limit(points[i].x);
        ys[i] = limit(points[i].y);
        top = min64(top, ys[i]);
        bottom = max64(bottom, ys[i]);
    }
    double crossing[MAX_POLYGON_POINTS];
    for (int64_t y = max64(top, 0); y < min64(bottom, height); ++y) {
        const double yc = (double)y + 0.5;
        int found = 0;
        for (int i = 0; i < count; ++i) {
            const int j = i + 1 == count ? 0 : i + 1;
            if ((ys[i] < yc) == (ys[j] < yc)) continue;
            const double x = xs[i] + (yc - ys[i]) * (double)(xs[j] - xs[i]) / (double)(ys[j] - ys[i]);
            int k = found++;
            while (k > 0 && crossing[k - 1] > x) {
                crossing[k] = crossing[k - 1];
                --k;
            }
            crossing[k] = x;
        }
        // Pixels whose centres lie in [crossing[k], crossing[k + 1]).
        for (int k = 0; k + 1 < found; k += 2) {
            const int64_t first = clamp_to_int(std::ceil(crossing[k] - 0.5), -1.0, (double)width);
            const int64_t end = clamp_to_int(std::ceil(crossing[k + 1] - 0.5), -1.0, (double)width);
            span(y, first, end - 1, brush);
        }
    }
    raster_move_to(xs[0], ys[0]);
    for (int i = 1; i < count; ++i) raster_line_to(xs[i], ys[i]);
    raster_line_to(xs[0], ys[0]);
}
