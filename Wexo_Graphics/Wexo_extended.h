// Sums and means carried in a 64-bit significand and rounded to nearest (ties
// to even) after every step: what the 80-bit long double of an x86 desktop
// computes, made of integer operations, so that every machine (WebAssembly
// and ARM have no such type) gets the same bits.
#pragma once

#include <cstdint>

// The value is (negative ? -1 : 1) * significand * 2^exponent; the significand
// has its top bit set, or is 0 for zero.
struct Wexo_extended_type {
    uint64_t significand;
    int32_t exponent;
    bool negative;
};

// +0.
Wexo_extended_type Wexo_extended_zero();
// Exactly the given number.
Wexo_extended_type Wexo_extended_of_float(float x);
Wexo_extended_type Wexo_extended_of_int(int64_t x);
// a + b, a * b, a / d and 1 / d, each rounded to 64 bits.
Wexo_extended_type Wexo_extended_add(Wexo_extended_type a, Wexo_extended_type b);
Wexo_extended_type Wexo_extended_multiply(Wexo_extended_type a, Wexo_extended_type b);
Wexo_extended_type Wexo_extended_divide(Wexo_extended_type a, uint32_t d);
Wexo_extended_type Wexo_extended_reciprocal(uint32_t d);
// Rounded to the nearest float.
float Wexo_extended_to_float(Wexo_extended_type x);
