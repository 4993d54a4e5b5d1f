// Where the program's maker can be found, in one place: the window title and
// the texts of the title and help pages are built from it.
#pragma once

#define TIDEMARL_WEB_ADDRESS "tidemarl.org"
#define TIDEMARL_WINDOW_TITLE "Tidemarl version 3 (" TIDEMARL_WEB_ADDRESS ")"

// The window host keeps the title in a 40-byte buffer.
static_assert(sizeof(TIDEMARL_WINDOW_TITLE) <= 40, "window title must fit its 40-byte buffer");
