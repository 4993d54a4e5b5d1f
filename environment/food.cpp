#include "environment/food.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "Wexo_Graphics/Wexo_vector_tools.h"
#include "display/show_food.h"
#include "environment/pond.h"
#include "research/parameters.h"

namespace {

constexpr uint32_t NO_FOOD_BIT = 0xFFFFFFFFu;
constexpr double START_DISK_RADIUS = 1600.0;
constexpr double BUD_SPREAD = 3000.0;
// Squared distances: the search reaches about 2828 units, the mouse 10.
constexpr double SEARCH_REACH_SQUARED = 8000000.0;
constexpr double GRAB_REACH_SQUARED = 100.0;

// Nothing is held before the first fill: a pond loaded at start-up never
// gets an initial fill, and a zeroed record would claim bit 0 is held.
food_type food = {0, 0, NO_FOOD_BIT, {}};
rectangle_type pond_edge;
vector_2D_type grabbed_food_location;

// The search's index: the living bits by square cells over the pond and a
// margin around it, in index order within a cell, plus a list of those
// beyond it. Rebuilt at the first search after the food has changed, which
// is far rarer than searching.
constexpr double GRID_LOW = -5000.0;
constexpr double GRID_CELL = 250.0;
constexpr int GRID_SIDE = 40;
constexpr int GRID_CELLS = GRID_SIDE * GRID_SIDE;

struct food_grid_type {
    bool stale;
    int cell_start[GRID_CELLS + 1];  // cell c's bits are bit_in_cell[cell_start[c]] up to cell_start[c + 1]
    int bit_in_cell[MAX_FOOD_BITS];
    int num_outside;
    int outside[MAX_FOOD_BITS];
};

food_grid_type grid = {true, {}, {}, 0, {}};

// Every change of the bits' number, liveness or places goes through here.
void food_changed() {
    grid.stale = true;
}

// The grid column or row of a coordinate, or -1 beyond the grid (NaN too).
int grid_line(float coordinate) {
    const double line = std::floor((static_cast<double>(coordinate) - GRID_LOW) / GRID_CELL);
    return (line >= 0.0 && line < GRID_SIDE) ? static_cast<int>(line) : -1;
}

int grid_cell_of(const vector_2D_type& position) {
    const int column = grid_line(position.x);
    const int row = grid_line(position.y);
    return (column < 0 || row < 0) ? -1 : row * GRID_SIDE + column;
}

void rebuild_grid() {
    int cell_of_bit[MAX_FOOD_BITS];
    int count[GRID_CELLS] = {};
    grid.num_outside = 0;
    for (int i = 0; i < food.num_bits; i++) {
        cell_of_bit[i] = -1;
        if (food.bit[i].alive == 0) continue;
        const vector_2D_type& position = food.bit[i].position;
        const int cell = grid_cell_of(position);
        if (cell >= 0) {
            cell_of_bit[i] = cell;
            count[cell]++;
        } else if (std::isfinite(position.x) && std::isfinite(position.y)) {
            grid.outside[grid.num_outside++] = i;
        }  // a bit with no finite place is never nearer than anything
    }
    grid.cell_start[0] = 0;
    for (int c = 0; c < GRID_CELLS; c++) {
        grid.cell_start[c + 1] = grid.cell_start[c] + count[c];
        count[c] = grid.cell_start[c];
    }
    for (int i = 0; i < food.num_bits; i++) {
        if (cell_of_bit[i] >= 0) grid.bit_in_cell[count[cell_of_bit[i]]++] = i;
    }
    grid.stale = false;
}

// The best bit so far, by squared distance and then by index: the bit that
// the plain scan in index order with a strict comparison would end on.
struct food_search_type {
    const vector_2D_type* position;
    vector_2D_type* food_position;
    double best;
    int result;
};

void consider_bit(food_search_type* search, int i) {
    const food_bit_type* bit = &food.bit[i];
    const double d = Wexo_distance_squared_2D(*search->position, bit->position);
    const bool better = d < search->best || (d == search->best && search->result >= 0 && i < search->result);
    if (better && !obscured_by_pond_obstacle(search->position, &bit->position)) {
        search->best = d;
        search->result = i;
        *search->food_position = bit->position;
    }
}

void consider_cell(food_search_type* search, int column, int row) {
    if (column < 0 || column >= GRID_SIDE || row < 0 || row >= GRID_SIDE) return;
    const int cell = row * GRID_SIDE + column;
    for (int k = grid.cell_start[cell]; k < grid.cell_start[cell + 1]; k++) {
        consider_bit(search, grid.bit_in_cell[k]);
    }
}

// Every living bit in index order, for a searcher beyond the grid (in index
// order the tie rule never applies, so this is the plain strict scan).
int nearest_by_scan(const vector_2D_type* position, vector_2D_type* food_position) {
    food_search_type search = {position, food_position, SEARCH_REACH_SQUARED, -1};
    for (int i = 0; i < food.num_bits; i++) {
        if (food.bit[i].alive != 0) consider_bit(&search, i);
    }
    return search.result;
}

bool holding_a_bit() {
    return food.grabbed_food_bit != NO_FOOD_BIT;
}

// Folds an overshoot back inside: the whole part of the overshoot, measured
// in from the edge it crossed.
float reflect_coordinate(float value, float low, float high, float extent) {
    const double span = std::trunc(static_cast<double>(extent));
    if (!(span >= 1.0)) {
        return value > high ? high : (value < low ? low : value);
    }
    if (value > high) {
        return static_cast<float>(high - std::fmod(std::trunc(static_cast<double>(value) - high), span));
    }
    if (value < low) {
        return static_cast<float>(low - std::fmod(std::trunc(static_cast<double>(value) - low), span));
    }
    return value;
}

void reflect_off_edges(food_bit_type* bit) {
    bit->position.x = reflect_coordinate(bit->position.x, pond_edge.left, pond_edge.right, pond_edge.width);
    bit->position.y = reflect_coordinate(bit->position.y, pond_edge.bottom, pond_edge.top, pond_edge.height);
}

void keep_within_edges(vector_2D_type* position) {
    position->x = std::clamp(position->x, pond_edge.left, pond_edge.right);
    position->y = std::clamp(position->y, pond_edge.bottom, pond_edge.top);
}

// A parentless bit somewhere in the start disk, paid for by the pond.
void seed_food_bit() {
    assert(food.num_bits < MAX_FOOD_BITS);
    food_bit_type* bit = &food.bit[food.num_bits];
    double x = 0.0;
    double y = 0.0;
    Wexo_get_random_location_in_disk(0.0, 0.0, START_DISK_RADIUS, &x, &y);
    bit->position = {static_cast<float>(x), static_cast<float>(y)};
    bit->bud = 1;
    bit->parent = -1;
    bit->alive = 1;
    bit->radius = 1.0;
    bit->angle = Wexo_random() * 360.0 - 180.0;
    bit->color = static_cast<FOOD_COLOR>(static_cast<int>(Wexo_random() * 3.0));
    reflect_off_edges(bit);
    food.num_bits++;
    add_to_pond_energy_level(-FOOD_BIT_ENERGY);
}

void bud_food_bit() {
    // With every bit eaten there is no parent; seeding one lets the food recover.
    if (food.num_bits == 0) {
        seed_food_bit();
        return;
    }
    const int p = static_cast<int>(Wexo_random() * static_cast<double>(food.num_bits));
    assert(p >= 0 && p < food.num_bits);
    const food_bit_type* parent = &food.bit[p];
    food_bit_type* bud = &food.bit[food.num_bits];
    bud->parent = p;
    bud->bud = 1;
    bud->alive = 1;
    bud->radius = 1.0;
    bud->color = parent->color;
    bud->angle = parent->angle;
    bud->position = parent->position;
    add_to_pond_energy_level(-FOOD_BIT_ENERGY);

    const vector_2D_type offset = {static_cast<float>(Wexo_random() * BUD_SPREAD - BUD_SPREAD * 0.5),
                                   static_cast<float>(Wexo_random() * BUD_SPREAD - BUD_SPREAD * 0.5)};
    bud->position = Wexo_add_2D(parent->position, offset);
    // A bud never lands behind the wall from its parent; the mirror is not re-tested.
    if (obscured_by_pond_obstacle(&parent->position, &bud->position)) {
        bud->position = Wexo_difference_2D(parent->position, offset);
    }
    reflect_off_edges(bud);
    food.num_bits++;
}

vector_2D_type mouse_in_food_space(int mouse_x, int mouse_y) {
    vector_2D_type m = {0.0f, 0.0f};
    map_mouse_cursor_to_food_space(mouse_x, mouse_y, &m.x, &m.y);
    return m;
}

// What a bit carries when it moves to another slot or into a file: `bud`
// and `parent` belong to the slot.
void copy_carried_fields(food_bit_type* to, const food_bit_type* from) {
    to->position = from->position;
    to->angle = from->angle;
    to->color = from->color;
    to->radius = from->radius;
    to->alive = from->alive;
}

}  // namespace

void initialize_food_pond_world() {
    get_pond_edges(&pond_edge.left, &pond_edge.bottom, &pond_edge.right, &pond_edge.top);
    pond_edge.width = pond_edge.right - pond_edge.left;
    pond_edge.height = pond_edge.top - pond_edge.bottom;
    food.grabbed_food_bit = NO_FOOD_BIT;
}

void initialize_food() {
    food_changed();
    food.grabbed_food_bit = NO_FOOD_BIT;
    for (int i = 0; i < MAX_FOOD_BITS; i++) {
        food.bit[i].alive = 0;
    }
    food.num_bits = 0;
    // Each pass tests the level read before the previous withdrawal, so the
    // fill takes the pond down to just above -50.
    float level = pond_energy_level();
    while (level > FOOD_BIT_ENERGY && food.num_bits < MAX_FOOD_BITS) {
        level = pond_energy_level();
        seed_food_bit();
    }
    food.clock = 0;
}

void compute_food() {
    food.clock++;
    if (food.clock > static_cast<int32_t>(parameter_food_bud_period())) {
        food.clock = 0;
        if (food.num_bits < MAX_FOOD_BITS && pond_energy_level() > FOOD_BIT_ENERGY) {
            food_changed();
            bud_food_bit();
        }
    }
}

void show_food() {
    display_food_graphics(&food);
}

int nearest_non_obscured_food_bit(const vector_2D_type* position, vector_2D_type* food_position) {
    const int column = grid_line(position->x);
    const int row = grid_line(position->y);
    if (column < 0 || row < 0) {
        return nearest_by_scan(position, food_position);
    }
    if (grid.stale) {
        rebuild_grid();
    }
    food_search_type search = {position, food_position, SEARCH_REACH_SQUARED, -1};
    for (int k = 0; k < grid.num_outside; k++) {
        consider_bit(&search, grid.outside[k]);
    }
    // Rings of cells around the searcher's, until a ring lies farther than
    // the best bit (ties included). Every bit of ring r is at least r - 1
    // cells away; the unit taken off covers the rounding of the cell lines.
    for (int r = 0; r < GRID_SIDE; r++) {
        const double reach = (r - 1) * GRID_CELL - 1.0;
        if (reach > 0.0 && reach * reach > search.best) break;
        for (int y = row - r; y <= row + r; y++) {
            if (y == row - r || y == row + r) {
                for (int x = column - r; x <= column + r; x++) consider_cell(&search, x, y);
            } else {
                consider_cell(&search, column - r, y);
                consider_cell(&search, column + r, y);
            }
        }
    }
    return search.result;
}

bool food_bit_is_alive(int index) {
    return valid_food_index(index) && food.bit[index].alive != 0;
}

vector_2D_type food_bit_position(int index) {
    if (!valid_food_index(index)) {
        return {0.0f, 0.0f};
    }
    return food.bit[index].position;
}

int number_of_food_bits() {
    return food.num_bits;
}

int num_food_bits() {
    return food.num_bits;
}

void kill_food_bit(int index) {
    // A stale index must not disturb the compact prefix.
    if (index < 0 || index >= food.num_bits || food.bit[index].alive == 0) {
        return;
    }
    food_changed();
    const int last = food.num_bits - 1;
    if (food.grabbed_food_bit == static_cast<uint32_t>(index)) {
        food.grabbed_food_bit = NO_FOOD_BIT;
    }
    const int parent = food.bit[index].parent;
    if (valid_food_index(parent)) {
        food.bit[parent].bud = 1;
    }
    copy_carried_fields(&food.bit[index], &food.bit[last]);
    // The user keeps holding the same bit at its new index.
    if (food.grabbed_food_bit == static_cast<uint32_t>(last)) {
        food.grabbed_food_bit = static_cast<uint32_t>(index);
    }
    food.bit[last].alive = 0;
    food.bit[last].parent = -1;
    food.num_bits--;
}

bool grab_food(int mouse_x, int mouse_y) {
    const vector_2D_type m = mouse_in_food_space(mouse_x, mouse_y);
    double best = DBL_MAX;
    int nearest = -1;
    for (int i = 0; i < food.num_bits; i++) {
        if (food.bit[i].alive == 0) {
            continue;
        }
        const double d = Wexo_distance_squared_2D(m, food.bit[i].position);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    if (nearest < 0 || !(best < GRAB_REACH_SQUARED)) {
        return false;
    }
    food.grabbed_food_bit = static_cast<uint32_t>(nearest);
    return true;
}

int move_grabbed_food(int mouse_x, int mouse_y) {
    if (!holding_a_bit() || food.grabbed_food_bit >= static_cast<uint32_t>(food.num_bits)) {
        return 0;
    }
    food_changed();
    grabbed_food_location = mouse_in_food_space(mouse_x, mouse_y);
    food.bit[food.grabbed_food_bit].position = grabbed_food_location;
    return 1;
}

bool release_grabbed_food() {
    if (!holding_a_bit()) {
        return false;
    }
    // Nothing swims beyond the edges: a bit let go out there would hold its
    // energy for good, so it drops at the edge the mouse went past.
    if (food.grabbed_food_bit < static_cast<uint32_t>(food.num_bits)) {
        food_changed();
        keep_within_edges(&food.bit[food.grabbed_food_bit].position);
    }
    food.grabbed_food_bit = NO_FOOD_BIT;
    return true;
}

void get_food_data_for_saving_file(int index, food_bit_type* out) {
    if (!valid_food_index(index)) {
        return;
    }
    copy_carried_fields(out, &food.bit[index]);
    // A bit still held beyond the edges (the window closed mid-drag) is saved
    // where it would drop.
    if (out->alive) {
        keep_within_edges(&out->position);
    }
}

void set_food_data(int index, const food_bit_type* in) {
    if (!valid_food_index(index)) {
        return;
    }
    food_changed();
    copy_carried_fields(&food.bit[index], in);
}

void set_food_bit_count(int count) {
    food_changed();
    food.num_bits = count < 0 ? 0 : (count > MAX_FOOD_BITS ? MAX_FOOD_BITS : count);
    // A hold on a slot the loaded pond no longer fills would point at a dead bit.
    if (holding_a_bit() && food.grabbed_food_bit >= static_cast<uint32_t>(food.num_bits)) {
        food.grabbed_food_bit = NO_FOOD_BIT;
    }
}

const food_type* food_record() {
    return &food;
}

void set_food_clock(int32_t clock) {
    food.clock = clock;
}
