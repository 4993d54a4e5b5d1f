/*
 * Draws the key table as two columns of text under a heading, on one plate, while the shown flag
 * is set. Everything is measured again on each draw, so the layout follows the window, the text
 * scale and the table. The measuring pass must come first because the plate is drawn under the
 * text and its size depends on the widest entries.
 */
#include "comforts/key_overlay.h"

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "comforts/plate.h"
#include "control/keys.h"
#include "display/text_colors.h"

namespace {

bool shown = false;

constexpr const char* HEADING = "Keys and mouse (? hides this, F1 or I: the help)";
// Between the two columns and round the list, in the font's design pixels.
constexpr float COLUMN_GAP = 12.0f;
constexpr float BORDER = 8.0f;
// The second column's colour: the keys stand out, what they do is quieter.
constexpr int WHAT_COLOR = 20;

} // namespace

void toggle_key_overlay() { shown = !shown; }
void hide_key_overlay() { shown = false; }
bool key_overlay_shown() { return shown; }

void show_key_overlay() {
    if (!shown) return;
    int width = 0;
    int height = 0;
    get_graphics_window_size(&width, &height);
    if (width <= 0 || height <= 0) return;
    int count = 0;
    const key_command_type* table = key_commands(&count);
    const float s = get_text_scale();
    float keys_width = 0.0f;
    float what_width = 0.0f;
    for (int i = 0; i < count; i++) {
        const float k = static_cast<float>(text_width_in_pixels(table[i].shown));
        const float w = static_cast<float>(text_width_in_pixels(table[i].what));
        if (k > keys_width) keys_width = k;
        if (w > what_width) what_width = w;
    }
    const float heading_width = static_cast<float>(text_width_in_pixels(HEADING));
    // The design-pixel gap is multiplied by the scale; the measured widths are already in pixels.
    float inner = keys_width + COLUMN_GAP * s + what_width;
    if (heading_width > inner) inner = heading_width;
    // One line of the list: the text's height and a little air.
    const float line = (PLATE_CAPITAL_HEIGHT + PLATE_DESCENT + PLATE_PADDING) * s;
    const float list_width = inner + 2.0f * BORDER * s;
    // One line for each key, one for the heading and half a line between them.
    const float list_height = (count + 1.5f) * line + 2.0f * BORDER * s;
    const float left = (width - list_width) * 0.5f;
    const float top = height - (height - list_height) * 0.5f;
    pushmatrix();
    ortho2(0.0, height, 0.0, height);
    show_plate(left, top - list_height, left + list_width, top);
    const float x = left + BORDER * s;
    // From here bottom is the lower edge of the line being drawn. At scale 1 a line is 16 and ten
    // keys make the list 200 high: the heading sits at top - 24, the first key at top - 48 and the
    // last at top - 192, which leaves the border of 8.
    float bottom = top - BORDER * s - line;
    show_plate_text(HEADING, x, bottom, TIME_LABEL_COLOR);
    bottom -= 0.5f * line;
    for (int i = 0; i < count; i++) {
        bottom -= line;
        show_plate_text(table[i].shown, x, bottom, TIME_LABEL_COLOR);
        show_plate_text(table[i].what, x + keys_width + COLUMN_GAP * s, bottom, WHAT_COLOR);
    }
    popmatrix();
}
