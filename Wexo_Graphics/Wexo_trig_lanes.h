// Sines and cosines of a row of float angles at once, each bit for bit what
// the one-at-a-time forms of Wexo_trig.h give for it. On a processor with
// AVX-512 eight angles (with AVX2 four) go through vector lanes that do the
// scalar path's operations in its order; a lane whose rounding is uncertain, or whose
// argument the table cannot reduce, asks the C library as the scalar path
// does. Elsewhere (older processors, the web build) the scalar path runs.
#pragma once

// The lanes work in rows of this many: every array passed below has room for
// count rounded up to a whole row. The padding's angles may hold anything
// (they are never handed to the library); its results are unspecified.
constexpr int WEXO_TRIG_LANES = 8;

// The room an array of count angles or results needs.
constexpr int Wexo_trig_lanes_room(int count) { return (count + WEXO_TRIG_LANES - 1) / WEXO_TRIG_LANES * WEXO_TRIG_LANES; }

// sine[i], cosine[i] = what Wexo_rounded_sine_cosine(angle[i] * scale, ...)
// gives, the product taken in double.
void Wexo_rounded_sine_cosine_lanes(const float* angle, int count, double scale, float* sine, float* cosine);

// sine[i] = Wexo_rounded_sine(angle[i]).
void Wexo_rounded_sine_lanes(const float* angle, int count, float* sine);

// Whether the vector lanes are in use.
bool Wexo_trig_lanes_vectorized();

// Asks for the vector lanes or the scalar path (for tests and comparisons);
// the lanes are used only where the processor has them. Returns the choice made.
bool Wexo_use_trig_lanes(bool vectorized);

// Asks for the lanes eight at a time (wide) or four at a time; eight only
// where the processor has them, as it is from the start. Returns the choice made.
bool Wexo_use_wide_trig_lanes(bool wide);
