// What the Pool screen says of each file before anything is loaded: for each
// of pool_1.tdm to pool_4.tdm its tick, swimbots, criterion and when it was
// saved, or that it is empty; and the previous pond a fresh start replaced,
// which the screen offers to bring back. Read from the files' headers
// (read_pool_file_info) when the screen opens, never while it is open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "persistence/file_status.h"

struct pool_slot_type {
    FileLoadingStatus status;  // OK, CantFindFile (empty), WrongVersion, Damaged
    uint32_t time;
    int32_t swimmers;
    int32_t criterion;
    time_t saved;  // the file's modification time
};

// Reads the four slots and the previous pond now.
void read_pool_slots();
// Once per turn, before the interface's animations: reads them when the file
// screen has just opened.
void compute_pool_slots();
// Slot 1..4, as last read; null for any other number.
const pool_slot_type* pool_slot(int file_number);
// The previous pond, as last read (status CantFindFile when there is none).
const pool_slot_type* previous_pond_slot();
// Two short lines for a slot: "tick 45,210, 212 swimbots" and "Long, Dec 24
// 20:31"; or "empty", "damaged" or "another version" and "".
void describe_pool_slot(const pool_slot_type* slot, char* first, char* second, size_t size);

// The same in the room beside a Load box: "tick 45,210" and "212 swimbots";
// the criterion and the time of saving are left to the box's tooltip.
void describe_pool_slot_briefly(const pool_slot_type* slot, char* first, char* second, size_t size);

// Draws each slot's lines right of its Load box, and the previous pond's
// under the button that brings it back.
void show_pool_slot_details();
