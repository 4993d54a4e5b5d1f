// The traits the mate-choice criteria score, measured on the body a genome
// grows at rest (full grown, unbent), as the criteria measure a living body.
// Reads nothing of the pond and draws nothing from the random stream.
#pragma once

#include <cstdint>

#include "swimbots/swimmer_record.h"

struct genome_traits_type {
    int parts;
    double mass;                          // the parts' mass; big scores mass / 1250, small 1 minus that
    int dominant_color;                   // 8..13, the colour a colour chooser of this body looks for
    double color_share[NUM_PART_COLORS];  // mass share of each colour, red first: what the colour criteria score
    double long_score;                    // what long scores; short scores 1 minus it
    double straight_score;                // what straight scores; crooked scores 1 minus it
};

// Fills *out from the genome's NUM_GENES genes.
void measure_genome_traits(const uint8_t* genes, genome_traits_type* out);
