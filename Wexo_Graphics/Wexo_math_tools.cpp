#include "Wexo_Graphics/Wexo_math_tools.h"

#include <cmath>

#include "Wexo_Graphics/Wexo_exact_sine.h"

namespace {

double fast_sine[WEXO_FAST_SINE_STEPS];

}  // namespace

void Wexo_initialize_math_tools() {
    for (int i = 0; i < WEXO_FAST_SINE_STEPS; i++) {
        // Our own sine: C libraries differ in the last bit for some of these.
        fast_sine[i] = Wexo_exact_sine(i * 0.01 * WEXO_TWO_PI);
    }
}

double Wexo_fast_sine(double angle) {
    // Counted in the table's own step; with this form 1.5707963 comes out a
    // hair below 25 and takes step 24.
    double steps = angle / (0.01 * WEXO_TWO_PI);
    // Keep the conversion to an integer defined for huge or non-finite angles;
    // fmod keeps the same residue for every angle a caller really passes.
    if (!(std::fabs(steps) < 1.0e9)) {
        steps = std::isfinite(steps) ? std::fmod(steps, static_cast<double>(WEXO_FAST_SINE_STEPS)) : 0.0;
    }
    int index = static_cast<int>(steps) % WEXO_FAST_SINE_STEPS;
    if (index < 0) {
        index += WEXO_FAST_SINE_STEPS;
    }
    return fast_sine[index];
}
