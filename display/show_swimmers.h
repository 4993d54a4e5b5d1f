// Drawing of one swimbot at the level of detail the microscope's view calls
// for, and the mouse-to-pond mapping used to grab swimbots.
#pragma once

#include "swimbots/swimmer_record.h"

// Views narrower than these pick the finer drawing.
constexpr float VERY_CLOSE_VIEW_SIZE = 600.0f;
constexpr float CLOSE_VIEW_SIZE = 2000.0f;

// At or below this energy a swimbot is drawn grey, exhausted.
constexpr float EXHAUSTED_ENERGY = 1.0f;

// Culls and draws; never changes the record.
void display_swimmer_graphics(const swimmer_type* swimmer);

// The close view of one swimbot wherever it is, without culling, in the
// current mapping: for a picture of it at a scale of one's own.
void display_swimmer_up_close(const swimmer_type* swimmer);

void map_mouse_cursor_to_pond_location(int mouse_x, int mouse_y, float* x, float* y);
