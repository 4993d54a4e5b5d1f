#include "lineage/lineage_query.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "lineage/lineage.h"
#include "lineage/lineage_store.h"
#include "swimbots/swimmers.h"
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

// ---- Ancestors.

constexpr int MAX_ANCESTORS = (2 << LINEAGE_MAX_ANCESTOR_DEPTH) - 2;
lineage_ancestor_type root_record{};  // the swimbot whose ancestors are kept
int kept_count = 0;
lineage_ancestor_type kept[MAX_ANCESTORS];

int living_slot_of(uint64_t id) {
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const lineage_slot_type* l = lineage_of_slot(s);
        if (l != nullptr && l->id == id) return s;
    }
    return -1;
}

// The living from their slots (their genes are their own), the dead from the database.
lineage_ancestor_type look_up(uint64_t id) {
    lineage_ancestor_type a{};
    a.id = id;
    a.slot = -1;
    if (id == 0) return a;
    a.slot = living_slot_of(id);
    if (a.slot >= 0) {
        const lineage_slot_type& l = *lineage_of_slot(a.slot);
        a.known = true;
        a.pursuer = l.pursuer;
        a.pursued = l.pursued;
        a.birth_tick = l.birth_tick;
        a.generation = l.generation;
        std::memcpy(a.genes, swimmer_record(a.slot)->dna.gene, NUM_GENES);
        return a;
    }
    lineage_birth_row_type row;
    if (lineage_store_birth(id, &row)) {
        a.known = true;
        a.pursuer = row.pursuer;
        a.pursued = row.pursued;
        a.birth_tick = row.tick;
        a.generation = row.generation;
        std::memcpy(a.genes, row.genes, NUM_GENES);
    }
    return a;
}

bool same_swimbot(const lineage_ancestor_type& a, const lineage_ancestor_type& b) {
    return a.id == b.id && a.known == b.known && a.pursuer == b.pursuer && a.pursued == b.pursued &&
           a.birth_tick == b.birth_tick && a.generation == b.generation;
}

}  // namespace

int lineage_ancestors(uint64_t id, int depth, lineage_ancestor_type* out, int capacity) {
    if (!lineage_is_open() || id == 0 || id >= lineage_next_id() || out == nullptr) return 0;
    depth = std::min(depth, LINEAGE_MAX_ANCESTOR_DEPTH);
    while (depth > 0 && (2 << depth) - 2 > capacity) depth--;
    if (depth <= 0) return 0;
    const int count = (2 << depth) - 2;
    // A living swimbot is known by its slot; a dead one's past no longer changes.
    lineage_ancestor_type root_now{};
    bool cached = false;
    if (living_slot_of(id) >= 0) {
        root_now = look_up(id);
        cached = same_swimbot(root_now, root_record);
    } else {
        cached = root_record.id == id && root_record.slot < 0;
    }
    if (!cached || count > kept_count) {
        // Births the queue still holds are written first, so the database has them.
        lineage_flush();
        root_now = look_up(id);
        root_record = root_now;
        kept_count = 0;
        if (!root_now.known) return 0;
        for (int k = 0; k < count; k++) {
            const lineage_ancestor_type& child = k < 2 ? root_record : kept[(k - 2) / 2];
            const uint64_t parent = !child.known ? 0 : (k % 2 == 0 ? child.pursuer : child.pursued);
            kept[k] = look_up(parent);
        }
        kept_count = count;
    }
    for (int k = 0; k < count; k++) kept[k].slot = -1;
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const lineage_slot_type* l = lineage_of_slot(s);
        if (l == nullptr) continue;
        for (int k = 0; k < count; k++) {
            if (kept[k].id == l->id) kept[k].slot = s;
        }
    }
    std::copy(kept, kept + count, out);
    return count;
}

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
