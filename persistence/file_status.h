// Outcomes of the file screen's load and save, shared by the pool file, the
// interface and the dispatch. Interface state only: never stored in a file.
#pragma once

#include <cstdint>

enum FileLoadingStatus : int8_t {
    FileLoadingStatusNull = -1,
    FileLoadingStatusCantFindFile = 0,
    FileLoadingStatusWrongVersion = 1,
    FileLoadingStatusOK = 2,
    // A file that opened with the right version but failed validation.
    FileLoadingStatusDamaged = 3,
    // A save that could not be completed; the old file is left as it was.
    FileLoadingStatusSaveFailed = 4,
    // A file that is there but cannot be read (no permission, not a regular file).
    FileLoadingStatusCantRead = 5,
    // Start-up: another copy of the program keeps its pond in this folder.
    FileLoadingStatusFolderInUse = 6,
    // Start-up: nothing can be written in this folder.
    FileLoadingStatusFolderReadOnly = 7,
    // Quitting: the recovery file could not be written; the window stays.
    FileLoadingStatusQuitSaveFailed = 8,
};
