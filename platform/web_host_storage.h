// The pool files on the browser's persistent storage: a folder of the
// in-memory file system mounted on IndexedDB, read in before the pond starts
// and written back after every save and when the page is hidden; a page that
// is going away also leaves a copy of its changed files in localStorage.
#pragma once

// Mounts the folder, makes it the working directory, reads in what the
// browser keeps for it and then calls `ready` (also when the browser keeps
// nothing or refuses storage: the pond then lives only as long as the tab).
void web_storage_start(const char* folder, void (*ready)());

// Writes back the files this page changed since its last write, if any.
void web_storage_sync_if_changed();

// For a page that is being closed or reloaded: copies the changed files
// into localStorage and starts their write to IndexedDB before returning.
void web_storage_write_at_once();
