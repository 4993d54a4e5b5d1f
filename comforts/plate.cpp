/*
 * Draws plates and their text, the plate first so that the text lands on top, with the padding
 * scaled by the text scale at the time of the call.
 */
#include "comforts/plate.h"

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "display/text_colors.h"

float plate_height() {
    // At scale 1 this is 9 + 4 + 6 = 19 pixels.
    return (PLATE_CAPITAL_HEIGHT + PLATE_DESCENT + 2.0f * PLATE_PADDING) * get_text_scale();
}

void show_plate_text(const char* text, float x, float bottom, int text_color) {
    const float s = get_text_scale();
    color(text_color);
    cmov2(x, bottom + (PLATE_PADDING + PLATE_DESCENT) * s);
    charstr(text);
}

void show_plate(float left, float bottom, float right, float top) {
    color(TIME_LABEL_PLATE);
    rectf(left, bottom, right, top);
}

void show_text_plate(const char* text, float left, float bottom, float right, float top) {
    show_plate(left, bottom, right, top);
    show_plate_text(text, left + PLATE_PADDING * get_text_scale(), bottom, TIME_LABEL_COLOR);
}
