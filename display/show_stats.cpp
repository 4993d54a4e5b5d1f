/*
 * Draws the population graph in the stats screen's rectangle, from a private copy of the
 * statistics record. show_statistics checks the record's flag and passes it to
 * display_statistics_graphics, which fills the shared copy, rectangle, width and height before the
 * drawing helpers read them. It then sets the interface mapping and paints shadow, tic marks,
 * graph lines and labels in that order, so later items lie over earlier ones. The label texts stay
 * in static buffers, where the getters find them after the draw.
 */
#include "display/show_stats.h"

#include <cstdio>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "display/text_colors.h"
#include "interface/interface.h"

namespace {

statistics_type stats;
stats_screen_type stats_screen;
float width = 0.0f;
float height = 0.0f;
char time_label[100] = "";
char swimmer_count_label[100] = "";
char food_count_label[100] = "";

// The levels in show_tic_marks are worked out from this scale, so the two must change together.
constexpr float GRAPH_SCALE = 0.0007f;  // a count of 1000 reaches 0.7 of the height
constexpr int SWIMMER_LINE_COLOR = 1;
constexpr int FOOD_LINE_COLOR = 3;

// A loaded record may hold any counter; draw only samples that exist.
int newest_sample_index()
{
    // The result is a valid index even for a negative counter, so show_labels can read a count
    // without a check of its own.
    if (stats.counter < 0) return 0;
    if (stats.counter >= STATS_NUM_SAMPLES) return STATS_NUM_SAMPLES - 1;
    return stats.counter;
}

void show_background_shadow()
{
    // Two strips, one down the left side and one along the bottom, form an L shifted left and down
    // by a; b leaves a hairline between shadow and panel.
    const float a = 0.06f * width;
    const float b = 0.001f * width;
    color(0);
    rectf(stats_screen.left - a, stats_screen.top - a, stats_screen.left - b, stats_screen.bottom - b);
    rectf(stats_screen.left - a, stats_screen.bottom - b, stats_screen.right - a, stats_screen.bottom - a);
}

void show_tic_marks()
{
    const float m = 0.05f * width;
    const float d = 0.005f * width;
    struct tic_type {
        float level;
        const char* label;
    };
    // The heights of 500 and 1000 in the graph's scale.
    static const tic_type tics[2] = {{0.35f, "500"}, {0.7f, "1000"}};
    linewidth(1);
    for (const tic_type& tic : tics) {
        // A level is its count times GRAPH_SCALE, 500 * 0.0007 = 0.35, which puts the tic where
        // the graph draws that count.
        const float y = stats_screen.bottom + height * tic.level;
        color(17);
        move2(stats_screen.left + m, y);
        draw2(stats_screen.right - m, y);
        color(20);
        move2(stats_screen.left + m, y - d);
        draw2(stats_screen.right - m, y - d);
        color(GRAPH_TIC_COLOR);
        cmov2(stats_screen.left + m, y + d);
        charstr(tic.label);
    }
}

void show_population_graphs()
{
    const float left = stats_screen.left;
    const float bottom = stats_screen.bottom;
    const int last = newest_sample_index();
    float x_prev = left;
    // Each pass joins sample i - 1 to sample i, so the first segment runs from sample 1 at the
    // left edge to sample 2 at 0.002 of the width. With last below 2 nothing is drawn.
    for (int i = 2; i <= last; i++) {
        const float x = left + static_cast<float>(i) * 0.001f * width;
        color(SWIMMER_LINE_COLOR);
        move2(x_prev, bottom + static_cast<float>(stats.swimmer_count[i - 1]) * height * GRAPH_SCALE);
        draw2(x, bottom + static_cast<float>(stats.swimmer_count[i]) * height * GRAPH_SCALE);
        color(FOOD_LINE_COLOR);
        move2(x_prev, bottom + static_cast<float>(stats.food_count[i - 1]) * height * GRAPH_SCALE);
        draw2(x, bottom + static_cast<float>(stats.food_count[i]) * height * GRAPH_SCALE);
        x_prev = x;
    }
}

// The counts are dark to be read on the panel; a dash of the graph's own
// colour before each says which line it counts.
void show_key_of_line(float x, float y, int line_color)
{
    const float dash = text_frame_dx(0.02f);
    const float gap = text_frame_dx(0.006f);
    const float up = text_frame_dy(0.008f);
    linewidth(2);
    color(line_color);
    // The dash ends one gap left of x, where the caller's text begins.
    move2(x - gap - dash, y + up);
    draw2(x - gap, y + up);
    linewidth(1);
}

void show_labels()
{
    const float left = stats_screen.left;
    const float bottom = stats_screen.bottom;
    const float top = stats_screen.top;
    const float s = 0.04f * width;
    linewidth(1);
    color(GRAPH_AXIS_COLOR);

    static const char caption[] = "POPULATION";
    for (int k = 1; k <= 10; k++) {
        const char letter[2] = {caption[k - 1], '\0'};
        cmov2(left - s, bottom + height * (top - 0.3f * height - static_cast<float>(k) * s));
        charstr(letter);
    }

    // The axis always spans the last 100000 ticks (1000 samples of 100).
    char axis[32];
    const float y_axis = bottom - 0.03f * height;
    // The test keeps the subtraction from going below zero. At time 250000 the ends read 150000
    // and 250000; at 40000 they read 0 and 100000.
    if (stats.time < 100000) std::snprintf(axis, sizeof axis, "0");
    else std::snprintf(axis, sizeof axis, "%u", static_cast<unsigned>(stats.time - 100000));
    cmov2(left, y_axis);
    charstr(axis);
    cmov2(left + 0.3f * width, y_axis);
    charstr("-- time --");
    std::snprintf(axis, sizeof axis, "%6u", stats.time < 100000 ? 100000u : static_cast<unsigned>(stats.time));
    cmov2(left + 0.8f * width, y_axis);
    charstr(axis);

    const int newest = newest_sample_index();
    std::snprintf(time_label, sizeof time_label, "time %u", static_cast<unsigned>(stats.time));
    std::snprintf(swimmer_count_label, sizeof swimmer_count_label, "%d swimbots", stats.swimmer_count[newest]);
    std::snprintf(food_count_label, sizeof food_count_label, "%d food bits", stats.food_count[newest]);

    const float x = left + 0.4f * s;
    float y = top - 0.1f * s;
    y -= 0.05f * height;
    color(15);
    cmov2(x, y);
    charstr(time_label);
    y -= 0.05f * height;
    show_key_of_line(x, y, SWIMMER_LINE_COLOR);
    // show_key_of_line leaves the line's colour current, so the text colour is set again before
    // the count.
    color(PANEL_TEXT_COLOR);
    cmov2(x, y);
    charstr(swimmer_count_label);
    y -= 0.05f * height;
    show_key_of_line(x, y, FOOD_LINE_COLOR);
    color(PANEL_TEXT_COLOR);
    cmov2(x, y);
    charstr(food_count_label);
}

}  // namespace

void display_statistics_graphics(const statistics_type* record)
{
    stats = *record;
    get_interface_stats_screen(&stats_screen);
    width = stats_screen.right - stats_screen.left;
    height = stats_screen.top - stats_screen.bottom;

    pushmatrix();
    // The interface frame: x 0..1 across the window, y 0..1 upward.
    int window_width = 0;
    int window_height = 0;
    get_graphics_window_size(&window_width, &window_height);
    // A window without area would make the aspect ratio divide by zero. The test skips only the
    // drawing, so popmatrix still matches pushmatrix.
    if (window_width > 0 && window_height > 0) {
        const float aspect_ratio = static_cast<float>(window_width) / static_cast<float>(window_height);
        // The library scales both axes by the window height. At 1200 by 800 the right edge is
        // 0.667, which spans 800 pixels, so x = 1 lands at 1200, the window's full width.
        ortho2(0.0, 1.0 / aspect_ratio, 0.0, 1.0);
        show_background_shadow();
        show_tic_marks();
        show_population_graphs();
        show_labels();
    }
    popmatrix();
}

void show_statistics()
{
    const statistics_type* record = get_statistics();
    // While the flag is off nothing is redrawn, and the labels keep their last text.
    if (record->graphics == 1) display_statistics_graphics(record);
}

// These point into static buffers: empty until the first draw, and overwritten by the next.
const char* get_stats_time_label() { return time_label; }
const char* get_stats_swimmer_count_label() { return swimmer_count_label; }
const char* get_stats_food_count_label() { return food_count_label; }
