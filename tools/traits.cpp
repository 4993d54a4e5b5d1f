/*
 * Formats population traits as CSV text: column names first, then a measured row per call. Both
 * writers reset the one shared row, fill it through append and pass it to write_text, which calls
 * write_row only if everything fitted. Because they share that buffer, their calls must not
 * overlap.
 */
#include "tools/traits.h"

#include <cstdarg>
#include <cstdio>

#include "observation/traits.h"
#include "swimbots/swimmer_describe.h"

namespace {

// A row is built here first, so that it reaches the file whole.
struct row_text_type {
    char text[1024];
    size_t length;
    bool fits;
};

void append(row_text_type* row, const char* format, ...)
{
    // After one failed piece, a later, shorter one must not slip in and shift the columns.
    if (!row->fits) return;
    va_list arguments;
    va_start(arguments, format);
    const int n = std::vsnprintf(row->text + row->length, sizeof row->text - row->length, format, arguments);
    va_end(arguments);
    // vsnprintf returns the full length without the terminator, so equality already means a cut:
    // with 1000 bytes used, 24 characters don't fit the 24 left.
    if (n < 0 || static_cast<size_t>(n) >= sizeof row->text - row->length) {
        row->fits = false;
        return;
    }
    row->length += static_cast<size_t>(n);
}

bool write_text(row_file_type* csv, row_text_type* row)
{
    append(row, "\n");
    return row->fits && write_row(csv, row->text, row->length);
}

row_text_type row;

}  // namespace

bool write_traits_header(row_file_type* csv)
{
    row = row_text_type{{}, 0, true};
    append(&row, "tick,swimbots");
    for (int t = 0; t < NUM_TRAITS; t++) {
        append(&row, ",%s_mean,%s_sd", trait_name(t), trait_name(t));
    }
    for (int c = RED_PART_COLOR; c <= VIOLET_PART_COLOR; c++) {
        append(&row, ",%s_share", part_color_name(c));
    }
    return write_text(csv, &row);
}

bool write_traits_row(row_file_type* csv, uint32_t tick)
{
    static population_traits_type traits;
    measure_population_traits(&traits);
    row = row_text_type{{}, 0, true};
    append(&row, "%u,%d", tick, traits.count);
    for (int t = 0; t < NUM_TRAITS; t++) {
        // An empty pond has no mean: empty cells, not a misleading 0.
        if (traits.count == 0) {
            append(&row, ",,");
        } else {
            append(&row, ",%.9g,%.9g", traits.trait[t].mean, traits.trait[t].deviation);
        }
    }
    for (int c = 0; c < NUM_PART_COLORS; c++) {
        // One comma per color, against two per trait, gives an empty row as many cells as a filled
        // one.
        if (traits.count == 0) {
            append(&row, ",");
        } else {
            append(&row, ",%.9g", traits.color_share[c]);
        }
    }
    return write_text(csv, &row);
}
