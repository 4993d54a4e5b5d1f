// The window as the drawing code sees it: a client area of some size and a way
// to show a finished back buffer. The SDL host fills one in; the headless tool
// fills one in with no presenter and reads the back buffer itself.
#pragma once

#include <cstdint>

struct window_type {
    int client_width;
    int client_height;
    // Called by swapbuffers with the 5-5-5 back buffer (row-major, top row
    // first, `width` pixels per row). May be null.
    void (*present)(const uint16_t* pixels, int width, int height, void* user);
    void* user;
};
