// The pool file: a whole pond in one little-endian file of fixed records.
// Loading is all or nothing: the file is read whole into a staging copy,
// checked, and only then handed to the modules; only a regular file is read.
// Saving goes through a temporary file of its own that replaces the old one
// only once it is complete.
#pragma once

#include <cstddef>
#include <cstdint>

#include "persistence/file_status.h"
#include "persistence/replace_file.h"

constexpr int32_t currentVersionNumber = 3;

// Bytes of a file with no swimbots and no food bits: the header, the 3000
// slot flags and the pond, statistics and microscope records.
constexpr size_t POOL_FILE_BASE_BYTES = 44216;
constexpr size_t POOL_FILE_SWIMMER_BYTES = 1840;
constexpr size_t POOL_FILE_FOOD_BIT_BYTES = 40;
constexpr size_t MAX_POOL_FILE_BYTES =
    POOL_FILE_BASE_BYTES + POOL_FILE_SWIMMER_BYTES * 1000 + POOL_FILE_FOOD_BIT_BYTES * 2000;

constexpr const char* RECOVERY_POOL_FILE_NAME = "recent_pool_version_3.tdm";

// A save writes "FOLDER/.tdm-" and six letters and renames it into place.
constexpr const char* POOL_FILE_TEMPORARY_PREFIX = ".tdm-";
// True for a name a save's temporary file has (no folder part).
bool is_pool_file_temporary_name(const char* name);
// True for prefix followed by mkostemp's six letters and nothing else.
bool is_temporary_name_with_prefix(const char* name, const char* prefix);

// "pool_1.tdm" to "pool_4.tdm" for file numbers 1 to 4; nullptr otherwise.
const char* pool_file_name(int file_number);

// Writes the running pond; false when the file could not be written whole,
// in which case any earlier file of that name is left as it was.
// A symbolic link is followed and kept; a directory, device, FIFO or socket
// is never replaced, nor a write-protected file. A file saved over keeps
// its permission bits.
bool save_pool_file(uint32_t time, const char* name);

// Writes bytes made by save_pool_file_to_buffer to name, exactly as save_pool_file does.
bool save_pool_file_bytes(const uint8_t* bytes, size_t size, const char* name);

// Why the last save_pool_file failed, in a few words ("" after a success).
const char* pool_file_save_failure();

// Serialises the running pond into buffer; returns the file's length, or 0
// when capacity is too small. Nothing touches the disk.
size_t save_pool_file_to_buffer(uint32_t time, uint8_t* buffer, size_t capacity);

// True when the whole file was read, checked and applied. *compatible is
// false only when the file opened but holds another version.
bool load_pool_file(uint32_t* time, const char* name, bool* compatible);

// The same, telling a missing file, another version and a damaged file apart.
// Anything but FileLoadingStatusOK leaves the running pond and *time unchanged.
FileLoadingStatus load_pool_file_with_status(uint32_t* time, const char* name);

// The version field of the file read last (0 when it ended before one), so
// that a file of an earlier version can be told from one that is none.
int32_t last_pool_file_version();
// The bytes of the file read last by a load or an info (size 0 when none was read),
// valid until the next read.
const uint8_t* last_read_pool_file_bytes(size_t* size);
// Versions this program's ancestors wrote: 1 up to the current one.
bool is_earlier_pool_file_version(int32_t version);

// One slot's swimbot record as a pool file writes it (POOL_FILE_SWIMMER_BYTES)
// and as it reads it back, for a record that keeps the slots the file leaves
// out; the read does not check it (check_swimmer_record does).
struct swimmer_type;
void encode_pool_file_swimmer(int slot, uint8_t* out);
void decode_pool_file_swimmer(const uint8_t* in, swimmer_type* out);

// Loads a file's bytes from memory, with the same checks.
FileLoadingStatus load_pool_file_from_buffer(uint32_t* time, const uint8_t* data, size_t size);

// What a pool file holds, read without touching the running pond.
struct pool_file_info_type {
    FileLoadingStatus status;  // OK, CantFindFile, WrongVersion or Damaged
    int32_t version;           // the stored version (when at least 4 bytes were read)
    uint32_t time;
    int32_t criterion;
    int32_t num_swimmers;
    int32_t num_food_bits;
    float pond_energy;
    char reason[160];          // the first fault found, when Damaged
};

// Fills *info for the file; returns true when the file is a valid pool file.
bool read_pool_file_info(const char* name, pool_file_info_type* info);
bool read_pool_file_info_from_buffer(const uint8_t* data, size_t size, pool_file_info_type* info);
