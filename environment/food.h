// Food bits: 50 units of energy each, grown by budding from the pond's free
// energy, kept as a compact prefix of a fixed array.
#pragma once

#include <cstdint>

#include "Wexo_Graphics/Wexo_types.h"

constexpr int MAX_FOOD_BITS = 2000;
constexpr float FOOD_BIT_ENERGY = 50.0f;

// A food bit index that names a slot (living or not): records may hold stale ones.
constexpr bool valid_food_index(int index) { return index >= 0 && index < MAX_FOOD_BITS; }

enum FOOD_COLOR : int8_t {
    FOOD_COLOR_NULL = -1,
    FOOD_COLOR_ORANGE = 0,
    FOOD_COLOR_YELLOW = 1,
    FOOD_COLOR_GREEN = 2,
    NUM_FOOD_COLORS = 3,
};

struct food_bit_type {
    uint8_t bud;
    int32_t parent;       // the bit it budded from; -1 for the initial fill
    double angle;
    double radius;
    FOOD_COLOR color;
    vector_2D_type position;
    int32_t alive;
};

static_assert(sizeof(food_bit_type) == 40);

struct food_type {
    int32_t clock;
    int32_t num_bits;
    uint32_t grabbed_food_bit;  // all bits set when none is held
    food_bit_type bit[MAX_FOOD_BITS];
};

void initialize_food_pond_world();
void initialize_food();
void compute_food();
void show_food();

// Index of the nearest living bit that the wall does not hide, or -1.
int nearest_non_obscured_food_bit(const vector_2D_type* position, vector_2D_type* food_position);
bool food_bit_is_alive(int index);
vector_2D_type food_bit_position(int index);
int number_of_food_bits();
int num_food_bits();
void kill_food_bit(int index);

bool grab_food(int mouse_x, int mouse_y);
int move_grabbed_food(int mouse_x, int mouse_y);
bool release_grabbed_food();

void get_food_data_for_saving_file(int index, food_bit_type* out);
void set_food_data(int index, const food_bit_type* in);
void set_food_bit_count(int count);

// Read-only view of the whole record, for drawing and inspection.
const food_type* food_record();
// The budding clock, which a pool file does not keep, set for a continued pond.
void set_food_clock(int32_t clock);
