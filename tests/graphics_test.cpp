// Pixel-level checks of the graphics library and the raster under it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <set>
#include <utility>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "platform/raster.h"

namespace {

// Counts every allocation in the process, to show that drawing makes none.
long allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using pixel_set = std::set<std::pair<int, int>>;

constexpr int W = 128;
constexpr int H = 64;
constexpr int BACKGROUND = 27;
constexpr int INK = 1;

window_type the_window{W, H, nullptr, nullptr};

// A 128 x 64 window (aspect exactly 2, so the mapping is exact) with world
// units equal to pixels and y pointing down: world (x, y) is pixel (x, y).
void set_up(int width = W, int height = H) {
    the_window = {width, height, nullptr, nullptr};
    ginit(&the_window);
    Wexo_set_up_back_buffer(&the_window);
    resize_viewport(&the_window);
    while (get_current_view_level() > 0) popmatrix();
    ortho2(0, height, height, 0);
    linewidth(0);
    color(BACKGROUND);
    clear();
    color(INK);
}

uint16_t at(int x, int y) { return get_back_buffer_pixels()[y * get_back_buffer_width() + x]; }

pixel_set inked(int index = INK) {
    pixel_set s;
    for (int y = 0; y < get_back_buffer_height(); ++y)
        for (int x = 0; x < get_back_buffer_width(); ++x)
            if (at(x, y) == get_color_pixel(index)) s.insert({x, y});
    return s;
}

pixel_set box(int x0, int y0, int x1, int y1) {  // inclusive
    pixel_set s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}

TEST(Colormap, FixedEntriesAndRamps) {
    set_up();
    struct entry {
        int index, r, g, b;
    };
    const entry cases[] = {
        {0, 0, 0, 0},        {1, 255, 255, 255},  {8, 200, 60, 60},    {13, 160, 100, 240}, {14, 0, 0, 0},
        {15, 30, 30, 29},    {18, 122, 122, 117}, {22, 245, 245, 235}, {27, 50, 80, 100},   {37, 255, 170, 170},
        {43, 150, 100, 200}, {44, 0, 0, 0},       {45, 1, 1, 1},       {49, 6, 6, 6},       {100, 67, 67, 67},
        {200, 188, 188, 188}, {254, 253, 253, 253}, {255, 255, 255, 255},
    };
    for (const entry& e : cases) {
        int r, g, b;
        get_colormap_entry(e.index, &r, &g, &b);
        EXPECT_EQ(r, e.r) << e.index;
        EXPECT_EQ(g, e.g) << e.index;
        EXPECT_EQ(b, e.b) << e.index;
    }
    // The gray ramp skips 44 of the 256 levels, the first ones being 5, 11, 17, 23.
    std::set<int> levels;
    for (int i = 44; i < 256; ++i) {
        int r, g, b;
        get_colormap_entry(i, &r, &g, &b);
        levels.insert(r);
    }
    EXPECT_EQ(levels.size(), 212u);
    for (int missing : {5, 11, 17, 23}) EXPECT_EQ(levels.count(missing), 0u) << missing;
}

TEST(Colormap, ChannelsKeepTheirTopFiveBits) {
    set_up();
    EXPECT_EQ(raster_rgb(50, 80, 100), (6 << 10) | (10 << 5) | 12);
    EXPECT_EQ(raster_rgb(7, 255, 8), (0 << 10) | (31 << 5) | 1);
    color(27);
    pnt2(3, 3);
    EXPECT_EQ(at(3, 3), raster_rgb(50, 80, 100));
}

TEST(Mapping, WorldToWindowTruncatesTowardZero) {
    set_up();
    // A horizontal line from window x -0.7 to 10.9 covers columns 0 to 9:
    // rounding would start at -1 or end at 10, flooring would start at -1.
    move2(-0.7, 5);
    draw2(10.9, 5);
    EXPECT_EQ(inked(), box(0, 5, 9, 5));
    set_up();
    pnt2(-0.7, 10.9);
    EXPECT_EQ(inked(), box(0, 10, 0, 10));
}

TEST(Mapping, SquareViewKeepsSquarePixelsAndRunsOnToTheRightEdge) {
    set_up();
    ortho2(0, 1, 0, 1);  // the client height spans one unit on both axes
    rectf(0, 0, 1, 1);
    EXPECT_EQ(inked(), box(0, 0, H - 1, H - 1));
    color(2);
    rectf(1, 0, 2, 1);  // beyond `right`, at the same scale
    EXPECT_EQ(inked(2), box(H, 0, W - 1, H - 1));
}

TEST(Mapping, PushKeepsTheStoredLevelAndPopRestores) {
    set_up();
    const world_view_type level0 = get_current_world_view();
    pushmatrix();
    ortho2(0, 0.5, 0, 1);  // the interface's unit frame on a 2:1 window
    popmatrix();
    pushmatrix();  // no ortho2: level 1 still holds the unit frame
    EXPECT_EQ(get_current_view_level(), 1);
    rectf(0.5, 0, 1, 0.5);  // right half of the window, lower half
    EXPECT_EQ(inked(), box(W / 2, H / 2, W - 1, H - 1));
    popmatrix();
    const world_view_type back = get_current_world_view();
    EXPECT_EQ(back.left, level0.left);
    EXPECT_EQ(back.bottom, level0.bottom);
    EXPECT_EQ(back.width, level0.width);
    EXPECT_EQ(back.height, level0.height);
}

TEST(Mapping, WindowToWorld) {
    set_up(200, 100);
    ortho2(0, 0.5, 0, 1);  // interface frame: 0 to 1 across the full width
    struct sample {
        int sx, sy;
        float wx, wy;
    };
    const sample cases[] = {{0, 0, 0.0f, 1.0f}, {200, 100, 1.0f, 0.0f}, {100, 50, 0.5f, 0.5f}, {50, 25, 0.25f, 0.75f}};
    for (const sample& c : cases) {
        float wx, wy;
        map_screen_coordinate_to_world_coordinate(c.sx, c.sy, &wx, &wy);
        EXPECT_FLOAT_EQ(wx, c.wx) << c.sx;
        EXPECT_FLOAT_EQ(wy, c.wy) << c.sy;
    }
    ortho2(-4000, 4000, -4000, 4000);
    float wx, wy;
    map_screen_coordinate_to_world_coordinate(25, 75, &wx, &wy);
    EXPECT_FLOAT_EQ(wx, -4000.0f + 0.125f * 2.0f * 8000.0f);
    EXPECT_FLOAT_EQ(wy, -4000.0f + 0.25f * 8000.0f);
}

TEST(Lines, EndPixelIsLeftOutAndPolylinesJoin) {
    set_up();
    move2(10, 10);
    draw2(20, 10);
    EXPECT_EQ(inked(), box(10, 10, 19, 10));
    set_up();
    move2(10, 10);
    draw2(10, 3);  // upwards
    EXPECT_EQ(inked(), box(10, 4, 10, 10));
    set_up();
    move2(5, 5);
    draw2(5, 5);  // zero length draws nothing
    EXPECT_TRUE(inked().empty());
    // A slanted line steps one pixel per column and meets the nearest rows.
    set_up();
    move2(0, 0);
    draw2(10, 4);
    const pixel_set expected = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 4}};
    EXPECT_EQ(inked(), expected);
}

// A wide line is the one-pixel line repeated at each offset of its bundle.
pixel_set bundle_of(double x0, double y0, double x1, double y1, int first, int last, bool across_rows) {
    set_up();
    for (int i = first; i <= last; ++i) {
        move2(x0 + (across_rows ? 0 : i), y0 + (across_rows ? i : 0));
        draw2(x1 + (across_rows ? 0 : i), y1 + (across_rows ? i : 0));
    }
    return inked();
}

pixel_set wide_line(double width, double x0, double y0, double x1, double y1) {
    set_up();
    linewidth(width);
    move2(x0, y0);
    draw2(x1, y1);
    return inked();
}

TEST(Lines, WidthBundles) {
    struct bundle {
        double width;
        int first, last;  // offsets of the one-pixel lines
    };
    const bundle cases[] = {{0, 0, 0}, {1.9, 0, 0}, {2, -1, 0}, {2.5, -1, 1}, {3, -1, 1}, {4, -2, 1}, {5, -2, 2}};
    for (const bundle& c : cases) {
        // Mostly horizontal: offsets go down the rows; mostly vertical: across the columns.
        EXPECT_EQ(wide_line(c.width, 10, 20, 40, 22), bundle_of(10, 20, 40, 22, c.first, c.last, true)) << c.width;
        EXPECT_EQ(wide_line(c.width, 30, 10, 33, 40), bundle_of(30, 10, 33, 40, c.first, c.last, false)) << c.width;
    }
}

TEST(Lines, DiagonalIsThickenedSideways) {
    set_up();
    linewidth(2);
    move2(10, 10);
    draw2(20, 20);
    const pixel_set got = inked();
    pixel_set expected;
    for (int t = 0; t < 10; ++t) {
        expected.insert({9 + t, 10 + t});
        expected.insert({10 + t, 10 + t});
    }
    EXPECT_EQ(got, expected);
}

TEST(Points, OnePixelAndTwoByTwoWhateverTheWidth) {
    set_up();
    linewidth(5);
    pnt2(7.5, 9.9);
    EXPECT_EQ(inked(), box(7, 9, 7, 9));
    set_up();
    linewidth(5);
    big_pnt2(30.2, 12.8);
    EXPECT_EQ(inked(), box(30, 12, 31, 13));
}

TEST(Boxes, EitherCornerOrderFillsTheSamePixels) {
    const double corners[][4] = {{2, 3, 6, 8}, {6, 8, 2, 3}, {2, 8, 6, 3}, {6, 3, 2, 8}};
    for (const auto& c : corners) {
        set_up();
        rectf(c[0], c[1], c[2], c[3]);
        // Left and top edges in, right and bottom edges out.
        EXPECT_EQ(inked(), box(2, 3, 5, 7)) << c[0] << "," << c[1];
    }
    // In a y-up mapping the usual call passes the bottom-left corner first.
    set_up();
    ortho2(0, 64, 0, 64);
    rectf(10, 10, 20, 30);
    const pixel_set bottom_left_first = inked();
    set_up();
    ortho2(0, 64, 0, 64);
    rectf(20, 30, 10, 10);
    EXPECT_EQ(inked(), bottom_left_first);
    EXPECT_EQ(bottom_left_first, box(10, 34, 19, 53));
}

TEST(Boxes, OutlineAndClear) {
    set_up();
    rect(10, 10, 20, 15);
    pixel_set outline = box(10, 10, 20, 15);
    for (const auto& p : box(11, 11, 19, 14)) outline.erase(p);
    EXPECT_EQ(inked(), outline);
    color(4);
    clear();
    EXPECT_EQ(inked(4).size(), (size_t)(W * H));
}

TEST(Circles, OutlineOfRadiusZeroIsEmptyAndWidthApplies) {
    set_up();
    circ(30, 30, 0);
    EXPECT_TRUE(inked().empty());
    set_up();
    circ(30, 30, 12);
    const pixel_set thin = inked();
    EXPECT_FALSE(thin.empty());
    EXPECT_EQ(thin.count({30, 18}), 1u);  // the top point, entry 0 of the table
    set_up();
    linewidth(2);
    circ(30, 30, 12);
    const pixel_set thick = inked();
    for (const auto& p : thin) EXPECT_EQ(thick.count(p), 1u);
    EXPECT_GT(thick.size(), thin.size() + 20);
}

TEST(Circles, FilledDiscFillsItsBoxAndIgnoresWidth) {
    set_up();
    circf(20, 20, 5);
    const pixel_set disc = inked();
    int min_x = 99, max_x = -1, min_y = 99, max_y = -1;
    for (const auto& [x, y] : disc) {
        min_x = std::min(min_x, x), max_x = std::max(max_x, x);
        min_y = std::min(min_y, y), max_y = std::max(max_y, y);
        EXPECT_EQ(disc.count({39 - x, y}), 1u);  // symmetric about the centre
        EXPECT_EQ(disc.count({x, 39 - y}), 1u);
    }
    EXPECT_EQ(min_x, 15);
    EXPECT_EQ(max_x, 24);
    EXPECT_EQ(min_y, 15);
    EXPECT_EQ(max_y, 24);
    EXPECT_EQ(disc.count({20, 20}), 1u);
    EXPECT_EQ(disc.count({15, 15}), 0u);  // the box corners stay clear
    set_up();
    linewidth(4);
    circf(20, 20, 5);
    EXPECT_EQ(inked(), disc);
    // A box one pixel across is one pixel; two across is a 2 x 2 block.
    set_up();
    circf(10.5, 10.5, 0.5);
    EXPECT_EQ(inked(), box(10, 10, 10, 10));
    set_up();
    circf(11, 11, 1);
    EXPECT_EQ(inked(), box(10, 10, 11, 11));
}

TEST(Polygons, FillByPixelCentresWithOutlineAndEvenOdd) {
    set_up();
    const vector_2D_type square[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    polygon(square, 4);
    EXPECT_EQ(inked(), box(10, 10, 20, 20));  // inside [10, 20) plus the outline
    // A five-pointed star drawn in one path leaves its centre unfilled.
    set_up();
    vector_2D_type star[5];
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * 6.2831852 / 5;
        star[i] = {(float)(32 + 25 * std::sin(a)), (float)(32 - 25 * std::cos(a))};
    }
    polygon(star, 5);
    const pixel_set got = inked();
    EXPECT_EQ(got.count({32, 32}), 0u);
    EXPECT_EQ(got.count({32, 12}), 1u);  // inside the top point
}

TEST(ColorRamp, StripesPlacedByCountAndOverlapping) {
    set_up();
    show_color_ramp(0, 40, 90, 50, 14, 22);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(at(10 * k, 45), get_color_pixel(14 + k)) << k;
        EXPECT_EQ(at(10 * k + 9, 45), get_color_pixel(14 + k)) << k;
    }
    // The last stripe is 11.25 wide and so reaches column 90.
    EXPECT_EQ(at(90, 45), get_color_pixel(22));
    EXPECT_EQ(at(91, 45), get_color_pixel(BACKGROUND));
    EXPECT_EQ(at(45, 39), get_color_pixel(BACKGROUND));
    EXPECT_EQ(at(45, 40), get_color_pixel(18));
}

void draw_everything_at(double v, double w) {
    move2(v, w);
    draw2(-v, w);
    draw2(v, -w);
    linewidth(3);
    draw2(w, v);
    linewidth(0);
    circ(v, w, 10);
    circf(v, w, 1e30);
    rectf(v, w, -v, -w);
    pnt2(v, w);
    big_pnt2(v, w);
    const vector_2D_type pts[] = {{(float)v, (float)w}, {(float)-v, (float)w}, {(float)v, (float)-w}};
    polygon(pts, 3);
    cmov2(v, w);
    charstr("Wild");
    wavy_charstr("Wild", 5, 0.003f);
}

// The 40 x 20 buffer sits at the start of the raster's static storage; the
// storage after it is the guard that shows a stray write (the sanitizers
// watch the storage's ends).
TEST(Clipping, WildCoordinatesWriteNothingOutside) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    constexpr int SIZE = 40 * 20, GUARD = SIZE * 4;
    const uint16_t* p = get_back_buffer_pixels();
    // Shapes wholly off the buffer change nothing at all.
    set_up(40, 20);
    ortho2(0, 20, 20, 0);
    const uint16_t guard_value = p[SIZE];
    for (double v : {1e30, -1e30, 3e9, -3e9, inf, -inf, nan}) {
        move2(v, v);
        draw2(v * 2, v);
        linewidth(4);
        draw2(v, v * 3);
        linewidth(0);
        circ(v, v, 5);
        circf(v, v, 5);
        rectf(v, v, v * 2, v * 2);
        pnt2(v, v);
        big_pnt2(v, v);
        const vector_2D_type pts[] = {{(float)v, (float)v}, {(float)(v * 2), (float)v}, {(float)v, (float)(v * 2)}};
        polygon(pts, 3);
        cmov2(v, v);
        charstr("Wild");
    }
    for (int i = 0; i < SIZE; ++i) ASSERT_EQ(p[i], get_color_pixel(BACKGROUND)) << i;
    for (int i = SIZE; i < SIZE + GUARD; ++i) ASSERT_EQ(p[i], guard_value) << i;
    // Shapes that cross or cover the buffer write only inside it.
    for (double v : {1e30, -1e30, 3e9, -3e9, inf, -inf, nan})
        for (double w : {1e30, -1e30, 5.0, nan}) draw_everything_at(v, w);
    for (int i = SIZE; i < SIZE + GUARD; ++i) ASSERT_EQ(p[i], guard_value) << i;
    set_up(40, 20);
    ortho2(0, 20, 20, 0);
    circf(10, 10, 1e30);
    EXPECT_EQ(inked().size(), (size_t)SIZE);
    for (int i = SIZE; i < SIZE + GUARD; ++i) ASSERT_EQ(p[i], guard_value) << i;
}

TEST(Clipping, LinesTowardFarPointsKeepTheirDirection) {
    set_up();
    move2(10, 10);
    draw2(1e30, 1e30);
    for (int t = 0; t < H - 10; ++t) EXPECT_EQ(at(10 + t, 10 + t), get_color_pixel(INK)) << t;
    set_up();
    move2(-1e20, 5);
    draw2(1e20, 5);
    EXPECT_EQ(inked(), box(0, 5, W - 1, 5));
}

void remember_present(const uint16_t* pixels, int width, int height, void* user) {
    auto* seen = static_cast<int*>(user);
    seen[0] = width;
    seen[1] = height;
    seen[2] = pixels[0];
}

TEST(Window, EmptyClientIsSkippedAndTheNextSizeRestores) {
    set_up(40, 30);
    int seen[3] = {-1, -1, -1};
    window_type w{0, 0, remember_present, seen};
    Wexo_set_up_back_buffer(&w);
    resize_viewport(&w);
    EXPECT_EQ(get_back_buffer_width(), 0);
    int gw, gh;
    get_graphics_window_size(&gw, &gh);
    EXPECT_EQ(gw, 40);  // the last real size stays for mapping the mouse
    EXPECT_EQ(gh, 30);
    float wx, wy;
    map_screen_coordinate_to_world_coordinate(3, 3, &wx, &wy);
    EXPECT_TRUE(std::isfinite(wx) && std::isfinite(wy));
    clear();
    circf(5, 5, 3);
    move2(0, 0);
    draw2(30, 30);
    swapbuffers(&w);
    EXPECT_EQ(seen[0], -1);  // nothing to show
    w = {0, 25, remember_present, seen};
    Wexo_set_up_back_buffer(&w);
    resize_viewport(&w);
    clear();
    w = {64, 32, remember_present, seen};
    Wexo_set_up_back_buffer(&w);
    resize_viewport(&w);
    color(5);
    clear();
    swapbuffers(&w);
    EXPECT_EQ(seen[0], 64);
    EXPECT_EQ(seen[1], 32);
    EXPECT_EQ(seen[2], get_color_pixel(5));
    EXPECT_EQ(inked(5).size(), 64u * 32u);
    swapbuffers(nullptr);  // a headless caller may pass none
}

TEST(Frame, DrawingAllocatesNothing) {
    set_up();
    const vector_2D_type octagon[] = {{30, 20}, {35, 22}, {37, 27}, {35, 32}, {30, 34}, {25, 32}, {23, 27}, {25, 22}};
    const long before = allocations;
    for (int frame = 0; frame < 3; ++frame) {
        color(27);
        clear();
        color(8);
        linewidth(3);
        move2(1, 1);
        draw2(60, 50);
        circ(30, 30, 10);
        circf(50, 20, 6);
        rect(2, 2, 40, 40);
        rectf(5, 5, 9, 9);
        polygon(octagon, 8);
        pnt2(3, 60);
        big_pnt2(5, 60);
        pushmatrix();
        ortho2(0, 0.5, 0, 1);
        show_color_ramp(0.1, 0.1, 0.4, 0.2, 44, 60);
        cmov2(0.1, 0.5);
        charstr("Sorry, I can't find that file!");
        wavy_charstr("Tidemarl", 5, 0.003f);
        popmatrix();
        swapbuffers(&the_window);
    }
    EXPECT_EQ(allocations, before);
}

}  // namespace
