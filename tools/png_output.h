// PNG files of the graphics library's back buffer.
#pragma once

#include <cstdint>

// Writes 5-5-5 pixels (red in bits 10-14, top row first) as an 8-bit RGB PNG.
// False, with the reason on stderr, when the file could not be written.
bool write_png_file(const char* name, const uint16_t* pixels, int width, int height);

// The back buffer as it stands.
bool write_back_buffer_png(const char* name);
