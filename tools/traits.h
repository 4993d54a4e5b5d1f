// The --traits CSV of tidemarl-sim: the population's traits at every
// statistics sample, one row each.
#pragma once

#include <cstdint>
#include <cstdio>

void write_traits_header(std::FILE* csv);
// Measures the pond as it is now and writes the row for the given tick.
void write_traits_row(std::FILE* csv, uint32_t tick);
