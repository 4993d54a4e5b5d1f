#include "display/show_time_label.h"

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "display/text_colors.h"

namespace {

constexpr int PLATE_COLOR = TIME_LABEL_PLATE;
constexpr int TEXT_COLOR = TIME_LABEL_COLOR;
// In the font's design pixels, scaled with the text.
constexpr float MARGIN = 6.0f;
constexpr float PADDING = 3.0f;
constexpr float CAPITAL_HEIGHT = 9.0f;
constexpr float DESCENT = 4.0f;

} // namespace

void show_time_label(const char* text) {
    int width = 0;
    int height = 0;
    get_graphics_window_size(&width, &height);
    if (width <= 0 || height <= 0 || text == nullptr || text[0] == '\0') return;
    pushmatrix();
    // One unit per pixel, y up: the library scales x by the client height.
    ortho2(0.0, height, 0.0, height);
    const float s = get_text_scale();
    const float right = width - MARGIN * s;
    const float left = right - text_width_in_pixels(text) - 2.0f * PADDING * s;
    const float top = height - MARGIN * s;
    const float bottom = top - (CAPITAL_HEIGHT + DESCENT + 2.0f * PADDING) * s;
    color(PLATE_COLOR);
    rectf(left, bottom, right, top);
    color(TEXT_COLOR);
    cmov2(left + PADDING * s, bottom + (PADDING + DESCENT) * s);
    charstr(text);
    popmatrix();
}
