// The 5-5-5 back buffer as the canvas's RGBA image data.
#pragma once

#include <cstdint>

// The 32-bit word whose bytes in memory are R, G, B, A (opaque) for a 5-5-5
// pixel; each 5-bit channel is spread over 8 bits so that 31 becomes 255.
uint32_t web_rgba_of_pixel(uint16_t pixel);

// A table of web_rgba_of_pixel for all 32768 colours, filled on first use.
const uint32_t* web_rgba_table();
