#include "tools/png_output.h"

#include <png.h>

#include <cstdio>

#include "tools/png_rows.h"
#include "tools/sim_options.h"

namespace {

// One row of 8-bit RGB; the widest picture the tool makes.
uint8_t row_buffer[SIM_MAX_PICTURE_SIDE * 3];

}  // namespace

bool write_png_file(const char* name, const uint16_t* pixels, int width, int height)
{
    if (!png_picture_fits(name, pixels, width, height)) return false;
    // Rows are converted one at a time, so no whole-picture copy is needed.
    static png_target_type target;
    if (!png_open_target(name, &target)) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::fprintf(stderr, "tidemarl-sim: out of memory writing '%s'\n", name);
        return png_close_target(name, &target, false);
    }
    // libpng reports errors by long jump; nothing with a destructor lives here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return png_close_target(name, &target, false);
    }
    png_init_io(png, target.file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++) {
        png_rgb_row(pixels + static_cast<size_t>(y) * static_cast<size_t>(width), width, row_buffer);
        png_write_row(png, row_buffer);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return png_close_target(name, &target, true);
}
