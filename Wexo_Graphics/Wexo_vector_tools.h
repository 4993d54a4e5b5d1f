// 2-D vector arithmetic on the pond's plane, plus two 3-D helpers.
// Where a result is "rounded" it passes through a 32-bit float on purpose:
// every caller's results depend on exactly these roundings.
#pragma once

#include "Wexo_Graphics/Wexo_types.h"

void Wexo_clear_2D(vector_2D_type* v);
double Wexo_magnitude_2D(vector_2D_type v);
vector_2D_type Wexo_difference_2D(vector_2D_type a, vector_2D_type b);
vector_2D_type Wexo_subtract_2D(vector_2D_type a, vector_2D_type b);
vector_2D_type Wexo_add_2D(vector_2D_type a, vector_2D_type b);
vector_2D_type Wexo_scale_2D(vector_2D_type v, double s);
double Wexo_dot_product_2D(vector_2D_type a, vector_2D_type b);
double Wexo_distance_2D(vector_2D_type a, vector_2D_type b);
double Wexo_distance_squared_2D(vector_2D_type a, vector_2D_type b);
// A zero vector stays zero: no division happens.
void Wexo_normalize_2D(vector_2D_type* v);
// (y, -x): a quarter turn clockwise with y pointing up.
vector_2D_type Wexo_perpendicular_2D(vector_2D_type v);
vector_2D_type Wexo_normal_perpendicular_2D(vector_2D_type v);

vector_3D_type Wexo_set_to_zero();
void Wexo_clear_3D(vector_3D_type* v);
