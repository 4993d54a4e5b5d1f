/*
 * Turns 5-5-5 pixels into opaque RGBA words, singly or through a table built once.
 */
#include "platform/web_present.h"

namespace {

constexpr int COLOURS = 1 << 15;
uint32_t table[COLOURS];
bool table_filled = false;

// The top bits fill the low ones, so both ends are reached: 0 stays 0, 16 becomes 128 + 4 = 132,
// 31 becomes 255.
uint32_t widen(uint32_t five_bits) { return (five_bits << 3) | (five_bits >> 2); }

}  // namespace

uint32_t web_rgba_of_pixel(uint16_t pixel) {
    const uint32_t red = widen((pixel >> 10) & 31u);
    const uint32_t green = widen((pixel >> 5) & 31u);
    const uint32_t blue = widen(pixel & 31u);
    // Bytes in little-endian memory order: R, G, B, A.
    return red | green << 8 | blue << 16 | 0xFFu << 24;
}

const uint32_t* web_rgba_table() {
    if (!table_filled) {
        for (int i = 0; i < COLOURS; ++i) table[i] = web_rgba_of_pixel(static_cast<uint16_t>(i));
        table_filled = true;
    }
    return table;
}
