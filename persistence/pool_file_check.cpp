#include "persistence/pool_file_check.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "research/parameters.h"

namespace {

bool fail(char* reason, size_t reason_size, const char* format, ...) {
    if (reason != nullptr && reason_size > 0) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(reason, reason_size, format, args);
        va_end(args);
    }
    return false;
}

bool is_finite(double value) { return std::isfinite(value); }

// Finite and of a size the simulation can add up and multiply safely.
bool sane(double value) { return is_finite(value) && std::fabs(value) <= POOL_FILE_MAGNITUDE_LIMIT; }

bool sane(vector_2D_type v) { return sane(v.x) && sane(v.y); }

constexpr float MAX_PART_MASS = MAX_SWIMMER_PART_LENGTH * MAX_SWIMMER_PART_THICKNESS;
// Rounding of positions a few thousand units from the centre, with room to
// spare; ten parts of this slack still keep the body inside its largest extent.
constexpr double SEGMENT_TOLERANCE = 0.1;
// Relative slack for sums the program computes the same way every time.
constexpr float BODY_SUM_SLACK = 1.0e-5f;

bool in_range(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

bool part_color(int32_t color) { return in_range(color, RED_PART_COLOR, VIOLET_PART_COLOR); }

// The running pond's edges: every other module keeps a copy of them taken at
// start-up, so a file must agree with them.
void running_pond_edges(float* left, float* bottom, float* right, float* top) {
    get_pond_edges(left, bottom, right, top);
}

bool check_part_numbers(int slot, int p, const part_type* part, char* reason, size_t n) {
    // Angles are never wrapped, so only finiteness bounds them.
    if (!is_finite(part->orientation))
        return fail(reason, n, "swimmer %d part %d: orientation is not finite", slot, p);
    const float values[] = {part->moment_factor,        part->resting_angle,
                            part->length,               part->thickness,
                            part->mass,                 part->muscle.frequency,
                            part->muscle.amp,           part->muscle.phase,
                            part->muscle.turn_amp_affector, part->muscle.turn_phase_affector,
                            part->muscle.bend_angle};
    for (float value : values)
        if (!sane(value)) return fail(reason, n, "swimmer %d part %d: a shape or muscle value is out of range", slot, p);
    if (!sane(part->mid) || !sane(part->end) || !sane(part->old_mid) || !sane(part->old_end))
        return fail(reason, n, "swimmer %d part %d: a position is out of range", slot, p);
    return true;
}

bool check_part(int slot, int p, int num_parts, const part_type* part, char* reason, size_t n) {
    if (!part_color(part->color))
        return fail(reason, n, "swimmer %d part %d: colour %d outside 8 to 13", slot, p, (int)part->color);
    if (!check_part_numbers(slot, p, part, reason, n)) return false;
    if (p == ROOT_PART) return true;
    if (!in_range(part->root, 0, p - 1))
        return fail(reason, n, "swimmer %d part %d: root %d is not below the part", slot, p, (int)part->root);
    // Mate choice scores bodies by mass against the largest possible body.
    if (part->length < MIN_SWIMMER_PART_LENGTH || part->length > MAX_SWIMMER_PART_LENGTH ||
        part->thickness < MIN_SWIMMER_PART_THICKNESS || part->thickness > MAX_SWIMMER_PART_THICKNESS ||
        part->mass < 0.0f || part->mass > MAX_PART_MASS)
        return fail(reason, n, "swimmer %d part %d: length, thickness or mass outside its limits", slot, p);
    // A part's subtree holds only later parts of the same body.
    if (!in_range(part->num_decendents, 0, num_parts - p))
        return fail(reason, n, "swimmer %d part %d: %d descendants", slot, p, (int)part->num_decendents);
    for (int d = 1; d <= part->num_decendents; d++)
        if (!in_range(part->decendent[d], p + 1, num_parts))
            return fail(reason, n, "swimmer %d part %d: descendant %d is part %d", slot, p, d, (int)part->decendent[d]);
    return true;
}

// Birth sums the parts' masses (each its length times its thickness) and
// lengths once, in part order; the physics divides by these sums, so a body
// whose sums are not its own swims off with forces out of all proportion.
bool check_body_sums(int slot, const swimmer_type* s, char* reason, size_t n) {
    float mass = 0.0f;
    float length = 0.0f;
    for (int p = 1; p <= s->num_parts; p++) {
        const part_type& part = s->part[p];
        if (std::fabs(part.mass - part.length * part.thickness) > BODY_SUM_SLACK * part.mass)
            return fail(reason, n, "swimmer %d part %d: mass is not its length times its thickness", slot, p);
        mass += part.mass;
        length += part.length;
    }
    if (std::fabs(s->mass - mass) > BODY_SUM_SLACK * mass || std::fabs(s->sum_lengths - length) > BODY_SUM_SLACK * length)
        return fail(reason, n, "swimmer %d: its mass or total length is not the sum of its parts'", slot);
    return true;
}

double distance(vector_2D_type a, vector_2D_type b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// Each part is a segment from its root part's end, at most its length long,
// with its midpoint halfway: mate choice measures the body's extent from the
// stored midpoints before the first tick lays the body out again.
bool check_segment(int slot, int p, const part_type* parts, char* reason, size_t n) {
    const part_type& part = parts[p];
    const vector_2D_type start = parts[part.root].end;
    const vector_2D_type middle = {float((double(start.x) + part.end.x) * 0.5),
                                   float((double(start.y) + part.end.y) * 0.5)};
    if (distance(start, part.end) > part.length + SEGMENT_TOLERANCE || distance(middle, part.mid) > SEGMENT_TOLERANCE)
        return fail(reason, n, "swimmer %d part %d: not a segment of its length", slot, p);
    return true;
}

bool check_brain(int slot, const brain_type* brain, char* reason, size_t n) {
    if (brain->state >= NUM_SWIMMER_STATES)
        return fail(reason, n, "swimmer %d: brain state %d out of range", slot, (int)brain->state);
    if (!part_color(brain->ideal_mate_color) || !part_color(brain->ideal_predator_color) ||
        !part_color(brain->ideal_prey_color))
        return fail(reason, n, "swimmer %d: an ideal colour is outside 8 to 13", slot);
    if (!in_range(brain->chosen_mate, -1, MAX_SWIMMERS - 1))
        return fail(reason, n, "swimmer %d: chosen mate %d out of range", slot, (int)brain->chosen_mate);
    if (!in_range(brain->chosen_food_bit, -1, MAX_FOOD_BITS - 1))
        return fail(reason, n, "swimmer %d: chosen food bit %d out of range", slot, (int)brain->chosen_food_bit);
    if (!in_range(brain->num_visible_neighbors, 0, MAX_VISIBLE_NEIGHBORS - 1))
        return fail(reason, n, "swimmer %d: %d visible neighbours", slot, (int)brain->num_visible_neighbors);
    for (int i = 0; i < brain->num_visible_neighbors; i++)
        if (!in_range(brain->visible_neighbor[i], 0, MAX_SWIMMERS - 1))
            return fail(reason, n, "swimmer %d: visible neighbour %d is %d", slot, i, (int)brain->visible_neighbor[i]);
    if (!sane(brain->focus_direction))
        return fail(reason, n, "swimmer %d: focus direction out of range", slot);
    return true;
}

}  // namespace

bool check_attraction_criterion(int32_t criterion, char* reason, size_t n) {
    if (!in_range(criterion, SIMILAR_COLOR_ATTRACTION, CROOKED_ATTRACTION))
        return fail(reason, n, "attraction criterion %d outside 1 to 10", (int)criterion);
    return true;
}

bool check_swimmer_record(int slot, const swimmer_type* s, char* reason, size_t n) {
    if (s->alive != 1) return fail(reason, n, "swimmer %d: alive field %d", slot, (int)s->alive);
    if (s->index != slot) return fail(reason, n, "swimmer %d: holds index %d", slot, (int)s->index);
    if (!in_range(s->num_parts, MIN_SWIMMER_PARTS, MAX_SWIMMER_PARTS))
        return fail(reason, n, "swimmer %d: %d parts, outside 2 to 10", slot, (int)s->num_parts);
    if (!in_range(s->mouth, 0, s->num_parts))
        return fail(reason, n, "swimmer %d: mouth %d beyond its %d parts", slot, (int)s->mouth, (int)s->num_parts);
    if (!in_range(s->genital, 0, s->num_parts))
        return fail(reason, n, "swimmer %d: genital %d beyond its %d parts", slot, (int)s->genital, (int)s->num_parts);
    if (!is_finite(s->timer) || !is_finite(s->orientation))
        return fail(reason, n, "swimmer %d: timer or orientation is not finite", slot);
    const float values[] = {s->timer_delta, s->energy, s->sum_lengths, s->mass, s->spin};
    for (float value : values)
        if (!sane(value)) return fail(reason, n, "swimmer %d: energy, mass, length or speed out of range", slot);
    // Distance per energy spent can grow large with a tiny expense; only NaN
    // and infinity would poison the averages.
    if (!is_finite(s->energy_efficiency)) return fail(reason, n, "swimmer %d: energy efficiency is not finite", slot);
    if (!sane(s->position) || !sane(s->velocity) || !sane(s->heading))
        return fail(reason, n, "swimmer %d: position, velocity or heading out of range", slot);
    // Parts past num_parts are never read while the swimbot lives.
    for (int p = 0; p <= s->num_parts; p++)
        if (!check_part(slot, p, s->num_parts, &s->part[p], reason, n)) return false;
    // Entries past num_parts are not read while this swimbot lives, but a
    // later birth into the slot starts from their bends and positions.
    for (int p = s->num_parts + 1; p <= MAX_SWIMMER_PARTS; p++)
        if (!check_part_numbers(slot, p, &s->part[p], reason, n)) return false;
    for (int p = 1; p <= s->num_parts; p++)
        if (!check_segment(slot, p, s->part, reason, n)) return false;
    // Both divide the physics' sums.
    if (!(s->mass > 0.0f && s->mass <= MAX_PART_MASS * MAX_SWIMMER_PARTS) ||
        !(s->sum_lengths > 0.0f && s->sum_lengths <= MAX_SWIMMER_PART_LENGTH * MAX_SWIMMER_PARTS))
        return fail(reason, n, "swimmer %d: mass or total length outside its limits", slot);
    if (!check_body_sums(slot, s, reason, n)) return false;
    // Counted up one at a time, they stop at the top: every count a run
    // reaches is taken, and the birth rate sampled from them stays in range.
    static_assert(2.0 * MAX_SWIMMER_TALLY <= POOL_FILE_MAGNITUDE_LIMIT);
    const int32_t counters[] = {s->num_offspring_as_pursuer, s->num_offspring_as_pursued, s->num_food_bits_eaten};
    for (int32_t counter : counters)
        if (counter < 0 || counter > MAX_SWIMMER_TALLY)
            return fail(reason, n, "swimmer %d: an offspring or meal count of %d", slot, (int)counter);
    return check_brain(slot, &s->brain, reason, n);
}

bool check_food_bit_record(int slot, const food_bit_type* bit, char* reason, size_t n) {
    if (bit->alive != 1) return fail(reason, n, "food bit %d: alive field %d", slot, (int)bit->alive);
    if (!in_range(bit->color, FOOD_COLOR_ORANGE, NUM_FOOD_COLORS - 1))
        return fail(reason, n, "food bit %d: colour %d out of range", slot, (int)bit->color);
    if (!sane(bit->radius) || !sane(bit->position) || !is_finite(bit->angle))
        return fail(reason, n, "food bit %d: position, radius or angle out of range", slot);
    // Nothing swims beyond the edges, so a bit out there would hold its energy for good.
    float left, bottom, right, top;
    running_pond_edges(&left, &bottom, &right, &top);
    if (bit->position.x < left || bit->position.x > right || bit->position.y < bottom || bit->position.y > top)
        return fail(reason, n, "food bit %d: outside the pond", slot);
    return true;
}

bool check_pond_record(const pond_type* pond, char* reason, size_t n) {
    float left, bottom, right, top;
    running_pond_edges(&left, &bottom, &right, &top);
    const rectangle_type& edge = pond->edge;
    if (edge.left != left || edge.bottom != bottom || edge.right != right || edge.top != top ||
        pond->size != right - left)
        return fail(reason, n, "pond: its size or edges differ from this pond's");
    if (!sane(pond->energy_level)) return fail(reason, n, "pond: energy level out of range");
    if (!sane(pond->cursor_dab.position)) return fail(reason, n, "pond: touch position out of range");
    const pond_obstacle_type& wall = pond->obstacle;
    if (!sane(wall.end1) || !sane(wall.end2) || !sane(wall.normal_perpendicular) || !sane(wall.length) ||
        !sane(wall.grab_radius_ratio))
        return fail(reason, n, "pond: wall out of range");
    if (!in_range(wall.grabbed_status, 0, 2))
        return fail(reason, n, "pond: wall grabbed status %d outside 0 to 2", (int)wall.grabbed_status);
    return true;
}

bool check_statistics_record(const statistics_type* st, char* reason, size_t n) {
    if (!in_range(st->mate_preference_status, NO_ATTRACTION, NUM_ATTRACTIONS - 1))
        return fail(reason, n, "statistics: criterion status %d out of range", (int)st->mate_preference_status);
    if (!in_range(st->counter, 0, STATS_NUM_SAMPLES - 1))
        return fail(reason, n, "statistics: counter %d outside 0 to 999", (int)st->counter);
    // Every slot goes back out in the next save, so none may be NaN or infinite.
    for (int i = 0; i < STATS_NUM_SAMPLES; i++) {
        const float values[] = {st->energy_efficiency[i], st->food_energy[i], st->birth_rate[i],
                                st->swimmer_energy[i], st->pond_energy[i],  st->total_energy[i]};
        for (float value : values)
            if (!is_finite(value)) return fail(reason, n, "statistics: slot %d is not finite", i);
    }
    // Index 0 is only ever scrolled over, and entries past the counter are
    // written before they are drawn.
    for (int i = 1; i <= st->counter; i++) {
        if (!in_range(st->food_count[i], 0, MAX_FOOD_BITS) || !in_range(st->swimmer_count[i], 0, MAX_SWIMMERS))
            return fail(reason, n, "statistics: sample %d holds an impossible count", i);
        const float values[] = {st->food_energy[i], st->birth_rate[i], st->swimmer_energy[i], st->pond_energy[i],
                                st->total_energy[i]};
        for (float value : values)
            if (!sane(value)) return fail(reason, n, "statistics: sample %d out of range", i);
    }
    return true;
}

bool check_microscope_record(const microscope_type* m, char* reason, size_t n) {
    if (!in_range(m->autotracking_style, MicroscopeAutotrackingStyleNull, MicroscopeAutotrackingStyleResources))
        return fail(reason, n, "microscope: autotracking style %d out of range", (int)m->autotracking_style);
    float left, bottom, right, top;
    running_pond_edges(&left, &bottom, &right, &top);
    // The view always leaves its constraint step between these sizes; a
    // smaller one would make the projection degenerate.
    if (!is_finite(m->size) || m->size < MICROSCOPE_MIN_SIZE || m->size > top - bottom)
        return fail(reason, n, "microscope: size out of range");
    const float values[] = {m->zoom_velocity, m->left, m->bottom, m->right, m->top};
    for (float value : values)
        if (!sane(value)) return fail(reason, n, "microscope: view out of range");
    if (!sane(m->center) || !sane(m->autotracking_focus) || !sane(m->velocity))
        return fail(reason, n, "microscope: centre, focus or velocity out of range");
    return true;
}

bool check_energy_budget(double pond_energy, double swimmer_energy, int num_food_bits, char* reason, size_t n) {
    const double total = pond_energy + swimmer_energy + double(num_food_bits) * FOOD_BIT_ENERGY;
    const float budget = parameter_energy_budget();
    if (!(std::fabs(total - budget) <= POOL_FILE_ENERGY_TOLERANCE))
        return fail(reason, n, "the world holds %.1f units of energy, not the budget of %.0f", total, double(budget));
    return true;
}
