// Mate choice under the pond-wide attraction criterion, and mating: a child
// with crossed genes, born between its parents on half of their energy.
#include <cassert>
#include <cmath>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "Wexo_Graphics/Wexo_vector_tools.h"
#include "interface/interface.h"
#include "swimbots/genetics.h"
#include "swimbots/swimmers.h"
#include "swimbots/swimmers_internal.h"

using namespace swimmers_state;

namespace {

// The largest values each measured quantity can take, so every score lies in [0, 1].
constexpr double MAX_BODY_MASS = 1250.0;         // 10 parts x 25 x 5
constexpr double MAX_BODY_EXTENT = 250.0;        // 10 parts x length 25
constexpr double MAX_ALIGNMENT_SUM = 90.0;       // 10 x 9 ordered pairs of parts
constexpr double MOTION_SCALE = 0.4;             // 2.5 units of midpoint travel per tick score 1
constexpr uint32_t POPULATION_BIRTH_LIMIT = 999;

// Parts 1 to num_parts, kept inside the part array whatever the record says.
int part_count(const swimmer_type& swimmer) {
    if (swimmer.num_parts < 0) return 0;
    if (swimmer.num_parts > MAX_SWIMMER_PARTS) return MAX_SWIMMER_PARTS;
    return swimmer.num_parts;
}

// An index outside the part array falls back to the anchor, so the birth place can be worked out
// from any record.
vector_2D_type genital_point(const swimmer_type& swimmer) {
    const int part = (swimmer.genital >= 0 && swimmer.genital <= MAX_SWIMMER_PARTS) ? swimmer.genital : ROOT_PART;
    return swimmer.part[part].end;
}

// Half way round the six colours, wrapping past violet: 8 becomes 11, while 12 becomes 15 and then
// 9.
int opposite_color(int color) {
    int opposite = color + NUM_PART_COLORS / 2;
    if (opposite > VIOLET_PART_COLOR) opposite -= NUM_PART_COLORS;
    return opposite;
}

double body_mass(const swimmer_type& c) {
    double total = 0.0;
    for (int p = 1; p <= part_count(c); ++p) total += c.part[p].mass;
    return total;
}

// Sums how far each part's middle moved in the last tick, drift of the whole body included. A
// travel of 1.5 scores 0.6, and anything past 2.5 is held at 1 so that STILL_ATTRACTION's 1 -
// motion cannot go negative.
double motion(const swimmer_type& c) {
    double travel = 0.0;
    for (int p = 1; p <= part_count(c); ++p) travel += Wexo_distance_2D(c.part[p].old_mid, c.part[p].mid);
    const double a = MOTION_SCALE * travel;
    return a > 1.0 ? 1.0 : a;
}

// The greatest distance between two part middles, not ends, as a share of the maximum. A body of
// one part has no pair and scores 0.
double extent(const swimmer_type& c) {
    float longest = 0.0f;
    const int n = part_count(c);
    for (int p = 1; p <= n; ++p) {
        for (int q = 1; q <= n; ++q) {
            if (p == q) continue;
            const float d = static_cast<float>(Wexo_distance_2D(c.part[p].mid, c.part[q].mid));
            if (d > longest) longest = d;
        }
    }
    return longest / MAX_BODY_EXTENT;
}

// Compares the directions from the centre of mass to each part's middle. The absolute value lets
// parts on opposite sides count as aligned. The sum is divided by the 90 pairs of a ten-part body
// whatever the real count, so four parts, with 12 ordered pairs, reach at most 12 / 90, about
// 0.13.
double straightness(const swimmer_type& c) {
    vector_2D_type direction[MAX_SWIMMER_PARTS + 1];
    const int n = part_count(c);
    for (int p = 1; p <= n; ++p) {
        direction[p] = Wexo_difference_2D(c.part[p].mid, c.center_of_mass);
        Wexo_normalize_2D(&direction[p]);
    }
    double sum = 0.0;
    for (int p = 1; p <= n; ++p) {
        for (int q = 1; q <= n; ++q) {
            if (p != q) sum += std::fabs(Wexo_dot_product_2D(direction[p], direction[q]));
        }
    }
    const double a = sum / MAX_ALIGNMENT_SUM;
    return a > 1.0 ? 1.0 : a;
}

}  // namespace

void set_attraction_criterion(Attraction_criterion criterion) {
    attraction = criterion;
    neutral_choice = false;
    // The mate screen can only tick one of the ten real criteria.
    if (criterion >= SIMILAR_COLOR_ATTRACTION && criterion <= CROOKED_ATTRACTION) {
        set_mate_attraction_setting_in_interface(criterion);
    }
    // Every running courtship was judged by the old measure.
    for (int i = 0; i < MAX_SWIMMERS; ++i) {
        if (swimmer[i].alive && swimmer[i].brain.state == PURSUING_MATE) {
            swimmer[i].brain.chosen_mate = NO_INDEX;
            swimmer[i].brain.state = LOOKING_FOR_MATE;
        }
    }
}

Attraction_criterion attraction_criterion() { return attraction; }

// Without cancel_pursuits the criterion is set directly, so running courtships go on and the
// interface is not told. Turning neutral choice off leaves attraction as it stands.
void set_neutral_mate_choice(bool neutral, bool cancel_pursuits) {
    if (neutral && cancel_pursuits) {
        set_attraction_criterion(NEUTRAL_CHOICE_STAND_IN);
    } else if (neutral) {
        attraction = NEUTRAL_CHOICE_STAND_IN;
    }
    // Must come last: set_attraction_criterion clears this flag.
    neutral_choice = neutral;
}

bool neutral_mate_choice() { return neutral_choice; }

Attraction_criterion get_mate_preference_status() { return attraction; }

// Refreshes the list of visible neighbours, then picks from it. When nobody qualifies, chosen_mate
// is left at NO_INDEX and the brain's state is not touched, except under NO_ATTRACTION, which sets
// it to LOOKING_FOR_MATE.
void choose_most_attractive_swimbot_as_mate(int s) {
    assert(valid_swimmer_index(s));
    determine_visible_neighbors(s);
    brain_type& brain = swimmer[s].brain;
    brain.chosen_mate = NO_INDEX;
    if (attraction == NO_ATTRACTION) {
        brain.state = LOOKING_FOR_MATE;
        return;
    }
    if (neutral_choice) {
        // The nearest in view, the first of equals; nothing of the body counts.
        double nearest = 0.0;
        for (int i = 0; i < brain.num_visible_neighbors; ++i) {
            const int candidate = brain.visible_neighbor[i];
            const double d = Wexo_distance_squared_2D(swimmer[s].position, swimmer[candidate].position);
            // The NO_INDEX test admits the first candidate, as nearest starts at 0 and no distance
            // is below that. Squared distances order the candidates just as well, without a root.
            if (brain.chosen_mate == NO_INDEX || d < nearest) {
                nearest = d;
                brain.chosen_mate = candidate;
                brain.state = PURSUING_MATE;
            }
        }
        return;
    }
    // A candidate must score above 0; the first of equals (lowest slot) wins.
    double best = 0.0;
    for (int i = 0; i < brain.num_visible_neighbors; ++i) {
        const int candidate = brain.visible_neighbor[i];
        const double a = measure_attractiveness(s, candidate);
        if (a > best) {
            best = a;
            brain.chosen_mate = candidate;
            brain.state = PURSUING_MATE;
        }
    }
}

// The colour criteria are handled here because they depend on the chooser's own colour, and they
// also store the wanted colour in its brain. The others judge the candidate's body alone.
double measure_attractiveness(int s, int candidate) {
    assert(valid_swimmer_index(s));
    assert(valid_swimmer_index(candidate));
    double a = 0.0;
    switch (attraction) {
        case SIMILAR_COLOR_ATTRACTION:
            swimmer[s].brain.ideal_mate_color = perceived_own_coloration(s);
            a = percentage_of_body_color(candidate, swimmer[s].brain.ideal_mate_color);
            break;
        case OPPOSITE_COLOR_ATTRACTION:
            swimmer[s].brain.ideal_mate_color = opposite_color(perceived_own_coloration(s));
            a = percentage_of_body_color(candidate, swimmer[s].brain.ideal_mate_color);
            break;
        default: a = attractiveness_of_candidate(candidate, attraction); break;
    }
    assert(a >= 0.0 && a <= 1.0);
    return a;
}

double attractiveness_of_candidate(int candidate, Attraction_criterion criterion) {
    assert(valid_swimmer_index(candidate));
    return attractiveness_of_body(swimmer[candidate], criterion);
}

// Colour criteria end in the default and score 0 here, since a body alone does not tell who is
// choosing.
double attractiveness_of_body(const swimmer_type& c, Attraction_criterion criterion) {
    switch (criterion) {
        case BIG_ATTRACTION: return body_mass(c) / MAX_BODY_MASS;
        case SMALL_ATTRACTION: return 1.0 - body_mass(c) / MAX_BODY_MASS;
        case HYPER_ATTRACTION: return motion(c);
        case STILL_ATTRACTION: return 1.0 - motion(c);
        case LONG_ATTRACTION: return extent(c);
        case SHORT_ATTRACTION: return 1.0 - extent(c);
        case STRAIGHT_ATTRACTION: return straightness(c);
        case CROOKED_ATTRACTION: return 1.0 - straightness(c);
        default: return 0.0;
    }
}

double percentage_of_body_color(int s, int color) {
    assert(valid_swimmer_index(s));
    return share_of_body_color(swimmer[s], color);
}

// Weighed by mass, not by number of parts: a red part of mass 30 beside two blue ones of mass 5
// makes the body 30 / 40 = 0.75 red.
double share_of_body_color(const swimmer_type& self, int color) {
    double total = 0.0;
    double matching = 0.0;
    for (int p = 1; p <= part_count(self); ++p) {
        total += self.part[p].mass;
        if (self.part[p].color == color) matching += self.part[p].mass;
    }
    // A body without mass has no colour to speak of.
    if (total <= 0.0) return 0.0;
    return matching / total;
}

// A body without mass has a share of 0 for each colour, so the starting value, red, is returned.
int dominant_color_of_body(const swimmer_type& body) {
    float best = 0.0f;
    int dominant = RED_PART_COLOR;
    for (int c = RED_PART_COLOR; c <= VIOLET_PART_COLOR; c++) {
        const float share = static_cast<float>(share_of_body_color(body, c));
        // Strictly greater: ties go to the lower colour.
        if (share > best) {
            best = share;
            dominant = c;
        }
    }
    return dominant;
}

void try_to_mate(int s) {
    assert(valid_swimmer_index(s));
    // Bodies held back by compute_all_swimmers still have to change their energy, velocity and
    // position. They are finished before the mating halves energies, clears velocities and reuses
    // a slot.
    keep_slot_order();
    const int m = swimmer[s].brain.chosen_mate;
    if (!valid_swimmer_index(m) || !swimmer[m].alive || m == s) return;
    // This test and the search for a slot come before any change to the parents, so a refused
    // mating costs them nothing. A count of 998 still allows a birth; 999 does not.
    if (number_of_swimmers >= POPULATION_BIRTH_LIMIT) return;
    const int n = reincarnate_dead_swimmer();
    if (n == -1) return;

    swimmer_type& pursuer = swimmer[s];
    swimmer_type& mate = swimmer[m];
    // The child gets exactly what the parents lose.
    const float energy_given_to_newborn = static_cast<float>(0.5 * pursuer.energy + 0.5 * mate.energy);
    // Halved only after the child's share is worked out: parents with 40 and 60 give it 50 and
    // keep 20 and 30.
    pursuer.energy *= 0.5f;
    mate.energy *= 0.5f;

    // The child's genes are written into its slot before a_swimmer_is_born, which is passed only
    // the place, orientation and energy.
    mate_genes(&pursuer.dna, &mate.dna, &swimmer[n].dna);

    count_one_more(&pursuer.num_offspring_as_pursuer);
    count_one_more(&mate.num_offspring_as_pursued);

    // Both parents stop; their muscles restart slowly.
    Wexo_clear_2D(&pursuer.velocity);
    Wexo_clear_2D(&mate.velocity);
    pursuer.timer_delta = 0.0f;
    mate.timer_delta = 0.0f;

    number_of_swimmers += 1;

    const float orientation = static_cast<float>(Wexo_random() * 360.0 - 180.0);
    // Midway between the two genital points: (10, 0) and (20, 8) give (15, 4).
    const vector_2D_type birth_place = Wexo_scale_2D(Wexo_add_2D(genital_point(pursuer), genital_point(mate)), 0.5);
    a_swimmer_is_born(n, birth_place.x, birth_place.y, orientation, energy_given_to_newborn);
    lineage_note_birth(n, s, m);

    pursuer.brain.state = LOOKING_FOR_MATE;
    // A mate that had chosen someone else keeps its state.
    if (mate.brain.chosen_mate == s) mate.brain.state = LOOKING_FOR_MATE;
}

// Finds the lowest dead slot, or -1 when all are alive. The slot is not marked as taken, so a
// second call before the birth would return the same one.
int reincarnate_dead_swimmer() {
    for (int i = 0; i < MAX_SWIMMERS; ++i) {
        if (!swimmer[i].alive) return i;
    }
    return -1;
}
