#include "tools/font_sheet.h"

#include <cstdio>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "tools/png_output.h"

namespace {

constexpr int GLYPHS_PER_ROW = 16;
constexpr int CELL_WIDTH = 32;
constexpr int CELL_HEIGHT = 34;
constexpr int MARGIN = 16;
constexpr int ROW_LABEL_WIDTH = 40;

// The palette entry nearest to the given brightness extreme.
int brightest_color(bool brightest)
{
    int best = 0;
    int best_sum = brightest ? -1 : 1 << 30;
    for (int i = 0; i < 256; i++) {
        int red = 0;
        int green = 0;
        int blue = 0;
        get_colormap_entry(i, &red, &green, &blue);
        const int sum = red + green + blue;
        if (brightest ? sum > best_sum : sum < best_sum) {
            best = i;
            best_sum = sum;
        }
    }
    return best;
}

void text_at(double x, double y, const char* text)
{
    cmov2(x, y);
    charstr(text);
}

}  // namespace

bool write_font_sheet(const char* name, int width, int height)
{
    static window_type window;
    window.client_width = width;
    window.client_height = height;
    window.present = nullptr;
    window.user = nullptr;
    ginit(&window);
    Wexo_set_up_back_buffer(&window);
    resize_viewport(&window);
    // One world unit per pixel, y up from the bottom edge. The library scales
    // x by the window's height, so the view is `height` units wide.
    ortho2(0.0, height, 0.0, height);

    const int ink = brightest_color(true);
    const int faint = 30;
    color(brightest_color(false));
    clear();

    // Codes 32 to 127, each under its number; a row per sixteen codes.
    for (int code = 32; code < 128; code++) {
        const int column = (code - 32) % GLYPHS_PER_ROW;
        const int row = (code - 32) / GLYPHS_PER_ROW;
        const double x = MARGIN + ROW_LABEL_WIDTH + column * CELL_WIDTH;
        const double baseline = height - MARGIN - 14 - row * CELL_HEIGHT;
        if (column == 0) {
            char label[8];
            std::snprintf(label, sizeof label, "%d", code);
            color(faint);
            text_at(MARGIN, baseline, label);
        }
        // A faint mark under the deepest descender shows each glyph's cell.
        color(faint);
        move2(x, baseline - 9);
        draw2(x + 12, baseline - 9);
        color(ink);
        const char glyph[2] = {static_cast<char>(code), '\0'};
        text_at(x, baseline, glyph);
    }

    const double labels_top = height - MARGIN - 14 - 6 * CELL_HEIGHT - 10;
    const char* const labels[] = {
        "View the Whole Pool",
        "Sorry, I can't find that file!",
        "Frankenstein Zoo   Humanoids!   Primordial Pool",
        "The quick brown fox jumps over the lazy dog.",
        "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG?",
        "0123456789 +-=/_ (tidemarl.org) ^ @",
    };
    double y = labels_top;
    color(ink);
    for (const char* label : labels) {
        text_at(MARGIN, y, label);
        y -= 22;
    }
    cmov2(MARGIN, y - 6);
    wavy_charstr("Tidemarl version 3", 3.0f, 0.3f);

    const bool ok = write_back_buffer_png(name);
    gexit();
    return ok;
}
