// The swimbot population: birth, the tick, mate choice, queries and the mouse.
// One flat API over the swimmer array; nothing outside the module touches it.
#pragma once

#include <cstdint>

#include "lineage/lineage.h"
#include "swimbots/swimmer_record.h"

// Population start and birth.
void initialize_swimmer_pond_world();
void initialize_all_swimmers(SwimmerInitialization mode);
void a_swimmer_is_born(int s, float x, float y, float orientation, float energy);
// One swimbot of a starting population: its genome by the mode, a place in the
// start disk, birth with 50 energy and a grown-up age. Takes nothing from the
// pond and does not count the swimbot: the caller does both.
void a_starting_swimmer_is_born(int n, SwimmerInitialization mode);
void express_genotype_as_phenotype(int s);
void initialize_body_attributes(int s);
void create_swimmer_coloration(int s);
void compute_moment_factors(int s);
void determine_part_decendents(int s);
void initialize_brain(brain_type* brain);
int perceived_own_coloration(int s);
// The body a genome grows, full grown and at rest (no stroke bends it), built
// as a newborn's is but into *out, at the origin facing up: nothing in the
// pond or the random stream is touched.
void build_body_at_rest(const dna_type* dna, swimmer_type* out);

// The tick and the body.
void compute_all_swimmers();
// How the tick computes bodies: one at a time, in vector lanes (where the
// processor has them), or both side by side, keeping the one-at-a-time
// results and noting the first field where the lanes differ (or the first
// waiting body whose strokes cost more than the bound it waited on).
enum body_step_mode_type { BODY_STEP_SCALAR, BODY_STEP_LANES, BODY_STEP_CHECKED };
// Sets the mode (scalar where there are no lanes) and returns the one in effect.
body_step_mode_type set_body_step_mode(body_step_mode_type mode);
// The checked mode's first difference ("slot, age: field"), or "" if none yet.
const char* body_step_first_difference();
// Whether the swimbot's body may wait for a row of lanes this tick (its brain
// done): only if its strokes provably cannot cost all its energy.
bool body_can_wait(const swimmer_type& self);
void compute_swimmer(int s);
void compute_anatomy(int s);
void calculate_center_of_mass(swimmer_type* swimmer);
void adjust_to_center_of_mass(swimmer_type* swimmer);
float get_moment_adjustment(int s);
void compute_physics(int s);
void compute_fluid_forces(int s);
void compute_boundary_collisions(swimmer_type* swimmer);
void compute_obstacle_collisions(swimmer_type* swimmer);

// Brain and behaviour.
void compute_brain_behavior(int s);
void update_focus_direction(int s, const vector_2D_type* ideal_direction);
void let_brain_focus_wander(swimmer_type* swimmer);
void choose_nearest_visible_food_bit(int s);
bool object_within_view(int s, const vector_2D_type* point);
bool close_enough_to_eat_chosen_food_bit(int s, const vector_2D_type* food_position);
bool close_enough_to_mate(int s);
void eat_chosen_food_bit(int s);
void determine_visible_neighbors(int s);
// The cause goes to the lineage only; the death itself is the same.
void kill_swimmer(int s, LineageDeathCause cause = LineageDeathRemoved);
void compute_energy_efficiency(int s, int initializing);
float measure_swimmer_energy();

// Mate choice and reproduction.
void set_attraction_criterion(Attraction_criterion criterion);
Attraction_criterion attraction_criterion();
Attraction_criterion get_mate_preference_status();
// Mate choice that ignores the body, for controls: a chooser pursues the
// nearest swimbot in view. The criterion becomes NEUTRAL_CHOICE_STAND_IN,
// which is what a pool file stores. cancel_pursuits: as a switch of criterion
// does; off for a pond just loaded, whose pursuits go on.
void set_neutral_mate_choice(bool neutral, bool cancel_pursuits);
bool neutral_mate_choice();
void choose_most_attractive_swimbot_as_mate(int s);
double measure_attractiveness(int s, int candidate);
// A candidate's score under a criterion that judges the candidate alone (all but
// the two colour criteria, which also depend on the chooser; those give 0).
double attractiveness_of_candidate(int candidate, Attraction_criterion criterion);
double percentage_of_body_color(int s, int color);
// The same three measures of a body record (one in no slot, say).
double attractiveness_of_body(const swimmer_type& body, Attraction_criterion criterion);
double share_of_body_color(const swimmer_type& body, int color);
int dominant_color_of_body(const swimmer_type& body);
void try_to_mate(int s);
int reincarnate_dead_swimmer();

// Queries.
vector_2D_type position_of_swimmer(int s);
int get_swimmer_count();
void set_swimmer_count(int count);
vector_2D_type position_of_selected_swimmer(int* found);
float get_average_num_offspring();
float get_average_energy_efficiency();
vector_2D_type position_of_best_mate_pursuer();
vector_2D_type position_of_most_pursued();
vector_2D_type position_of_biggest_eater();
vector_2D_type centroid_of_swimmers_in_area(const vector_2D_type* center, float size, bool* found);
vector_2D_type get_centroid_of_dense_clump_of_swimmers(double radius);
int set_swimmer_group(SwimmerGroupKind kind);
void get_swimmer_group(swimmer_group_type* out);

// The mouse.
bool grab_swimmer(int mouse_x, int mouse_y);
// Selects the living swimbot in slot s, as picking it up does, without holding
// it; false, and the selection as it was, for any other slot.
bool select_swimmer(int s);
bool move_grabbed_swimmer(int mouse_x, int mouse_y);
bool release_grabbed_swimmer();

// Drawing: every living swimbot in slot order, and read-only access to one.
void show_all_swimmers();
const swimmer_type* swimmer_record(int s);
int selected_swimmer_index();

// The pool file.
void get_swimmer_data_for_saving_file(int s, swimmer_type* out);
void set_swimmer_data(int s, const swimmer_type* in);
// A slot that a loaded file holds empty: dead, and a selection or hold on it ends.
void set_swimmer_slot_empty(int s);
