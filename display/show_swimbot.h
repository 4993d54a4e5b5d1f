// Drawing of the swimbot screen's contents (the selected swimbot's body,
// facts and genome) and of the Swimbot button's arrival. Reads the interface
// record and never changes it; draws nothing from the random stream.
#pragma once

#include "interface/interface.h"

// The layout is in pixels from the panel's top-left corner, multiplied by
// text_scale, so that it grows with the text; 1 is the font's own size.
void display_swimbot_screen_contents(const swimbot_screen_type* screen, float text_scale);

// The slot of the living ancestor whose picture in the screen's row of
// ancestors lies under the point (interface frame), or -1: none there, or
// one that has died.
int swimbot_screen_living_ancestor_at(const swimbot_screen_type* screen, float text_scale, float x, float y);

// The rectangle flying from the cursor into the menu row, while it flies.
void display_swimbot_button_flight(const swimbot_button_type* button);

// The gray-ramp colour that shows a gene's value as brightness.
int gene_cell_color(int gene_value);
