// PNG files of the back buffer for the tool's WebAssembly build, which has no
// libpng: the same 8-bit RGB rows, stored in uncompressed deflate blocks.
#include <cstdio>
#include <cstring>

#include "tools/png_output.h"
#include "tools/png_rows.h"
#include "tools/sim_options.h"

namespace {

constexpr unsigned MAX_STORED_BLOCK = 65535;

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
    uint32_t adler_a;       // of the image data
    uint32_t adler_b;
    uint32_t block_left;    // bytes left in the current stored block
    uint64_t data_left;     // image bytes still to come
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

// Image bytes, cut into stored blocks of at most 65535 bytes.
void put_image_bytes(png_writer_type* w, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        if (w->block_left == 0) {
            const uint32_t length = w->data_left > MAX_STORED_BLOCK ? MAX_STORED_BLOCK : static_cast<uint32_t>(w->data_left);
            const uint8_t header[5] = {static_cast<uint8_t>(w->data_left == length ? 1 : 0),
                                       static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                       static_cast<uint8_t>(~length), static_cast<uint8_t>(~length >> 8)};
            put(w, header, sizeof header);
            w->block_left = length;
        }
        const size_t part = count < w->block_left ? count : w->block_left;
        put(w, bytes, part);
        for (size_t i = 0; i < part; ++i) {
            w->adler_a = (w->adler_a + bytes[i]) % 65521u;
            w->adler_b = (w->adler_b + w->adler_a) % 65521u;
        }
        w->block_left -= static_cast<uint32_t>(part);
        w->data_left -= part;
        bytes += part;
        count -= part;
    }
}

}  // namespace

bool write_png_file(const char* name, const uint16_t* pixels, int width, int height)
{
    if (!png_picture_fits(name, pixels, width, height)) return false;
    const uint64_t row_bytes = 1 + static_cast<uint64_t>(width) * 3;
    const uint64_t data_bytes = row_bytes * static_cast<uint64_t>(height);
    const uint64_t blocks = (data_bytes + MAX_STORED_BLOCK - 1) / MAX_STORED_BLOCK;
    const uint64_t idat_bytes = 2 + blocks * 5 + data_bytes + 4;
    if (idat_bytes > 0x7FFFFFFFu) {
        std::fprintf(stderr, "tidemarl-sim: the picture is too large for '%s'\n", name);
        return false;
    }
    std::FILE* file = png_create_file(name);
    if (file == nullptr) return false;
    fill_crc_table();
    png_writer_type w = {file, true, 0, 1, 0, 0, data_bytes};
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    put(&w, signature, sizeof signature);

    begin_chunk(&w, 13, "IHDR");
    put_u32(&w, static_cast<uint32_t>(width));
    put_u32(&w, static_cast<uint32_t>(height));
    const uint8_t format[5] = {8, 2, 0, 0, 0};  // 8-bit RGB, deflate, no filter, no interlace
    put(&w, format, sizeof format);
    end_chunk(&w);

    begin_chunk(&w, static_cast<uint32_t>(idat_bytes), "IDAT");
    const uint8_t zlib_header[2] = {0x78, 0x01};
    put(&w, zlib_header, sizeof zlib_header);
    for (int y = 0; y < height; y++) {
        row_buffer[0] = 0;
        png_rgb_row(pixels + static_cast<size_t>(y) * static_cast<size_t>(width), width, row_buffer + 1);
        put_image_bytes(&w, row_buffer, static_cast<size_t>(row_bytes));
    }
    put_u32(&w, w.adler_b << 16 | w.adler_a);
    end_chunk(&w);

    begin_chunk(&w, 0, "IEND");
    end_chunk(&w);

    if (std::fclose(file) != 0) w.ok = false;
    if (!w.ok) {
        std::remove(name);
        std::fprintf(stderr, "tidemarl-sim: could not finish writing '%s'\n", name);
    }
    return w.ok;
}
