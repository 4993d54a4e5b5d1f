// The desktop window host on SDL2: one resizable window, an event pump that
// handles every waiting event first and otherwise runs one tick and one
// repaint, and the translation of SDL's events into the driver's calls.
#pragma once

#include <cstdint>

#include <SDL.h>

// The key code the dispatch expects for an SDL key, or 0 for a key that has
// no command and is not passed on.
uint16_t virtual_key_from_sdl(SDL_Keycode key);

// Creates the window, runs the pump until the window is closed (or SIGINT or
// SIGTERM arrives), shuts the driver down and returns the exit code.
int run_host();
