// The help screen's text: a page counter and one of the compiled-in pages.
#pragma once

#include "interface/interface.h"

constexpr int HELP_LINE_LENGTH_LIMIT = 49;
constexpr int HELP_LAST_LINE = 15;

struct help_line_type {
    int line;           // line position; 0 is the counter line
    int color;          // colour index
    const char* text;
};

// The left end of the counter and of every line, interface frame.
float help_text_left(const help_screen_type& s);

// Draws the page of help_screen.page once the screen has finished opening.
void show_help_text(const interface_type* the_interface);

// The lines of page 1..NUMBER_OF_HELP_PAGES (heading included); null and a
// count of 0 for any other page.
const help_line_type* get_help_page_lines(int page, int* count);
