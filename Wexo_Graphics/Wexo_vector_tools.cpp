/*
 * Does arithmetic on pairs of floats and clears 3-D vectors of doubles. Lengths, distances and
 * normalizing share rounded_length, so they round alike, while the dot product and the squared
 * distance stay in double.
 */
#include "Wexo_Graphics/Wexo_vector_tools.h"

#include <cmath>

namespace {

// The rounded length: the sum of squares and the root each pass through a float.
float rounded_length(double dx, double dy) {
    // The squares are added in double and rounded once here; removing either cast would change the
    // last bits of lengths.
    const float sum = static_cast<float>(dx * dx + dy * dy);
    return static_cast<float>(std::sqrt(static_cast<double>(sum)));
}

}  // namespace

void Wexo_clear_2D(vector_2D_type* v) {
    v->x = 0.0f;
    v->y = 0.0f;
}

double Wexo_magnitude_2D(vector_2D_type v) {
    return rounded_length(v.x, v.y);
}

vector_2D_type Wexo_difference_2D(vector_2D_type a, vector_2D_type b) {
    return {a.x - b.x, a.y - b.y};
}

vector_2D_type Wexo_subtract_2D(vector_2D_type a, vector_2D_type b) {
    return Wexo_difference_2D(a, b);
}

vector_2D_type Wexo_add_2D(vector_2D_type a, vector_2D_type b) {
    return {a.x + b.x, a.y + b.y};
}

vector_2D_type Wexo_scale_2D(vector_2D_type v, double s) {
    const float k = static_cast<float>(s);
    return {v.x * k, v.y * k};
}

double Wexo_dot_product_2D(vector_2D_type a, vector_2D_type b) {
    // Widening first makes both products exact in double, so only the sum can round.
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y;
}

double Wexo_distance_2D(vector_2D_type a, vector_2D_type b) {
    // The differences are taken in double, so the result may differ in its last bit from the
    // magnitude of Wexo_difference_2D.
    return rounded_length(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

double Wexo_distance_squared_2D(vector_2D_type a, vector_2D_type b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return dx * dx + dy * dy;
}

void Wexo_normalize_2D(vector_2D_type* v) {
    const float m = rounded_length(v->x, v->y);
    // Also catches NaN: such a vector becomes zero rather than spreading NaN.
    if (!(m > 0.0f)) {
        Wexo_clear_2D(v);
        return;
    }
    // One reciprocal, rounded once, scales both parts: (3, 4) has m = 5 and k = 0.2, giving about
    // (0.6, 0.8).
    const float k = static_cast<float>(1.0 / m);
    v->x = v->x * k;
    v->y = v->y * k;
}

vector_2D_type Wexo_perpendicular_2D(vector_2D_type v) {
    return {v.y, -v.x};
}

vector_2D_type Wexo_normal_perpendicular_2D(vector_2D_type v) {
    vector_2D_type p = Wexo_perpendicular_2D(v);
    Wexo_normalize_2D(&p);
    return p;
}

vector_3D_type Wexo_set_to_zero() {
    return {0.0, 0.0, 0.0};
}

void Wexo_clear_3D(vector_3D_type* v) {
    *v = Wexo_set_to_zero();
}
