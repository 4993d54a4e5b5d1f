// The companion: a file beside a pool file ("NAME.sqlite") that holds what the
// pool file cannot (the lineage, the exact-continuation checkpoint), tied to
// the exact bytes of the pool file it belongs to by their SHA-256. On the
// desktop and in the tool it is an SQLite database; in the web build, which
// has no SQLite, it is a plain file of keyed records under the same name.
// Nothing here runs inside the tick.
#pragma once

#include <cstddef>
#include <cstdint>

#include "persistence/file_status.h"

// A record another module keeps in the companion under its own key.
using companion_capture_fn = size_t (*)(uint8_t* out, size_t capacity);  // bytes, 0 = nothing to keep
using companion_restore_fn = bool (*)(const uint8_t* data, size_t size);  // false = refuse it
using companion_reset_fn = void (*)();                                    // no record: behave as today

// The most bytes one record may capture.
constexpr size_t COMPANION_RECORD_CAPACITY = size_t(4) << 20;
// How many modules may keep a record.
constexpr int COMPANION_MAX_RECORDS = 8;

// Called once at start-up by each module that keeps a record; a key registered
// again replaces its functions.
void companion_register_record(const char* key, companion_capture_fn capture, companion_restore_fn restore,
                               companion_reset_fn reset);

// A module that keeps whole SQLite tables in the companion (one at most, the
// lineage). fill writes its tables into a new database file at path (which may
// already exist and be empty) and returns false when it has nothing to keep or
// failed; adopt takes its tables from the matching companion at path (false =
// refuse it); reset is called when there is none. The web build never calls them.
using companion_fill_fn = bool (*)(const char* path);
using companion_adopt_fn = bool (*)(const char* path);
void companion_register_database(companion_fill_fn fill, companion_adopt_fn adopt, companion_reset_fn reset);

// A companion is written as "FOLDER/.tdc-" and six letters, renamed into place.
constexpr const char* COMPANION_TEMPORARY_PREFIX = ".tdc-";
// True for the name of such a temporary or of what SQLite keeps beside one
// ("-journal", "-wal", "-shm"); no folder part.
bool is_companion_temporary_name(const char* name);

// Writes "NAME.sqlite" for a pool file name into out; false when it does not fit.
bool companion_file_name(const char* pool_name, char* out, size_t capacity);

// Saves the pond to name as save_pool_file does, and its companion beside it, so
// that a crash at any moment leaves either a matching pair or a companion that
// does not match (and so is ignored). Same result and failure reporting as
// save_pool_file. With nothing to keep, no companion is written and an old one
// beside name is removed.
bool save_pond_with_companion(uint32_t time, const char* name);

// Loads the pond as load_pool_file_with_status does; then, if a companion beside
// it matches the file's bytes, restores every registered record from it;
// otherwise calls every reset and sets a note. A load that fails leaves the
// records alone.
FileLoadingStatus load_pond_with_companion(uint32_t* time, const char* name);

// How the last load's companion was used.
enum CompanionUse : int8_t {
    CompanionUsed = 0,      // it matched and every record was taken
    CompanionMissing = 1,   // there was none beside the pool file
    CompanionRefused = 2,   // there was one, but it did not match or could not be read
};
CompanionUse companion_last_use();

// Why the last load's companion was not used, in a sentence ("" when it was used).
const char* companion_load_note();

// Why the last save's companion could not be written ("" when it was, or when
// there was nothing to keep); the pool file is saved all the same.
const char* companion_save_failure();
