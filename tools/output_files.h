// The files a run of tidemarl-sim writes: checked before the first tick, so
// a long run does not fail at its end, and rows that are never cut in half.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include "tools/sim_options.h"

// A file of text rows. A row is written whole or not at all: a write that
// fails (a full disk) takes back what it wrote of the row, where it can.
struct row_file_type {
    int fd;
    off_t length; // bytes of whole rows written
    const char* name;
    int error; // errno of the first failed write, 0 while all is well
};

// Creates (or truncates) the file; false, with a message, when it cannot.
bool open_row_file(row_file_type* file, const char* name);
// Opens a file the run wrote before, cut back to its first length bytes, to
// append to; false, with a message, when it cannot or is shorter than that.
bool reopen_row_file(row_file_type* file, const char* name, off_t length);
// Appends one row; false once a write has failed.
bool write_row(row_file_type* file, const char* row, size_t length);
// Closes the file; false when the file had a failed write or the close fails.
bool close_row_file(row_file_type* file);

// Every output path the options name: its folder exists and takes files, it
// is not a folder itself, and none of them is the --load file. Writes a
// message and returns the exit code to end with, or 0 when all is well.
int check_output_paths(const sim_options_type* options);
