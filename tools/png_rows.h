// What both PNG writers of the tool share: the picture check, the file and the rows.
#pragma once

#include <cstdint>
#include <cstdio>

// True when the picture can be written; otherwise false, with the reason on stderr.
bool png_picture_fits(const char* name, const uint16_t* pixels, int width, int height);

// The file opened for writing; null, with the reason on stderr, when it cannot be made.
std::FILE* png_create_file(const char* name);

// One row of 5-5-5 pixels as 8-bit RGB, three bytes a pixel.
void png_rgb_row(const uint16_t* source, int width, uint8_t* rgb);
