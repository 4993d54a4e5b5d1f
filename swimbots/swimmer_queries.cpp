// Questions the rest of the program asks about the population (counts,
// averages, where the interesting swimbots are, small dramatic groups), and
// picking a swimbot up with the mouse, dragging it and letting it go.
#include <cassert>
#include <cmath>

#include "Wexo_Graphics/Wexo_extended.h"
#include "Wexo_Graphics/Wexo_randomizer.h"
#include "Wexo_Graphics/Wexo_vector_tools.h"
#include "display/show_swimmers.h"
#include "environment/food.h"
#include "swimbots/swimmers.h"
#include "swimbots/swimmers_internal.h"

using namespace swimmers_state;

namespace {

constexpr float GRAB_HALF_SIDE = 20.0f;
constexpr float GRAB_START_DISTANCE = 8000.0f;
constexpr double CLUMP_STEP = 800.0;
constexpr int CLUMP_TRIALS = 100;
constexpr double RESOURCE_GROUP_RADIUS = 500.0;
constexpr int MAX_GROUP_MEMBERS = 6;
constexpr int NO_RECORD_YET = -1000;

// Where the searches report when there is nobody to report: the pond's centre.
constexpr vector_2D_type POND_CENTER = {0.0f, 0.0f};

int part_count(const swimmer_type& swimmer) {
    if (swimmer.num_parts < 0) return 0;
    if (swimmer.num_parts > MAX_SWIMMER_PARTS) return MAX_SWIMMER_PARTS;
    return swimmer.num_parts;
}

// The held swimbot, or nullptr. The hold ends with the swimbot's death, so a
// held index that is out of range or dead is treated as no hold.
swimmer_type* held_swimmer() {
    if (!valid_swimmer_index(grabbed_swimmer) || !swimmer[grabbed_swimmer].alive) return nullptr;
    return &swimmer[grabbed_swimmer];
}

void scale_muscle_frequencies(swimmer_type& s, float factor) {
    for (int p = 1; p <= part_count(s); ++p) s.part[p].muscle.frequency *= factor;
}

// Centre of mass of the living swimbot with the highest counter value; the
// lowest slot wins ties. The pond's centre when nobody lives.
template <typename Counter>
vector_2D_type position_of_most(Counter counter) {
    int best_value = NO_RECORD_YET;
    int best = -1;
    for (int i = 0; i < MAX_SWIMMERS; ++i) {
        if (!swimmer[i].alive) continue;
        const int value = counter(swimmer[i]);
        if (value > best_value) {
            best_value = value;
            best = i;
        }
    }
    return best == -1 ? POND_CENTER : swimmer[best].center_of_mass;
}

bool pursuing_mate(int i) { return swimmer[i].alive && swimmer[i].brain.state == PURSUING_MATE; }

// The mate i pursues, or -1 when i pursues nobody valid.
int pursued_by(int i) {
    if (!pursuing_mate(i)) return -1;
    const int j = swimmer[i].brain.chosen_mate;
    if (!valid_swimmer_index(j) || j == i || !pursuing_mate(j)) return -1;
    return j;
}

void find_mutual_love() {
    for (int i = 0; i < MAX_SWIMMERS; ++i) {
        const int j = pursued_by(i);
        if (j == -1 || swimmer[j].brain.chosen_mate != i) continue;
        group.found = 1;
        group.num_swimmers = 2;
        group.swimmer_ID[0] = i;
        group.swimmer_ID[1] = j;
    }
}

void find_love_triangle() {
    for (int i = 0; i < MAX_SWIMMERS; ++i) {
        const int j = pursued_by(i);
        if (j == -1) continue;
        const int k = pursued_by(j);
        if (k == -1 || k == i) continue;
        if (swimmer[k].brain.chosen_mate != i) continue;
        group.found = 1;
        group.num_swimmers = 3;
        group.swimmer_ID[0] = i;
        group.swimmer_ID[1] = j;
        group.swimmer_ID[2] = k;
    }
}

void find_resource_competition() {
    static int pursuers[MAX_FOOD_BITS];
    int food_count = number_of_food_bits();
    if (food_count < 0) food_count = 0;
    if (food_count > MAX_FOOD_BITS) food_count = MAX_FOOD_BITS;

    for (int f = 0; f < food_count; ++f) pursuers[f] = 0;
    for (int i = 0; i < MAX_SWIMMERS; ++i) {
        if (!swimmer[i].alive || swimmer[i].brain.state != PURSUING_FOOD) continue;
        const int f = swimmer[i].brain.chosen_food_bit;
        if (f >= 0 && f < food_count) pursuers[f] += 1;
    }
    int contested = 0;
    int most = 0;
    for (int f = 0; f < food_count; ++f) {
        if (pursuers[f] > most) {
            most = pursuers[f];
            contested = f;
        }
    }

    const vector_2D_type food_position = food_bit_position(contested);
    for (int i = 0; i < MAX_SWIMMERS && group.num_swimmers < MAX_GROUP_MEMBERS; ++i) {
        if (!swimmer[i].alive || swimmer[i].brain.state != PURSUING_FOOD) continue;
        if (swimmer[i].brain.chosen_food_bit != contested) continue;
        if (Wexo_distance_2D(swimmer[i].position, food_position) >= RESOURCE_GROUP_RADIUS) continue;
        group.swimmer_ID[group.num_swimmers] = i;
        group.num_swimmers += 1;
        group.found = 1;
    }
}

}  // namespace

int get_swimmer_count() { return static_cast<int>(number_of_swimmers); }

void set_swimmer_count(int count) {
    assert(count >= 0 && count <= MAX_SWIMMERS);
    number_of_swimmers = static_cast<uint32_t>(count);
}

vector_2D_type position_of_selected_swimmer(int* found) {
    if (!valid_swimmer_index(selected_swimmer)) {
        *found = 0;
        return POND_CENTER;
    }
    *found = 1;
    return swimmer[selected_swimmer].center_of_mass;
}

float get_average_num_offspring() {
    Wexo_extended_type sum = Wexo_extended_zero();
    int count = 0;
    for (int i = 0; i < MAX_SWIMMERS; ++i) {
        if (!swimmer[i].alive) continue;
        // Added one at a time, so two counts near the top do not overflow an int.
        sum = Wexo_extended_add(sum, Wexo_extended_of_int(swimmer[i].num_offspring_as_pursuer));
        sum = Wexo_extended_add(sum, Wexo_extended_of_int(swimmer[i].num_offspring_as_pursued));
        count += 1;
    }
    return count == 0 ? 0.0f : Wexo_extended_to_float(Wexo_extended_divide(sum, static_cast<uint32_t>(count)));
}

float get_average_energy_efficiency() {
    Wexo_extended_type sum = Wexo_extended_zero();
    int count = 0;
    for (int i = 0; i < MAX_SWIMMERS; ++i) {
        if (!swimmer[i].alive) continue;
        sum = Wexo_extended_add(sum, Wexo_extended_of_float(swimmer[i].energy_efficiency));
        count += 1;
    }
    return count == 0 ? 0.0f : Wexo_extended_to_float(Wexo_extended_divide(sum, static_cast<uint32_t>(count)));
}

vector_2D_type position_of_best_mate_pursuer() {
    return position_of_most([](const swimmer_type& s) { return s.num_offspring_as_pursuer; });
}

vector_2D_type position_of_most_pursued() {
    return position_of_most([](const swimmer_type& s) { return s.num_offspring_as_pursued; });
}

vector_2D_type position_of_biggest_eater() {
    return position_of_most([](const swimmer_type& s) { return s.num_food_bits_eaten; });
}

vector_2D_type centroid_of_swimmers_in_area(const vector_2D_type* center, float size, bool* found) {
    const float half = size * 0.5f;
    Wexo_extended_type sum_x = Wexo_extended_zero();
    Wexo_extended_type sum_y = Wexo_extended_zero();
    int count = 0;
    for (int i = 0; i < MAX_SWIMMERS; ++i) {
        if (!swimmer[i].alive) continue;
        const vector_2D_type& p = swimmer[i].position;
        if (std::fabs(p.x - center->x) < half && std::fabs(p.y - center->y) < half) {
            sum_x = Wexo_extended_add(sum_x, Wexo_extended_of_float(p.x));
            sum_y = Wexo_extended_add(sum_y, Wexo_extended_of_float(p.y));
            count += 1;
        }
    }
    if (count == 0) {
        *found = false;
        return *center;
    }
    *found = true;
    const Wexo_extended_type inverse = Wexo_extended_reciprocal(static_cast<uint32_t>(count));
    return {Wexo_extended_to_float(Wexo_extended_multiply(sum_x, inverse)),
            Wexo_extended_to_float(Wexo_extended_multiply(sum_y, inverse))};
}

vector_2D_type get_centroid_of_dense_clump_of_swimmers(double radius) {
    // Start from the selected swimbot, or from the pond's centre without one.
    vector_2D_type best_point = POND_CENTER;
    if (valid_swimmer_index(selected_swimmer) && swimmer[selected_swimmer].alive) {
        best_point = swimmer[selected_swimmer].center_of_mass;
    }
    const double radius_squared = radius * radius;
    int best_count = 0;
    for (int trial = 0; trial < CLUMP_TRIALS; ++trial) {
        const double dx = Wexo_random() * CLUMP_STEP - CLUMP_STEP * 0.5;
        const double dy = Wexo_random() * CLUMP_STEP - CLUMP_STEP * 0.5;
        const vector_2D_type test_point = {static_cast<float>(best_point.x + dx), static_cast<float>(best_point.y + dy)};
        int count = 0;
        for (int i = 0; i < MAX_SWIMMERS; ++i) {
            if (swimmer[i].alive && Wexo_distance_squared_2D(swimmer[i].position, test_point) < radius_squared) count += 1;
        }
        if (count > best_count) {
            best_count = count;
            best_point = test_point;
        }
    }
    return best_point;
}

int set_swimmer_group(SwimmerGroupKind kind) {
    group.found = 0;
    group.num_swimmers = 0;
    group.kind = kind;
    switch (kind) {
        case SwimmerGroupKindMutualLove: find_mutual_love(); break;
        case SwimmerGroupKindLoveTriangle: find_love_triangle(); break;
        case SwimmerGroupKindResources: find_resource_competition(); break;
        default: break;
    }
    return group.found;
}

void get_swimmer_group(swimmer_group_type* out) { *out = group; }

namespace {

// A press this many pixels off a part's drawn edge still lands on the part.
constexpr float BODY_GRAB_SLACK_PIXELS = 4.0f;

double distance_to_segment(vector_2D_type p, vector_2D_type a, vector_2D_type b) {
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    const double px = static_cast<double>(p.x) - a.x, py = static_cast<double>(p.y) - a.y;
    const double length_squared = dx * dx + dy * dy;
    double t = length_squared > 0.0 ? (px * dx + py * dy) / length_squared : 0.0;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return std::hypot(px - t * dx, py - t * dy);
}

// The living swimbot whose drawn body lies under the point, nearest part
// edge first and the lowest slot on a tie, or -1. `slack` is in pond units.
int swimmer_with_body_at(vector_2D_type m, float slack) {
    double closest = 0.0;
    int found = -1;
    for (int i = 0; i < MAX_SWIMMERS; ++i) {
        const swimmer_type& s = swimmer[i];
        if (!s.alive) continue;
        const int parts = part_count(s);
        for (int p = 1; p <= parts; ++p) {
            const part_type& part = s.part[p];
            if (part.root < 0 || part.root > parts) continue;
            const double reach = 0.5 * part.thickness + slack;
            const double off_edge = distance_to_segment(m, s.part[part.root].end, part.end) - reach;
            if (!(off_edge <= 0.0)) continue;
            if (found == -1 || off_edge < closest) {
                closest = off_edge;
                found = i;
            }
        }
    }
    return found;
}

}  // namespace

bool grab_swimmer(int mouse_x, int mouse_y) {
    // A hold that was never let go (a release lost outside the window) ends
    // here, so its muscles go back to their own pace.
    release_grabbed_swimmer();
    grabbed_swimmer = NO_INDEX;

    vector_2D_type m = {0.0f, 0.0f};
    map_mouse_cursor_to_pond_location(mouse_x, mouse_y, &m.x, &m.y);

    float closest = GRAB_START_DISTANCE;
    int candidate = -1;
    for (int i = 0; i < MAX_SWIMMERS; ++i) {
        if (!swimmer[i].alive) continue;
        const vector_2D_type& c = swimmer[i].center_of_mass;
        if (!(m.x - GRAB_HALF_SIDE < c.x && c.x < m.x + GRAB_HALF_SIDE)) continue;
        if (!(m.y - GRAB_HALF_SIDE < c.y && c.y < m.y + GRAB_HALF_SIDE)) continue;
        const float d = static_cast<float>(Wexo_distance_2D(swimmer[i].position, m));
        if (d < closest) {
            closest = d;
            candidate = i;
        }
    }
    if (candidate == -1) {
        // Nobody's centre is near: a press on a long swimbot's body picks it up.
        vector_2D_type beside = {0.0f, 0.0f};
        map_mouse_cursor_to_pond_location(mouse_x + static_cast<int>(BODY_GRAB_SLACK_PIXELS), mouse_y, &beside.x,
                                          &beside.y);
        const float slack = std::fabs(beside.x - m.x);
        if (std::isfinite(m.x) && std::isfinite(m.y) && std::isfinite(slack))
            candidate = swimmer_with_body_at(m, slack);
    }
    if (candidate == -1) return false;

    grabbed_swimmer = candidate;
    selected_swimmer = candidate;
    // A held swimbot struggles: its muscles beat twice as fast.
    scale_muscle_frequencies(swimmer[candidate], 2.0f);
    return true;
}

bool select_swimmer(int s) {
    if (!valid_swimmer_index(s) || !swimmer[s].alive) return false;
    selected_swimmer = s;
    return true;
}

bool move_grabbed_swimmer(int mouse_x, int mouse_y) {
    swimmer_type* held = held_swimmer();
    if (held == nullptr) return false;

    vector_2D_type location = {0.0f, 0.0f};
    map_mouse_cursor_to_pond_location(mouse_x, mouse_y, &location.x, &location.y);
    // A cursor that maps to no real place (a window of no size) leaves the
    // swimbot where it is rather than poisoning its position.
    if (std::isfinite(location.x) && std::isfinite(location.y)) {
        pond_location = location;
        held->position = Wexo_add_2D(held->position, Wexo_difference_2D(pond_location, held->center_of_mass));
    }
    Wexo_clear_2D(&held->velocity);
    held->spin = 0.0f;
    compute_boundary_collisions(held);
    compute_anatomy(grabbed_swimmer);
    return true;
}

bool release_grabbed_swimmer() {
    swimmer_type* held = held_swimmer();
    grabbed_swimmer = NO_INDEX;
    if (held == nullptr) return false;

    Wexo_clear_2D(&held->velocity);
    held->timer_delta = 0.0f;
    held->spin = 0.0f;
    scale_muscle_frequencies(*held, 0.5f);
    return true;
}
