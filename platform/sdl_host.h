// The desktop window host on SDL2: one resizable window, an event pump that
// handles every waiting event first and otherwise runs one tick and one
// repaint, and the translation of SDL's events into the driver's calls.
#pragma once

#include <cstdint>

#include <SDL.h>

#include "control/control.h"

// The key code the dispatch expects for an SDL key, or 0 for a key that has
// no command and is not passed on.
uint16_t virtual_key_from_sdl(SDL_Keycode key);

// How the host runs. The program uses the defaults; tests name the pond's
// seed, turn pacing off and drive the pump on SDL's dummy video driver.
struct host_options_type {
    control_options_type control;
    // Called at the start of every turn of the event pump, before the queue
    // is read, so a caller can push events and look at the driver's state
    // between them. Null in the program.
    void (*turn_hook)(void* user);
    void* user;
    // The pump ends after this many idle turns (at normal speed one tick and
    // one frame each), as if the window were closed;
    // 0 runs until it is.
    uint32_t max_ticks;
    // How often the recovery file is saved while the program runs.
    uint32_t recovery_save_milliseconds;
};

// So that a crash or a power cut costs minutes of a pond, not hours.
constexpr uint32_t RECOVERY_SAVE_MILLISECONDS = 5 * 60 * 1000;

// The driver's defaults, no hook, no limit.
host_options_type default_host_options();

// Creates the window, runs the pump until the window is closed (or SIGINT,
// SIGTERM, SIGHUP or SIGQUIT arrives), saving the recovery file every few
// minutes, shuts the driver down and returns the exit code: 1 when the user
// left although the pond could not be saved.
int run_host();
int run_host_with(const host_options_type* options);

// The host's window while run_host_with runs, else null.
SDL_Window* host_sdl_window();
