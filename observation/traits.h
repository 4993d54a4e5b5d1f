// The population's traits: for every measure that mate choice scores a
// swimbot by, its mean and spread over the living swimbots, plus the number of
// parts and the share of swimbots by dominant colour. Reads the swimbots only:
// it draws no random number and changes nothing, so measuring leaves the run
// as it was.
#pragma once

#include "swimbots/swimmer_record.h"

enum trait_kind_type : int8_t {
    TRAIT_MASS = 0,          // body mass / 1250: the score under "big"
    TRAIT_HYPERNESS = 1,     // midpoint travel in the last tick: the score under "hyper"
    TRAIT_LENGTH = 2,        // longest distance between part midpoints / 250: "long"
    TRAIT_STRAIGHTNESS = 3,  // parts lined up through the centre of mass: "straight"
    TRAIT_COLOR_PURITY = 4,  // mass share of its own dominant colour: its "similar-color" score from a like chooser
    TRAIT_PARTS = 5,         // number of parts, 2 to 10
    NUM_TRAITS = 6,
};

struct trait_spread_type {
    double mean;
    double deviation;  // population standard deviation
};

struct population_traits_type {
    int count;  // living swimbots; with none, every figure is 0
    trait_spread_type trait[NUM_TRAITS];
    double color_share[NUM_PART_COLORS];  // share of swimbots whose dominant colour is 8 + k
};

// Measures the living swimbots as they are now.
void measure_population_traits(population_traits_type* out);
// The trait's short name for column headings ("mass", "length", ...).
const char* trait_name(int trait);
