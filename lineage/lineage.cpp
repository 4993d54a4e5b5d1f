/*
 * Keeps a table of the swimbot living in each slot and turns births, deaths and new ponds into
 * queued events that the store writes later. The tick calls the note functions, which touch only
 * the table and the queue; lineage_after_tick then writes and prunes when that is due.
 * lineage_open must come first, and births are ignored until lineage_found_pond or a restored
 * record has set up a pond. The companion saves and restores through callbacks registered at
 * opening: the table and counters as raw bytes, the history as a copy of the database.
 */
#include "lineage/lineage.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "companion/companion.h"
#include "control/control.h"
#include "lineage/lineage_store.h"
#include "swimbots/genetics.h"
#include "swimbots/swimmers.h"

namespace {

constexpr int QUEUE_CAPACITY = 16384;
// A tick can bring at most one birth and one death per slot; the queue is
// written before it has less room than that.
constexpr int QUEUE_FLUSH_AT = QUEUE_CAPACITY - 2 * MAX_SWIMMERS - 16;
constexpr uint32_t FLUSH_EVERY_TICKS = 1000;
constexpr uint32_t PRUNE_EVERY_TICKS = 50000;
constexpr int MAX_FOUNDERS = 16 * 64;

// keeping holds from lineage_open to lineage_close. has_pond follows later, so between the two no
// birth is noted and no record captured.
bool keeping = false;
bool has_pond = false;
bool pruning = false;
// Stays set until the next lineage_open, so that a database that keeps failing is not reported at
// each flush.
bool store_failed = false;
bool queue_overflowed = false;
uint64_t next_id = 1;
uint32_t pond = 0;
uint32_t founders_in_pond = 0;
uint32_t ticks_since_flush = 0;
uint32_t ticks_since_prune = 0;
// Pruning by size: the limit asked for (0: none) and the size that starts the
// next prune, raised after a prune that leaves much, so that a big living
// family is not pruned at every check.
long long prune_past_bytes = 0;
long long next_prune_at = 0;

lineage_slot_type slot[MAX_SWIMMERS];
lineage_event_type queue[QUEUE_CAPACITY];
int queued = 0;

// In the tick: never blocks, never allocates; a full queue (which the flush
// threshold rules out) loses the event and says so at the next flush.
lineage_event_type* next_event() {
    if (queued == QUEUE_CAPACITY) {
        queue_overflowed = true;
        return nullptr;
    }
    return &queue[queued++];
}

// Between ticks: room is made by writing the queue.
lineage_event_type* next_event_between_ticks() {
    if (queued == QUEUE_CAPACITY) lineage_flush();
    return next_event();
}

// The slot's entry must be filled in first, since the event is copied from it. The genes are
// copied too, because the slot may hold another swimbot by the time the queue is written. hyper
// keeps whatever the entry last held: the store reads it only for deaths and motions.
void queue_birth(lineage_event_type* e, int s) {
    const lineage_slot_type& l = slot[s];
    e->kind = LineageEventBirth;
    e->cause = 0;
    e->slot = uint16_t(s);
    e->tick = l.birth_tick;
    e->generation = l.generation;
    e->pond = l.pond;
    e->id = l.id;
    e->pursuer = l.pursuer;
    e->pursued = l.pursued;
    std::memcpy(e->genes, swimmer_record(s)->dna.gene, NUM_GENES);
}

// Takes the pond from the current counter, so deaths of an old pond must be queued before that
// counter moves on.
void queue_death(lineage_event_type* e, uint64_t id, LineageDeathCause cause, double hyper) {
    std::memset(e, 0, sizeof *e);
    e->kind = LineageEventDeath;
    e->cause = uint8_t(cause);
    e->tick = control_time();
    e->pond = pond;
    e->id = id;
    e->hyper = hyper;
}

// ---- The companion's record: the living swimbots' lineage and the counters.

constexpr uint32_t RECORD_MAGIC = 0x4e4c4454;  // "TDLN"
// The record is the raw bytes of the header and the slot table. A change to lineage_slot_type that
// keeps its size passes the size check in restore_record, so only a new version number tells such
// records apart.
constexpr uint32_t RECORD_VERSION = 1;
struct record_header_type {
    uint32_t magic;
    uint32_t version;
    uint64_t next_id;
    uint32_t pond;
    uint32_t founders_in_pond;
};

size_t capture_record(uint8_t* out, size_t capacity) {
    if (!keeping || !has_pond || capacity < sizeof(record_header_type) + sizeof slot) return 0;
    const record_header_type header{RECORD_MAGIC, RECORD_VERSION, next_id, pond, founders_in_pond};
    std::memcpy(out, &header, sizeof header);
    std::memcpy(out + sizeof header, slot, sizeof slot);
    return sizeof header + sizeof slot;
}

// The record must describe exactly the pond just loaded: a swimbot in every
// living slot and none elsewhere, ids and generations that hang together.
bool restore_record(const uint8_t* data, size_t size) {
    if (!keeping) return true;
    record_header_type header;
    if (size != sizeof header + sizeof slot) return false;
    std::memcpy(&header, data, sizeof header);
    if (header.magic != RECORD_MAGIC || header.version != RECORD_VERSION || header.next_id == 0 ||
        header.founders_in_pond > uint32_t(MAX_FOUNDERS))
        return false;
    // Checked in a staging copy, so that a refused record leaves the current table and counters as
    // they were.
    static lineage_slot_type staged[MAX_SWIMMERS];
    std::memcpy(staged, data + sizeof header, sizeof staged);
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const lineage_slot_type& l = staged[s];
        const bool alive = swimmer_record(s)->alive != 0;
        if (alive != (l.id != 0)) return false;
        if (!alive) continue;
        // A founder has neither parent and generation 0, and the two must agree. Parents are born
        // before their child, so their ids must be smaller: id 9 with pursuer 9 or 12 is refused.
        const bool founder = l.pursuer == 0 && l.pursued == 0;
        if (l.id >= header.next_id || l.pursuer >= l.id || l.pursued >= l.id || l.pond != header.pond ||
            founder != (l.generation == 0) || l.founder_number >= header.founders_in_pond)
            return false;
    }
    std::memcpy(slot, staged, sizeof slot);
    next_id = header.next_id;
    pond = header.pond;
    founders_in_pond = header.founders_in_pond;
    has_pond = true;
    return true;
}

// With no usable record the swimbots just loaded get new ids, as founders of a new pond.
void reset_record() {
    if (keeping) lineage_found_pond("loaded");
}

bool fill_companion(const char* path) {
    // The queue is written first, so that the copy holds the births and deaths up to this moment.
    if (!keeping || !has_pond || !lineage_flush()) return false;
    return lineage_store_copy_to(path);
}

bool adopt_companion(const char* path) {
    if (!keeping) return true;
    // What is still queued belongs to the history being replaced; left in place, it would be
    // written into the adopted one at the next flush.
    queued = 0;
    return lineage_store_copy_from(path);
}

// 64-bit FNV-1a: each gene is xored in before the multiplication, so the order of the genes counts
// as well as their values.
uint64_t genome_hash(const uint8_t* gene) {
    uint64_t h = 14695981039346656037ull;
    for (int g = 0; g < NUM_GENES; g++) h = (h ^ gene[g]) * 1099511628211ull;
    return h;
}

}  // namespace

bool lineage_open(const char* path, bool prune) {
    lineage_close();
    store_failed = false;
    if (!lineage_store_open(path)) return false;
    keeping = true;
    has_pond = false;
    pruning = prune;
    // Ids start at 1 because 0 stands for an empty slot and for a missing parent.
    next_id = 1;
    pond = 0;
    founders_in_pond = 0;
    queued = 0;
    queue_overflowed = false;
    ticks_since_flush = ticks_since_prune = 0;
    prune_past_bytes = next_prune_at = 0;
    std::memset(slot, 0, sizeof slot);
    companion_register_record("lineage", capture_record, restore_record, reset_record);
    companion_register_database(fill_companion, adopt_companion, nullptr);
    return true;
}

void lineage_close() {
    if (!keeping) return;
    lineage_flush();
    lineage_store_close();
    keeping = false;
    has_pond = false;
}

bool lineage_is_open() { return keeping; }
bool lineage_has_pond() { return has_pond; }

// Runs in a fixed order: the old pond's deaths under its own number, then the pond event, then a
// birth for each living swimbot. The queue may be written several times on the way, so this
// belongs between ticks.
void lineage_found_pond(const char* kind) {
    if (!keeping) return;
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        if (slot[s].id == 0) continue;
        lineage_event_type* e = next_event_between_ticks();
        // The slot already holds the new pond's swimbot: the old one's motion is gone.
        if (e != nullptr) queue_death(e, slot[s].id, LineageDeathRemoved, std::nan(""));
        slot[s].id = 0;
    }
    pond += 1;
    founders_in_pond = 0;
    has_pond = true;
    lineage_event_type* p = next_event_between_ticks();
    if (p != nullptr) {
        std::memset(p, 0, sizeof *p);
        p->kind = LineageEventPond;
        p->tick = control_time();
        p->pond = pond;
        // The id the first founder is about to get, so it is read before the loop below counts on.
        p->id = next_id;
        std::strncpy(reinterpret_cast<char*>(p->genes), kind, NUM_GENES - 1);
    }
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        if (!swimmer_record(s)->alive) continue;
        lineage_slot_type& l = slot[s];
        l = lineage_slot_type{};
        l.id = next_id++;
        l.line_founder = l.id;
        l.pond = pond;
        l.birth_tick = control_time();
        l.founder_number = founders_in_pond++;
        // One bit per founder across 16 words: founder 70 sets bit 6 of word 1.
        l.founders[l.founder_number / 64] = uint64_t(1) << (l.founder_number % 64);
        lineage_event_type* e = next_event_between_ticks();
        if (e != nullptr) queue_birth(e, s);
    }
}

// Both parents must still be in their slots, for a death noted earlier would have set the id read
// here to 0. The child's slot must differ from theirs, since its id is overwritten before the
// parents' ids are read.
void lineage_note_birth(int child, int pursuer, int pursued) {
    if (!keeping || !has_pond) return;
    const lineage_slot_type& a = slot[pursuer];
    const lineage_slot_type& b = slot[pursued];
    lineage_slot_type& l = slot[child];
    l.id = next_id++;
    l.pursuer = a.id;
    l.pursued = b.id;
    l.line_founder = b.line_founder;
    l.founder_number = b.founder_number;
    l.pond = pond;
    l.birth_tick = control_time();
    // One more than the older line: parents of generations 3 and 5 have a child of generation 6.
    l.generation = std::max(a.generation, b.generation) + 1;
    for (int w = 0; w < 16; w++) l.founders[w] = a.founders[w] | b.founders[w];
    lineage_event_type* e = next_event();
    if (e != nullptr) queue_birth(e, child);
}

// The motion is scored while the swimbot is still in its slot. Clearing the id then makes a second
// call for the same death do nothing.
void lineage_note_death(int s, LineageDeathCause cause) {
    if (!keeping || slot[s].id == 0) return;
    lineage_event_type* e = next_event();
    if (e != nullptr) queue_death(e, slot[s].id, cause, attractiveness_of_candidate(s, HYPER_ATTRACTION));
    slot[s].id = 0;
}

void lineage_after_tick() {
    if (!keeping) return;
    ticks_since_flush++;
    ticks_since_prune++;
    bool flushed = false;
    // A failed flush also restarts the tick count, so the next try comes 1000 ticks later, or at
    // the next tick while the queue stays above its threshold.
    if (queued >= QUEUE_FLUSH_AT || ticks_since_flush >= FLUSH_EVERY_TICKS) flushed = lineage_flush();
    if (pruning && ticks_since_prune >= PRUNE_EVERY_TICKS) {
        ticks_since_prune = 0;
        if (!lineage_store_prune()) store_failed = true;
    }
    // The size is looked at only after a successful write, as the database grows only then.
    if (flushed && prune_past_bytes > 0 && lineage_store_bytes() > next_prune_at) {
        if (!lineage_store_prune()) store_failed = true;
        // With a limit of 100 MB, a prune that leaves 60 MB puts the next one at 120 MB; one that
        // leaves 30 MB puts it at 100 MB.
        next_prune_at = std::max(prune_past_bytes, 2 * lineage_store_bytes());
    }
}

void lineage_prune_past_bytes(long long bytes) {
    prune_past_bytes = next_prune_at = std::max(bytes, 0ll);
}

bool lineage_flush() {
    if (!keeping) return true;
    ticks_since_flush = 0;
    if (queue_overflowed) {
        std::fprintf(stderr, "tidemarl: the lineage queue overflowed; some births or deaths were not recorded\n");
        queue_overflowed = false;
    }
    // On failure the queue is kept whole and offered again at the next flush. The store writes all
    // of it or nothing, so no part is recorded twice.
    if (!lineage_store_write(queue, queued, next_id)) {
        if (!store_failed) std::fprintf(stderr, "tidemarl: the lineage database could not be written\n");
        store_failed = true;
        return false;
    }
    queued = 0;
    return true;
}

const lineage_slot_type* lineage_of_slot(int s) {
    if (!keeping || s < 0 || s >= MAX_SWIMMERS || slot[s].id == 0) return nullptr;
    return &slot[s];
}

uint64_t lineage_next_id() { return next_id; }

// Reads the slots and genes afresh at each call. Without a living swimbot the mean and the counts
// of the living come out as 0.
void lineage_take_census(lineage_census_type* out) {
    *out = lineage_census_type{};
    out->founders = int(founders_in_pond);
    uint64_t lines[16] = {};
    static uint64_t hashes[MAX_SWIMMERS];
    double generations = 0.0;
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        if (!keeping || slot[s].id == 0) continue;
        const lineage_slot_type& l = slot[s];
        for (int w = 0; w < 16; w++) lines[w] |= l.founders[w];
        generations += l.generation;
        out->max_generation = std::max(out->max_generation, l.generation);
        hashes[out->living++] = genome_hash(swimmer_record(s)->dna.gene);
    }
    // Two living swimbots with founder bits 0011 and 0110 join to 0111, which makes three lines
    // with a living descendant.
    for (int w = 0; w < 16; w++) out->founder_lines += std::popcount(lines[w]);
    out->mean_generation = out->living > 0 ? generations / out->living : 0.0;
    // std::unique drops only neighbouring equals, so the hashes are sorted first.
    std::sort(hashes, hashes + out->living);
    out->distinct_genomes = int(std::unique(hashes, hashes + out->living) - hashes);
}

bool lineage_export_phylogeny(const char* source, const char* csv_path) {
    // The living's motion is measured now, and kept with the lineage so that
    // a later export of the database says the same.
    for (int s = 0; source == nullptr && keeping && s < MAX_SWIMMERS; s++) {
        if (slot[s].id == 0) continue;
        lineage_event_type* e = next_event_between_ticks();
        if (e == nullptr) continue;
        std::memset(e, 0, sizeof *e);
        e->kind = LineageEventMotion;
        e->tick = control_time();
        e->pond = pond;
        e->id = slot[s].id;
        e->hyper = attractiveness_of_candidate(s, HYPER_ATTRACTION);
    }
    // An export from a file leaves the running lineage alone. One from the open database needs the
    // motions just queued to be written before it is read.
    if (source == nullptr && !lineage_flush()) return false;
    return lineage_store_export(source, csv_path);
}

long long lineage_database_bytes() { return keeping ? lineage_store_bytes() : 0; }
