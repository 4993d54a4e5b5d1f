/*
 * Stores the lineage in SQLite through one connection and five prepared inserts that live as long
 * as it does. lineage_store_write puts a batch of events into the tables in one transaction;
 * pruning, copying, exporting and the reads for ancestors and descendants work on those tables
 * with statements of their own. A swimbot without a row in deaths counts as living throughout.
 * When no path was given the connection stays null: writes and prunes then succeed without doing
 * anything, and reads report that there is no database.
 */
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "lineage/lineage_store.h"
#include "lineage/lineage_traits.h"
#include "swimbots/swimmer_describe.h"

namespace {

// Null both before opening and while only ids are kept; the functions below test it before they
// use the connection.
sqlite3* db = nullptr;
sqlite3_stmt* insert_birth = nullptr;
sqlite3_stmt* insert_death = nullptr;
sqlite3_stmt* insert_pond = nullptr;
sqlite3_stmt* set_next_id = nullptr;
sqlite3_stmt* insert_motion = nullptr;

// Written with IF NOT EXISTS because it also runs on an adopted database, which has most tables
// already but may lack a newer one such as motion. The inserts name no columns, so their
// parameters follow the column order given here. The indexes on the parents serve searches from a
// parent to its children.
const char* const SCHEMA =
    "CREATE TABLE IF NOT EXISTS lineage_ponds (pond INTEGER PRIMARY KEY, kind TEXT NOT NULL,"
    " founded_tick INTEGER NOT NULL, first_id INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS swimbots (id INTEGER PRIMARY KEY, pond INTEGER NOT NULL,"
    " pursuer INTEGER, pursued INTEGER, tick INTEGER NOT NULL, generation INTEGER NOT NULL,"
    " slot INTEGER NOT NULL, genes BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS deaths (id INTEGER PRIMARY KEY, tick INTEGER NOT NULL, cause TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS lineage_state (name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    // What hyper scored in a swimbot's last tick, at its death or, while it
    // lives, at the last export (a death's replaces it).
    "CREATE TABLE IF NOT EXISTS motion (id INTEGER PRIMARY KEY, tick INTEGER NOT NULL, hyper REAL NOT NULL);"
    "CREATE INDEX IF NOT EXISTS swimbots_by_pursuer ON swimbots (pursuer);"
    "CREATE INDEX IF NOT EXISTS swimbots_by_pursued ON swimbots (pursued);"
    "CREATE INDEX IF NOT EXISTS swimbots_by_tick ON swimbots (pond, tick);"
    "CREATE INDEX IF NOT EXISTS deaths_by_tick ON deaths (tick);";

// The numbers are those of LineageDeathCause and must be kept in step with it. The names are
// string literals, so they can be bound without a copy.
const char* cause_name(uint8_t cause) {
    switch (cause) {
        case 0: return "energy";
        case 1: return "old age";
        default: return "removed";
    }
}

// Must run before the connection is closed, since sqlite3_close refuses while statements are open.
// Finalizing a null statement does nothing, so a half-prepared set can be released too.
void finalize_statements() {
    for (sqlite3_stmt** s : {&insert_birth, &insert_death, &insert_pond, &set_next_id, &insert_motion}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

// The tables are made first, as an insert into a missing table cannot be prepared. The chain stops
// at the first failure; what was prepared by then is released by the next finalize_statements.
bool prepare_statements() {
    finalize_statements();
    return sqlite3_exec(db, SCHEMA, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO swimbots VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert_birth,
                              nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO deaths VALUES (?, ?, ?)", -1, &insert_death, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO lineage_ponds VALUES (?, ?, ?, ?)", -1, &insert_pond,
                              nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO lineage_state VALUES ('next_id', ?)", -1, &set_next_id,
                              nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO motion VALUES (?, ?, ?)", -1, &insert_motion, nullptr) ==
               SQLITE_OK;
}

// For statements that return no rows. The reset readies the statement for the next event whether
// or not the step succeeded.
bool step_once(sqlite3_stmt* s) {
    const bool ok = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_reset(s);
    return ok;
}

// A missing parent is stored as NULL, which the prune skips and the export writes as [none]. Read
// back as an integer, NULL gives 0 again, so callers see the same value that was queued.
void bind_parent(sqlite3_stmt* s, int column, uint64_t id) {
    if (id == 0) {
        sqlite3_bind_null(s, column);
    } else {
        sqlite3_bind_int64(s, column, sqlite3_int64(id));
    }
}

bool copy_database(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (backup == nullptr) return false;
    // -1 copies all pages in one call. The result is kept apart because sqlite3_backup_finish,
    // which must run in any case to free the backup, does not report a step that found the
    // database busy.
    const int step = sqlite3_backup_step(backup, -1);
    return sqlite3_backup_finish(backup) == SQLITE_OK && step == SQLITE_DONE;
}

// SQLite reads a file only when it is first queried, so a file that is no database fails here, at
// the prepare, and counts as having no such table.
bool has_table(sqlite3* in, const char* name) {
    sqlite3_stmt* s = nullptr;
    bool found = sqlite3_prepare_v2(in, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &s,
                                    nullptr) == SQLITE_OK &&
                 sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return found;
}

bool has_lineage_tables(sqlite3* in) { return has_table(in, "swimbots"); }

bool write_motion(const lineage_event_type& e) {
    // SQLite stores a NaN as NULL, which the column forbids, and the failed insert would roll back
    // the whole batch. Deaths at a change of pond carry NaN; a score kept by an earlier export
    // then stays.
    if (std::isnan(e.hyper)) return true;
    sqlite3_bind_int64(insert_motion, 1, sqlite3_int64(e.id));
    sqlite3_bind_int64(insert_motion, 2, e.tick);
    sqlite3_bind_double(insert_motion, 3, e.hyper);
    return step_once(insert_motion);
}

// A score as the export writes it; empty when unknown (SQL NULL).
void format_score(char* out, size_t size, sqlite3_stmt* s, int column) {
    if (sqlite3_column_type(s, column) == SQLITE_NULL) {
        out[0] = '\0';
    } else {
        std::snprintf(out, size, "%.6f", sqlite3_column_double(s, column));
    }
}


}  // namespace

bool lineage_store_open(const char* path) {
    if (path == nullptr) return true;
    // The side files go as well, so that a journal left by the old database is not taken for the
    // new one's. A file that does not exist makes unlink fail, which is ignored.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        char name[4096];
        std::snprintf(name, sizeof name, "%s%s", path, suffix);
        ::unlink(name);
    }
    // WAL with normal syncing: a commit costs no fsync, and a killed process
    // leaves a database that opens with every commit before the kill.
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        !prepare_statements()) {
        std::fprintf(stderr, "tidemarl: cannot make the lineage database '%s': %s\n", path,
                     db != nullptr ? sqlite3_errmsg(db) : "out of memory");
        // Comes after the message, because the error text belongs to the connection. It also sets
        // db back to null, so later calls act as if no database was asked for.
        lineage_store_close();
        return false;
    }
    return true;
}

void lineage_store_close() {
    finalize_statements();
    sqlite3_close(db);
    db = nullptr;
}

// All or nothing: the first failed event ends the loop and the transaction is rolled back, so the
// caller can offer the same batch again.
bool lineage_store_write(const lineage_event_type* events, int count, uint64_t next_id) {
    if (db == nullptr) return true;
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool ok = true;
    for (int i = 0; ok && i < count; i++) {
        const lineage_event_type& e = events[i];
        if (e.kind == LineageEventBirth) {
            sqlite3_bind_int64(insert_birth, 1, sqlite3_int64(e.id));
            sqlite3_bind_int64(insert_birth, 2, e.pond);
            bind_parent(insert_birth, 3, e.pursuer);
            bind_parent(insert_birth, 4, e.pursued);
            sqlite3_bind_int64(insert_birth, 5, e.tick);
            sqlite3_bind_int64(insert_birth, 6, e.generation);
            sqlite3_bind_int(insert_birth, 7, e.slot);
            // Bound without a copy: the event outlives the step that follows at once.
            sqlite3_bind_blob(insert_birth, 8, e.genes, NUM_GENES, SQLITE_STATIC);
            ok = step_once(insert_birth);
        } else if (e.kind == LineageEventDeath) {
            sqlite3_bind_int64(insert_death, 1, sqlite3_int64(e.id));
            sqlite3_bind_int64(insert_death, 2, e.tick);
            sqlite3_bind_text(insert_death, 3, cause_name(e.cause), -1, SQLITE_STATIC);
            // Two rows for one death: when and why in deaths, the last score in motion, where it
            // replaces one from an export.
            ok = step_once(insert_death) && write_motion(e);
        } else if (e.kind == LineageEventMotion) {
            ok = write_motion(e);
        } else {
            // A pond's kind travels in the genes field. The extra byte keeps the text terminated
            // even if all NUM_GENES bytes are in use.
            char kind[NUM_GENES + 1] = {};
            std::memcpy(kind, e.genes, NUM_GENES);
            sqlite3_bind_int64(insert_pond, 1, e.pond);
            // Copied by SQLite, because the binding lasts beyond this block while kind does not.
            sqlite3_bind_text(insert_pond, 2, kind, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert_pond, 3, e.tick);
            sqlite3_bind_int64(insert_pond, 4, sqlite3_int64(e.id));
            ok = step_once(insert_pond);
        }
    }
    // Saved in the same transaction as the births, so the stored counter cannot fall behind the
    // ids in the tables.
    sqlite3_bind_int64(set_next_id, 1, sqlite3_int64(next_id));
    ok = ok && step_once(set_next_id);
    if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// Walks up from the living to their parents until no new id turns up. UNION drops ids already
// found, so an ancestor shared by many lines is followed once. If founders 1 and 2 have a dead
// child 3 and a living child 4, then 4, 1 and 2 stay and 3 goes, unless 3 has living descendants.
// A death still in the queue has no row yet, so that swimbot and its ancestors are kept until a
// later prune.
bool lineage_store_prune() {
    if (db == nullptr) return true;
    // Kept: the living and every ancestor of theirs, through both parents.
    const char* prune =
        "BEGIN;"
        "CREATE TEMP TABLE IF NOT EXISTS kept (id INTEGER PRIMARY KEY);"
        "DELETE FROM kept;"
        "WITH RECURSIVE line(id) AS ("
        " SELECT s.id FROM swimbots s WHERE NOT EXISTS (SELECT 1 FROM deaths d WHERE d.id = s.id)"
        " UNION SELECT p.parent FROM line JOIN ("
        "  SELECT id, pursuer AS parent FROM swimbots WHERE pursuer IS NOT NULL"
        "  UNION ALL SELECT id, pursued FROM swimbots WHERE pursued IS NOT NULL) p ON p.id = line.id)"
        "INSERT INTO kept SELECT id FROM line;"
        "DELETE FROM swimbots WHERE id NOT IN (SELECT id FROM kept);"
        "DELETE FROM deaths WHERE id NOT IN (SELECT id FROM kept);"
        "DELETE FROM motion WHERE id NOT IN (SELECT id FROM kept);"
        "COMMIT;";
    // Execution stops at the first failing statement, which can leave the transaction open; the
    // rollback ends it and restores the rows.
    if (sqlite3_exec(db, prune, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    // The freed pages go back to the file system over time, not all at once.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); VACUUM;", nullptr, nullptr, nullptr);
    // The rows are already removed and committed, so the outcome of the compaction does not count.
    return true;
}

bool lineage_store_copy_to(const char* path) {
    if (db == nullptr) return false;
    sqlite3* to = nullptr;
    // The copy takes over the WAL setting of its source. Switching it to DELETE lets the companion
    // stand as a single file, with no -wal or -shm beside it.
    bool ok = sqlite3_open_v2(path, &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
              copy_database(db, to) &&
              sqlite3_exec(to, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The close comes first in the expression so that it runs after a failure too.
    ok = sqlite3_close(to) == SQLITE_OK && ok;
    return ok;
}

bool lineage_store_copy_from(const char* path) {
    if (db == nullptr) return true;
    sqlite3* from = nullptr;
    bool ok = sqlite3_open_v2(path, &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    // A companion kept without a lineage leaves the working one as it is; the
    // missing record then makes the pond's swimbots founders.
    if (ok && has_lineage_tables(from)) {
        // The inserts were prepared against the contents about to be overwritten, and must not be
        // open on the connection while it is the target of the copy.
        finalize_statements();
        ok = copy_database(from, db) &&
             sqlite3_exec(db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr) == SQLITE_OK;
        // Runs even when the copy failed, so that later writes still have their statements. It
        // also adds tables the adopted database lacks.
        ok = prepare_statements() && ok;
    }
    // A failed open still leaves a handle to be closed.
    sqlite3_close(from);
    return ok;
}

// Writes one row per swimbot in order of id, from the open connection or from a file opened
// read-only just for this. Events still queued are not seen, so the caller flushes first.
bool lineage_store_export(const char* source, const char* csv_path) {
    sqlite3* in = db;
    if (source != nullptr) {
        in = nullptr;
        if (sqlite3_open_v2(source, &in, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK || !has_lineage_tables(in)) {
            std::fprintf(stderr, "tidemarl-sim: '%s' is no lineage database\n", source);
            sqlite3_close(in);
            return false;
        }
    }
    if (in == nullptr) {
        std::fprintf(stderr, "tidemarl-sim: there is no lineage to export (give --lineage FILE)\n");
        return false;
    }
    std::FILE* csv = std::fopen(csv_path, "w");
    sqlite3_stmt* s = nullptr;
    // A database from before motion was kept has no motion to tell.
    const char* query = has_table(in, "motion")
                            ? "SELECT s.id, s.pursuer, s.pursued, s.tick, d.tick, s.generation, s.pond, s.genes,"
                              " m.hyper, m.tick FROM swimbots s LEFT JOIN deaths d ON d.id = s.id"
                              " LEFT JOIN motion m ON m.id = s.id ORDER BY s.id"
                            : "SELECT s.id, s.pursuer, s.pursued, s.tick, d.tick, s.generation, s.pond, s.genes,"
                              " NULL, NULL FROM swimbots s LEFT JOIN deaths d ON d.id = s.id ORDER BY s.id";
    bool ok = csv != nullptr && sqlite3_prepare_v2(in, query, -1, &s, nullptr) == SQLITE_OK;
    if (ok)
        std::fputs("id,ancestor_list,origin_time,destruction_time,generation,pond,parts,mass,"
                   "color,red,orange,yellow,green,blue,violet,long,straight,hyper,hyper_time\n",
                   csv);
    int step = SQLITE_DONE;
    while (ok && (step = sqlite3_step(s)) == SQLITE_ROW) {
        char ancestors[64];
        // One test is enough, since a founder lacks both parents. The list is quoted because it
        // holds a comma: parents 12 and 9 become "[12, 9]".
        if (sqlite3_column_type(s, 1) == SQLITE_NULL) {
            std::snprintf(ancestors, sizeof ancestors, "[none]");
        } else {
            std::snprintf(ancestors, sizeof ancestors, "\"[%lld, %lld]\"", sqlite3_column_int64(s, 1),
                          sqlite3_column_int64(s, 2));
        }
        // Stays inf when the join finds no death, which marks the swimbot as living.
        char destruction[24] = "inf";
        if (sqlite3_column_type(s, 4) != SQLITE_NULL)
            std::snprintf(destruction, sizeof destruction, "%lld", sqlite3_column_int64(s, 4));
        std::fprintf(csv, "%lld,%s,%lld,%s,%lld,%lld,", sqlite3_column_int64(s, 0), ancestors,
                     sqlite3_column_int64(s, 3), destruction, sqlite3_column_int64(s, 5), sqlite3_column_int64(s, 6));
        // Genes of another length (a damaged row) tell no traits.
        if (sqlite3_column_bytes(s, 7) == NUM_GENES) {
            genome_traits_type t;
            measure_genome_traits(static_cast<const uint8_t*>(sqlite3_column_blob(s, 7)), &t);
            std::fprintf(csv, "%d,%.3f,%s,", t.parts, t.mass, part_color_name(t.dominant_color));
            // The shares must come in the order of the header's six colours, red to violet.
            for (double share : t.color_share) std::fprintf(csv, "%.6f,", share);
            std::fprintf(csv, "%.6f,%.6f,", t.long_score, t.straight_score);
        } else {
            // One comma for each of the eleven columns from parts to straight, so that hyper and
            // hyper_time stay in their places.
            std::fputs(",,,,,,,,,,,", csv);
        }
        char hyper[32];
        char hyper_time[24] = "";
        format_score(hyper, sizeof hyper, s, 8);
        if (sqlite3_column_type(s, 9) != SQLITE_NULL)
            std::snprintf(hyper_time, sizeof hyper_time, "%lld", sqlite3_column_int64(s, 9));
        std::fprintf(csv, "%s,%s\n", hyper, hyper_time);
    }
    // Any end other than SQLITE_DONE means that reading broke off and the file is incomplete.
    ok = ok && step == SQLITE_DONE;
    sqlite3_finalize(s);
    if (in != db) sqlite3_close(in);
    // Buffered output may fail only when it is written out at the close, so that result counts
    // too.
    if (csv != nullptr) ok = std::fclose(csv) == 0 && ok;
    if (!ok) std::fprintf(stderr, "tidemarl-sim: could not write the phylogeny '%s'\n", csv_path);
    return ok;
}

// Counts pages as SQLite sees them, free ones included: 250 pages of 4096 bytes give 1024000.
// Deleting rows alone does not lower it. A failed query gives 0, which starts no prune by size.
long long lineage_store_bytes() {
    if (db == nullptr) return 0;
    sqlite3_stmt* s = nullptr;
    long long bytes = 0;
    if (sqlite3_prepare_v2(db, "SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()", -1, &s,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        bytes = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return bytes;
}

// after itself is left out: 40 starts at the first recorded id above 40. When reading breaks off,
// visit has already had the earlier births, so a caller that falls back to another source must
// cope with repeats.
bool lineage_store_births_after(uint64_t after, void (*visit)(void*, uint64_t, uint64_t, uint64_t), void* context) {
    if (db == nullptr) return false;
    sqlite3_stmt* s = nullptr;
    bool ok = sqlite3_prepare_v2(db, "SELECT id, pursuer, pursued FROM swimbots WHERE id > ? ORDER BY id", -1, &s,
                                 nullptr) == SQLITE_OK &&
              sqlite3_bind_int64(s, 1, sqlite3_int64(after)) == SQLITE_OK;
    int step = SQLITE_DONE;
    while (ok && (step = sqlite3_step(s)) == SQLITE_ROW)
        visit(context, uint64_t(sqlite3_column_int64(s, 0)), uint64_t(sqlite3_column_int64(s, 1)),
              uint64_t(sqlite3_column_int64(s, 2)));
    sqlite3_finalize(s);
    return ok && step == SQLITE_DONE;
}

bool lineage_store_birth(uint64_t id, lineage_birth_row_type* out) {
    if (db == nullptr) return false;
    sqlite3_stmt* s = nullptr;
    // The length is checked before anything is copied, so the memcpy below reads a whole genome.
    // On failure out is left untouched.
    bool ok = sqlite3_prepare_v2(db, "SELECT pursuer, pursued, tick, generation, genes FROM swimbots WHERE id = ?", -1,
                                 &s, nullptr) == SQLITE_OK &&
              sqlite3_bind_int64(s, 1, sqlite3_int64(id)) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
              sqlite3_column_bytes(s, 4) == NUM_GENES;
    if (ok) {
        out->pursuer = uint64_t(sqlite3_column_int64(s, 0));
        out->pursued = uint64_t(sqlite3_column_int64(s, 1));
        out->tick = uint32_t(sqlite3_column_int64(s, 2));
        out->generation = uint32_t(sqlite3_column_int64(s, 3));
        std::memcpy(out->genes, sqlite3_column_blob(s, 4), NUM_GENES);
    }
    // Frees the memory behind the genes column, so it must come after the copy.
    sqlite3_finalize(s);
    return ok;
}
