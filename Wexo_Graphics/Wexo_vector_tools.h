// 2-D vector arithmetic on the pond's plane, plus two 3-D helpers.
// Where a result is "rounded" it passes through a 32-bit float on purpose:
// every caller's results depend on exactly these roundings. Defined here so
// the tick's inner loops inline them.
#pragma once

#include <cmath>

#include "Wexo_Graphics/Wexo_types.h"

namespace wexo_vector_detail {

// The rounded length: the sum of squares and the root each pass through a float.
inline float rounded_length(double dx, double dy) {
    const float sum = static_cast<float>(dx * dx + dy * dy);
    return static_cast<float>(std::sqrt(static_cast<double>(sum)));
}

} // namespace wexo_vector_detail

// Sets v to (0, 0).
inline void Wexo_clear_2D(vector_2D_type* v) {
    v->x = 0.0f;
    v->y = 0.0f;
}

// The rounded length of v.
inline double Wexo_magnitude_2D(vector_2D_type v) { return wexo_vector_detail::rounded_length(v.x, v.y); }

// a - b.
inline vector_2D_type Wexo_difference_2D(vector_2D_type a, vector_2D_type b) { return {a.x - b.x, a.y - b.y}; }

// a - b (the same as the difference).
inline vector_2D_type Wexo_subtract_2D(vector_2D_type a, vector_2D_type b) { return Wexo_difference_2D(a, b); }

// a + b.
inline vector_2D_type Wexo_add_2D(vector_2D_type a, vector_2D_type b) { return {a.x + b.x, a.y + b.y}; }

// v times s, with s first rounded to a float.
inline vector_2D_type Wexo_scale_2D(vector_2D_type v, double s) {
    const float k = static_cast<float>(s);
    return {v.x * k, v.y * k};
}

// a . b in double precision.
inline double Wexo_dot_product_2D(vector_2D_type a, vector_2D_type b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y;
}

// The rounded distance between a and b.
inline double Wexo_distance_2D(vector_2D_type a, vector_2D_type b) {
    return wexo_vector_detail::rounded_length(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// The squared distance between a and b in double precision.
inline double Wexo_distance_squared_2D(vector_2D_type a, vector_2D_type b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return dx * dx + dy * dy;
}

// Scales v to unit length. A zero vector stays zero: no division happens.
inline void Wexo_normalize_2D(vector_2D_type* v) {
    const float m = wexo_vector_detail::rounded_length(v->x, v->y);
    // Also catches NaN: such a vector becomes zero rather than spreading NaN.
    if (!(m > 0.0f)) {
        Wexo_clear_2D(v);
        return;
    }
    const float k = static_cast<float>(1.0 / m);
    v->x = v->x * k;
    v->y = v->y * k;
}

// (y, -x): a quarter turn clockwise with y pointing up.
inline vector_2D_type Wexo_perpendicular_2D(vector_2D_type v) { return {v.y, -v.x}; }

// The clockwise perpendicular of v, normalized.
inline vector_2D_type Wexo_normal_perpendicular_2D(vector_2D_type v) {
    vector_2D_type p = Wexo_perpendicular_2D(v);
    Wexo_normalize_2D(&p);
    return p;
}

// The zero 3-D vector.
inline vector_3D_type Wexo_set_to_zero() { return {0.0, 0.0, 0.0}; }

// Sets v to zero.
inline void Wexo_clear_3D(vector_3D_type* v) { *v = Wexo_set_to_zero(); }
