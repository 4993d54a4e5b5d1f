/*
 * Saves a pond as a pool file with a companion beside it that holds the modules' own records and
 * tables, and brings both back. A SHA-256 digest of the pool file's bytes, kept in the companion,
 * ties the two: a load takes the companion only if it matches. Modules register callbacks
 * beforehand: capture and fill serve a save, restore and adopt a load, reset a load that has
 * nothing for them. Trouble with the companion does not change the result, which is the pool
 * file's; it is told through last_use, load_note and save_failure. All this state is shared, so
 * saves and loads must not overlap.
 */
#include "companion/companion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include "companion/companion_store.h"
#include "persistence/save_load.h"

namespace {

// The three callbacks are called without a null test, so all must be given. A key has room for 47
// characters, and lookups compare this stored copy.
struct registered_record_type {
    char key[48];
    companion_capture_fn capture;
    companion_restore_fn restore;
    companion_reset_fn reset;
    bool restored;  // during a load: its record was found and taken
};

registered_record_type registered[COMPANION_MAX_RECORDS];
int registered_count = 0;

// Null until a module registers; unlike the records' callbacks, these are tested before each call.
companion_fill_fn database_fill = nullptr;
companion_adopt_fn database_adopt = nullptr;
companion_reset_fn database_reset = nullptr;

CompanionUse last_use = CompanionMissing;
char load_note[512] = "";
char save_failure[512] = "";

uint8_t pool_bytes[MAX_POOL_FILE_BYTES];

// Where the companion is kept: an SQLite database, which may also hold a
// module's whole tables, or on the web page (no SQLite there) a plain file.
struct store_type {
    // When false, the fill and adopt callbacks are not called, and the companion holds records
    // only.
    bool keeps_tables;
    bool (*write)(const char* path, const uint8_t* digest, const companion_record_view_type* records, int count,
                  char* failure, size_t capacity);
    bool (*read_digest)(const char* path, uint8_t* digest);
    bool (*read_records)(const char* path, companion_record_sink_fn sink);
};
#ifdef __EMSCRIPTEN__
constexpr store_type store = {false, companion_plain_write, companion_plain_read_digest, companion_plain_read_records};
#else
constexpr store_type store = {true, companion_sqlite_write, companion_sqlite_read_digest, companion_sqlite_read_records};
#endif

void reset_everything() {
    for (int i = 0; i < registered_count; i++) registered[i].reset();
    if (database_reset != nullptr) database_reset();
}

// A temporary of its own beside the companion, so the rename never crosses a
// file system and an old companion stays until the new one is complete.
bool temporary_beside(const char* target, char* temporary, size_t capacity) {
    // For "ponds/pool_1.tdm.sqlite" the slash is at 5, so the first 6 characters, "ponds/", are
    // kept. Without a slash the temporary lands in the current folder.
    const char* slash = std::strrchr(target, '/');
    const int folder = slash == nullptr ? 0 : int(slash - target) + 1;
    const int length =
        std::snprintf(temporary, capacity, "%.*s%sXXXXXX", folder, target, COMPANION_TEMPORARY_PREFIX);
    if (length <= 0 || size_t(length) >= capacity) return false;
    const int fd = ::mkostemp(temporary, O_CLOEXEC);
    if (fd < 0) return false;
    // mkostemp creates the file for its owner alone, so it is given the permissions of an ordinary
    // new file: with a mask of 022, 0666 becomes 0644. The mask can be read only by setting it,
    // hence the two calls.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const bool ok = ::fchmod(fd, 0666 & ~mask) == 0;
    ::close(fd);
    if (!ok) ::unlink(temporary);
    return ok;
}

// What SQLite may leave beside a database it did not finish.
const char* const sqlite_side_files[] = {"-journal", "-wal", "-shm"};

void remove_temporary(const char* temporary) {
    ::unlink(temporary);
    for (const char* suffix : sqlite_side_files) {
        char side[PATH_MAX + 16];
        std::snprintf(side, sizeof side, "%s%s", temporary, suffix);
        ::unlink(side);
    }
}

// Returns false so that a caller can note the reason and give up in one statement.
bool failed_companion(const char* reason) {
    std::snprintf(save_failure, sizeof save_failure, "%s", reason);
    return false;
}

// Writes the companion of the pool bytes to target through a temporary; false
// when there is nothing to keep or it failed (save_failure says which).
bool write_companion(const char* target, const uint8_t digest[SHA256_BYTES]) {
    char temporary[PATH_MAX];
    if (!temporary_beside(target, temporary, sizeof temporary)) return failed_companion(std::strerror(errno));
    // The module's tables go into the temporary first, and store.write then works on the same
    // file. False here means no tables to keep and does not stop the save.
    bool has_tables = store.keeps_tables && database_fill != nullptr && database_fill(temporary);
    static std::vector<uint8_t> captured;
    // Sized once, before the loop: the views point into this memory, and a later resize could move
    // it before store.write has read them.
    captured.resize(COMPANION_RECORD_CAPACITY * size_t(registered_count));
    companion_record_view_type views[COMPANION_MAX_RECORDS];
    int count = 0;
    for (int i = 0; i < registered_count; i++) {
        uint8_t* out = captured.data() + COMPANION_RECORD_CAPACITY * size_t(i);
        const size_t size = registered[i].capture(out, COMPANION_RECORD_CAPACITY);
        // A size of 0 leaves the record out, and so does one larger than its share of the buffer.
        if (size == 0 || size > COMPANION_RECORD_CAPACITY) continue;
        views[count++] = companion_record_view_type{registered[i].key, out, size};
    }
    // Nothing to keep is not a failure: save_failure stays empty, so the caller prints nothing but
    // still removes an older companion.
    if (!has_tables && count == 0) {
        remove_temporary(temporary);
        return false;
    }
    char reason[256] = "";
    if (!store.write(temporary, digest, views, count, reason, sizeof reason)) {
        remove_temporary(temporary);
        return failed_companion(reason);
    }
    if (std::rename(temporary, target) != 0) {
        // Kept before the cleanup, whose own calls may change errno.
        const int error = errno;
        remove_temporary(temporary);
        return failed_companion(std::strerror(error));
    }
    return true;
}

// Called by store.read_records for a record it has read. On a refusal it leaves the reason in
// load_note, which the load then prefers to its general one.
bool take_record(const char* key, const uint8_t* data, size_t size) {
    for (int i = 0; i < registered_count; i++) {
        if (std::strcmp(registered[i].key, key) != 0) continue;
        if (!registered[i].restore(data, size)) {
            std::snprintf(load_note, sizeof load_note, "has a '%s' record that was refused", key);
            return false;
        }
        registered[i].restored = true;
    }
    return true;  // a record nobody keeps any more is passed over
}

void refuse(const char* note, const char* companion) {
    // Also undoes what was adopted or restored before the trouble showed, so no module keeps half
    // a companion.
    reset_everything();
    last_use = CompanionRefused;
    // note may be load_note itself.
    char reason[200];
    std::snprintf(reason, sizeof reason, "%s", note);
    // At most 250 characters of path and 199 of reason, so the closing words still fit in
    // load_note.
    std::snprintf(load_note, sizeof load_note, "'%.250s' %s; the pond loads without it", companion, reason);
}

}  // namespace

void companion_register_record(const char* key, companion_capture_fn capture, companion_restore_fn restore,
                               companion_reset_fn reset) {
    int slot = 0;
    while (slot < registered_count && std::strcmp(registered[slot].key, key) != 0) slot++;
    if (slot == registered_count) {
        // A new key is dropped without notice when the table is full; a key already present can
        // still have its callbacks replaced.
        if (registered_count == COMPANION_MAX_RECORDS) return;
        registered_count++;
    }
    registered_record_type& r = registered[slot];
    std::snprintf(r.key, sizeof r.key, "%s", key);
    r.capture = capture;
    r.restore = restore;
    r.reset = reset;
}

void companion_register_database(companion_fill_fn fill, companion_adopt_fn adopt, companion_reset_fn reset) {
    database_fill = fill;
    database_adopt = adopt;
    database_reset = reset;
}

bool is_companion_temporary_name(const char* name) {
    // The 6 is the length of the XXXXXX that mkostemp fills in; the two must change together.
    const size_t length = std::strlen(COMPANION_TEMPORARY_PREFIX) + 6;
    char base[32];
    // The first test keeps the copy below from reading past the end of a short name, the second
    // from writing past base.
    if (std::strlen(name) < length || length >= sizeof base) return false;
    std::memcpy(base, name, length);
    base[length] = '\0';
    if (!is_temporary_name_with_prefix(base, COMPANION_TEMPORARY_PREFIX)) return false;
    // What follows the six characters must be nothing, or exactly one of SQLite's suffixes.
    if (name[length] == '\0') return true;
    for (const char* suffix : sqlite_side_files)
        if (std::strcmp(name + length, suffix) == 0) return true;
    return false;
}

bool companion_file_name(const char* pool_name, char* out, size_t capacity) {
    if (pool_name == nullptr) return false;
    // The ending is added to the whole name: pool_1.tdm gives pool_1.tdm.sqlite. A name that would
    // be cut short is refused.
    const int length = std::snprintf(out, capacity, "%s.sqlite", pool_name);
    return length > 0 && size_t(length) < capacity;
}

bool save_pond_with_companion(uint32_t time, const char* name) {
    save_failure[0] = '\0';
    const size_t size = save_pool_file_to_buffer(time, pool_bytes, sizeof pool_bytes);
    char companion[PATH_MAX];
    // Without bytes or a name the pool file's own save says why it fails.
    if (size == 0 || name == nullptr || name[0] == '\0' || !companion_file_name(name, companion, sizeof companion))
        return save_pool_file(time, name);
    uint8_t digest[SHA256_BYTES];
    // Digest and pool file are both made from pool_bytes; writing the pond out a second time could
    // give bytes the digest does not match.
    sha256(pool_bytes, size, digest);
    // The companion goes first: a crash before the pool file's rename leaves a
    // companion of bytes that are not (yet) there, which no load will match.
    if (!write_companion(companion, digest)) {
        ::unlink(companion);
        // An empty save_failure means there was nothing to keep. Either way the older companion is
        // gone by now, as it described other bytes.
        if (save_failure[0] != '\0')
            std::fprintf(stderr, "tidemarl: could not write the companion '%s': %s\n", companion, save_failure);
    }
    // The answer is the pool file's alone: a save without its companion still counts as a save.
    return save_pool_file_bytes(pool_bytes, size, name);
}

FileLoadingStatus load_pond_with_companion(uint32_t* time, const char* name) {
    const FileLoadingStatus status = load_pool_file_with_status(time, name);
    // A pool file that fails to load leaves the modules, last_use and load_note as they were.
    if (status != FileLoadingStatusOK) return status;
    load_note[0] = '\0';
    for (int i = 0; i < registered_count; i++) registered[i].restored = false;
    size_t size = 0;
    // The bytes the load has just read, not a second reading of the file, which might have changed
    // in between.
    const uint8_t* bytes = last_read_pool_file_bytes(&size);
    uint8_t digest[SHA256_BYTES];
    sha256(bytes, size, digest);
    char companion[PATH_MAX];
    struct stat info;
    if (!companion_file_name(name, companion, sizeof companion) || ::stat(companion, &info) != 0) {
        // The modules may still hold the state of the pond before, so they are reset even though
        // nothing went wrong.
        reset_everything();
        last_use = CompanionMissing;
        std::snprintf(load_note, sizeof load_note, "'%s' has no companion beside it", name);
        return status;
    }
    uint8_t stored[SHA256_BYTES];
    if (!S_ISREG(info.st_mode) || !store.read_digest(companion, stored)) {
        refuse("cannot be read as a companion", companion);
        return status;
    }
    // Compared before anything is taken, so a companion of other bytes never reaches a module.
    if (std::memcmp(stored, digest, SHA256_BYTES) != 0) {
        refuse("belongs to another pond, or to this pool file before it was changed", companion);
        return status;
    }
    // Tables come before records; if the records then fail, refuse resets the database module as
    // well.
    if (store.keeps_tables && database_adopt != nullptr && !database_adopt(companion)) {
        refuse("holds tables that could not be taken", companion);
        return status;
    }
    if (!store.read_records(companion, take_record)) {
        // load_note was cleared above, so text in it now comes from take_record and names the
        // record refused.
        refuse(load_note[0] != '\0' ? load_note : "has records that cannot be read", companion);
        return status;
    }
    // A module whose record the companion lacks starts as it would without one.
    for (int i = 0; i < registered_count; i++) {
        if (!registered[i].restored) registered[i].reset();
    }
    last_use = CompanionUsed;
    return status;
}

CompanionUse companion_last_use() { return last_use; }

const char* companion_load_note() { return last_use == CompanionUsed ? "" : load_note; }

const char* companion_save_failure() { return save_failure; }
