/*
 * Writes the living population's lineage as CSV: a header, then one census taken and formatted for
 * each call. Both go through write_row, whose stored error makes later rows fail too.
 */
#include "tools/lineage_stats.h"

#include <cstdio>
#include <cstring>

#include "lineage/lineage.h"

bool write_lineage_stats_header(row_file_type* csv) {
    const char header[] = "tick,living,founders,founder_lines,mean_generation,max_generation,distinct_genomes\n";
    return write_row(csv, header, std::strlen(header));
}

bool write_lineage_stats_row(row_file_type* csv, uint32_t tick) {
    lineage_census_type c;
    lineage_take_census(&c);
    char row[160];
    const int length = std::snprintf(row, sizeof row, "%u,%d,%d,%d,%.3f,%u,%d\n", tick, c.living, c.founders,
                                     c.founder_lines, c.mean_generation, c.max_generation, c.distinct_genomes);
    // A length of 160 or more means the row was cut, and it is refused before a byte is written.
    return length > 0 && size_t(length) < sizeof row && write_row(csv, row, size_t(length));
}
