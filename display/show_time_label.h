// The small label in the window's top right corner that says the pond is
// paused or runs at another speed than normal.
#pragma once

// Draws the text on a dark plate in the font at the current text scale.
void show_time_label(const char* text);
