// The files the desktop program keeps in its working folder besides the pool
// files it is told to save: the folder's lock, the previous ponds, a refused
// recovery file set aside, and the leftovers of saves that were killed.
// Only the copy that holds the lock writes or removes any of them.
#pragma once

#include <cstddef>
#include <cstdint>

// Takes the folder's lock; true when this copy now keeps the folder's pond.
bool take_folder_lock();
void release_folder_lock();
bool holds_folder_lock();

// Saves the running pond as the next previous_pool_N.tdm and then removes
// all but the newest PREVIOUS_PONDS_KEPT; false when it could not be saved
// (pool_file_save_failure says why). Needs the lock.
bool keep_previous_pond(uint32_t time);
// Removes a previous pond and its companion.
void remove_previous_pond(const char* name);
// The name of previous pond number n.
void previous_pond_name(long n, char* name, size_t capacity);
// The number of the newest previous pond in the folder, 0 when none.
long newest_previous_pond_number();

// Moves the refused recovery file to the first free ".bad", ".bad.2", ...
// name and writes that name into kept_as; false when it is still in place.
bool set_aside_refused_recovery_file(char* kept_as, size_t capacity);

// Removes the temporaries that killed saves left in the folder (only the
// pool file writer's and the companion writer's own name patterns, only
// regular files, only ones older than a save can take). When the folder has no recovery file, the newest
// complete one becomes it instead. Needs the lock.
void clear_stale_temporaries();
// A temporary younger than this may belong to a save that is running.
constexpr long STALE_TEMPORARY_SECONDS = 120;
