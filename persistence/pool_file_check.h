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

bool check_attraction_criterion(int32_t criterion, char* reason, size_t reason_size);
bool check_swimmer_record(int slot, const swimmer_type* swimmer, char* reason, size_t reason_size);
bool check_food_bit_record(int slot, const food_bit_type* bit, char* reason, size_t reason_size);
bool check_pond_record(const pond_type* pond, char* reason, size_t reason_size);
bool check_statistics_record(const statistics_type* statistics, char* reason, size_t reason_size);
bool check_microscope_record(const microscope_type* microscope, char* reason, size_t reason_size);
