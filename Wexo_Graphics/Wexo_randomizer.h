// The one pseudo-random stream of the program. Every module draws from it, so
// the order of draws is part of the behaviour.
#pragma once

#include <cstdint>

// Discards (seed mod 10000) / 10 values: the only way a run varies its stream.
void Wexo_initialize_randomizer(uint32_t seed);
// Uniform in [0, 1 - 1/32756]; never 1.
float Wexo_random();
// Degrees in [-180, 180).
float Wexo_random_angle();
// 1 if a draw falls below p, else 0.
int Wexo_chance(double p);
// A point spread uniformly over the disk's area (two draws).
void Wexo_get_random_location_in_disk(double center_x, double center_y, double radius,
                                      double* x_out, double* y_out);

// The stream's place, and putting it back there: a pond continued from a
// file draws the values it would have drawn.
uint32_t Wexo_random_stream_state();
void Wexo_set_random_stream_state(uint32_t place);

// Puts the stream back to its initial state, as at program start. For tests
// and the command-line tool, which start several runs in one process, and for
// a new pond started from a named seed.
void Wexo_restart_random_stream();
