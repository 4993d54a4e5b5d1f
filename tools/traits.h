// The --traits CSV of tidemarl-sim: the population's traits at every
// statistics sample, one row each.
#pragma once

#include <cstdint>

#include "tools/output_files.h"

bool write_traits_header(row_file_type* csv);
// Measures the pond as it is now and writes the row for the given tick,
// whole or not at all; false once a write has failed.
bool write_traits_row(row_file_type* csv, uint32_t tick);
