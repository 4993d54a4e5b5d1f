// How far a run of the command-line tool had come when its pond was saved,
// kept beside the pond as a companion record, so that the same command
// started again after an interruption goes on from its last checkpoint.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t RUN_COMMAND_BYTES = 4096;

struct run_progress_type {
    uint32_t ticks_run;     // ticks of the run so far, all starts counted
    uint64_t births;
    uint64_t deaths;
    uint64_t csv_bytes;     // the rows written so far, to cut the files back to
    uint64_t traits_bytes;
    bool died_out;
    char command[RUN_COMMAND_BYTES];  // what the run's outputs depend on
};

// What the saves from now on keep; nullptr: nothing (a pond saved by hand).
void keep_run_progress(const run_progress_type* progress);
// The progress that came with the last pond loaded; false when it had none.
bool loaded_run_progress(run_progress_type* out);
// Registers the record with the companion, under "run".
void register_run_progress_record();
