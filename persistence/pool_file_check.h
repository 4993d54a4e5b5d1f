// Checks of the records a pool file hands to the modules. Each returns true
// when the record is safe for the simulation to take; otherwise it writes the
// first fault it found into reason and returns false.
#pragma once

#include <cstddef>
#include <cstdint>

#include "environment/food.h"
#include "environment/pond.h"
#include "observation/microscope.h"
#include "observation/stats.h"
#include "swimbots/swimmer_record.h"

// Beyond anything a running pond reaches (it is 8000 wide and holds 70000
// units of energy), yet small enough that sums over every swimbot and the
// products of the physics stay finite.
constexpr float POOL_FILE_MAGNITUDE_LIMIT = 1.0e7f;

// How far a file's world may stand from the 70000-unit energy budget. A
// running pond drifts from it only by the rounding of the ticks since the
// last statistics sample (under 10 units in long runs), so this is far
// beyond anything the program writes and far below a hand-made fortune.
constexpr double POOL_FILE_ENERGY_TOLERANCE = 500.0;

bool check_attraction_criterion(int32_t criterion, char* reason, size_t reason_size);
bool check_swimmer_record(int slot, const swimmer_type* swimmer, char* reason, size_t reason_size);
bool check_food_bit_record(int slot, const food_bit_type* bit, char* reason, size_t reason_size);
bool check_pond_record(const pond_type* pond, char* reason, size_t reason_size);
bool check_statistics_record(const statistics_type* statistics, char* reason, size_t reason_size);
bool check_microscope_record(const microscope_type* microscope, char* reason, size_t reason_size);
// The pond, every swimbot and every food bit together against the budget.
bool check_energy_budget(double pond_energy, double swimmer_energy, int num_food_bits, char* reason,
                         size_t reason_size);
