// A 100-step sine table: a deliberately coarse step function, no interpolation.
#pragma once

constexpr int WEXO_FAST_SINE_STEPS = 100;
// The value of 2 pi used throughout the shared library.
constexpr double WEXO_TWO_PI = 6.2831852;

// Fills the table; calling it again is harmless.
void Wexo_initialize_math_tools();
// The angle in hundredths of a turn, truncated and wrapped into 0..99
// (negative angles too).
double Wexo_fast_sine(double angle);
