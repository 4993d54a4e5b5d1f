// A picture of every glyph of the stroke font and some of the program's own
// labels, for checking the font by eye.
#pragma once

bool write_font_sheet(const char* name, int width, int height);
