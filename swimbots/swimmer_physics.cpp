// Swimming: the muscle clock, the shape of the body from its muscles, the
// water's push against the strokes, the pond's edges and the wall. Nothing
// pushes a swimbot but the water's reaction to its own parts' motion.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Wexo_Graphics/Wexo_trig.h"
#include "Wexo_Graphics/Wexo_trig_lanes.h"
#include "Wexo_Graphics/Wexo_vector_tools.h"
#include "environment/pond.h"
#include "research/parameters.h"
#include "swimbots/swimmer_body_lanes.h"
#include "swimbots/swimmer_focus_lanes.h"
#include "swimbots/swimmers.h"
#include "swimbots/swimmers_internal.h"

using namespace swimmers_state;

namespace {

constexpr double OLD_AGE_WIND_DOWN = 0.001;
constexpr double YOUTH_WIND_UP = 0.01;
constexpr double TIRED_ENERGY = 1.0;
constexpr float SLOWEST_TIRED_CLOCK = 0.1f;
constexpr float EDGE_FOCUS_NUDGE = 0.5f;
constexpr double WALL_LOOK_AHEAD = 40.0;
constexpr float WALL_LOOK_AHEAD_REACH = 41.0f;
constexpr double WALL_PUSH_SPEED = 5.0;
constexpr double WALL_FOCUS_SHARE = 0.5;
constexpr uint32_t EFFICIENCY_PERIOD = 100;

// (sin, cos) of an angle in degrees: 0 points along +y, 90 along +x.
[[gnu::always_inline]] inline vector_2D_type direction_of(float degrees) {
    vector_2D_type direction;
    Wexo_rounded_sine_cosine(degrees * DEGREES_TO_RADIANS, &direction.x, &direction.y);
    return direction;
}

// A part's share of the centre-of-mass sum (summed in floats over parts 1 to
// num_parts in order), and the centre from that sum.
vector_2D_type add_mass_share(vector_2D_type sum, const part_type& part) {
    return Wexo_add_2D(sum, Wexo_scale_2D(part.mid, part.mass));
}

vector_2D_type center_from_mass_sum(const swimmer_type& self, vector_2D_type sum) {
    return Wexo_scale_2D(sum, 1.0 / self.mass);
}

// Only the current points move: the old ones keep last tick's motion.
void shift_part(part_type& part, vector_2D_type offset) {
    part.end = Wexo_add_2D(part.end, offset);
    part.mid = Wexo_add_2D(part.mid, offset);
}

// The water forces' running sums over a body's parts, in part order.
struct water_sums_type {
    float x_force;
    float y_force;
    float torque;
    float energy_spent;
    float energy;  // the swimbot's, in a register while the parts are summed
};

water_sums_type start_water_sums(const swimmer_type& self) {
    return {0.0f, 0.0f, 0.0f, 0.0f, self.energy};
}

// Adds one part's share: the water's push against its sideways sweep.
// (Forced inline, as direction_of is: the body built in one function is
// too large for the compiler's own measure, which then calls them.)
[[gnu::always_inline]] inline void add_water_reaction(water_sums_type* sums, const part_type& here,
                                                      const part_type& root, float sum_lengths,
                                                      vector_2D_type position) {
    const float fraction_of_whole = here.length / sum_lengths;

    // The part's own sweep plus the body's drift: the same rule propels
    // and brakes.
    const vector_2D_type part_velocity = Wexo_difference_2D(here.mid, here.old_mid);
    // Divided by the full-grown length, so a growing part pushes less.
    const vector_2D_type part_perpendicular = {-(here.end.y - root.end.y) / here.length,
                                               (here.end.x - root.end.x) / here.length};
    const float stroke_power =
        static_cast<float>(Wexo_dot_product_2D(part_velocity, part_perpendicular) * fraction_of_whole);

    const float energy_lost = static_cast<float>(std::fabs(stroke_power) * STROKE_ENERGY_COST);
    sums->energy -= energy_lost;
    sums->energy_spent += energy_lost;

    // The water pushes back across the part, never along it.
    sums->x_force += part_perpendicular.x * stroke_power;
    sums->y_force += part_perpendicular.y * stroke_power;

    vector_2D_type direction_of_part_from_center = Wexo_difference_2D(here.mid, position);
    Wexo_normalize_2D(&direction_of_part_from_center);
    const vector_2D_type muscle_perpendicular = {-part_velocity.y, part_velocity.x};
    const double part_torque = Wexo_dot_product_2D(direction_of_part_from_center, muscle_perpendicular) *
                               fraction_of_whole * TORQUE_FACTOR;
    sums->torque = static_cast<float>(sums->torque + part_torque);
}

// Returns what the strokes cost, for give_back_stroke_energy.
float apply_water_sums(swimmer_type& self, const water_sums_type& sums) {
    self.energy = sums.energy;
    self.velocity = Wexo_subtract_2D(self.velocity, {sums.x_force, sums.y_force});
    self.spin -= sums.torque;
    self.spin = static_cast<float>(self.spin * SPIN_DECAY);
    if (!(self.energy > 0.0f)) {
        self.energy = 0.0f;
    }
    return sums.energy_spent;
}

// What the strokes cost goes back to the pond, so the world's budget holds;
// a swimbot that spent more than it had (its energy now 0) gives nothing and dies.
void give_back_stroke_energy(int s, float spent) {
    if (swimmer[s].energy > 0.0f) {
        add_to_pond_energy_level(spent);
    }
}

void assert_body_indices([[maybe_unused]] const swimmer_type& self) {
    assert(self.num_parts >= MIN_SWIMMER_PARTS && self.num_parts <= MAX_SWIMMER_PARTS);
    for ([[maybe_unused]] int p = 1; p <= self.num_parts; p++) {
        assert(self.part[p].root >= 0 && self.part[p].root < p);
    }
}

// Sets the muscle clock's speed for this tick; false when the swimbot has
// outlived its span and has died.
bool run_muscle_clock(int s) {
    swimmer_type& self = swimmer[s];
    const uint32_t last_age = parameter_old_age_limit();
    const uint32_t old_age = last_age - OLD_AGE_WIND_DOWN_TICKS;
    if (self.age < old_age) {
        // Strokes come back to full speed gradually after a birth, a meal,
        // a mating or a release.
        self.timer_delta = static_cast<float>(self.timer_delta + YOUTH_WIND_UP);
        if (self.timer_delta > 1.0f) {
            self.timer_delta = 1.0f;
        }
        // A tired swimbot strokes no faster than its energy allows.
        if (self.energy < TIRED_ENERGY) {
            self.timer_delta = (self.energy > SLOWEST_TIRED_CLOCK) ? self.energy : SLOWEST_TIRED_CLOCK;
        }
    } else if (self.age <= last_age) {
        self.timer_delta = static_cast<float>(1.0 - (self.age - old_age) * OLD_AGE_WIND_DOWN);
    } else {
        kill_swimmer(s, LineageDeathOldAge);
        return false;
    }
    return true;
}

template <bool push_water>
float build_body(swimmer_type& self);
void finish_physics(int s);

// The swimbot's tick up to its body; false when it has died of age. With
// put_off, the brain's focus turn is left there for the body step to make.
bool start_swimmer_tick(int s, focus_turn_type* put_off) {
    assert(valid_swimmer_index(s));
    swimmer_type& self = swimmer[s];
    assert(self.alive);
    self.age += 1;
    if (!run_muscle_clock(s)) {
        return false;
    }
    self.timer += self.timer_delta;
    compute_brain_putting_off_turn(s, put_off);
    return true;
}

// compute_anatomy and compute_physics, the water forces in the anatomy's last pass.
void finish_swimmer_tick(int s) {
    give_back_stroke_energy(s, build_body<true>(swimmer[s]));
    finish_physics(s);
}

// The lanes' tick: brains run in slot order and bodies wait for a full row of
// lanes, until keep_slot_order finishes them. A waiting body's step and the
// rest of its physics touch its own record only; what its strokes give back
// to the pond is shared, and added in slot order. So a body may also be
// finished early, out of turn, as long as its give-back waits in its place.
// The brain's focus turn waits with its body: only the body step reads the
// focus before the tick ends (and the bound a body waits on, which allows for
// the turn still to come), and the turn is made right before it, so the
// turns of a row of bodies are made in lanes too. A turn lives in its held
// body and nowhere else: whatever could end the swimbot or reuse its slot
// (a death, a mating) finishes every held body first.
body_step_mode_type body_step_mode = body_lanes_available() ? BODY_STEP_LANES : BODY_STEP_SCALAR;
// Held bodies in slot order: those still waiting for their step (and their
// brain's focus turn), and those finished early whose give-back waits (done).
struct held_body_type {
    int slot;
    bool done;
    bool gives;  // done: whether it gives anything back
    float give_back;
    focus_turn_type turn;  // waiting: the turn to make before the step
};
constexpr int MOST_HELD = 4 * BODY_WINDOW;
held_body_type held[MOST_HELD];
int num_held = 0;
int num_waiting = 0;
bool waiting[MAX_SWIMMERS];
char first_difference[160] = "";

// A body may wait only if its swimbot cannot die this tick, since a death
// changes what later brains see: its energy must stay above what its strokes
// can cost. This bounds that cost from the record before the step, or gives
// infinity for a record the proof does not cover.
//
// Part p costs |v . u| l / 100 S: l its length, S the body's sum of them
// (checked to be L, the sum here), v its middle's move, u its end minus its
// root's end, over l. That end-to-end is at most l long (a young body is
// smaller), so the cost is at most l |v| / 100 S. The new middles are laid
// out from the position P as a tree of segments, so any two lie within L of
// each other; the centre, their weighted sum with weights adding up to W (the
// parts' mass over the mass, checked near 1), lies within W L + |1 - W| X of
// each, X bounding every coordinate of the step. Moved onto P, each new
// middle ends at most that "reach" from P, and the old one D_p from P (as
// the record holds it); in a first tick a middle moves by the shift alone,
// which is within the reach too. So |v| <= reach + D_p.
// Roundings: each float operation on a position is off by at most 2^-24 X,
// the step's few dozen add up to less than E = 1e-5 X, added to each length
// and distance. The products' and sums' relative roundings, and the energy's
// ten subtractions (each off by 2^-24 of what is left), are far inside the
// 0.1 % added, and a millionth more covers numbers too small for relative
// bounds. Every value stays far from overflow while the bound is below 1e30.
// Angles: the parts' shapes and muscles come from genes or a checked file
// (at most 1e7 in size), so with the timer, orientation and focus checked
// here (a turn put off to the step leaves the focus of length 1 or 0) every
// angle is finite and its sine and cosine at most 1.
double most_stroke_cost(const swimmer_type& self) {
    const int n = self.num_parts;
    const vector_2D_type position = self.position;
    float length = 0.0f;
    float parts_mass = 0.0f;
    float spread = 0.0f;  // the old middles' squared distances from P, weighed by length
    float shortest = INFINITY;
    float lightest = INFINITY;
    for (int p = 1; p <= n; p++) {
        const part_type& part = self.part[p];
        const float dx = part.mid.x - position.x;
        const float dy = part.mid.y - position.y;
        length += part.length;
        parts_mass += part.mass;
        spread += part.length * (dx * dx + dy * dy);
        // NaN, here or anywhere in the sums, fails the checks below all the same.
        shortest = std::min(part.length, shortest);
        lightest = std::min(part.mass, lightest);
    }
    const double weight = static_cast<double>(parts_mass) / self.mass;
    const double mismatch = std::fabs(1.0 - weight);
    // The new points lie within L of P, and the shift moves them at most the reach.
    const double most_coordinate = 3.0 * (std::fabs(position.x) + std::fabs(position.y)) + 5.0 * length;  // X
    const double slack = 1e-5 * most_coordinate;  // E
    const double reach = weight * length + mismatch * most_coordinate + slack;
    // Sum of l D_p at most sqrt(L spread) (Cauchy-Schwarz), and sum of D_p at
    // most half that, as no part is shorter than 2.
    const double old_sweep = std::sqrt(static_cast<double>(length) * spread);
    const double sweeps = (length + n * slack) * reach + (1.0 + 0.5 * slack) * old_sweep;
    const double most = (1.001 * STROKE_ENERGY_COST) * sweeps / self.sum_lengths + 1e-6;
    const vector_2D_type focus = self.brain.focus_direction;
    const bool covered = shortest >= MIN_SWIMMER_PART_LENGTH && lightest > 0.0f && mismatch <= 1e-3 &&
                         std::fabs(self.sum_lengths - length) <= 1e-3 * length &&
                         std::fabs(self.timer) + std::fabs(focus.x) + std::fabs(focus.y) < 1e10f &&
                         std::isfinite(self.orientation) && most_coordinate < 1e30;
    return covered && most < 1e30 ? most : INFINITY;
}

// The checked mode's comparison of one swimbot's body step: the fields the
// step writes, lanes against scalar. Notes the first that differs.
bool same_body(int s, const swimmer_type& lanes, float lanes_give, const swimmer_type& scalar, float scalar_give) {
    char what[64] = "";
    auto differ = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) != 0; };
    auto differ_2D = [&](vector_2D_type a, vector_2D_type b) { return differ(a.x, b.x) || differ(a.y, b.y); };
    // The focus first: its turn comes before the step.
    if (differ_2D(lanes.brain.focus_direction, scalar.brain.focus_direction))
        std::snprintf(what, sizeof what, "focus");
    else if (differ(lanes_give, scalar_give)) std::snprintf(what, sizeof what, "stroke energy given back");
    else if (differ(lanes.energy, scalar.energy)) std::snprintf(what, sizeof what, "energy");
    else if (differ_2D(lanes.velocity, scalar.velocity)) std::snprintf(what, sizeof what, "velocity");
    else if (differ(lanes.spin, scalar.spin)) std::snprintf(what, sizeof what, "spin");
    else if (differ_2D(lanes.heading, scalar.heading)) std::snprintf(what, sizeof what, "heading");
    else if (differ_2D(lanes.center_of_mass, scalar.center_of_mass)) std::snprintf(what, sizeof what, "centre of mass");
    for (int p = 0; p <= scalar.num_parts && !what[0]; p++) {
        const part_type& a = lanes.part[p];
        const part_type& b = scalar.part[p];
        if (differ(a.orientation, b.orientation)) std::snprintf(what, sizeof what, "part %d orientation", p);
        else if (differ(a.muscle.bend_angle, b.muscle.bend_angle)) std::snprintf(what, sizeof what, "part %d bend", p);
        else if (differ_2D(a.end, b.end)) std::snprintf(what, sizeof what, "part %d end", p);
        else if (differ_2D(a.mid, b.mid)) std::snprintf(what, sizeof what, "part %d middle", p);
        else if (differ_2D(a.old_end, b.old_end)) std::snprintf(what, sizeof what, "part %d old end", p);
        else if (differ_2D(a.old_mid, b.old_mid)) std::snprintf(what, sizeof what, "part %d old middle", p);
    }
    if (what[0]) {
        std::snprintf(first_difference, sizeof first_difference, "slot %d, age %u: %s", s, scalar.age, what);
    }
    return !what[0];
}

// A body computed alone: its brain's turn, then its step.
float compute_body_alone(int s, const focus_turn_type& turn) {
    if (turn.asked) {
        make_focus_turn(&swimmer[s].brain.focus_direction, turn.toward);
    }
    return build_body<true>(swimmer[s]);
}

// The pending bodies' turns and steps in lanes.
void compute_bodies_and_turns_in_lanes(const int* slots, const focus_turn_type* turns, int count, float* give_back) {
    vector_2D_type* focus[BODY_WINDOW];
    vector_2D_type toward[BODY_WINDOW];
    int num_turns = 0;
    for (int i = 0; i < count; i++) {
        if (turns[i].asked) {
            focus[num_turns] = &swimmer[slots[i]].brain.focus_direction;
            toward[num_turns++] = turns[i].toward;
        }
    }
    make_focus_turns_in_lanes(focus, toward, num_turns);
    compute_bodies_in_lanes(slots, count, give_back);
}

// The pending bodies in lanes; in the checked mode also one at a time, the
// scalar results kept, and after a difference only those (a body whose
// strokes cost more than the bound it waited on counts as one).
void compute_pending_bodies(const int* slots, const focus_turn_type* turns, int count, float* give_back) {
    // A few bodies cost less one at a time than a row of mostly idle lanes.
    constexpr int FEWEST_FOR_LANES = 4;
    if (body_step_mode != BODY_STEP_CHECKED && count < FEWEST_FOR_LANES) {
        for (int i = 0; i < count; i++) {
            give_back[i] = compute_body_alone(slots[i], turns[i]);
        }
        return;
    }
    if (body_step_mode != BODY_STEP_CHECKED) {
        compute_bodies_and_turns_in_lanes(slots, turns, count, give_back);
        return;
    }
    static swimmer_type before[BODY_WINDOW];
    static swimmer_type lanes[BODY_WINDOW];
    float lanes_give[BODY_WINDOW];
    for (int i = 0; i < count; i++) {
        before[i] = swimmer[slots[i]];
    }
    if (!first_difference[0]) {
        compute_bodies_and_turns_in_lanes(slots, turns, count, lanes_give);
    }
    for (int i = 0; i < count; i++) {
        lanes[i] = swimmer[slots[i]];
        swimmer[slots[i]] = before[i];
        give_back[i] = compute_body_alone(slots[i], turns[i]);
        // It waited on its bound: the strokes must cost no more, nor kill it.
        const double most = most_stroke_cost(before[i]);
        if (!first_difference[0] && !(give_back[i] <= most && swimmer[slots[i]].energy > 0.0f)) {
            std::snprintf(first_difference, sizeof first_difference,
                          "slot %d, age %u: its strokes cost %g of %g energy, beyond the %g it waited on", slots[i],
                          before[i].age, double(give_back[i]), double(before[i].energy), most);
        }
    }
    for (int i = 0; i < count && !first_difference[0]; i++) {
        same_body(slots[i], lanes[i], lanes_give[i], swimmer[slots[i]], give_back[i]);
    }
}

// Held body i, whose step gave spent, finished early: its give-back waits.
// Held before its physics ends, which may kill it, and a death finishes
// every held body.
void hold_finished_body(int i, float spent) {
    const int s = held[i].slot;
    held[i].done = true;
    held[i].gives = swimmer[s].energy > 0.0f;
    held[i].give_back = spent;
    finish_physics(s);
}

}  // namespace

bool body_can_wait(const swimmer_type& self) { return self.energy > most_stroke_cost(self); }

void keep_slot_order() {
    if (num_held == 0) {
        return;
    }
    // Taken first: a death among them asks again, and finds nothing held.
    held_body_type bodies[MOST_HELD];
    const int count = num_held;
    std::memcpy(bodies, held, count * sizeof bodies[0]);
    num_held = 0;
    num_waiting = 0;
    int slots[BODY_WINDOW];
    focus_turn_type turns[BODY_WINDOW];
    int num_slots = 0;
    for (int i = 0; i < count; i++) {
        if (!bodies[i].done) {
            waiting[bodies[i].slot] = false;
            turns[num_slots] = bodies[i].turn;
            slots[num_slots++] = bodies[i].slot;
        }
    }
    float give_back[BODY_WINDOW];
    if (num_slots > 0) {
        compute_pending_bodies(slots, turns, num_slots, give_back);
    }
    for (int i = 0, next = 0; i < count; i++) {
        const int s = bodies[i].slot;
        if (bodies[i].done) {
            if (bodies[i].gives) {
                add_to_pond_energy_level(bodies[i].give_back);
            }
        } else {
            give_back_stroke_energy(s, give_back[next++]);
            finish_physics(s);
        }
    }
}

void keep_slot_order_for(int s) {
    if (!valid_swimmer_index(s) || !waiting[s]) {
        return;
    }
    // Only s is finished; the others go on waiting for a fuller row.
    for (int i = 0; i < num_held; i++) {
        if (held[i].slot == s) {
            waiting[s] = false;
            num_waiting -= 1;
            hold_finished_body(i, compute_body_alone(s, held[i].turn));
            return;
        }
    }
}

void compute_all_swimmers() {
    get_pond_obstacle(&pond_obstacle);
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        if (body_step_mode == BODY_STEP_SCALAR) {
            if (swimmer[s].alive && start_swimmer_tick(s, nullptr)) {
                finish_swimmer_tick(s);
            }
            continue;
        }
        focus_turn_type turn;
        if (!swimmer[s].alive || !start_swimmer_tick(s, &turn)) {
            continue;
        }
        if (num_held == MOST_HELD) {
            keep_slot_order();
        }
        if (!body_can_wait(swimmer[s])) {
            // Computed now: should it die, the death finishes the bodies before it first.
            held[num_held].slot = s;
            hold_finished_body(num_held++, compute_body_alone(s, turn));
            continue;
        }
        held[num_held++] = {s, false, false, 0.0f, turn};
        waiting[s] = true;
        if (++num_waiting == BODY_WINDOW) {
            keep_slot_order();
        }
    }
    keep_slot_order();
}

void compute_swimmer(int s) {
    if (start_swimmer_tick(s, nullptr)) {
        finish_swimmer_tick(s);
    }
}

body_step_mode_type set_body_step_mode(body_step_mode_type mode) {
    keep_slot_order();
    body_step_mode = body_lanes_available() ? mode : BODY_STEP_SCALAR;
    first_difference[0] = '\0';
    return body_step_mode;
}

const char* body_step_first_difference() { return first_difference; }

namespace {

float moment_adjustment(const swimmer_type& self) {
    float adjustment = 0.0f;
    for (int p = 2; p <= self.num_parts; p++) {
        adjustment += self.part[p].muscle.bend_angle * self.part[p].moment_factor;
    }
    return adjustment;
}

}  // namespace

float get_moment_adjustment(int s) {
    assert(valid_swimmer_index(s));
    return moment_adjustment(swimmer[s]);
}

namespace {

// compute_anatomy, and with push_water also compute_fluid_forces, whose
// every part is final as soon as the last pass has shifted it.
template <bool push_water>
float build_body(swimmer_type& self) {
    assert_body_indices(self);
    part_type* part = self.part;

    part[ROOT_PART].old_end = part[ROOT_PART].end;
    part[ROOT_PART].end = self.position;
    // Bent parts swing one way, so the body's frame turns the other way by the
    // share of the mass that swings (last tick's bends).
    part[ROOT_PART].orientation = self.orientation - moment_adjustment(self);

    self.heading = direction_of(self.orientation);
    // Positive when the focus lies counter-clockwise of the heading.
    const vector_2D_type left_of_heading = {-self.heading.y, self.heading.x};
    const double turn = Wexo_dot_product_2D(left_of_heading, self.brain.focus_direction);

    const double size = (self.age < FULL_SIZE_AGE) ? self.age * GROWTH_PER_TICK : 1.0;
    // A newborn's parts have no velocity in its first tick.
    const bool moving = self.age > 1;
    // Read once: the stores into the parts below could otherwise, as far as
    // the compiler knows, change them.
    const int n = self.num_parts;
    const float timer = self.timer;

    // In passes, so that the parts' independent sines and cosines overlap;
    // each value is computed by the same operations as one part at a time.
    part[1].muscle.bend_angle = 0.0f;  // part 1 carries the body's frame and never strokes
    // Indexed from part 2, as the lanes take them.
    constexpr int ROOM = Wexo_trig_lanes_room(MAX_SWIMMER_PARTS);
    float argument[ROOM] = {};
    for (int p = 2; p <= n; p++) {
        const muscle_type& muscle = part[p].muscle;
        // Turning changes each stroke's amplitude and shifts its phase,
        // which makes the asymmetric stroke that turns the body.
        const float phase_shift = static_cast<float>(turn * muscle.turn_phase_affector);
        argument[p - 2] = timer * muscle.frequency + muscle.phase + phase_shift;
    }
    float sine[ROOM];
    Wexo_rounded_sine_lanes(argument, n - 1, sine);
    for (int p = 2; p <= n; p++) {
        muscle_type& muscle = part[p].muscle;
        muscle.bend_angle = static_cast<float>((muscle.amp + turn * muscle.turn_amp_affector) * sine[p - 2]);
    }
    // Indexed from part 1; direction (sine, cosine) as direction_of gives it.
    float orientation[ROOM] = {};
    for (int p = 1; p <= n; p++) {
        part[p].orientation = part[part[p].root].orientation + part[p].resting_angle + part[p].muscle.bend_angle;
        orientation[p - 1] = part[p].orientation;
    }
    float direction_x[ROOM];
    float direction_y[ROOM];
    Wexo_rounded_sine_cosine_lanes(orientation, n, DEGREES_TO_RADIANS, direction_x, direction_y);
    // The centre of mass is summed as the parts are placed.
    vector_2D_type mass_sum = {0.0f, 0.0f};
    for (int p = 1; p <= n; p++) {
        part_type& here = part[p];
        const part_type& root = part[here.root];
        here.old_end = here.end;
        here.end = Wexo_add_2D(root.end, Wexo_scale_2D({direction_x[p - 1], direction_y[p - 1]}, here.length * size));

        const vector_2D_type mid = Wexo_scale_2D(Wexo_add_2D(root.end, here.end), 0.5);
        // Chosen a component at a time: choosing the whole vector made the
        // compiler store mid as two floats and reload it as one 8-byte word,
        // which the processor cannot forward from the two stores.
        here.old_mid.x = moving ? here.mid.x : mid.x;
        here.old_mid.y = moving ? here.mid.y : mid.y;
        here.mid = mid;
        mass_sum = add_mass_share(mass_sum, here);
    }
    self.center_of_mass = center_from_mass_sum(self, mass_sum);

    // adjust_to_center_of_mass and calculate_center_of_mass once more, in
    // one pass over the parts.
    const vector_2D_type offset = Wexo_difference_2D(self.position, self.center_of_mass);
    shift_part(part[ROOT_PART], offset);
    mass_sum = {0.0f, 0.0f};
    water_sums_type water = start_water_sums(self);
    const float sum_lengths = self.sum_lengths;
    const vector_2D_type position = self.position;
    for (int p = 1; p <= n; p++) {
        shift_part(part[p], offset);
        mass_sum = add_mass_share(mass_sum, part[p]);
        if constexpr (push_water) {
            add_water_reaction(&water, part[p], part[part[p].root], sum_lengths, position);
        }
    }
    self.center_of_mass = center_from_mass_sum(self, mass_sum);
    if constexpr (push_water) {
        return apply_water_sums(self, water);
    }
    return 0.0f;
}

// Everything of the physics after the water forces.
void finish_physics(int s) {
    swimmer_type& self = swimmer[s];
    compute_boundary_collisions(&self);
    self.position = Wexo_add_2D(self.position, self.velocity);
    self.orientation += self.spin;
    if (self.energy <= 0.0f) {
        kill_swimmer(s, LineageDeathEnergy);
    }
    // The sample is taken on its tick even by a swimbot that has just died.
    if (self.age % EFFICIENCY_PERIOD == 0) {
        compute_energy_efficiency(s, 0);
    }
}

}  // namespace

void compute_anatomy(int s) {
    assert(valid_swimmer_index(s));
    build_body<false>(swimmer[s]);
}

void compute_anatomy_of(swimmer_type* body) {
    assert(body != nullptr);
    build_body<false>(*body);
}

void calculate_center_of_mass(swimmer_type* body) {
    assert(body != nullptr);
    swimmer_type& self = *body;
    // Summed in floats, as in the record's own field, but kept in registers.
    vector_2D_type sum = {0.0f, 0.0f};
    const int n = self.num_parts;
    for (int p = 1; p <= n; p++) {
        sum = add_mass_share(sum, self.part[p]);
    }
    self.center_of_mass = center_from_mass_sum(self, sum);
}

void adjust_to_center_of_mass(swimmer_type* body) {
    assert(body != nullptr);
    swimmer_type& self = *body;
    const vector_2D_type offset = Wexo_difference_2D(self.position, self.center_of_mass);
    const int n = self.num_parts;
    for (int p = 0; p <= n; p++) {
        shift_part(self.part[p], offset);
    }
}

void compute_physics(int s) {
    assert(valid_swimmer_index(s));
    compute_fluid_forces(s);
    finish_physics(s);
}

void compute_fluid_forces(int s) {
    assert(valid_swimmer_index(s));
    swimmer_type& self = swimmer[s];
    assert_body_indices(self);
    water_sums_type water = start_water_sums(self);
    const int n = self.num_parts;
    for (int p = 1; p <= n; p++) {
        add_water_reaction(&water, self.part[p], self.part[self.part[p].root], self.sum_lengths, self.position);
    }
    give_back_stroke_energy(s, apply_water_sums(self, water));
}

void compute_boundary_collisions(swimmer_type* body) {
    assert(body != nullptr);
    swimmer_type& self = *body;
    vector_2D_type& position = self.position;
    vector_2D_type& velocity = self.velocity;
    vector_2D_type& focus = self.brain.focus_direction;

    // Only the centre is held inside; a bounce also turns the swimbot's intent
    // away from the edge, but only when it was moving outward.
    if (position.x < pond_edge.left) {
        position.x = pond_edge.left;
        if (velocity.x < 0.0f) {
            velocity.x = -velocity.x;
            focus.x += EDGE_FOCUS_NUDGE;
            Wexo_normalize_2D(&focus);
        }
    } else if (position.x > pond_edge.right) {
        position.x = pond_edge.right;
        if (velocity.x > 0.0f) {
            velocity.x = -velocity.x;
            focus.x -= EDGE_FOCUS_NUDGE;
            Wexo_normalize_2D(&focus);
        }
    }

    if (position.y < pond_edge.bottom) {
        position.y = pond_edge.bottom;
        if (velocity.y < 0.0f) {
            velocity.y = -velocity.y;
            focus.y += EDGE_FOCUS_NUDGE;
            Wexo_normalize_2D(&focus);
        }
    } else if (position.y > pond_edge.top) {
        position.y = pond_edge.top;
        if (velocity.y > 0.0f) {
            velocity.y = -velocity.y;
            focus.y -= EDGE_FOCUS_NUDGE;
            Wexo_normalize_2D(&focus);
        }
    } else {
        compute_obstacle_collisions(&self);
    }
}

void compute_obstacle_collisions(swimmer_type* body) {
    assert(body != nullptr);
    swimmer_type& self = *body;
    // Most swimbots are far from the wall's line: no look ahead can reach it.
    // (40, plus what rounding may add to the scaled unit vector.)
    if (pond_obstacle_out_of_reach(&self.position, WALL_LOOK_AHEAD_REACH)) {
        return;
    }
    vector_2D_type ahead_vector = self.velocity;
    Wexo_normalize_2D(&ahead_vector);
    ahead_vector = Wexo_scale_2D(ahead_vector, WALL_LOOK_AHEAD);
    const vector_2D_type ahead_position = Wexo_add_2D(self.position, ahead_vector);
    if (!obscured_by_pond_obstacle(&self.position, &ahead_position)) {
        return;
    }

    // Pushed straight off the wall, towards the swimbot's own side of it.
    vector_2D_type push_vector = Wexo_scale_2D(pond_obstacle.normal_perpendicular, WALL_PUSH_SPEED);
    const double sidedness =
        Wexo_dot_product_2D(Wexo_difference_2D(self.position, pond_obstacle.end1), pond_obstacle.normal_perpendicular);
    if (sidedness < 0.0) {
        push_vector = Wexo_scale_2D(push_vector, -1.0);
    }
    self.velocity = push_vector;
    self.brain.focus_direction = Wexo_add_2D(self.brain.focus_direction, Wexo_scale_2D(push_vector, WALL_FOCUS_SHARE));
    Wexo_normalize_2D(&self.brain.focus_direction);
}
