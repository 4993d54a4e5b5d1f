// The lineage's database, for lineage.cpp: SQLite on the desktop and in the
// tool (lineage_store_sqlite.cpp); none in the web build (lineage_store_none.cpp).
#pragma once

#include <cstdint>

#include "swimbots/swimmer_record.h"

enum LineageEventKind : uint8_t {
    LineageEventBirth = 0,
    LineageEventDeath = 1,
    LineageEventPond = 2,  // a pond founded: pond, tick, first id, its kind's name in genes
    LineageEventMotion = 3,  // a living swimbot's motion measured: id, tick, hyper
};

struct lineage_event_type {
    uint8_t kind;
    uint8_t cause;
    uint16_t slot;
    uint32_t tick;
    uint32_t generation;
    uint32_t pond;
    uint64_t id;
    uint64_t pursuer;
    uint64_t pursued;
    uint8_t genes[NUM_GENES];
    double hyper;  // deaths and motions: what hyper scored in the last tick (NaN when unknown)
};

// Makes the database at path anew (tables, indexes); false on failure.
bool lineage_store_open(const char* path);
void lineage_store_close();
// Writes the events and the next id in one transaction.
bool lineage_store_write(const lineage_event_type* events, int count, uint64_t next_id);
// Removes the dead that have no living descendant.
bool lineage_store_prune();
// Copies the whole database into the (empty) file at path / from the file at path.
bool lineage_store_copy_to(const char* path);
bool lineage_store_copy_from(const char* path);
// The ALife phylogeny CSV of the open database (source nullptr) or of a file.
bool lineage_store_export(const char* source, const char* csv_path);
long long lineage_store_bytes();
// Reads, in order of id, the births recorded with an id above after: visit gets
// each one's id and parents (0 for none). False when there is no database.
bool lineage_store_births_after(uint64_t after, void (*visit)(void* context, uint64_t id, uint64_t pursuer,
                                                               uint64_t pursued),
                                void* context);
// What the database recorded of one birth.
struct lineage_birth_row_type {
    uint64_t pursuer;  // 0 for none
    uint64_t pursued;
    uint32_t tick;
    uint32_t generation;
    uint8_t genes[NUM_GENES];
};
// Reads the birth of id; false when there is no database or no such row (or
// one whose genes are not a whole genome).
bool lineage_store_birth(uint64_t id, lineage_birth_row_type* out);
