// Questions the window asks of the lineage, between ticks: how many of a
// swimbot's descendants are alive, and who its ancestors were. Reads the
// lineage and its database and never changes what the run does.
#pragma once

#include <cstdint>

#include "swimbots/swimmer_record.h"

// How many living swimbots descend from the swimbot with this id (itself not
// counted); 0 without a lineage. With a database every line is followed; the
// web build, which keeps none, follows lines only through the living.
int lineage_living_descendants(uint64_t id);

// One ancestor, as far as it is known. The entries are a family tree read
// generation by generation: the parents (pursuer, then pursued), then the
// parents of each in the same order; entry k's parents are entries 2k+2 and 2k+3.
struct lineage_ancestor_type {
    uint64_t id;      // 0: none (beyond a founder) or not known
    bool known;       // its birth was found: what follows holds
    int32_t slot;     // the slot it lives in, -1 once it has died
    uint64_t pursuer, pursued;
    uint32_t birth_tick;
    uint32_t generation;
    uint8_t genes[NUM_GENES];
};
constexpr int LINEAGE_MAX_ANCESTOR_DEPTH = 4;

// Writes the ancestors of swimbot id back depth generations (no more than
// LINEAGE_MAX_ANCESTOR_DEPTH, and only whole generations that capacity holds)
// and returns how many entries: 2, 6, 14 or 30; 0 without a lineage or when
// the swimbot is not known. With a database every birth it holds is found; the
// web build, which keeps none, knows only the living and their parents' ids.
// Kept for the swimbot last asked about: only whether each still lives is
// looked up again.
int lineage_ancestors(uint64_t id, int depth, lineage_ancestor_type* out, int capacity);
