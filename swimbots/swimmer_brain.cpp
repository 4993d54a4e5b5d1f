// The swimbot's brain: feed or court, choose a target on a slow cadence,
// steer the focus toward it, eat and mate on contact. Also death, the
// energy-efficiency sample and the list of visible neighbours.
#include <cassert>

#include "Wexo_Graphics/Wexo_extended.h"
#include "Wexo_Graphics/Wexo_randomizer.h"
#include "Wexo_Graphics/Wexo_vector_tools.h"
#include "environment/food.h"
#include "environment/pond.h"
#include "swimbots/swimmer_focus_lanes.h"
#include "swimbots/swimmers.h"
#include "swimbots/swimmers_internal.h"

using namespace swimmers_state;

namespace {

constexpr float HUNGER_THRESHOLD = 50.0f;
constexpr uint32_t DECISION_PERIOD = 50;
constexpr double VIEW_DISTANCE_SQUARED = 300.0 * 300.0;
constexpr double REACH_SQUARED = 10.0 * 10.0;
constexpr float FOOD_BIT_NOURISHMENT = 50.0f;
constexpr double WANDER_JITTER = 0.05;
constexpr double EFFICIENCY_SCALE = 0.01;
// Only 19 of the 20 neighbour entries are ever filled.
constexpr int NEIGHBOR_LIMIT = MAX_VISIBLE_NEIGHBORS - 1;

// The end of a swimbot's mouth or genital part. A part number outside the
// part array (possible only in a damaged record) falls back to the anchor.
vector_2D_type part_end(const swimmer_type& swimmer, int part) {
    if (part < 0 || part > MAX_SWIMMER_PARTS) part = ROOT_PART;
    return swimmer.part[part].end;
}

vector_2D_type mouth_point(const swimmer_type& swimmer) { return part_end(swimmer, swimmer.mouth); }

vector_2D_type genital_point(const swimmer_type& swimmer) { return part_end(swimmer, swimmer.genital); }

bool decision_tick(const swimmer_type& swimmer) { return swimmer.age % DECISION_PERIOD == 0; }

// Steers the focus toward `toward` (not yet normalized), or with put_off
// hands the turn over to be made later, by the body step.
void turn_focus(int s, vector_2D_type toward, focus_turn_type* put_off) {
    if (put_off != nullptr) {
        *put_off = {true, toward};
        return;
    }
    make_focus_turn(&swimmer[s].brain.focus_direction, toward);
}

void pursue_mate(int s, focus_turn_type* put_off) {
    swimmer_type& self = swimmer[s];
    const int m = self.brain.chosen_mate;
    keep_slot_order_for(m);
    if (!valid_swimmer_index(m)) {
        // Nobody to follow: court afresh at the next decision tick.
        self.brain.state = LOOKING_FOR_MATE;
        return;
    }
    if (close_enough_to_mate(s)) try_to_mate(s);
    if (!object_within_view(s, &swimmer[m].position)) self.brain.state = LOOKING_FOR_MATE;

    turn_focus(s, Wexo_difference_2D(genital_point(swimmer[m]), genital_point(self)), put_off);
}

void pursue_food(int s, focus_turn_type* put_off) {
    swimmer_type& self = swimmer[s];
    const int f = self.brain.chosen_food_bit;
    if (valid_food_index(f)) {
        const vector_2D_type p = food_bit_position(f);
        if (close_enough_to_eat_chosen_food_bit(s, &p)) eat_chosen_food_bit(s);
        if (!object_within_view(s, &p)) self.brain.state = LOOKING_FOR_FOOD;

        turn_focus(s, Wexo_difference_2D(p, mouth_point(self)), put_off);
    } else {
        self.brain.state = LOOKING_FOR_FOOD;
    }
    // A nearer bit may have come into view.
    if (decision_tick(self)) choose_nearest_visible_food_bit(s);
}

// The focus's turn toward a unit ideal direction: a step either way when the
// ideal lies outside the dead zone ahead.
void turn_focus_by(vector_2D_type& focus, const vector_2D_type& ideal_direction) {
    // The dot with the left-hand perpendicular is the sine of the angle to the
    // target: its sign says which way to turn.
    const vector_2D_type perpendicular = {-focus.y, focus.x};
    const float d = static_cast<float>(Wexo_dot_product_2D(perpendicular, ideal_direction));
    float rotation = 0.0f;
    if (d < -FOCUS_DEAD_ZONE) {
        rotation = -FOCUS_TURN_STEP;
    } else if (d > FOCUS_DEAD_ZONE) {
        rotation = FOCUS_TURN_STEP;
    }
    focus = Wexo_add_2D(focus, Wexo_scale_2D(perpendicular, rotation));
    Wexo_normalize_2D(&focus);
}

}  // namespace

void compute_brain_behavior(int s) { compute_brain_putting_off_turn(s, nullptr); }

void compute_brain_putting_off_turn(int s, focus_turn_type* put_off) {
    assert(valid_swimmer_index(s));
    if (put_off != nullptr) {
        *put_off = {false, {0.0f, 0.0f}};
    }
    swimmer_type& self = swimmer[s];
    brain_type& brain = self.brain;

    // Hunger overrides courtship at once, and a fed swimbot stops foraging.
    if (self.energy < HUNGER_THRESHOLD) {
        if (brain.state != PURSUING_FOOD) brain.state = LOOKING_FOR_FOOD;
    } else {
        if (brain.state != PURSUING_MATE) brain.state = LOOKING_FOR_MATE;
    }

    if (decision_tick(self)) {
        if (brain.state == LOOKING_FOR_FOOD) {
            choose_nearest_visible_food_bit(s);
        } else if (brain.state == LOOKING_FOR_MATE) {
            choose_most_attractive_swimbot_as_mate(s);
        }
    }

    if (brain.state == PURSUING_MATE) {
        pursue_mate(s, put_off);
    } else if (brain.state == PURSUING_FOOD) {
        pursue_food(s, put_off);
    } else {
        let_brain_focus_wander(&self);
    }
}

void update_focus_direction(int s, const vector_2D_type* ideal_direction) {
    assert(valid_swimmer_index(s));
    turn_focus_by(swimmer[s].brain.focus_direction, *ideal_direction);
}

void make_focus_turn(vector_2D_type* focus, vector_2D_type toward) {
    Wexo_normalize_2D(&toward);
    turn_focus_by(*focus, toward);
}

void let_brain_focus_wander(swimmer_type* swimmer_record) {
    vector_2D_type& focus = swimmer_record->brain.focus_direction;
    focus.x = static_cast<float>(focus.x + (Wexo_random() * 0.1 - WANDER_JITTER));
    focus.y = static_cast<float>(focus.y + (Wexo_random() * 0.1 - WANDER_JITTER));
    Wexo_normalize_2D(&focus);
}

void choose_nearest_visible_food_bit(int s) {
    assert(valid_swimmer_index(s));
    swimmer_type& self = swimmer[s];
    vector_2D_type p = {0.0f, 0.0f};
    const int f = nearest_non_obscured_food_bit(&self.position, &p);
    if (f == -1) return;  // nothing in sight
    if (Wexo_distance_squared_2D(self.position, p) < VIEW_DISTANCE_SQUARED) {
        self.brain.chosen_food_bit = f;
        self.brain.state = PURSUING_FOOD;
    }
}

bool object_within_view(int s, const vector_2D_type* point) {
    assert(valid_swimmer_index(s));
    const vector_2D_type& position = swimmer[s].position;
    if (Wexo_distance_squared_2D(position, *point) >= VIEW_DISTANCE_SQUARED) return false;
    return !obscured_by_pond_obstacle(&position, point);
}

bool close_enough_to_eat_chosen_food_bit(int s, const vector_2D_type* food_position) {
    assert(valid_swimmer_index(s));
    return Wexo_distance_squared_2D(mouth_point(swimmer[s]), *food_position) < REACH_SQUARED;
}

bool close_enough_to_mate(int s) {
    assert(valid_swimmer_index(s));
    const int m = swimmer[s].brain.chosen_mate;
    if (!valid_swimmer_index(m)) return false;
    return Wexo_distance_squared_2D(genital_point(swimmer[s]), genital_point(swimmer[m])) < REACH_SQUARED;
}

void eat_chosen_food_bit(int s) {
    assert(valid_swimmer_index(s));
    keep_slot_order();
    swimmer_type& self = swimmer[s];
    const int f = self.brain.chosen_food_bit;
    if (!food_bit_is_alive(f)) {  // false for an index outside the array too
        self.brain.state = LOOKING_FOR_FOOD;
        return;
    }
    kill_food_bit(f);
    self.energy += FOOD_BIT_NOURISHMENT;
    // The muscles stop for a moment after a meal and recover over the next ticks.
    self.timer_delta = 0.0f;
    count_one_more(&self.num_food_bits_eaten);

    // Everybody racing for the same bit (the eater included) gives up at once.
    for (int i = 0; i < MAX_SWIMMERS; ++i) {
        if (swimmer[i].alive && swimmer[i].brain.chosen_food_bit == f) swimmer[i].brain.state = LOOKING_FOR_FOOD;
    }
}

void determine_visible_neighbors(int s) {
    assert(valid_swimmer_index(s));
    keep_slot_order();
    brain_type& brain = swimmer[s].brain;
    const vector_2D_type& position = swimmer[s].position;
    int count = 0;
    for (int i = 0; i < MAX_SWIMMERS && count < NEIGHBOR_LIMIT; ++i) {
        if (!swimmer[i].alive || i == s) continue;
        if (Wexo_distance_squared_2D(position, swimmer[i].position) >= VIEW_DISTANCE_SQUARED) continue;
        if (obscured_by_pond_obstacle(&position, &swimmer[i].position)) continue;
        brain.visible_neighbor[count] = i;
        count += 1;
    }
    brain.num_visible_neighbors = count;
}

void kill_swimmer(int s, LineageDeathCause cause) {
    assert(valid_swimmer_index(s));
    swimmer_type& self = swimmer[s];
    assert(self.alive);
    // Dying twice would return the energy twice and miscount the population.
    if (!self.alive) return;
    keep_slot_order();
    lineage_note_death(s, cause);

    add_to_pond_energy_level(self.energy);
    self.alive = 0;
    if (selected_swimmer == s) selected_swimmer = NO_INDEX;
    if (grabbed_swimmer == s) grabbed_swimmer = NO_INDEX;
    assert(number_of_swimmers > 0);
    if (number_of_swimmers > 0) number_of_swimmers -= 1;

    for (int i = 0; i < MAX_SWIMMERS; ++i) {
        if (swimmer[i].alive && swimmer[i].brain.chosen_mate == s) swimmer[i].brain.state = LOOKING_FOR_MATE;
    }
}

void compute_energy_efficiency(int s, int initializing) {
    assert(valid_swimmer_index(s));
    swimmer_type& self = swimmer[s];
    if (initializing == 0) {
        const float travel = static_cast<float>(
            Wexo_magnitude_2D(Wexo_difference_2D(self.position, reference_position[s])) * EFFICIENCY_SCALE);
        float spent = last_energy_level[s] - self.energy;
        // A meal since the last sample would make the spending negative.
        if (spent < 0.0f) spent += FOOD_BIT_NOURISHMENT;
        self.energy_efficiency = travel / (spent + 1.0f);
    } else {
        self.energy_efficiency = 0.0f;
    }
    reference_position[s] = self.position;
    last_energy_level[s] = self.energy;
}

float measure_swimmer_energy() {
    Wexo_extended_type total = Wexo_extended_zero();
    for (int i = 0; i < MAX_SWIMMERS; ++i) {
        if (swimmer[i].alive) total = Wexo_extended_add(total, Wexo_extended_of_float(swimmer[i].energy));
    }
    return Wexo_extended_to_float(total);
}
