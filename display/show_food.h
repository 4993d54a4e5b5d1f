// Drawing of the food bits and of the ring round a held bit.
#pragma once

#include "environment/food.h"

void display_food_graphics(const food_type* food);
void map_mouse_cursor_to_food_space(int mouse_x, int mouse_y, float* x, float* y);
