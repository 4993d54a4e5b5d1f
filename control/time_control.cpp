#include "control/time_control.h"

#include <cmath>
#include <cstdio>

#include "Wexo_Graphics/Wexo_mouse.h"
#include "comforts/notice.h"
#include "comforts/time_bar.h"
#include "comforts/tooltips.h"
#include "control/control_internal.h"
#include "control/pacing.h"
#include "environment/pond.h"
#include "interface/interface.h"
#include "observation/microscope.h"
#include "swimbots/swimmers.h"

namespace {

constexpr int TICKS_PER_FRAME[] = {0, 1, 2, 4, 8, 16, 32};
// The fastest speed leaves this much of a frame for surprises.
constexpr uint32_t FAST_FRAME_MARGIN_MILLISECONDS = 4;
constexpr uint32_t RATE_WINDOW_MILLISECONDS = 1000;

bool paused = false;
pond_speed_type speed = POND_SPEED_NORMAL;
// At half speed every other turn runs a tick.
bool half_speed_tick_due = true;
// When the previous turn handed back to the host, which then drew a frame:
// the fastest speed leaves that much time of the next frame for drawing.
uint32_t previous_turn_end = 0;
bool previous_turn_known = false;

uint32_t rate_window_start = 0;
uint32_t rate_window_ticks = 0;
uint32_t ticks_per_second = 0;
// The last few one-second rates, for the figure the label shows.
constexpr int SHOWN_RATE_WINDOWS = 4;
uint32_t recent_rates[SHOWN_RATE_WINDOWS] = {};
int recent_rate_count = 0;

void restart_rate_measure() {
    rate_window_start = pacing_clock_milliseconds();
    rate_window_ticks = 0;
    ticks_per_second = 0;
    recent_rate_count = 0;
    previous_turn_known = false;
}

void remember_rate(uint32_t rate) {
    for (int i = SHOWN_RATE_WINDOWS - 1; i > 0; i--) recent_rates[i] = recent_rates[i - 1];
    recent_rates[0] = rate;
    if (recent_rate_count < SHOWN_RATE_WINDOWS) recent_rate_count += 1;
}

// Below this many swimbots a fast pond goes back to normal speed, so a
// collapse is watched rather than skipped through.
constexpr int FEW_SWIMBOTS = 5;

void slow_down_a_dwindling_pond() {
    if (paused || speed <= POND_SPEED_NORMAL) return;
    const int left = get_swimmer_count();
    if (left >= FEW_SWIMBOTS) return;
    set_pond_speed(POND_SPEED_NORMAL);
    char text[NOTICE_SIZE];
    if (left == 0) {
        std::snprintf(text, sizeof text, "The pond has died out: back to normal speed");
    } else {
        std::snprintf(text, sizeof text, "Only %d swimbot%s left: back to normal speed", left, left == 1 ? "" : "s");
    }
    say_notice(text);
}

void count_ticks(uint32_t ticks, uint32_t now) {
    rate_window_ticks += ticks;
    const uint32_t elapsed = now - rate_window_start;
    if (elapsed >= RATE_WINDOW_MILLISECONDS) {
        ticks_per_second = static_cast<uint32_t>(static_cast<uint64_t>(rate_window_ticks) * 1000u / elapsed);
        remember_rate(ticks_per_second);
        rate_window_start = now;
        rate_window_ticks = 0;
    }
}

// Less than this share of the view's width is below a pixel at any size.
constexpr float STILL_VIEW_SHARE = 0.0002f;

bool view_moved(const rectangle_type& before, const rectangle_type& after) {
    const float limit = (before.right - before.left) * STILL_VIEW_SHARE;
    return std::fabs(after.left - before.left) > limit || std::fabs(after.right - before.right) > limit ||
           std::fabs(after.bottom - before.bottom) > limit || std::fabs(after.top - before.top) > limit;
}

// While paused a frame is needed only while something on screen moves by
// itself: a panel opening, the view gliding, the touch ring, a held button.
bool paused_screen_moves(const rectangle_type& view_before) {
    if (Wexo_get_mouse_button_status() != WEXO_MOUSE_UP) return true;
    if (interface_screen_opening() || time_bar_sliding() || tooltip_waiting()) return true;
    rectangle_type view_after;
    get_microscope_view(&view_after);
    if (view_moved(view_before, view_after)) return true;
    pond_type pond;
    get_pond_data_for_saving_file(&pond);
    return pond.cursor_dab.clock < CURSOR_DAB_STEPS;
}

uint32_t run_fastest_frame() {
    const uint32_t start = pacing_clock_milliseconds();
    uint32_t drawing = previous_turn_known ? start - previous_turn_end : 0;
    const uint32_t budget = FASTEST_FRAME_MILLISECONDS - FAST_FRAME_MARGIN_MILLISECONDS;
    if (drawing > budget) drawing = budget;
    int ticks = 0;
    do {
        compute_tick_without_pacing();
        ticks += 1;
    } while (ticks < MAX_TICKS_PER_FRAME && pacing_clock_milliseconds() - start + drawing < budget);
    return static_cast<uint32_t>(ticks);
}

} // namespace

void reset_time_control() {
    paused = false;
    speed = POND_SPEED_NORMAL;
    half_speed_tick_due = true;
    restart_rate_measure();
}

void toggle_pause() {
    paused = !paused;
    restart_rate_measure();
}

bool pond_paused() { return paused; }

void set_pond_speed(pond_speed_type new_speed) {
    if (new_speed < POND_SPEED_HALF) new_speed = POND_SPEED_HALF;
    if (new_speed > POND_SPEED_MAX) new_speed = POND_SPEED_MAX;
    if (new_speed != speed) restart_rate_measure();
    speed = new_speed;
}

void run_faster() { set_pond_speed(static_cast<pond_speed_type>(speed + 1)); }

void run_slower() { set_pond_speed(static_cast<pond_speed_type>(speed - 1)); }

pond_speed_type pond_speed() { return speed; }

uint32_t advance_pond() {
    compute_time_bar();
    uint32_t ticks = 0;
    uint32_t wait = 0;
    if (paused) {
        rectangle_type view_before;
        get_microscope_view(&view_before);
        compute_paused_step(false);
        pace_frame();
        if (!paused_screen_moves(view_before)) wait = PAUSED_IDLE_MILLISECONDS;
    } else if (speed == POND_SPEED_MAX) {
        ticks = run_fastest_frame();
    } else if (speed == POND_SPEED_HALF) {
        if (half_speed_tick_due) {
            compute_tick_without_pacing();
            ticks = 1;
        } else {
            compute_paused_step(true);
        }
        half_speed_tick_due = !half_speed_tick_due;
        pace_frame();
    } else {
        const int n = TICKS_PER_FRAME[speed];
        for (int i = 0; i < n; i++)
            compute_tick_without_pacing();
        ticks = static_cast<uint32_t>(n);
        pace_frame();
    }
    slow_down_a_dwindling_pond();
    const uint32_t now = pacing_clock_milliseconds();
    count_ticks(ticks, now);
    previous_turn_end = now;
    previous_turn_known = true;
    return wait;
}

uint32_t measured_ticks_per_second() { return ticks_per_second; }

uint32_t shown_ticks_per_second() {
    if (recent_rate_count == 0) return 0;
    uint64_t sum = 0;
    for (int i = 0; i < recent_rate_count; i++) sum += recent_rates[i];
    const uint32_t mean = static_cast<uint32_t>(sum / static_cast<uint64_t>(recent_rate_count));
    // Two or three figures that matter, so the last digits do not flicker.
    const uint32_t step = mean >= 10000 ? 100 : mean >= 1000 ? 10 : 1;
    return (mean + step / 2) / step * step;
}

void time_control_label(char* text, size_t size) {
    if (size == 0) return;
    text[0] = '\0';
    if (paused) {
        std::snprintf(text, size, "paused");
    } else if (speed == POND_SPEED_HALF) {
        std::snprintf(text, size, "x1/2");
    } else if (speed == POND_SPEED_MAX) {
        const uint32_t shown = shown_ticks_per_second();
        if (shown > 0) {
            std::snprintf(text, size, "max, %u ticks/s", static_cast<unsigned>(shown));
        } else {
            std::snprintf(text, size, "max");
        }
    } else if (speed != POND_SPEED_NORMAL) {
        std::snprintf(text, size, "x%d", TICKS_PER_FRAME[speed]);
    }
}
