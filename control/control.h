// The driver: the one place that knows the order of things. The window host
// calls these entry points; the headless tool calls the very same ones.
#pragma once

#include <cstddef>
#include <cstdint>

#include "persistence/file_status.h"
#include "platform/window.h"
#include "swimbots/swimmer_record.h"

// How a pond is started. The desktop program uses the defaults; the headless
// tool and the tests name the seed and leave the recovery file alone.
struct control_options_type {
    // Clock value that seeds the random stream. Only (value mod 10000) / 10
    // matters, so there are exactly 1000 distinct streams.
    uint32_t seed_clock;
    // Load "recent_pool_version_3.tdm" at start-up and save it at shut-down.
    bool use_recovery_file;
    // Hold every tick to the frame time limit (off: run as fast as possible).
    bool pace_frames;
};

// The desktop defaults: the local wall-clock milliseconds as the seed, the
// recovery file in use, pacing on.
control_options_type default_control_options();

// Every tick holds to at least this many milliseconds per tick and frame.
constexpr int FRAME_TIME_LIMIT = 33;

// Host entry points.
void initialize(window_type* window);
void initialize_with_options(window_type* window, const control_options_type* options);
void resize_screen(window_type* window);
void compute();
void show_graphics(window_type* window);
void terminate();
// The save that terminate makes, without ending: for a host that may be
// ended without notice, as a browser tab that is hidden may never return.
// Calling it again saves again. False when the pond should have been saved
// and was not (the file screen says so).
bool save_recovery_pond();
// The save of a host that asks before it ends: on failure the file screen
// says what failed and where the pond can still be saved, and the host keeps
// its window; false then.
bool save_recovery_pond_at_quit();
// terminate without its save, for a host that has saved, or whose user
// leaves after the save failed.
void terminate_without_saving();

// Input entry points. Positions are window pixels, origin top left, y down.
void move_mouse(int x, int y);
// The pointer has left the window: nothing is under it (no tooltip, and the
// lower edge no longer holds the time bar) until it moves again.
void pointer_left_window();
void press_mouse_button(int left_or_right_button, int x, int y);
void release_mouse_button(int left_or_right_button, int x, int y);
void press_key(uint16_t key);
void press_left_arrow_key();
void press_right_arrow_key();
void press_up_arrow_key();
void press_down_arrow_key();
// The wheel turned by notches (positive: away from the user, which zooms in)
// with the pointer at x, y: the view zooms in steps about the pond point
// under the pointer, which stays under it.
void turn_mouse_wheel(int notches, int x, int y);
// How much one notch of the wheel scales the view's side, for a host that
// turns other gestures (a pinch) into notches.
float wheel_zoom_factor();

// What only the window host can do, for the keys that ask for it (F11, F12).
// A null member leaves its key without effect.
struct window_commands_type {
    void (*toggle_fullscreen)();
    // Writes the window's last frame as a PNG file; false when it could not.
    bool (*write_picture)(const char* name);
};
// Null: none.
void set_window_commands(const window_commands_type* commands);
// F12's pictures: tidemarl_picture_1.png, _2 and so on, in the pond's folder.
constexpr const char* WINDOW_PICTURE_STEM = "tidemarl_picture_";

// A key as a host reports it: press_key, and for the four arrows also the
// view's arrow routine, so every host treats keys alike.
void press_host_key(uint16_t key);

// The tick counter of the current pond.
uint32_t control_time();

// What the file screen's buttons do, for the headless tool: start a new pond
// of the given kind ("Primordial Pool", "Frankenstein Zoo", "Humanoids!"),
// load a pool file into the running program, save the running pond.
void start_fresh_pond(SwimmerInitialization kind);
FileLoadingStatus load_pond_from_file(const char* name);
// A pool file the user picked outside the file screen (the web page's "Open
// pond"), loaded as the screen's Load does: a refusal is said on the file
// screen under shown_name and the running pond goes on.
FileLoadingStatus open_pond_file(const char* path, const char* shown_name);
// A new pond of random swimbots from the random stream of seed_clock (as
// control_options_type takes it), courting by criterion (NO_ATTRACTION: the
// new pond's own), for a link that names them; the running pond is kept
// first, as "Primordial Pool" keeps it.
void start_seeded_pond(uint32_t seed_clock, Attraction_criterion criterion);
bool save_pond_to_file(const char* name);

// Where a recovery file that was present but refused (another version,
// damaged or unreadable) is moved at shut-down, so the exit save never
// overwrites it; a later one goes to the same name with ".2", ".3" and so on.
constexpr const char* RECOVERY_FILE_SET_ASIDE_NAME = "recent_pool_version_3.tdm.bad";
// The program that holds an advisory lock on this file in its folder is the
// one that writes the folder's recovery file.
constexpr const char* FOLDER_LOCK_FILE_NAME = "tidemarl.lock";
// The ponds that "Primordial Pool", "Frankenstein Zoo" or "Humanoids!"
// replace are kept as "previous_pool_N.tdm", N counting up from 1; only the
// newest PREVIOUS_PONDS_KEPT of them stay.
constexpr const char* PREVIOUS_POOL_FILE_PREFIX = "previous_pool_";
constexpr int PREVIOUS_PONDS_KEPT = 5;

// The name of the newest previous pond into name; false when there is none.
bool newest_previous_pond_name(char* name, size_t capacity);
// Brings the newest previous pond back into the window. The pond it replaces
// is first kept as the newest previous pond, so a second call swaps back;
// the restored file goes once the recovery file holds its pond. Only the
// copy that keeps the folder's pond writes or removes anything. Returns the
// load's status (CantFindFile when there is none); anything but OK leaves
// the running pond as it was.
FileLoadingStatus restore_newest_previous_pond();
// The lineage database the desktop program writes as it runs; a save copies
// it into the pool file's companion.
constexpr const char* LINEAGE_WORKING_FILE_NAME = "tidemarl_lineage.sqlite";
// Past this size the working database drops the dead that have no living
// descendant, so a pond left running for weeks keeps a bounded lineage.
constexpr long long LINEAGE_WORKING_FILE_PRUNE_BYTES = 16ll << 20;
