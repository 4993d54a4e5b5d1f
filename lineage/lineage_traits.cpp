#include "lineage/lineage_traits.h"

#include <cstring>

#include "swimbots/swimmers.h"

void measure_genome_traits(const uint8_t* genes, genome_traits_type* out) {
    dna_type dna;
    std::memcpy(dna.gene, genes, NUM_GENES);
    static swimmer_type body;  // large; outside the stack, like the other scratch records
    build_body_at_rest(&dna, &body);
    out->parts = body.num_parts;
    // Summed as the big criterion sums it.
    out->mass = 0.0;
    for (int p = 1; p <= body.num_parts; p++) out->mass += body.part[p].mass;
    out->dominant_color = dominant_color_of_body(body);
    for (int c = 0; c < NUM_PART_COLORS; c++) out->color_share[c] = share_of_body_color(body, RED_PART_COLOR + c);
    out->long_score = attractiveness_of_body(body, LONG_ATTRACTION);
    out->straight_score = attractiveness_of_body(body, STRAIGHT_ATTRACTION);
}
