/*
 * Slides a strip of three buttons and a text in and out at the window's lower edge, and turns
 * presses on it into pause and speed changes. Pointer reports and wake_time_bar only leave state
 * behind; once per frame compute_time_bar asks wanted() and moves shown one step between 0 and 1.
 * Drawing and presses both read shown and take their geometry from time_bar_box, which describes
 * the strip fully up; drawing alone lowers it by the part still away. Sizes are measured anew on
 * each call, so no layout is kept that could go stale.
 */
#include "comforts/time_bar.h"

#include <cmath>
#include <cstdio>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "Wexo_Graphics/Wexo_vector_tools.h"
#include "comforts/plate.h"
#include "control/control.h"
#include "control/pacing.h"
#include "control/time_control.h"
#include "display/text_colors.h"
#include "interface/interface.h"

namespace {

// Of the way up or down, each frame: a few frames from away to up.
constexpr float SLIDE_STEP = 0.25f;
// In the font's design pixels, times the text scale.
constexpr float GAP = 3.0f;
constexpr float BUTTON_WIDTH = 22.0f;
// The pointer is near the lower edge within this many bar heights of it.
constexpr float NEAR_EDGE_HEIGHTS = 2.0f;
constexpr int HOVER_COLOR = 33;

// The clamps in compute_time_bar end a slide on exactly 0 or 1; the comparisons with == here and
// in the tooltips rely on that.
float shown = 0.0f;
// pointer_x and pointer_y count only while this is true, so a reader must test it first.
bool pointer_seen = false;
int pointer_x = 0;
int pointer_y = 0;
bool woken = false;
uint32_t woken_at = 0;

int window_width() {
    int w = 0;
    int h = 0;
    get_graphics_window_size(&w, &h);
    return w;
}

int window_height() {
    int w = 0;
    int h = 0;
    get_graphics_window_size(&w, &h);
    return h;
}

// One gap above and one below the plate's height, rounded because the boxes are laid out in whole
// pixels.
int bar_height() { return static_cast<int>(std::lround(plate_height() + 2.0f * GAP * get_text_scale())); }

const char* speed_in_words() {
    if (pond_paused()) return "paused";
    switch (pond_speed()) {
    case POND_SPEED_HALF: return "half speed";
    case POND_SPEED_NORMAL: return "normal";
    case POND_SPEED_2: return "2 times";
    case POND_SPEED_4: return "4 times";
    case POND_SPEED_8: return "8 times";
    case POND_SPEED_16: return "16 times";
    case POND_SPEED_32: return "32 times";
    default: return "fastest";
    }
}

// The view controls at the lower right are not the bar's: resting there
// does not bring it up.
bool pointer_near_lower_edge() {
    const int w = window_width();
    const int h = window_height();
    if (!pointer_seen || w <= 0 || h <= 0) return false;
    if (pointer_x < 0 || pointer_x >= w || pointer_y >= h) return false;
    // In a window 600 high with a bar of 20, rows 560 to 599 are near.
    if (pointer_y < h - NEAR_EDGE_HEIGHTS * bar_height()) return false;
    // The screen's left is a share of the window's width, so it is scaled to pixels before the
    // comparison.
    const interface_type* ui = get_interface();
    if (ui->microscope_screen.on_off_switch && pointer_x >= ui->microscope_screen.left * w) return false;
    return true;
}

// Not a pure question: once the wake time has run out it clears woken, so only a new wake brings
// that reason back.
bool wanted() {
    if (woken && pacing_clock_milliseconds() - woken_at < TIME_BAR_WAKE_MILLISECONDS) return true;
    woken = false;
    return pond_paused() || pond_speed() != POND_SPEED_NORMAL || pointer_near_lower_edge();
}

// Right and bottom lie just outside the box, so boxes that touch never both claim a pixel.
bool inside(const time_bar_box_type& b, int x, int y) { return b.left <= x && x < b.right && b.top <= y && y < b.bottom; }

// Pixels with y up, as the drawing's projection has them.
void fill_box(const time_bar_box_type& b, int lift) {
    const int h = window_height();
    rectf(b.left, h - b.bottom + lift, b.right, h - b.top + lift);
}

// x is the upright edge; direction 1 points the tip right, -1 left.
void triangle(float x, float y, float half_height, float width, float direction) {
    const vector_2D_type points[3] = {{x, y - half_height}, {x, y + half_height}, {x + direction * width, y}};
    polygon(points, 3);
}

void show_icon(time_bar_part_type part, const time_bar_box_type& b, int lift) {
    const int h = window_height();
    const float cx = 0.5f * (b.left + b.right);
    // Box rows count down, the drawing counts up: in a window 600 high a box from 583 to 597 has
    // its centre at 10, before the lift.
    const float cy = h - 0.5f * (b.top + b.bottom) + lift;
    const float r = 0.3f * (b.bottom - b.top);
    color(TIME_LABEL_COLOR);
    switch (part) {
    case TIME_BAR_PAUSE:
        // The icon shows what a press would do: a triangle to run while paused, two bars to pause
        // while running.
        if (pond_paused()) {
            triangle(cx - 0.6f * r, cy, r, 1.4f * r, 1.0f);
        } else {
            rectf(cx - 0.8f * r, cy - r, cx - 0.25f * r, cy + r);
            rectf(cx + 0.25f * r, cy - r, cx + 0.8f * r, cy + r);
        }
        break;
    case TIME_BAR_SLOWER:
        // One tip is at cx - r, the other at cx where the first one's edge stands, so the pair
        // reaches r to either side of the centre.
        triangle(cx, cy, r, r, -1.0f);
        triangle(cx + r, cy, r, r, -1.0f);
        break;
    case TIME_BAR_FASTER:
        triangle(cx - r, cy, r, r, 1.0f);
        triangle(cx, cy, r, r, 1.0f);
        break;
    default: break;
    }
}

} // namespace

void reset_time_bar() {
    shown = 0.0f;
    pointer_seen = false;
    woken = false;
}

void wake_time_bar() {
    woken = true;
    woken_at = pacing_clock_milliseconds();
}

void note_pointer_at(int x, int y) {
    pointer_seen = true;
    pointer_x = x;
    pointer_y = y;
}

void forget_pointer() { pointer_seen = false; }

bool pointer_in_window() { return pointer_seen; }

void compute_time_bar() {
    if (wanted()) {
        shown = shown + SLIDE_STEP > 1.0f ? 1.0f : shown + SLIDE_STEP;
    } else {
        shown = shown - SLIDE_STEP < 0.0f ? 0.0f : shown - SLIDE_STEP;
    }
}

// The second half catches the two ends: at 0 but wanted, or at 1 and no longer wanted, a slide is
// due though no step has been made. Without it a paused window could stop drawing before the first
// step.
bool time_bar_sliding() { return (shown > 0.0f && shown < 1.0f) || (shown == 0.0f) == wanted(); }

float time_bar_shown() { return shown; }

void time_bar_text(char* text, int size) {
    if (size <= 0) return;
    // The clock with a comma between thousands, as people read big numbers.
    const uint32_t t = control_time();
    // The largest value, 4,294,967,295, takes 13 characters and the terminator.
    char clock[24];
    if (t >= 1000000) {
        // 1234567 splits into 1, 234 and 567; the lower groups are padded with zeros, so 45007
        // reads 45,007 and not 45,7.
        std::snprintf(clock, sizeof clock, "%u,%03u,%03u", t / 1000000, t / 1000 % 1000, t % 1000);
    } else if (t >= 1000) {
        std::snprintf(clock, sizeof clock, "%u,%03u", t / 1000, t % 1000);
    } else {
        std::snprintf(clock, sizeof clock, "%u", t);
    }
    std::snprintf(text, static_cast<size_t>(size), "%s   tick %s", speed_in_words(), clock);
}

time_bar_box_type time_bar_box(time_bar_part_type part) {
    const float s = get_text_scale();
    const int height = bar_height();
    const int button = static_cast<int>(std::lround(BUTTON_WIDTH * s));
    const int gap = static_cast<int>(std::lround(GAP * s));
    char text[64];
    time_bar_text(text, sizeof text);
    const int text_width = text_width_in_pixels(text) + 2 * static_cast<int>(std::lround(2.0f * PLATE_PADDING * s));
    // Four gaps: one before each button and one before the text, whose box ends flush with the
    // strip and brings its own padding.
    const int total = 3 * button + text_width + 4 * gap;
    const int left = (window_width() - total) / 2;
    const int top = window_height() - height;
    switch (part) {
    case TIME_BAR_PAUSE:
    case TIME_BAR_SLOWER:
    case TIME_BAR_FASTER: {
        // The part's number serves as its column. At text scale 1, with buttons of 22 and gaps of
        // 3, the faster button starts at left + 3 + 2 * 25 = left + 53 and the text at left + 78.
        const int x = left + gap + part * (button + gap);
        return {x, top + gap, x + button, top + height - gap};
    }
    case TIME_BAR_TEXT: {
        const int x = left + gap + 3 * (button + gap);
        return {x, top + gap, x + text_width, top + height - gap};
    }
    default: return {left, top, left + total, top + height};
    }
}

time_bar_part_type time_bar_part_at(int x, int y) {
    for (int p = TIME_BAR_PAUSE; p < TIME_BAR_PARTS; p++) {
        const time_bar_part_type part = static_cast<time_bar_part_type>(p);
        if (inside(time_bar_box(part), x, y)) return part;
    }
    return TIME_BAR_NOTHING;
}

bool time_bar_press(int x, int y) {
    // Half up or more takes presses, over the whole strip.
    if (shown < 0.5f || !inside(time_bar_box(TIME_BAR_NOTHING), x, y)) return false;
    // A press in a gap changes nothing, yet it is still taken and still wakes the bar, so it does
    // not reach the pond.
    switch (time_bar_part_at(x, y)) {
    case TIME_BAR_PAUSE:
    case TIME_BAR_TEXT: toggle_pause(); break;
    case TIME_BAR_SLOWER: run_slower(); break;
    case TIME_BAR_FASTER: run_faster(); break;
    default: break;
    }
    // Holds the bar up after a press that returns the pond to normal speed, when nothing else may
    // be keeping it.
    wake_time_bar();
    return true;
}

void show_time_bar() {
    const int w = window_width();
    const int h = window_height();
    if (shown <= 0.0f || w <= 0 || h <= 0) return;
    // Sliding: lowered by the part of its height that is still away.
    const int lift = -static_cast<int>(std::lround((1.0f - shown) * bar_height()));
    pushmatrix();
    ortho2(0.0, h, 0.0, h);
    color(TIME_LABEL_PLATE);
    fill_box(time_bar_box(TIME_BAR_NOTHING), lift);
    const time_bar_part_type under_pointer = pointer_seen ? time_bar_part_at(pointer_x, pointer_y) : TIME_BAR_NOTHING;
    for (int p = TIME_BAR_PAUSE; p <= TIME_BAR_FASTER; p++) {
        const time_bar_part_type part = static_cast<time_bar_part_type>(p);
        const time_bar_box_type b = time_bar_box(part);
        // Lit only when fully up: during a slide the buttons are drawn lower than the boxes
        // time_bar_part_at tests.
        color(part == under_pointer && shown == 1.0f ? HOVER_COLOR : TIME_LABEL_PLATE);
        fill_box(b, lift);
        show_icon(part, b, lift);
    }
    char text[64];
    time_bar_text(text, sizeof text);
    const time_bar_box_type t = time_bar_box(TIME_BAR_TEXT);
    const float s = get_text_scale();
    show_plate_text(text, t.left + 2.0f * PLATE_PADDING * s, static_cast<float>(h - t.bottom + lift), TIME_LABEL_COLOR);
    popmatrix();
}
