// A file replaced whole or not at all: written into a temporary of its own
// beside the target, synced, then renamed over it. Symbolic links are
// followed and kept; only a regular file (or nothing) is ever replaced, and
// never one that is write-protected. A failure removes the temporary and
// nothing else.
#pragma once

#include <sys/types.h>

#include <climits>
#include <cstddef>

// Where a save to name lands: symbolic links followed, also to a file that
// does not exist yet; false when a link leads nowhere or the name is too long.
bool resolve_save_target(const char* name, char* target, size_t capacity);
// "FOLDER/.tdm-XXXXXX" for a target in FOLDER: the saver's mkostemp template.
bool temporary_name_beside(const char* target, char* temporary, size_t capacity);

struct replacement_type {
    int fd;                       // the temporary, open for writing; -1 when none
    char target[PATH_MAX];        // the path the rename lands on
    char temporary[PATH_MAX];
    mode_t mode;                  // the replaced file's permission bits, or the umask's
    uid_t owner;
    gid_t group;
    char failure[200];            // why it failed, in a few words
};

// Makes the temporary for name; false (with r->failure) when name cannot be
// replaced or no temporary can be made beside it.
bool begin_replacement(const char* name, replacement_type* r);
// Gives the temporary the target's mode, syncs it, closes it and renames it
// over the target when written is true and all of that works; otherwise
// removes it. written_error is errno of a failed write (0 if none known).
bool finish_replacement(replacement_type* r, bool written, int written_error);

// What the temporary is synced with before the rename (fsync unless a test
// names another, to fail it or to look at the folder at that moment).
using replacement_sync_fn = int (*)(int fd);
void set_replacement_sync(replacement_sync_fn sync);
