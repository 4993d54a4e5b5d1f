/*
 * Steps a single 32-bit linear congruential state and shapes its draws into fractions, angles,
 * yes-or-no outcomes and points in a disk. Seeding skips ahead from the current state, so a
 * repeatable run restarts the stream first.
 */
#include "Wexo_Graphics/Wexo_randomizer.h"

#include <cmath>

#include "Wexo_Graphics/Wexo_math_tools.h"
#include "Wexo_Graphics/Wexo_trig.h"

namespace {

constexpr uint32_t INITIAL_STATE = 1;
// Draws fold onto this many residues, so r stays strictly below 1.
constexpr int RESIDUES = 32756;

uint32_t state = INITIAL_STATE;

int next_draw() {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

}  // namespace

void Wexo_initialize_randomizer(uint32_t seed) {
    // Seed 12345 gives 2345 / 10 = 234 discards; seeds 0 to 9 give none.
    const uint32_t discards = (seed % 10000u) / 10u;
    for (uint32_t i = 0; i < discards; i++) {
        Wexo_random();
    }
}

float Wexo_random() {
    const int g = next_draw();
    return static_cast<float>((g % RESIDUES) * (1.0 / RESIDUES));
}

float Wexo_random_angle() {
    return static_cast<float>(Wexo_random() * 360.0 - 180.0);
}

int Wexo_chance(double p) {
    // A p of 0 or less never succeeds and 1 or more always does, yet a draw is still taken.
    return Wexo_random() < p ? 1 : 0;
}

void Wexo_get_random_location_in_disk(double center_x, double center_y, double radius,
                                      double* x_out, double* y_out) {
    const float a = static_cast<float>(Wexo_random() * WEXO_TWO_PI);
    // The square root evens out the area: a draw of 0.25 gives half the radius, which encloses a
    // quarter of the disk.
    const float s = static_cast<float>(std::sqrt(static_cast<double>(Wexo_random())));
    const float d = static_cast<float>(s * radius);
    float sine, cosine;
    Wexo_rounded_sine_cosine(a, &sine, &cosine);
    // The sine goes to x: headings point along +y at angle 0.
    *x_out = center_x + d * static_cast<double>(sine);
    *y_out = center_y + d * static_cast<double>(cosine);
}

uint32_t Wexo_random_stream_state() { return state; }

void Wexo_set_random_stream_state(uint32_t place) { state = place; }

void Wexo_restart_random_stream() {
    state = INITIAL_STATE;
}
