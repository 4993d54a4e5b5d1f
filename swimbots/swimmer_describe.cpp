// Read-only description of one swimbot, shared by the swimbot screen and the
// headless tool so that both tell the same facts.
#include "swimbots/swimmer_describe.h"

#include <cassert>

#include "swimbots/genetics.h"
#include "swimbots/swimmers.h"

// Copies one slot's record into a plain facts struct and turns its codes into words and gene
// groups. describe_swimmer does the copying and clamps the part count before part_ends_box walks
// the parts with it. gene_group and gene_group_span read one genome layout in opposite directions,
// from a gene to its group and from a group to its genes. These two assertions tie that layout to
// the shared constants, so a change that leaves a gap or an overlap stops the build.
static_assert(GENE_PART_FIRST == GENE_GLOBAL_COUNT, "the part blocks follow the global traits");
static_assert(GENE_PART_FIRST + MAX_SWIMMER_PARTS * GENES_PER_PART == GENE_UNEXPRESSED_FIRST,
              "the unexpressed genes follow the last part block");

bool describe_swimmer(int s, swimmer_facts_type* out) {
    assert(out != nullptr);
    if (!valid_swimmer_index(s)) return false;
    const swimmer_type* record = swimmer_record(s);
    if (record == nullptr) return false;
    const swimmer_type& r = *record;
    out->index = s;
    out->alive = r.alive ? 1 : 0;
    out->age = r.age;
    out->energy = r.energy;
    // Clamped because part_ends_box indexes the part array up to this count: -3 becomes 0. The
    // copy in out->body keeps the record's own number.
    out->num_parts = r.num_parts < 0 ? 0 : (r.num_parts > MAX_SWIMMER_PARTS ? MAX_SWIMMER_PARTS : r.num_parts);
    out->mouth = r.mouth;
    out->genital = r.genital;
    out->num_food_bits_eaten = r.num_food_bits_eaten;
    out->num_offspring_as_pursuer = r.num_offspring_as_pursuer;
    out->num_offspring_as_pursued = r.num_offspring_as_pursued;
    out->brain_state = r.brain.state;
    out->dominant_color = perceived_own_coloration(s);
    float cx = 0.0f;
    float cy = 0.0f;
    out->extent = part_ends_box(r, out->num_parts, &cx, &cy);
    for (int g = 0; g < NUM_GENES; g++) out->gene[g] = r.dna.gene[g];
    out->body = r;
    return true;
}

float part_ends_box(const swimmer_type& body, int parts, float* cx, float* cy) {
    // Starting from the anchor's own end makes parts == 0 valid: the box then has no size and is
    // centred on that end.
    float x0 = body.part[0].end.x, x1 = x0, y0 = body.part[0].end.y, y1 = y0;
    for (int p = 1; p <= parts; p++) {
        const vector_2D_type& e = body.part[p].end;
        x0 = e.x < x0 ? e.x : x0;
        x1 = e.x > x1 ? e.x : x1;
        y0 = e.y < y0 ? e.y : y0;
        y1 = e.y > y1 ? e.y : y1;
    }
    *cx = 0.5f * (x0 + x1);
    *cy = 0.5f * (y0 + y1);
    return (x1 - x0) > (y1 - y0) ? (x1 - x0) : (y1 - y0);
}

const char* brain_state_words(swimmer_brain_state state) {
    switch (state) {
    case RESTING: return "resting";
    case LOOKING_FOR_MATE: return "looking for a mate";
    case PURSUING_MATE: return "pursuing a mate";
    case LOOKING_FOR_FOOD: return "looking for food";
    case PURSUING_FOOD: return "pursuing a food bit";
    case LOOKING_FOR_PREY: return "looking for prey";
    case PURSUING_PREY: return "pursuing prey";
    case FLEEING_PREDATOR: return "fleeing a predator";
    default: return "unknown";
    }
}

const char* part_color_name(int color) {
    static const char* const names[NUM_PART_COLORS] = {"red", "orange", "yellow", "green", "blue", "violet"};
    // Checked before the subtraction, so the index stays inside names: 8 gives 0, red, and 13
    // gives 5, violet.
    if (color < RED_PART_COLOR || color > VIOLET_PART_COLOR) return "none";
    return names[color - RED_PART_COLOR];
}

int gene_group(int g) {
    if (g < 0 || g >= NUM_GENES) return -1;
    if (g < GENE_PART_FIRST) return GENE_GROUP_GLOBAL;
    if (g >= GENE_UNEXPRESSED_FIRST) return GENE_GROUP_UNEXPRESSED;
    // The 80 genes from 11 to 90 form ten blocks of 8: gene 18 gives 1 + 7 / 8 = 1, gene 19 gives
    // 1 + 8 / 8 = 2 and gene 90 gives 1 + 79 / 8 = 10.
    return 1 + (g - GENE_PART_FIRST) / GENES_PER_PART;
}

void gene_group_span(int group, int* first, int* count) {
    if (group == GENE_GROUP_GLOBAL) {
        *first = 0;
        *count = GENE_GLOBAL_COUNT;
    } else if (group >= 1 && group <= MAX_SWIMMER_PARTS) {
        *first = GENE_PART_FIRST + (group - 1) * GENES_PER_PART;
        *count = GENES_PER_PART;
    } else if (group == GENE_GROUP_UNEXPRESSED) {
        *first = GENE_UNEXPRESSED_FIRST;
        *count = NUM_GENES - GENE_UNEXPRESSED_FIRST;
    } else {
        *first = 0;
        *count = 0;
    }
}
