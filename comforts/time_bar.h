// The time bar: a slim strip at the window's lower edge with pause / play,
// slower and faster buttons, the speed in words and the pond's clock. It
// slides up while the pointer is near the lower edge, for a while after a
// speed key, and while the pond is paused or not at normal speed; it slides
// away when none of these holds.
#pragma once

#include <cstdint>

// After a speed key: shown for TIME_BAR_WAKE_MILLISECONDS.
constexpr uint32_t TIME_BAR_WAKE_MILLISECONDS = 3000;

// Away, not woken, no pointer seen: as at start-up.
void reset_time_bar();
void wake_time_bar();
// The host has reported the pointer: until then (the headless tool) the bar
// never answers to the pointer.
void note_pointer_at(int x, int y);
// The pointer is out of the window.
void forget_pointer();
// The host has reported the pointer in the window, and it has not left since.
bool pointer_in_window();
// Once per frame, before drawing: slides the bar a step towards where it must be.
void compute_time_bar();
// Whether it is still sliding (a paused window keeps drawing meanwhile).
bool time_bar_sliding();
// How far it is up, 0 (away) to 1.
float time_bar_shown();
// A press at window pixel x, y: true when it fell on the bar, whose button
// then acts (the press is the bar's, not the pond's).
bool time_bar_press(int x, int y);

// The bar's parts, for drawing and for the tests: window pixels, y down.
enum time_bar_part_type : int8_t {
    TIME_BAR_NOTHING = -1,
    TIME_BAR_PAUSE = 0,  // pause or play
    TIME_BAR_SLOWER,
    TIME_BAR_FASTER,
    TIME_BAR_TEXT,       // the speed in words and the clock
    TIME_BAR_PARTS,
};
struct time_bar_box_type {
    int left, top, right, bottom;
};
// Where a part is when the bar is all the way up.
time_bar_box_type time_bar_box(time_bar_part_type part);
time_bar_part_type time_bar_part_at(int x, int y);
// The text: "normal · tick 12,345".
void time_bar_text(char* text, int size);

void show_time_bar();
