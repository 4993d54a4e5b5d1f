/*
 * Holds one message with the time it was said and draws it on a plate until it runs out. No timer
 * is involved: current_notice empties the buffer when it is asked too late, and show_notice draws
 * only what that returns.
 */
#include "comforts/notice.h"

#include <cstdio>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "comforts/plate.h"
#include "control/pacing.h"

namespace {

char notice[NOTICE_SIZE] = "";
uint32_t said_at = 0;

} // namespace

void say_notice(const char* text) {
    // Longer text is cut to 95 characters, and null becomes the empty string, which means no
    // notice.
    std::snprintf(notice, sizeof notice, "%s", text != nullptr ? text : "");
    said_at = pacing_clock_milliseconds();
}

const char* current_notice() {
    // A notice said at 1000 is still returned at 4499 and gone at 4500.
    if (notice[0] != '\0' && pacing_clock_milliseconds() - said_at >= NOTICE_MILLISECONDS) notice[0] = '\0';
    return notice;
}

void clear_notice() { notice[0] = '\0'; }

void show_notice() {
    const char* text = current_notice();
    if (text[0] == '\0') return;
    int width = 0;
    int height = 0;
    get_graphics_window_size(&width, &height);
    if (width <= 0 || height <= 0) return;
    const float s = get_text_scale();
    const float plate_width = text_width_in_pixels(text) + 2.0f * PLATE_PADDING * s;
    const float left = (width - plate_width) * 0.5f;
    // Low in the window, above the time bar and below every screen's panel.
    const float bottom = height * 0.055f;
    const float top = bottom + plate_height();
    pushmatrix();
    ortho2(0.0, height, 0.0, height);
    show_text_plate(text, left, top - plate_height(), left + plate_width, top);
    popmatrix();
}
