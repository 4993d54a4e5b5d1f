// The body step of several swimbots at once in vector lanes (x86-64 with
// AVX2), bit for bit the scalar step's results. Internal to the swimmers module.
#pragma once

#include <cstdint>

// The body step's constants, the same for the scalar step and its lanes.
constexpr uint32_t FULL_SIZE_AGE = 1000;
constexpr double GROWTH_PER_TICK = 0.001;
constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;
constexpr double STROKE_ENERGY_COST = 0.01;
constexpr double TORQUE_FACTOR = 0.4;
constexpr double SPIN_DECAY = 0.95;

// Swimbots in one row of AVX2 lanes (AVX-512 rows take twice as many).
constexpr int BODY_LANES = 8;
// Bodies computed together: rows of lanes filled by size, so that fewer
// lanes idle through parts their swimbots lack. Measured: in rows of eight,
// four rows ran 6 to 8 % faster than two and eight rows no faster than four;
// in rows of sixteen, four rows ran up to 5 % faster than two.
constexpr int BODY_WINDOW = 8 * BODY_LANES;

// Whether this processor runs the lanes.
bool body_lanes_available();

// Asks for rows of sixteen lanes (AVX-512) or of eight (AVX2): the same bits
// either way, so tests compare them. Sixteen is taken only where the
// processor has them, as it is from the start. Returns the choice made.
bool use_wide_body_lanes(bool wide);

// The body step (anatomy and water forces) of the swimbots in slots[0 to
// count - 1], count at most BODY_WINDOW, each as build_body does it; what
// each one's strokes give back to the pond goes to give_back[i], for the
// caller to add in slot order (only where the swimbot's energy stayed above 0).
void compute_bodies_in_lanes(const int* slots, int count, float* give_back);
