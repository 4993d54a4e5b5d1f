/*
 * Keeps the digest in one table of an SQLite file and the records in another. The write works
 * between BEGIN and COMMIT, and an error on the way goes through fail, which undoes it, so a
 * reader finds the old contents or the complete new ones. The readers finalize their query before
 * closing, since sqlite3_close refuses while a statement is open.
 */
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

#include "companion/companion_store.h"

namespace {

// Closes db, so callers finalize their statements first and do not touch it again. The message is
// copied before the ROLLBACK, which would replace it.
bool fail(sqlite3* db, char* failure, size_t capacity) {
    std::snprintf(failure, capacity, "%s", db != nullptr ? sqlite3_errmsg(db) : "out of memory");
    if (db != nullptr) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    return false;
}

sqlite3* open_for_reading(const char* path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace

bool companion_sqlite_write(const char* path, const uint8_t digest[SHA256_BYTES], const companion_record_view_type* records,
                            int count, char* failure, size_t failure_capacity) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return fail(db, failure, failure_capacity);
    // synchronous is set before BEGIN because SQLite does not change it inside a transaction. Only
    // these two tables are dropped, so others already in the file stay.
    const char* schema =
        "PRAGMA synchronous=FULL;"
        "BEGIN;"
        "DROP TABLE IF EXISTS companion;"
        "DROP TABLE IF EXISTS companion_records;"
        "CREATE TABLE companion (name TEXT PRIMARY KEY, value BLOB NOT NULL);"
        "CREATE TABLE companion_records (key TEXT PRIMARY KEY, data BLOB NOT NULL);";
    if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) return fail(db, failure, failure_capacity);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO companion VALUES ('pool_sha256', ?)", -1, &statement, nullptr) != SQLITE_OK)
        return fail(db, failure, failure_capacity);
    sqlite3_bind_blob(statement, 1, digest, int(SHA256_BYTES), SQLITE_STATIC);
    const bool digest_written = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    if (!digest_written) return fail(db, failure, failure_capacity);
    if (sqlite3_prepare_v2(db, "INSERT INTO companion_records VALUES (?, ?)", -1, &statement, nullptr) != SQLITE_OK)
        return fail(db, failure, failure_capacity);
    for (int i = 0; i < count; i++) {
        // SQLITE_STATIC makes no copy, so the caller's key and data must stay put until the step.
        // A key given twice breaks the primary key and undoes the whole write.
        sqlite3_bind_text(statement, 1, records[i].key, -1, SQLITE_STATIC);
        sqlite3_bind_blob64(statement, 2, records[i].data, records[i].size, SQLITE_STATIC);
        if (sqlite3_step(statement) != SQLITE_DONE) {
            sqlite3_finalize(statement);
            return fail(db, failure, failure_capacity);
        }
        // A stepped statement takes no new bindings until it is reset.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail(db, failure, failure_capacity);
    return sqlite3_close(db) == SQLITE_OK;
}

bool companion_sqlite_read_digest(const char* path, uint8_t digest[SHA256_BYTES]) {
    sqlite3* db = open_for_reading(path);
    if (db == nullptr) return false;
    sqlite3_stmt* statement = nullptr;
    bool found = false;
    // SQLite reads a file only when it needs to, so one that is no database can open and then fail
    // here.
    if (sqlite3_prepare_v2(db, "SELECT value FROM companion WHERE name = 'pool_sha256'", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_bytes(statement, 0) == int(SHA256_BYTES)) {
        std::memcpy(digest, sqlite3_column_blob(statement, 0), SHA256_BYTES);
        found = true;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return found;
}

bool companion_sqlite_read_records(const char* path, companion_record_sink_fn sink) {
    sqlite3* db = open_for_reading(path);
    if (db == nullptr) return false;
    sqlite3_stmt* statement = nullptr;
    bool ok = sqlite3_prepare_v2(db, "SELECT key, data FROM companion_records", -1, &statement, nullptr) == SQLITE_OK;
    int step = SQLITE_DONE;
    while (ok && (step = sqlite3_step(statement)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const uint8_t* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement, 1));
        const int size = sqlite3_column_bytes(statement, 1);
        // An empty blob comes back as a null pointer; the sink gets a real address with size 0
        // instead.
        static const uint8_t nothing = 0;
        ok = key != nullptr && sink(key, data != nullptr ? data : &nothing, size_t(size));
    }
    // A read error ends the loop with ok still true, so the last step is tested as well.
    ok = ok && step == SQLITE_DONE;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return ok;
}
