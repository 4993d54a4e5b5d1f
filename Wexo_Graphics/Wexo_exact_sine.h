// A sine of our own, correctly rounded to double, that gives the same bits
// on every machine: the C libraries of different platforms disagree in the
// last bit for some arguments, and the tables made at start-up must not.
// It works in double-double arithmetic (about 100 bits), so it is slow: for
// tables and rare cases, not for every tick.
#pragma once

// Beyond this the reduction's parts of pi / 2 run out; the C library answers.
constexpr double WEXO_EXACT_SINE_LARGEST = 1048576.0;  // 2^20

// sin(x) rounded to the nearest double (NaN for NaN and infinities).
double Wexo_exact_sine(double x);
