// What both PNG writers of the tool share: the picture check, the file and the rows.
#pragma once

#include <cstdint>
#include <cstdio>

#include "persistence/replace_file.h"

// True when the picture can be written; otherwise false, with the reason on stderr.
bool png_picture_fits(const char* name, const uint16_t* pixels, int width, int height);

// Where a picture is written: a temporary beside the file, renamed over it
// once whole, as pool files are saved; or a FIFO or device, written in
// place. Nothing but the temporary is ever removed.
struct png_target_type {
    std::FILE* file;
    bool in_place;
    replacement_type replacement;
};

// Opens the target for writing; false, with the reason on stderr, when it cannot be made.
bool png_open_target(const char* name, png_target_type* target);
// Closes it: the picture takes its place when written is true and every
// write went through, otherwise the temporary goes. False, with the reason
// on stderr, when the picture is not in place.
bool png_close_target(const char* name, png_target_type* target, bool written);

// One row of 5-5-5 pixels as 8-bit RGB, three bytes a pixel.
void png_rgb_row(const uint16_t* source, int width, uint8_t* rgb);
