// The small dark plate with one line of light text that the comforts draw
// their words on (the notice, the time bar, tooltips, the key overlay), in
// window pixels with y up, sized with the text.
#pragma once

// In the font's design pixels, times the text scale.
constexpr float PLATE_PADDING = 3.0f;
constexpr float PLATE_CAPITAL_HEIGHT = 9.0f;
constexpr float PLATE_DESCENT = 4.0f;

// The height of one line of text with its padding, in pixels.
float plate_height();
// The plate alone.
void show_plate(float left, float bottom, float right, float top);
// A plate from left, bottom to right, top with text at its left padding,
// on the text's baseline. Needs a one-unit-per-pixel projection.
void show_text_plate(const char* text, float left, float bottom, float right, float top);
// The text alone at x, its line's bottom at y (baseline above the descent).
void show_plate_text(const char* text, float x, float bottom, int text_color);
