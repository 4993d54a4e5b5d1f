#include "display/show_time_label.h"

#include <cstring>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "comforts/plate.h"
#include "display/text_colors.h"

namespace {

// In the font's design pixels, scaled with the text.
constexpr float MARGIN = 6.0f;

// The plate keeps the widest width that its label has had since its words
// before the figure last changed, so a changing figure does not make it twitch.
char kind[16] = "";
float widest = 0.0f;

void remember_kind(const char* text) {
    const size_t length = std::strcspn(text, "0123456789");
    char now[sizeof kind];
    const size_t kept = length < sizeof now - 1 ? length : sizeof now - 1;
    std::memcpy(now, text, kept);
    now[kept] = '\0';
    if (std::strcmp(now, kind) != 0) {
        std::memcpy(kind, now, sizeof kind);
        widest = 0.0f;
    }
}

} // namespace

void show_time_label(const char* text) {
    int width = 0;
    int height = 0;
    get_graphics_window_size(&width, &height);
    if (width <= 0 || height <= 0 || text == nullptr || text[0] == '\0') return;
    remember_kind(text);
    const float s = get_text_scale();
    const float text_width = static_cast<float>(text_width_in_pixels(text));
    if (text_width > widest) widest = text_width;
    pushmatrix();
    // One unit per pixel, y up: the library scales x by the client height.
    ortho2(0.0, height, 0.0, height);
    const float right = width - MARGIN * s;
    const float left = right - widest - 2.0f * PLATE_PADDING * s;
    const float top = height - MARGIN * s;
    const float bottom = top - plate_height();
    show_plate(left, bottom, right, top);
    // Right-aligned, so the words after the figure stay put.
    show_plate_text(text, right - PLATE_PADDING * s - text_width, bottom, TIME_LABEL_COLOR);
    popmatrix();
}
