// Control of time: pause and the speed of the pond. The host asks this module
// what to do whenever no input is waiting; it decides how many ticks run
// before the next frame and how long the host may then wait for input.
// Nothing here is stored in the pool file: every start is at normal speed.
#pragma once

#include <cstddef>
#include <cstdint>

// Ticks per frame, slowest first. NORMAL is the paced one tick per frame.
enum pond_speed_type : int8_t {
    POND_SPEED_HALF = 0,
    POND_SPEED_NORMAL,
    POND_SPEED_2,
    POND_SPEED_4,
    POND_SPEED_8,
    POND_SPEED_16,
    POND_SPEED_32,
    POND_SPEED_MAX, // as many ticks as fit while frames keep coming
};

// While fast, a frame comes at least this often and input is seen as often.
constexpr uint32_t FASTEST_FRAME_MILLISECONDS = 40;
// Even a clock that stands still ends a fast frame after this many ticks.
constexpr int MAX_TICKS_PER_FRAME = 4096;
// While paused and nothing moves, the host waits this long for input before
// drawing again (the sparkles still drift, slowly).
constexpr uint32_t PAUSED_IDLE_MILLISECONDS = 250;

// Normal speed, not paused; the tick-rate measure starts afresh.
void reset_time_control();

void toggle_pause();
bool pond_paused();
// One step faster or slower, stopping at either end.
void run_faster();
void run_slower();
pond_speed_type pond_speed();
void set_pond_speed(pond_speed_type speed);

// One turn of the host's idle loop, before it draws a frame: the ticks the
// speed asks for (none while paused: then only the interface, the mouse and
// the view advance), with the frame pacing. A fast pond left with fewer than
// a few swimbots goes back to normal speed, with a notice that says why. Returns how long the host may
// wait for input after drawing before the next turn; 0 means at once.
uint32_t advance_pond();

// Ticks run per second of wall time, measured over the last second or so.
uint32_t measured_ticks_per_second();
// The same averaged over the last four seconds and rounded to its leading
// figures: what the label shows, steady enough to read.
uint32_t shown_ticks_per_second();

constexpr size_t TIME_CONTROL_LABEL_SIZE = 40;
// The corner label: "paused", "x8", "max, 2400 ticks/s"; empty at normal
// speed.
void time_control_label(char* text, size_t size);
