// Births and deaths of a run, counted by comparing the swimmer slots after
// every tick: a slot that comes to life, or whose age goes back, holds a
// newborn. For the headless tool and the tests; the desktop program has no
// use for it.
#pragma once

#include <cstdint>

struct population_census_type {
    uint64_t births;
    uint64_t deaths;
};

// Takes the living slots as they are now as the starting point.
void start_population_census();
// Call once after each tick.
void update_population_census();
population_census_type population_census();
// Goes on counting from earlier counts (a run resumed from its checkpoint),
// taking the living slots as they are now.
void continue_population_census(const population_census_type* counts);
