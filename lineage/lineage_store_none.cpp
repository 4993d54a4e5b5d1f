// The web build has no SQLite: the lineage keeps no history, only the living
// swimbots' ancestry, in the companion's record.
#include "lineage/lineage_store.h"

#include <cstdio>

bool lineage_store_open(const char*) { return true; }
void lineage_store_close() {}
bool lineage_store_write(const lineage_event_type*, int, uint64_t) { return true; }
bool lineage_store_prune() { return true; }
bool lineage_store_copy_to(const char*) { return false; }
bool lineage_store_copy_from(const char*) { return true; }
bool lineage_store_export(const char*, const char*) {
    std::fprintf(stderr, "tidemarl: this build keeps no lineage database to export\n");
    return false;
}
long long lineage_store_bytes() { return 0; }
bool lineage_store_births_after(uint64_t, void (*)(void*, uint64_t, uint64_t, uint64_t), void*) { return false; }
bool lineage_store_birth(uint64_t, lineage_birth_row_type*) { return false; }
