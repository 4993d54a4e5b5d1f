// The pool files on the browser's persistent storage: a folder of the
// in-memory file system mounted on IndexedDB, read in before the pond starts
// and written back after every save and when the page is hidden.
#pragma once

// Mounts the folder, makes it the working directory, reads in what the
// browser keeps for it and then calls `ready` (also when the browser keeps
// nothing or refuses storage: the pond then lives only as long as the tab).
void web_storage_start(const char* folder, void (*ready)());

// Writes the folder back when a pool file changed since the last write.
void web_storage_sync_if_changed();

// Writes the folder back in full before returning control to the browser,
// for a page that is being closed or reloaded.
void web_storage_write_at_once();
