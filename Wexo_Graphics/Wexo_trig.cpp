#include "Wexo_Graphics/Wexo_trig.h"

#include "Wexo_Graphics/Wexo_exact_sine.h"

double Wexo_trig_table[WEXO_TRIG_STEPS];

void Wexo_initialize_trig() {
    constexpr int QUARTER = WEXO_TRIG_STEPS / 4;
    // Only the first quarter computed, whose arguments are the most exact;
    // the rest by symmetry, so sin(pi - a) and sin(a) agree exactly. Our own
    // correctly rounded sine, so the table is the same on every machine.
    for (int j = 0; j <= QUARTER; j++) {
        Wexo_trig_table[j] = Wexo_exact_sine(j * wexo_trig_detail::STEP);
    }
    for (int j = QUARTER + 1; j <= 2 * QUARTER; j++) {
        Wexo_trig_table[j] = Wexo_trig_table[2 * QUARTER - j];
    }
    for (int j = 2 * QUARTER + 1; j < WEXO_TRIG_STEPS; j++) {
        Wexo_trig_table[j] = -Wexo_trig_table[j - 2 * QUARTER];
    }
}

namespace {

// Before main: the table must be full before any pond exists.
[[maybe_unused]] const bool trig_ready = (Wexo_initialize_trig(), true);

} // namespace
