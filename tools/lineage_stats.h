// The --lineage-stats CSV of tidemarl-sim: the living population's lineage at
// every statistics sample, one row each.
#pragma once

#include <cstdint>

#include "tools/output_files.h"

bool write_lineage_stats_header(row_file_type* csv);
// The row for the given tick, whole or not at all; false once a write has failed.
bool write_lineage_stats_row(row_file_type* csv, uint32_t tick);
