/*
 * Summarises the living swimbots as a mean and deviation per trait and a share per dominant
 * colour. A first pass packs each swimbot's measures into a table and counts colours; later passes
 * reduce the table's rows and turn the counts into shares. The table is shared static storage, so
 * two calls must not overlap.
 */
#include "observation/traits.h"

#include <cassert>
#include <cmath>

#include "swimbots/swimmers.h"

namespace {

// Indexed by trait_kind_type, so the order must match it.
const char* const trait_names[NUM_TRAITS] = {"mass", "hyperness", "length", "straightness", "color_purity", "parts"};

// One value per trait per living swimbot, so the spread takes a second pass
// over exact values instead of a cancelling sum of squares.
double value[NUM_TRAITS][MAX_SWIMMERS];

}  // namespace

void measure_population_traits(population_traits_type* out) {
    *out = population_traits_type{};
    // Counts living swimbots only, which keeps the rows dense: with slots 0 and 3 alive, their
    // values go to columns 0 and 1.
    int n = 0;
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const swimmer_type* self = swimmer_record(s);
        if (!self->alive) {
            continue;
        }
        // The criteria's own measures, so the figures are what mate choice sees.
        value[TRAIT_MASS][n] = attractiveness_of_candidate(s, BIG_ATTRACTION);
        value[TRAIT_HYPERNESS][n] = attractiveness_of_candidate(s, HYPER_ATTRACTION);
        value[TRAIT_LENGTH][n] = attractiveness_of_candidate(s, LONG_ATTRACTION);
        value[TRAIT_STRAIGHTNESS][n] = attractiveness_of_candidate(s, STRAIGHT_ATTRACTION);
        const int dominant = perceived_own_coloration(s);
        assert(dominant >= RED_PART_COLOR && dominant <= VIOLET_PART_COLOR);
        value[TRAIT_COLOR_PURITY][n] = percentage_of_body_color(s, dominant);
        value[TRAIT_PARTS][n] = self->num_parts;
        out->color_share[dominant - RED_PART_COLOR] += 1.0;
        n++;
    }
    out->count = n;
    // The figures are already zero, and the divisions below need a nonzero n.
    if (n == 0) {
        return;
    }
    for (int t = 0; t < NUM_TRAITS; t++) {
        double sum = 0.0;
        for (int i = 0; i < n; i++) {
            sum += value[t][i];
        }
        const double mean = sum / n;
        double squares = 0.0;
        for (int i = 0; i < n; i++) {
            squares += (value[t][i] - mean) * (value[t][i] - mean);
        }
        out->trait[t].mean = mean;
        // Values 2 and 4 give mean 3, squares 2 and deviation 1; a single swimbot gives 0.
        out->trait[t].deviation = std::sqrt(squares / n);
    }
    for (double& share : out->color_share) {
        share /= n;
    }
}

const char* trait_name(int trait) {
    assert(trait >= 0 && trait < NUM_TRAITS);
    return trait >= 0 && trait < NUM_TRAITS ? trait_names[trait] : "?";
}
