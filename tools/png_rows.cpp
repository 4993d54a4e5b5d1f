#include "tools/png_rows.h"

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "tools/png_output.h"
#include "tools/sim_options.h"

namespace {

// Spreads 5 bits over 8 so that 31 becomes 255.
uint8_t widen(unsigned five_bits) { return static_cast<uint8_t>((five_bits << 3) | (five_bits >> 2)); }

}  // namespace

bool png_picture_fits(const char* name, const uint16_t* pixels, int width, int height)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || width > SIM_MAX_PICTURE_SIDE) {
        std::fprintf(stderr, "tidemarl-sim: no picture to write to '%s'\n", name);
        return false;
    }
    return true;
}

std::FILE* png_create_file(const char* name)
{
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr) std::fprintf(stderr, "tidemarl-sim: cannot create '%s'\n", name);
    return file;
}

void png_rgb_row(const uint16_t* source, int width, uint8_t* rgb)
{
    for (int x = 0; x < width; x++) {
        const unsigned pixel = source[x];
        rgb[3 * x + 0] = widen((pixel >> 10) & 31u);
        rgb[3 * x + 1] = widen((pixel >> 5) & 31u);
        rgb[3 * x + 2] = widen(pixel & 31u);
    }
}

bool write_back_buffer_png(const char* name)
{
    return write_png_file(name, get_back_buffer_pixels(), get_back_buffer_width(), get_back_buffer_height());
}
