#include "lineage/lineage_query.h"

#include <algorithm>
#include <vector>

#include "lineage/lineage.h"
#include "lineage/lineage_store.h"
#include "swimbots/swimmer_record.h"

namespace {

// Every descendant of root seen so far, living or dead, in order of id: ids
// are given in birth order, so a pass over the births after root in order of
// id meets each parent before its children. Kept while the same swimbot is
// asked about, so that each frame reads only the births since the last.
uint64_t root = 0;
uint64_t read_up_to = 0;
std::vector<uint64_t> descendants;

bool is_descendant(uint64_t id) {
    return id != 0 && (id == root || std::binary_search(descendants.begin(), descendants.end(), id));
}

void take_birth(void*, uint64_t id, uint64_t pursuer, uint64_t pursued) {
    if (id <= read_up_to) return;
    read_up_to = id;
    if (is_descendant(pursuer) || is_descendant(pursued)) descendants.push_back(id);
}

// Without a database the only births to be read are the living's.
void read_living_births() {
    struct birth_type {
        uint64_t id, pursuer, pursued;
    };
    static birth_type births[MAX_SWIMMERS];
    int n = 0;
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const lineage_slot_type* l = lineage_of_slot(s);
        if (l != nullptr && l->id > read_up_to) births[n++] = {l->id, l->pursuer, l->pursued};
    }
    std::sort(births, births + n, [](const birth_type& a, const birth_type& b) { return a.id < b.id; });
    for (int i = 0; i < n; i++) take_birth(nullptr, births[i].id, births[i].pursuer, births[i].pursued);
}

}  // namespace

int lineage_living_descendants(uint64_t id) {
    if (!lineage_is_open() || id == 0) return 0;
    // A lineage made anew gives its ids again from 1.
    if (id != root || lineage_next_id() <= read_up_to) {
        root = id;
        read_up_to = id;
        descendants.clear();
    }
    if (lineage_next_id() > read_up_to + 1) {
        if (!lineage_flush() || !lineage_store_births_after(read_up_to, take_birth, nullptr)) read_living_births();
    }
    int living = 0;
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const lineage_slot_type* l = lineage_of_slot(s);
        if (l != nullptr && l->id != root && is_descendant(l->id)) living++;
    }
    return living;
}
