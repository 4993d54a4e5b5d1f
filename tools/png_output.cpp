#include "tools/png_output.h"

#include <png.h>

#include <cstdio>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "tools/sim_options.h"

namespace {

// One row of 8-bit RGB; the widest picture the tool makes.
uint8_t row_buffer[SIM_MAX_PICTURE_SIDE * 3];

// Spreads 5 bits over 8 so that 31 becomes 255.
uint8_t widen(unsigned five_bits) { return static_cast<uint8_t>((five_bits << 3) | (five_bits >> 2)); }

}  // namespace

bool write_png_file(const char* name, const uint16_t* pixels, int width, int height)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || width > SIM_MAX_PICTURE_SIDE) {
        std::fprintf(stderr, "tidemarl-sim: no picture to write to '%s'\n", name);
        return false;
    }
    // Rows are converted one at a time, so no whole-picture copy is needed.
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "tidemarl-sim: cannot create '%s'\n", name);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        std::remove(name);
        std::fprintf(stderr, "tidemarl-sim: out of memory writing '%s'\n", name);
        return false;
    }
    // libpng reports errors by long jump; nothing with a destructor lives here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::remove(name);
        std::fprintf(stderr, "tidemarl-sim: could not write '%s'\n", name);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++) {
        const uint16_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; x++) {
            const unsigned pixel = source[x];
            row_buffer[3 * x + 0] = widen((pixel >> 10) & 31u);
            row_buffer[3 * x + 1] = widen((pixel >> 5) & 31u);
            row_buffer[3 * x + 2] = widen(pixel & 31u);
        }
        png_write_row(png, row_buffer);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) {
        std::remove(name);
        std::fprintf(stderr, "tidemarl-sim: could not finish writing '%s'\n", name);
        return false;
    }
    return true;
}

bool write_back_buffer_png(const char* name)
{
    return write_png_file(name, get_back_buffer_pixels(), get_back_buffer_width(), get_back_buffer_height());
}
