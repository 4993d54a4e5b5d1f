// Questions the window asks of the lineage, between ticks: how many of a
// swimbot's descendants are alive. Reads the lineage and its database and
// never changes what the run does.
#pragma once

#include <cstdint>

// How many living swimbots descend from the swimbot with this id (itself not
// counted); 0 without a lineage. With a database every line is followed; the
// web build, which keeps none, follows lines only through the living.
int lineage_living_descendants(uint64_t id);
