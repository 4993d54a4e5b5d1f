// tidemarl-sim --describe: one swimbot's facts and genome as text, one fact
// a line, for scripts.
#pragma once

#include <cstdio>

// Writes the description of slot s to out; false, writing nothing, when the
// slot holds no living swimbot.
bool print_swimmer_description(std::FILE* out, int s);
