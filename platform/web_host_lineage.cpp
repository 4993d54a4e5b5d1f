// The living swimbots' lineage, for the page's scripts: what its tests read
// to see that a reload keeps it.
#include <emscripten.h>

#include "lineage/lineage.h"

extern "C" {

// Slot s's id, pursuer, pursued, generation, birth tick and founder line (as
// doubles: ids stay far below 2^53), or null when no known swimbot is there.
EMSCRIPTEN_KEEPALIVE const double* web_lineage_of_slot(int s) {
    static double fields[6];
    const lineage_slot_type* l = lineage_of_slot(s);
    if (l == nullptr) return nullptr;
    fields[0] = double(l->id);
    fields[1] = double(l->pursuer);
    fields[2] = double(l->pursued);
    fields[3] = l->generation;
    fields[4] = l->birth_tick;
    fields[5] = double(l->line_founder);
    return fields;
}

// The id the next birth gets.
EMSCRIPTEN_KEEPALIVE double web_lineage_next_id() { return double(lineage_next_id()); }

}  // extern "C"
