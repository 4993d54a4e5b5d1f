// The swimmer array and its shared state; population start, birth and the
// expression of a genome as a body; the pool-file pair and drawing access.
#include "swimbots/swimmers.h"

#include <cassert>
#include <cstring>

#include "Wexo_Graphics/Wexo_math_tools.h"
#include "Wexo_Graphics/Wexo_randomizer.h"
#include "display/show_swimmers.h"
#include "environment/pond.h"
#include "research/parameters.h"
#include "swimbots/designer_genes.h"
#include "swimbots/genetics.h"
#include "swimbots/swimmer_body_lanes.h"
#include "swimbots/swimmers_internal.h"

namespace swimmers_state {

// A slot is in use when its alive field is nonzero. Slots are not compacted when one is emptied,
// so code that visits the population has to test every slot instead of stopping at
// number_of_swimmers.
swimmer_type swimmer[MAX_SWIMMERS];
uint32_t number_of_swimmers = 0;
rectangle_type pond_edge = {};
pond_obstacle_type pond_obstacle = {};
int32_t selected_swimmer = NO_INDEX;
int32_t grabbed_swimmer = NO_INDEX;
// While neutral_choice is on, this holds NEUTRAL_CHOICE_STAND_IN, so the flag has to be read
// before the criterion is taken at its word.
Attraction_criterion attraction = LONG_ATTRACTION;
bool neutral_choice = false;
swimmer_group_type group = {SwimmerGroupKindNull, 0, 0, {0, 1, 2, 3, 4, 5}};
vector_2D_type pond_location = {0.0f, 0.0f};
vector_2D_type reference_position[MAX_SWIMMERS];
float last_energy_level[MAX_SWIMMERS];

}  // namespace swimmers_state

using namespace swimmers_state;

namespace {

constexpr float BIRTH_ENERGY = 50.0f;
// The founder loop goes on only while the pond holds more than this. As it equals BIRTH_ENERGY,
// paying for one more founder still leaves the pond above zero.
constexpr float POND_RESERVE = 50.0f;
constexpr double START_DISK_RADIUS = 1600.0;
constexpr float STARTING_AGE_MIN = 1000.0f;
// Added to the minimum after scaling by the random product, so founders' ages run from 1000 up to
// 40000 at most.
constexpr float STARTING_AGE_SPAN = 39000.0f;

// Decodes the record's genome; a still body keeps its resting shape. Every
// trait is a pure function of its genes, so the values cannot leave their ranges.
void use_random_phenotype_scheme(swimmer_type& self, bool still) {
    const uint8_t* gene = self.dna.gene;

    // Decoded first because the mouth and genital traits scale to it: with 4 parts both land in 0
    // to 4, where 0 is the anchor.
    self.num_parts = gene_whole_trait(gene[GeneNumParts], 8, MIN_SWIMMER_PARTS);
    self.mouth = gene_whole_trait(gene[GeneMouth], self.num_parts, 0);
    self.genital = gene_whole_trait(gene[GeneGenital], self.num_parts, 0);
    const float frequency = gene_continuous_trait(gene[GeneFrequency], 0.28, 0.02);
    self.brain.ideal_mate_color = gene_whole_trait(gene[GeneIdealMateColor], 5, RED_PART_COLOR);
    self.brain.attraction_criteria = gene_whole_trait(gene[GeneAttraction], 9, SIMILAR_COLOR_ATTRACTION);

    // All ten blocks, so that latent parts show when the part count mutates up.
    for (int p = 1; p <= MAX_SWIMMER_PARTS; p++) {
        part_type& part = self.part[p];
        const uint8_t* block = gene + GENE_PART_FIRST + GENES_PER_PART * (p - 1);
        part.muscle.frequency = frequency;
        // The remainder forces the root below p, so the body is a tree without cycles and can be
        // built in index order. A raw value of 7 gives root 1 for part 3, and part 1 gets root 0
        // whatever its gene says.
        part.root = gene_whole_trait(block[GENE_OFFSET_ROOT], 10, 0) % p;
        part.resting_angle = gene_continuous_trait(block[GENE_OFFSET_ANGLE], 180.0, -90.0);
        part.length = gene_continuous_trait(block[GENE_OFFSET_LENGTH], 23.0, 2.0);
        part.thickness = gene_continuous_trait(block[GENE_OFFSET_THICKNESS], 4.5, 0.5);
        part.muscle.amp = gene_continuous_trait(block[GENE_OFFSET_AMP], 180.0, -90.0);
        part.muscle.phase = gene_continuous_trait(block[GENE_OFFSET_PHASE], 2.0, -1.0);
        part.muscle.turn_amp_affector = gene_continuous_trait(block[GENE_OFFSET_TURN_AMP], 90.0, -45.0);
        part.muscle.turn_phase_affector = gene_continuous_trait(block[GENE_OFFSET_TURN_PHASE], 2.0, -1.0);
    }

    // Zeroing the two amplitudes is enough to stop the strokes. Frequency, phases and resting
    // angles keep their decoded values, so the shape stays that of the genome.
    if (still) {
        for (int p = 1; p <= MAX_SWIMMER_PARTS; p++) {
            self.part[p].muscle.amp = 0.0f;
            self.part[p].muscle.turn_amp_affector = 0.0f;
        }
    }

    self.part[ROOT_PART].color = gene_whole_trait(gene[GeneColor], 5, RED_PART_COLOR);
    // A plain starting coat for all ten parts. color_body later replaces it, working outwards from
    // the anchor's colour, which it leaves alone.
    for (int p = 1; p <= MAX_SWIMMER_PARTS; p++) {
        self.part[p].color = self.part[ROOT_PART].color;
    }
    // Ranges from 0 to 6. A shift of 6 is a full turn of the cycle, so it colours a body just as 0
    // does.
    self.color_shift = static_cast<float>(gene_whole_trait(gene[GeneColorShift], 6, 0));
    self.brain.ideal_predator_color = gene_whole_trait(gene[GeneIdealPredatorColor], 5, RED_PART_COLOR);
    self.brain.ideal_prey_color = gene_whole_trait(gene[GeneIdealPreyColor], 5, RED_PART_COLOR);
    self.diet = static_cast<Diet>(gene_whole_trait(gene[GeneDiet], 2, DIET_VEGETARIAN));

    assert(self.num_parts >= MIN_SWIMMER_PARTS && self.num_parts <= MAX_SWIMMER_PARTS);
    assert(self.mouth >= 0 && self.mouth <= self.num_parts);
    assert(self.genital >= 0 && self.genital <= self.num_parts);
    assert(frequency >= MIN_SWIMMER_FREQUENCY && frequency <= MAX_SWIMMER_FREQUENCY);
    assert(self.color_shift >= 0.0f && self.color_shift <= NUM_PART_COLORS);
    assert(self.brain.attraction_criteria >= SIMILAR_COLOR_ATTRACTION &&
           self.brain.attraction_criteria <= CROOKED_ATTRACTION);
    assert(self.diet >= DIET_VEGETARIAN && self.diet <= DIET_OMNNIVOROUS);
}

// The parameters are marked maybe_unused because with NDEBUG defined the asserts vanish and
// nothing reads them. For part p the root must lie in 0 to p - 1.
void assert_part_within_limits([[maybe_unused]] const part_type& part, [[maybe_unused]] int p) {
    assert(part.root >= 0 && part.root < p);
    assert(part.length >= MIN_SWIMMER_PART_LENGTH && part.length <= MAX_SWIMMER_PART_LENGTH);
    assert(part.thickness >= MIN_SWIMMER_PART_THICKNESS && part.thickness <= MAX_SWIMMER_PART_THICKNESS);
    assert(part.resting_angle >= MIN_SWIMMER_PART_ANGLE && part.resting_angle <= MAX_SWIMMER_PART_ANGLE);
    assert(part.muscle.amp >= MIN_MUSCLE_AMP && part.muscle.amp <= MAX_MUSCLE_AMP);
    assert(part.muscle.phase >= MIN_MUSCLE_PHASE && part.muscle.phase <= MAX_MUSCLE_PHASE);
    assert(part.muscle.turn_amp_affector >= MIN_MUSCLE_TURN_AMP &&
           part.muscle.turn_amp_affector <= MAX_MUSCLE_TURN_AMP);
    assert(part.muscle.turn_phase_affector >= MIN_MUSCLE_TURN_PHASE &&
           part.muscle.turn_phase_affector <= MAX_MUSCLE_TURN_PHASE);
    assert(part.color >= RED_PART_COLOR && part.color <= VIOLET_PART_COLOR);
}

// Needs the anchor's colour and color_shift to be set already. It reads no earlier colour of parts
// 1 to 10, so running it twice gives the same result.
void color_body(swimmer_type& self) {
    const int shift = static_cast<int>(self.color_shift);
    // A root always precedes its part, so its colour is already final: each
    // level of the tree steps the colour once more round the six-colour cycle.
    for (int p = 1; p <= MAX_SWIMMER_PARTS; p++) {
        part_type& part = self.part[p];
        assert(part.root >= 0 && part.root < p);
        int color = self.part[part.root].color + shift;
        // One subtraction suffices: the largest sum is 13 + 6 = 19, which wraps to 13. A root of
        // colour 12 with a shift of 3 gives 15, which becomes 9.
        if (color > VIOLET_PART_COLOR) {
            color -= NUM_PART_COLORS;
        }
        assert(color >= RED_PART_COLOR && color <= VIOLET_PART_COLOR);
        part.color = color;
    }
}

// The colours and the masses of a decoded body.
void weigh_body(swimmer_type& self) {
    color_body(self);

    // The totals cover just the parts in use, while the colours above also reach the latent ones.
    // Both sums restart from zero, so a body can be weighed again after its genes change.
    self.sum_lengths = 0.0f;
    self.mass = 0.0f;
    for (int p = 1; p <= self.num_parts; p++) {
        part_type& part = self.part[p];
        assert_part_within_limits(part, p);
        self.sum_lengths += part.length;
        // Mass is the area of the part at full length. With the least length of 2 and thickness of
        // 0.5 it is at least 1, so the body's total is not zero when compute_moment_factors
        // divides by it.
        part.mass = part.length * part.thickness;
        self.mass += part.mass;
    }
    // The anchor has no thickness gene, so it borrows that of part 1, which exists in every body
    // because two parts are the minimum.
    self.part[ROOT_PART].thickness = self.part[1].thickness;
}

}  // namespace

// Fetches the pond's edges and obstacle into this module's own state. Width and height are derived
// from the edges, so they must be worked out again whenever the edges are fetched.
void initialize_swimmer_pond_world() {
    get_pond_edges(&pond_edge.left, &pond_edge.bottom, &pond_edge.right, &pond_edge.top);
    pond_edge.width = pond_edge.right - pond_edge.left;
    pond_edge.height = pond_edge.top - pond_edge.bottom;
    get_pond_obstacle(&pond_obstacle);
}

// Fills slot n with a founder. The genes must be in the slot before a_swimmer_is_born runs, since
// that call expresses whatever genome it finds there. Taking the energy from the pond and counting
// the newcomer are left to the caller.
void a_starting_swimmer_is_born(int n, SwimmerInitialization mode) {
    assert(valid_swimmer_index(n));
    if (mode == SWIMMER_INITIALIZATION_DESIGNER) {
        get_designer_genes(&swimmer[n].dna);
    } else if (mode == SWIMMER_INITIALIZATION_HUMANOID) {
        get_humanoid_genes(&swimmer[n].dna);
    } else {
        randomize_genes(&swimmer[n].dna);
    }

    double x = 0.0;
    double y = 0.0;
    Wexo_get_random_location_in_disk(0.0, 0.0, START_DISK_RADIUS, &x, &y);
    const float orientation = Wexo_random_angle();
    a_swimmer_is_born(n, static_cast<float>(x), static_cast<float>(y), orientation, BIRTH_ENERGY);

    // Born at size 0 but already grown up, so it unfolds in its first tick;
    // the product of four draws keeps most of the population young.
    const float r1 = Wexo_random();
    // Separate statements fix the order of the draws, which a single expression with four calls
    // would leave open.
    const float r2 = Wexo_random();
    const float r3 = Wexo_random();
    const float r4 = Wexo_random();
    // Four draws of 0.5 multiply to 0.0625, giving 1000 + 39000 * 0.0625 = 3437.5, stored as 3437.
    const float age = STARTING_AGE_MIN + STARTING_AGE_SPAN * r1 * r2 * r3 * r4;
    // Must follow the birth, which resets the age to 0.
    swimmer[n].age = static_cast<uint32_t>(age);
}

// Replaces the whole population. Old slots are marked empty first, then founders fill slots from 0
// upwards without gaps, each paid for out of the pond.
void initialize_all_swimmers(SwimmerInitialization mode) {
    Wexo_initialize_math_tools();
    // Set directly: the mate screen reads the criterion when it next opens.
    attraction = LONG_ATTRACTION;
    neutral_choice = false;
    selected_swimmer = NO_INDEX;
    grabbed_swimmer = NO_INDEX;
    number_of_swimmers = 0;
    // Every slot is cleared because the new founders may be fewer than the swimbots of the
    // previous run, whose records would otherwise still count as alive.
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        swimmer[s].alive = 0;
    }

    // Stops at whichever comes first, the energy reserve or the founder count. A pond of 220 pays
    // for four births, at 220, 170, 120 and 70, and stops with 20 left. The founder count must not
    // exceed MAX_SWIMMERS, as it bounds the slot index here.
    while (pond_energy_level() > POND_RESERVE && number_of_swimmers < parameter_founders()) {
        a_starting_swimmer_is_born(static_cast<int>(number_of_swimmers), mode);
        add_to_pond_energy_level(-BIRTH_ENERGY);
        number_of_swimmers += 1;
    }

    group.kind = SwimmerGroupKindNull;
    group.found = 0;
    group.num_swimmers = 0;
    for (int i = 0; i < 6; i++) {
        group.swimmer_ID[i] = i;
    }
}

// Turns the genome already in slot s into a newborn at the given place. It must run after the
// genes are written, and it changes neither the pond's energy nor number_of_swimmers, so the
// caller keeps both in step.
void a_swimmer_is_born(int s, float x, float y, float orientation, float energy) {
    assert(valid_swimmer_index(s));
    swimmer_type& self = swimmer[s];
    self.num_offspring_as_pursuer = 0;
    self.num_offspring_as_pursued = 0;
    self.num_food_bits_eaten = 0;
    self.index = s;

    self.position = {x, y};
    self.center_of_mass = {x, y};
    self.orientation = orientation;
    self.energy = energy;
    self.alive = 1;
    // Has to be set before compute_anatomy, because the size of the body depends on age and a
    // reused slot still holds the age of its last occupant.
    self.age = 0;

    self.timer = 0.0f;
    self.timer_delta = 0.0f;
    self.spin = 0.0f;
    self.velocity = {0.0f, 0.0f};

    initialize_brain(&self.brain);
    // The order matters: decoding supplies the lengths, thicknesses, roots and colours from which
    // initialize_body_attributes works out the masses, tree lists and moment factors.
    express_genotype_as_phenotype(s);
    initialize_body_attributes(s);
    // At age 0 every part has zero length: the body sits on its birth point.
    compute_anatomy(s);
    compute_energy_efficiency(s, 1);
}

// Decodes the traits only. Body colours, masses and moment factors are not refreshed until
// initialize_body_attributes is called, so a changed genome needs both calls in this order.
void express_genotype_as_phenotype(int s) {
    assert(valid_swimmer_index(s));
    // Slot 1 always holds a swimbot that keeps its resting shape and never strokes.
    use_random_phenotype_scheme(swimmer[s], s == 1);
}

void initialize_body_attributes(int s) {
    assert(valid_swimmer_index(s));
    weigh_body(swimmer[s]);
    // Follows weigh_body because each factor is a share of the masses computed there.
    compute_moment_factors(s);
}

// Recolours the body from its current anchor colour and shift without touching masses or anatomy.
void create_swimmer_coloration(int s) {
    assert(valid_swimmer_index(s));
    color_body(swimmer[s]);
}

// Builds a full-grown, motionless body in the caller's record without using a slot of the swimmer
// array. The genome must not be the one inside *out, since the record is cleared before the genome
// is copied. Moment factors and descendant lists stay zero, as the functions that fill them work
// on array slots.
void build_body_at_rest(const dna_type* dna, swimmer_type* out) {
    assert(dna != nullptr && out != nullptr);
    *out = swimmer_type{};
    out->dna = *dna;
    use_random_phenotype_scheme(*out, true);
    weigh_body(*out);
    initialize_brain(&out->brain);
    // The age must be set before the anatomy is computed, or the parts would come out with zero
    // length.
    out->age = FULL_SIZE_AGE;
    out->alive = 1;
    compute_anatomy_of(out);
}


// Gives each part the fraction of the body's mass that moves with it: its own plus that of
// everything hanging from it. With masses 20, 10 and 10, and part 3 hanging from part 2, part 2
// gets 0.5 and part 3 gets 0.25.
void compute_moment_factors(int s) {
    assert(valid_swimmer_index(s));
    swimmer_type& self = swimmer[s];
    // Rebuilds the lists first, since the sums below run over them and the roots may have changed
    // with a new genome.
    determine_part_decendents(s);
    // Part 1 carries the body's frame and never bends, so it needs none.
    for (int p = 2; p <= self.num_parts; p++) {
        part_type& part = self.part[p];
        float factor = part.mass / self.mass;
        for (int d = 1; d <= part.num_decendents; d++) {
            const int q = part.decendent[d];
            assert(q > p && q <= self.num_parts);
            factor += self.part[q].mass / self.mass;
        }
        part.moment_factor = factor;
    }
}

// For each part p, walks from every part q towards the anchor and lists q if the walk passes p.
// With parts 2 and 4 on part 1 and part 3 on part 2, part 1 lists 2, 3, 4 and part 2 lists 3.
// Lists come out in ascending order, and a part is not in its own.
void determine_part_decendents(int s) {
    assert(valid_swimmer_index(s));
    swimmer_type& self = swimmer[s];
    for (int p = 1; p <= self.num_parts; p++) {
        part_type& part = self.part[p];
        part.num_decendents = 0;
        for (int q = 1; q <= self.num_parts; q++) {
            // Roots strictly decrease, so the walk ends at the anchor.
            for (int r = self.part[q].root; r != ROOT_PART; r = self.part[r].root) {
                assert(r > 0 && r < q);
                if (r == p) {
                    // Incremented before the store, so entries start at 1. The longest list has 9
                    // entries, when parts 2 to 10 all trace back to part 1.
                    part.num_decendents += 1;
                    assert(part.num_decendents < MAX_SWIMMER_PARTS);
                    part.decendent[part.num_decendents] = q;
                    break;
                }
            }
        }
    }
}

// Leaves the ideal colours and the attraction criterion alone, as they come from the genome. That
// is why it may run before decoding, as at birth, or after it, as in build_body_at_rest.
void initialize_brain(brain_type* brain) {
    assert(brain != nullptr);
    brain->state = LOOKING_FOR_MATE;
    brain->mate_search_index = NO_INDEX;
    brain->chosen_mate = NO_INDEX;
    brain->chosen_prey = NO_INDEX;
    brain->chosen_predator = NO_INDEX;
    brain->focus_direction = {1.0f, 0.0f};
}

int perceived_own_coloration(int s) {
    assert(valid_swimmer_index(s));
    return dominant_color_of_body(swimmer[s]);
}

vector_2D_type position_of_swimmer(int s) {
    assert(valid_swimmer_index(s));
    // The assert stops a debug build; with asserts compiled out, a bad index yields the origin
    // instead of a read outside the array. The caller cannot tell that result from a real position
    // at the origin.
    if (!valid_swimmer_index(s)) {
        return {0.0f, 0.0f};
    }
    return swimmer[s].center_of_mass;
}

void show_all_swimmers() {
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        if (swimmer[s].alive) {
            display_swimmer_graphics(&swimmer[s]);
        }
    }
}

// Hands out a pointer into the live array, not a copy, so its contents change as the swimbot does.
// An empty slot also gives a non-null pointer, so check alive; null means the index was out of
// range.
const swimmer_type* swimmer_record(int s) {
    assert(valid_swimmer_index(s));
    if (!valid_swimmer_index(s)) {
        return nullptr;
    }
    return &swimmer[s];
}

int selected_swimmer_index() { return selected_swimmer; }

// Only the fields the pool file carries; the rest of *out, padding included,
// is cleared so that the file's unwritten bytes are zero.
void get_swimmer_data_for_saving_file(int s, swimmer_type* out) {
    assert(valid_swimmer_index(s) && out != nullptr);
    const swimmer_type& from = swimmer[s];
    // Unlike value initialisation, memset is certain to clear the padding bytes too, so equal
    // swimbots give equal bytes in the file.
    std::memset(out, 0, sizeof *out);
    out->age = from.age;
    out->num_parts = from.num_parts;
    out->index = from.index;
    out->mouth = from.mouth;
    out->genital = from.genital;
    out->alive = from.alive;
    out->num_offspring_as_pursuer = from.num_offspring_as_pursuer;
    out->num_offspring_as_pursued = from.num_offspring_as_pursued;
    out->num_food_bits_eaten = from.num_food_bits_eaten;
    out->timer = from.timer;
    out->timer_delta = from.timer_delta;
    out->energy = from.energy;
    out->energy_efficiency = from.energy_efficiency;
    out->sum_lengths = from.sum_lengths;
    out->mass = from.mass;
    out->orientation = from.orientation;
    out->spin = from.spin;
    out->position = from.position;
    out->velocity = from.velocity;
    out->heading = from.heading;
    out->dna = from.dna;
    // Whole parts can be assigned because part_type is 34 four-byte fields with no padding. The
    // anchor and the latent parts are included, so the descendant lists and moment factors travel
    // with the record.
    for (int p = 0; p <= MAX_SWIMMER_PARTS; p++) {
        out->part[p] = from.part[p];
    }
    // Copied field by field so that attraction_criteria, chosen_prey and chosen_predator stay zero
    // in *out. For the last two, 0 is also a valid slot number, so a reader should not take it as
    // a choice.
    const brain_type& brain = from.brain;
    out->brain.state = brain.state;
    out->brain.ideal_mate_color = brain.ideal_mate_color;
    out->brain.ideal_predator_color = brain.ideal_predator_color;
    out->brain.ideal_prey_color = brain.ideal_prey_color;
    out->brain.chosen_mate = brain.chosen_mate;
    out->brain.chosen_food_bit = brain.chosen_food_bit;
    out->brain.mate_search_index = brain.mate_search_index;
    out->brain.sizing_up = brain.sizing_up;
    out->brain.num_visible_neighbors = brain.num_visible_neighbors;
    for (int i = 0; i < MAX_VISIBLE_NEIGHBORS; i++) {
        out->brain.visible_neighbor[i] = brain.visible_neighbor[i];
    }
    out->brain.focus_direction = brain.focus_direction;
}

// The fields the file does not carry (colour shift, centre of mass, diet and
// three brain fields) keep what the slot held; the centre of mass is rebuilt
// in the swimbot's next tick.
void set_swimmer_data(int s, const swimmer_type* in) {
    assert(valid_swimmer_index(s) && in != nullptr);
    // These checks disappear when asserts are compiled out, so the caller must have validated the
    // record. The part count bounds loops over the part array, and mouth and genital name parts
    // within it.
    assert(in->num_parts >= MIN_SWIMMER_PARTS && in->num_parts <= MAX_SWIMMER_PARTS);
    assert(in->mouth >= 0 && in->mouth <= in->num_parts);
    assert(in->genital >= 0 && in->genital <= in->num_parts);
    swimmer_type& to = swimmer[s];
    // This list must match the one in get_swimmer_data_for_saving_file: a field added to just one
    // of them is lost on the way through the file.
    to.age = in->age;
    to.num_parts = in->num_parts;
    // Taken from the record, not from s, so the caller has to pass a record whose index agrees
    // with the slot.
    to.index = in->index;
    to.mouth = in->mouth;
    to.genital = in->genital;
    to.alive = in->alive;
    to.num_offspring_as_pursuer = in->num_offspring_as_pursuer;
    to.num_offspring_as_pursued = in->num_offspring_as_pursued;
    to.num_food_bits_eaten = in->num_food_bits_eaten;
    to.timer = in->timer;
    to.timer_delta = in->timer_delta;
    to.energy = in->energy;
    to.energy_efficiency = in->energy_efficiency;
    to.sum_lengths = in->sum_lengths;
    // Masses and lengths are taken as stored instead of being recomputed from the genome, so the
    // record's totals must agree with its parts.
    to.mass = in->mass;
    to.orientation = in->orientation;
    to.spin = in->spin;
    to.position = in->position;
    to.velocity = in->velocity;
    to.heading = in->heading;
    to.dna = in->dna;
    for (int p = 0; p <= MAX_SWIMMER_PARTS; p++) {
        to.part[p] = in->part[p];
    }
    const brain_type& brain = in->brain;
    to.brain.state = brain.state;
    to.brain.ideal_mate_color = brain.ideal_mate_color;
    to.brain.ideal_predator_color = brain.ideal_predator_color;
    to.brain.ideal_prey_color = brain.ideal_prey_color;
    to.brain.chosen_mate = brain.chosen_mate;
    to.brain.chosen_food_bit = brain.chosen_food_bit;
    to.brain.mate_search_index = brain.mate_search_index;
    to.brain.sizing_up = brain.sizing_up;
    to.brain.num_visible_neighbors = brain.num_visible_neighbors;
    for (int i = 0; i < MAX_VISIBLE_NEIGHBORS; i++) {
        to.brain.visible_neighbor[i] = brain.visible_neighbor[i];
    }
    to.brain.focus_direction = brain.focus_direction;
}

// Frees the slot by its alive flag alone; the rest of the record stays until the next birth or
// load overwrites it. The caller adjusts number_of_swimmers.
void set_swimmer_slot_empty(int s) {
    assert(valid_swimmer_index(s));
    swimmer[s].alive = 0;
    // Dropping the selection here, and the grab below, keeps them from passing to whichever
    // swimbot is later put in the same slot.
    if (selected_swimmer == s) {
        selected_swimmer = NO_INDEX;
    }
    if (grabbed_swimmer == s) {
        grabbed_swimmer = NO_INDEX;
    }
}
