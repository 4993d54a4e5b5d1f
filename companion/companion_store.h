// The companion's file formats, for companion.cpp and its tests: an SQLite
// database (desktop and tool) and a plain file of keyed records (web page).
#pragma once

#include <cstddef>
#include <cstdint>

#include "companion/sha256.h"

struct companion_record_view_type {
    const char* key;
    const uint8_t* data;
    size_t size;
};

// Called for each record read; false stops the reading.
using companion_record_sink_fn = bool (*)(const char* key, const uint8_t* data, size_t size);

// Adds the pool file's digest and the records to the database at path (made if
// needed), in one transaction. False, with a reason in failure, when it could not.
bool companion_sqlite_write(const char* path, const uint8_t digest[SHA256_BYTES], const companion_record_view_type* records,
                            int count, char* failure, size_t failure_capacity);
// Reads the digest; false when path is no companion database.
bool companion_sqlite_read_digest(const char* path, uint8_t digest[SHA256_BYTES]);
// Hands each record to sink; false when they could not be read.
bool companion_sqlite_read_records(const char* path, companion_record_sink_fn sink);

// The same for the plain file: "TDMCMP01", the digest, a count, then per
// record a 32-bit key length, the key, a 32-bit data length and the data.
bool companion_plain_write(const char* path, const uint8_t digest[SHA256_BYTES], const companion_record_view_type* records,
                           int count, char* failure, size_t failure_capacity);
bool companion_plain_read_digest(const char* path, uint8_t digest[SHA256_BYTES]);
bool companion_plain_read_records(const char* path, companion_record_sink_fn sink);
