// The built-in stroke font: each glyph is a short list of pen moves and
// strokes on a pixel grid, drawn with one-pixel lines at a fixed size.
#pragma once

#include <cstdint>

constexpr int MAX_CHARACTERS = 128;
constexpr int MAX_CHARACTER_STEPS = 20;

struct character_type {
    int16_t num;                       // pen steps in use
    uint8_t d[MAX_CHARACTER_STEPS];    // 0 = move the pen, otherwise draw to the point
    int16_t x[MAX_CHARACTER_STEPS];    // pixels right of the pen position
    int16_t y[MAX_CHARACTER_STEPS];    // pixels below the baseline (negative is above)
    int16_t k;                         // advance in pixels
};

// Fills all 128 glyphs; codes without strokes advance 12.
void initialize_Wexo_characters(character_type* character);

// The table the graphics library draws from (filled by ginit).
const character_type* get_Wexo_character_table();
