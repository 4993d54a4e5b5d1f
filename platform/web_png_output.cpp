// PNG files of the back buffer for the tool's WebAssembly build, which has no
// libpng: the same 8-bit RGB rows, compressed by the tool's own deflate and
// carried in as many IDAT chunks as its output pieces.
#include <cstdio>
#include <cstring>

#include "platform/deflate.h"
#include "tools/png_output.h"
#include "tools/png_rows.h"
#include "tools/sim_options.h"

namespace {

// One row: the filter byte (none) and 8-bit RGB.
uint8_t row_buffer[1 + SIM_MAX_PICTURE_SIDE * 3];

uint32_t crc_table[256];

void fill_crc_table() {
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crc_table[n] = c;
    }
}

uint32_t crc_update(uint32_t crc, const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) crc = crc_table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    return crc;
}

struct png_writer_type {
    std::FILE* file;
    bool ok;
    uint32_t crc;           // of the chunk being written
};

void put(png_writer_type* w, const uint8_t* bytes, size_t count) {
    if (std::fwrite(bytes, 1, count, w->file) != count) w->ok = false;
    w->crc = crc_update(w->crc, bytes, count);
}

void put_u32(png_writer_type* w, uint32_t v) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    put(w, bytes, 4);
}

void begin_chunk(png_writer_type* w, uint32_t length, const char* type) {
    put_u32(w, length);
    w->crc = 0xFFFFFFFFu;
    put(w, reinterpret_cast<const uint8_t*>(type), 4);
}

void end_chunk(png_writer_type* w) {
    const uint32_t crc = w->crc ^ 0xFFFFFFFFu;
    put_u32(w, crc);
}

// One piece of the compressed image data, as a chunk of its own.
void put_image_chunk(void* user, const uint8_t* bytes, size_t count) {
    auto* w = static_cast<png_writer_type*>(user);
    begin_chunk(w, static_cast<uint32_t>(count), "IDAT");
    put(w, bytes, count);
    end_chunk(w);
}

}  // namespace

bool write_png_file(const char* name, const uint16_t* pixels, int width, int height)
{
    if (!png_picture_fits(name, pixels, width, height)) return false;
    static png_target_type target;
    if (!png_open_target(name, &target)) return false;
    fill_crc_table();
    png_writer_type w = {target.file, true, 0};
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    put(&w, signature, sizeof signature);

    begin_chunk(&w, 13, "IHDR");
    put_u32(&w, static_cast<uint32_t>(width));
    put_u32(&w, static_cast<uint32_t>(height));
    const uint8_t format[5] = {8, 2, 0, 0, 0};  // 8-bit RGB, deflate, no filter, no interlace
    put(&w, format, sizeof format);
    end_chunk(&w);

    deflate_begin(put_image_chunk, &w);
    const size_t row_bytes = 1 + static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; y++) {
        row_buffer[0] = 0;  // no filter: the matches find what a filter would
        png_rgb_row(pixels + static_cast<size_t>(y) * static_cast<size_t>(width), width, row_buffer + 1);
        deflate_add(row_buffer, row_bytes);
    }
    deflate_finish();

    begin_chunk(&w, 0, "IEND");
    end_chunk(&w);

    return png_close_target(name, &target, w.ok);
}
