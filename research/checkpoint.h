// The exact-continuation record: what a pond's course depends on that its
// pool file does not hold (the random stream's place, the budding clock, the
// view's tracking, the swimbots' fields the file leaves out, the parameters
// in force and neutral mate choice). Restored after the pool file is loaded,
// it makes the loaded pond go on as the saved one would have, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "persistence/save_load.h"
#include "swimbots/swimmer_record.h"

constexpr uint32_t CHECKPOINT_VERSION = 1;
// The fixed part: the header and the pond-wide values, then for every slot the
// fields the pool file leaves out and what the slot holds (a living swimbot,
// nothing, or a dead one whose leftovers a later birth starts from); then the
// pool-file record of each dead slot that holds one, in slot order.
constexpr size_t CHECKPOINT_POND_BYTES = 152;
constexpr size_t CHECKPOINT_SLOT_BYTES = 40;
constexpr size_t CHECKPOINT_FIXED_BYTES = CHECKPOINT_POND_BYTES + MAX_SWIMMERS * (CHECKPOINT_SLOT_BYTES + 1);
constexpr size_t CHECKPOINT_MAX_BYTES = CHECKPOINT_FIXED_BYTES + MAX_SWIMMERS * POOL_FILE_SWIMMER_BYTES;

// Writes the running pond's record into out; returns its length, or 0 when
// capacity is too small (CHECKPOINT_MAX_BYTES is always enough).
size_t capture_checkpoint(uint8_t* out, size_t capacity);
// Restores a record into the pond just loaded from its pool file; false, with
// nothing changed, for one of another version, the wrong length, a value out
// of range or slots that do not match the pond's living ones.
bool restore_checkpoint(const uint8_t* data, size_t size);
// A pond loaded without a record: the parameters go back to their defaults
// (the pool file itself restores the criterion).
void reset_checkpoint();
// Registers the record with the companion, under "checkpoint", so that every
// pond saved keeps it and every pond loaded with it goes on exactly.
void register_checkpoint_record();
