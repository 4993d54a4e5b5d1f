// A short line said on the pond for a few seconds: where a save or a picture
// went, why the speed went back to normal. One at a time; a new one replaces it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t NOTICE_SIZE = 96;
constexpr uint32_t NOTICE_MILLISECONDS = 3500;

// Says text from now on for NOTICE_MILLISECONDS (of the pacing clock).
void say_notice(const char* text);
// The notice in force now, or "" when there is none.
const char* current_notice();
void clear_notice();
// Draws the notice centred low in the window; nothing when there is none.
void show_notice();
