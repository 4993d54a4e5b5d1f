// Where each swimbot came from: a lasting 64-bit id per swimbot, counted for
// the pond and never reused, its parents, generation and genes at birth, and
// its death. The tick only notes births and deaths into fixed storage (no
// allocation, no random draws); the database (SQLite, beside the pond as its
// companion's tables) is written in batched transactions between ticks. The
// web build keeps no database: its companion keeps the living swimbots' ids,
// parents and generations.
#pragma once

#include <cstdint>

enum LineageDeathCause : int8_t {
    LineageDeathEnergy = 0,
    LineageDeathOldAge = 1,
    LineageDeathRemoved = 2,  // removed by a new pond (or by hand)
};

// What the lineage knows of the swimbot in a slot (id 0: none).
struct lineage_slot_type {
    uint64_t id;
    uint64_t pursuer;       // 0 for a founder
    uint64_t pursued;       // 0 for a founder
    uint64_t line_founder;  // the founder reached through pursued parents
    uint32_t pond;
    uint32_t birth_tick;
    uint32_t generation;
    uint32_t founder_number;  // this pond's founder number of line_founder
    uint64_t founders[16];    // every founder of this pond it descends from, by number
};

// Starts keeping the lineage. path: the working database, made anew (an old
// file there is replaced); nullptr keeps ids only, in memory. Registers with
// the companion. False, with a message on stderr, when the database cannot be made.
bool lineage_open(const char* path, bool prune);
// Prunes as the prune flag does, but only when the database has grown past
// bytes (checked as it is written); after a prune that leaves more than half
// of that, not before it has doubled again. 0 (as lineage_open sets) turns it off.
void lineage_prune_past_bytes(long long bytes);
// Writes what is queued and closes the database; the lineage stops.
void lineage_close();
bool lineage_is_open();
// Whether the lineage has a pond yet (lineage_found_pond or a matching load).
bool lineage_has_pond();

// The pond's living swimbots are founders of a new pond (kind names it: "random",
// "designed", "humanoid", "loaded", ...); the living of the old one die removed.
void lineage_found_pond(const char* kind);

// Hooks of the tick: a child born in slot child of the pursuer and the pursued
// slots (its genes already set), and a death.
void lineage_note_birth(int child, int pursuer, int pursued);
void lineage_note_death(int slot, LineageDeathCause cause);

// Between ticks: writes the queue when it is due (every few hundred ticks, or
// when it fills up); lineage_flush writes it now. False when the database failed.
void lineage_after_tick();
bool lineage_flush();

// The lineage of a slot (nullptr when it holds no swimbot the lineage knows).
const lineage_slot_type* lineage_of_slot(int s);
// The next id to be given.
uint64_t lineage_next_id();

// The living population's lineage at a glance.
struct lineage_census_type {
    int living;
    int founders;          // founders of this pond
    int founder_lines;     // founders with a living descendant
    double mean_generation;
    uint32_t max_generation;
    int distinct_genomes;
};
void lineage_take_census(lineage_census_type* out);

// Writes the phylogeny in the ALife Data Standards CSV format from the open
// database (source nullptr) or from a lineage database file. False, with the
// reason on stderr, when it cannot.
bool lineage_export_phylogeny(const char* source, const char* csv_path);

// The database's size in bytes as it stands (0 without one).
long long lineage_database_bytes();
