// What can be told about one swimbot: a plain copy of its facts, its genome
// and its body, taken from its slot without changing anything. The swimbot
// screen and `tidemarl-sim --describe` both read it.
#pragma once

#include <cstdint>

#include "swimbots/swimmer_record.h"

// The genome's groups: the global traits, ten part blocks, then genes that
// are carried but express nothing.
constexpr int GENE_GLOBAL_COUNT = 11;
constexpr int GENE_UNEXPRESSED_FIRST = 91;
constexpr int NUM_GENE_GROUPS = 12;  // global, parts 1..10, unexpressed
constexpr int GENE_GROUP_GLOBAL = 0;
constexpr int GENE_GROUP_UNEXPRESSED = 11;

struct swimmer_facts_type {
    int32_t index;
    int32_t alive;
    uint32_t age;
    float energy;
    int32_t num_parts;  // clamped to 0..MAX_SWIMMER_PARTS
    int32_t mouth;
    int32_t genital;
    int32_t num_food_bits_eaten;
    int32_t num_offspring_as_pursuer;
    int32_t num_offspring_as_pursued;
    swimmer_brain_state brain_state;
    int32_t dominant_color;  // a part colour, 8..13
    float extent;  // the wider side of the box round its part ends, pond units
    uint8_t gene[NUM_GENES];
    swimmer_type body;  // the whole record as it stood, for drawing
};

// Fills *out from slot s, living or not (a dead slot keeps its last record
// until a birth reuses it). False, and *out untouched, for an index that
// names no slot.
bool describe_swimmer(int s, swimmer_facts_type* out);

// The box round the ends of the anchor and parts 1..parts: its centre in
// *cx, *cy, and its wider side returned.
float part_ends_box(const swimmer_type& body, int parts, float* cx, float* cy);

// "pursuing a mate", "looking for food", ...; "unknown" outside the states.
const char* brain_state_words(swimmer_brain_state state);
// "red" .. "violet" for the part colours 8..13, else "none".
const char* part_color_name(int color);
// The group of gene g: GENE_GROUP_GLOBAL, 1..10 for the part blocks,
// GENE_GROUP_UNEXPRESSED; -1 outside 0..99.
int gene_group(int g);
// First gene and number of genes of a group (0 genes for a bad group).
void gene_group_span(int group, int* first, int* count);
