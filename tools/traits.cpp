#include "tools/traits.h"

#include "observation/traits.h"
#include "swimbots/swimmer_describe.h"

void write_traits_header(std::FILE* csv)
{
    std::fputs("tick,swimbots", csv);
    for (int t = 0; t < NUM_TRAITS; t++) {
        std::fprintf(csv, ",%s_mean,%s_sd", trait_name(t), trait_name(t));
    }
    for (int c = RED_PART_COLOR; c <= VIOLET_PART_COLOR; c++) {
        std::fprintf(csv, ",%s_share", part_color_name(c));
    }
    std::fputc('\n', csv);
}

void write_traits_row(std::FILE* csv, uint32_t tick)
{
    static population_traits_type traits;
    measure_population_traits(&traits);
    std::fprintf(csv, "%u,%d", tick, traits.count);
    for (int t = 0; t < NUM_TRAITS; t++) {
        // An empty pond has no mean: empty cells, not a misleading 0.
        if (traits.count == 0) {
            std::fputs(",,", csv);
        } else {
            std::fprintf(csv, ",%.9g,%.9g", traits.trait[t].mean, traits.trait[t].deviation);
        }
    }
    for (int c = 0; c < NUM_PART_COLORS; c++) {
        if (traits.count == 0) {
            std::fputc(',', csv);
        } else {
            std::fprintf(csv, ",%.9g", traits.color_share[c]);
        }
    }
    std::fputc('\n', csv);
}
