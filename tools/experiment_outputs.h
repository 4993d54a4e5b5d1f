// What a run of tidemarl-sim tells about its conditions: the parameters in
// force and the criterion, in its outputs, so a result names what made it.
#pragma once

#include <cstdio>

// The pond's criterion by the name --criterion takes, "neutral" included.
const char* pond_criterion_name();

// "parameters: NAME=VALUE ..." for the parameters in force, on its own line.
void print_parameters_line(std::FILE* out);

struct sim_options_type;
// What a run's outputs depend on, besides its length, in one line: a resumed
// run must be given the same.
void describe_run_command(const sim_options_type* options, int seed, char* out, size_t size);

// Writes OUTPUT.params: a comment naming the seed and criterion, then a
// NAME=VALUE line per parameter in force, so it can be given to --config.
// False, with a message, when it cannot be written.
bool write_parameters_beside(const char* output, int seed);
