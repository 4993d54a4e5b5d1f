// The swimmer record. Its byte layout is also the pool file's, so field order,
// widths and padding are fixed; the static_asserts below hold it in place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Wexo_Graphics/Wexo_types.h"

// Number of slots in the fixed swimmer array. Indices run from 0 to 999, and valid_swimmer_index
// and the whole-array loops take their bound from here.
constexpr int MAX_SWIMMERS = 1000;
// Where a swimbot's offspring and meal counts stop, far beyond any life's;
// a file may hold it, and the mean offspring count stays a sane statistic.
constexpr int32_t MAX_SWIMMER_TALLY = 1000000;
constexpr int MIN_SWIMMER_PARTS = 2;
// Counts the jointed parts, numbered 1 to 10. Arrays of parts are declared one longer, since entry
// 0 is the anchor at ROOT_PART.
constexpr int MAX_SWIMMER_PARTS = 10;
constexpr int ROOT_PART = 0;
// The limits from here down to the frequencies mirror the scales and offsets used when genes are
// decoded. Length spans 23 starting from 2, so it tops out at 25. A change on one side needs the
// same change on the other, or the range asserts can fire.
constexpr float MIN_SWIMMER_PART_LENGTH = 2.0f;
constexpr float MAX_SWIMMER_PART_LENGTH = 25.0f;
constexpr float MIN_SWIMMER_PART_THICKNESS = 0.5f;
constexpr float MAX_SWIMMER_PART_THICKNESS = 5.0f;
constexpr float MIN_SWIMMER_PART_ANGLE = -90.0f;
constexpr float MAX_SWIMMER_PART_ANGLE = 90.0f;
constexpr float MIN_MUSCLE_AMP = -90.0f;
constexpr float MAX_MUSCLE_AMP = 90.0f;
constexpr float MIN_MUSCLE_PHASE = -1.0f;
constexpr float MAX_MUSCLE_PHASE = 1.0f;
constexpr float MIN_MUSCLE_TURN_AMP = -45.0f;
constexpr float MAX_MUSCLE_TURN_AMP = 45.0f;
constexpr float MIN_MUSCLE_TURN_PHASE = -1.0f;
constexpr float MAX_MUSCLE_TURN_PHASE = 1.0f;
constexpr float MIN_SWIMMER_FREQUENCY = 0.02f;
constexpr float MAX_SWIMMER_FREQUENCY = 0.3f;
// Colours are the consecutive codes 8 to 13. NUM_PART_COLORS must stay equal to 13 - 8 + 1 = 6,
// because a colour that runs past violet is wrapped by subtracting it once.
constexpr int RED_PART_COLOR = 8;
constexpr int VIOLET_PART_COLOR = 13;
constexpr int NUM_PART_COLORS = 6;
// Sizes an array inside brain_type: 20 entries of 4 bytes from offset 48 put focus_direction at
// 128, so a new value here changes the file layout.
constexpr int MAX_VISIBLE_NEIGHBORS = 20;
constexpr int NUM_GENES = 100;

// A swimmer index that names a slot: records may hold -1 or worse.
constexpr bool valid_swimmer_index(int s) { return s >= 0 && s < MAX_SWIMMERS; }

// The numbers go into the pool file as one byte, so renumbering changes the meaning of saved
// records. The last entry is a count, not a state.
enum swimmer_brain_state : uint8_t {
    RESTING = 0,
    LOOKING_FOR_MATE = 1,
    PURSUING_MATE = 2,
    LOOKING_FOR_FOOD = 3,
    PURSUING_FOOD = 4,
    LOOKING_FOR_PREY = 5,
    PURSUING_PREY = 6,
    FLEEING_PREDATOR = 7,
    NUM_SWIMMER_STATES = 8,
};

// Signed so that -1 can stand for no diet; a decoded genome yields 0, 1 or 2.
enum Diet : int8_t {
    DIET_NULL = -1,
    DIET_VEGETARIAN = 0,
    DIET_CARNIVOROUS = 1,
    DIET_OMNNIVOROUS = 2,
    DIET_NUM_DIETS = 3,
};

// A genome yields the criteria 1 to 10, decoded as an offset of 1 plus 0 to 9; 0 and
// NUM_ATTRACTIONS lie outside that range.
enum Attraction_criterion : uint8_t {
    NO_ATTRACTION = 0,
    SIMILAR_COLOR_ATTRACTION = 1,
    BIG_ATTRACTION = 2,
    HYPER_ATTRACTION = 3,
    LONG_ATTRACTION = 4,
    STRAIGHT_ATTRACTION = 5,
    OPPOSITE_COLOR_ATTRACTION = 6,
    SMALL_ATTRACTION = 7,
    STILL_ATTRACTION = 8,
    SHORT_ATTRACTION = 9,
    CROOKED_ATTRACTION = 10,
    NUM_ATTRACTIONS = 11,
};

// The criterion a pond under neutral mate choice holds (and its pool file
// stores, since readers take only the ten real criteria).
constexpr Attraction_criterion NEUTRAL_CHOICE_STAND_IN = LONG_ATTRACTION;

// Chooses where a founder's genes come from. The null value is not refused:
// a_starting_swimmer_is_born treats whatever is neither designer nor humanoid as random.
enum SwimmerInitialization : int8_t {
    SWIMMER_INITIALIZATION_NULL = -1,
    SWIMMER_INITIALIZATION_RANDOM = 0,
    SWIMMER_INITIALIZATION_DESIGNER = 1,
    SWIMMER_INITIALIZATION_HUMANOID = 2,
    NUM_SWIMMER_INITIALIZATIONS = 3,
};

enum SwimmerGroupKind : int8_t {
    SwimmerGroupKindNull = -1,
    SwimmerGroupKindMutualLove = 0,
    SwimmerGroupKindLoveTriangle = 1,
    SwimmerGroupKindResources = 2,
    SwimmerGroupKindNumSwimmerGroupTypes = 3,
};

struct dna_type {
    uint8_t gene[NUM_GENES];
};

struct muscle_type {
    float frequency;
    float amp;
    float phase;
    float turn_amp_affector;
    float turn_phase_affector;
    float bend_angle;
};

// One segment of the body tree. The root is the lower-numbered part it hangs from. Entries 1 to
// num_decendents of the list name the parts that hang from it, directly or through others; entry 0
// is unused.
struct part_type {
    int32_t root;
    int32_t color;
    int32_t num_decendents;
    int32_t decendent[MAX_SWIMMER_PARTS + 1];
    float moment_factor;
    float resting_angle;
    float orientation;
    float length;
    float thickness;
    float mass;
    muscle_type muscle;
    vector_2D_type mid;
    vector_2D_type end;
    vector_2D_type old_mid;
    vector_2D_type old_end;
};

// The single state byte is followed by three bytes of padding, which is why ideal_mate_color sits
// at offset 4.
struct brain_type {
    swimmer_brain_state state;
    int32_t ideal_mate_color;
    int32_t ideal_predator_color;
    int32_t ideal_prey_color;
    int32_t attraction_criteria;
    int32_t chosen_mate;
    int32_t chosen_prey;
    int32_t chosen_predator;
    int32_t chosen_food_bit;
    int32_t mate_search_index;
    int32_t sizing_up;
    int32_t num_visible_neighbors;
    int32_t visible_neighbor[MAX_VISIBLE_NEIGHBORS];
    vector_2D_type focus_direction;
};

struct swimmer_type {
    uint32_t age;
    int32_t num_parts;
    int32_t index;
    int32_t mouth;
    int32_t genital;
    int32_t alive;
    int32_t num_offspring_as_pursuer;
    int32_t num_offspring_as_pursued;
    int32_t num_food_bits_eaten;
    float timer;
    float timer_delta;
    float color_shift;
    float energy;
    float energy_efficiency;
    float sum_lengths;
    float mass;
    float orientation;
    float spin;
    vector_2D_type position;
    vector_2D_type center_of_mass;
    vector_2D_type velocity;
    vector_2D_type heading;
    dna_type dna;
    part_type part[MAX_SWIMMER_PARTS + 1];
    brain_type brain;
    // One byte at offset 1836, then three of padding to reach 1840, a multiple of the record's
    // 4-byte alignment.
    Diet diet;
};

struct swimmer_group_type {
    SwimmerGroupKind kind;
    int32_t found;
    uint16_t num_swimmers;
    int32_t swimmer_ID[6];
};

// The pool file stores these records byte for byte.
// Enumerations take one byte; the record's padding after them has no meaning.
static_assert(sizeof(swimmer_brain_state) == 1);
static_assert(sizeof(Diet) == 1);
static_assert(sizeof(Attraction_criterion) == 1);
static_assert(sizeof(SwimmerInitialization) == 1);
static_assert(sizeof(SwimmerGroupKind) == 1);
static_assert(sizeof(muscle_type) == 24);
static_assert(sizeof(part_type) == 136);
static_assert(sizeof(brain_type) == 136);
static_assert(sizeof(dna_type) == 100);
static_assert(sizeof(swimmer_type) == 1840);
static_assert(offsetof(part_type, decendent) == 12);
static_assert(offsetof(part_type, moment_factor) == 56);
static_assert(offsetof(part_type, muscle) == 80);
static_assert(offsetof(part_type, mid) == 104);
static_assert(offsetof(part_type, end) == 112);
static_assert(offsetof(part_type, old_mid) == 120);
static_assert(offsetof(part_type, old_end) == 128);
static_assert(offsetof(brain_type, ideal_mate_color) == 4);
static_assert(offsetof(brain_type, chosen_food_bit) == 32);
static_assert(offsetof(brain_type, num_visible_neighbors) == 44);
static_assert(offsetof(brain_type, visible_neighbor) == 48);
static_assert(offsetof(brain_type, focus_direction) == 128);
static_assert(offsetof(swimmer_type, timer) == 36);
static_assert(offsetof(swimmer_type, energy) == 48);
static_assert(offsetof(swimmer_type, position) == 72);
static_assert(offsetof(swimmer_type, heading) == 96);
static_assert(offsetof(swimmer_type, dna) == 104);
// Eleven parts of 136 bytes take 1496, which from 204 leads to the brain at 1700.
static_assert(offsetof(swimmer_type, part) == 204);
static_assert(offsetof(swimmer_type, brain) == 1700);
static_assert(offsetof(swimmer_type, diet) == 1836);
