/*
 * Builds test ponds by writing directly into the swimbots' shared state in swimmers_state. Call
 * empty_test_pond() first, since it zeroes the swimbot count that place_test_swimmer() adds to.
 */
#include "support/pond_fixture.h"

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "environment/food.h"
#include "environment/pond.h"
#include "swimbots/swimmers.h"
#include "swimbots/swimmers_internal.h"

namespace ss = swimmers_state;

void empty_test_pond(Attraction_criterion criterion) {
    Wexo_restart_random_stream();
    initialize_pond();
    initialize_swimmer_pond_world();
    initialize_food_pond_world();
    // The emptying follows the initializers, so that it overrides whatever they put in the pond.
    set_food_bit_count(0);
    for (int i = 0; i < MAX_SWIMMERS; ++i) ss::swimmer[i].alive = 0;
    ss::number_of_swimmers = 0;
    ss::selected_swimmer = NO_INDEX;
    ss::grabbed_swimmer = NO_INDEX;
    ss::attraction = criterion;
    ss::neutral_choice = false;
}

swimmer_type& place_test_swimmer(int s, float x, float y, float energy) {
    dna_type& dna = ss::swimmer[s].dna;
    for (int g = 0; g < NUM_GENES; ++g) dna.gene[g] = 127;
    dna.gene[0] = 0;  // two parts
    dna.gene[1] = 0;  // mouth at the anchor
    dna.gene[2] = 0;  // genital at the anchor
    a_swimmer_is_born(s, x, y, 0.0f, energy);
    // The birth itself does not raise the count. Placing a second swimbot in an occupied slot
    // would count it twice.
    ss::number_of_swimmers += 1;
    return ss::swimmer[s];
}

void place_test_food(int index, float x, float y) {
    food_bit_type bit{};
    bit.parent = -1;
    bit.color = FOOD_COLOR_ORANGE;
    bit.position = {x, y};
    bit.alive = 1;
    set_food_data(index, &bit);
}

void shape_test_body(swimmer_type& s, vector_2D_type center, std::initializer_list<test_part_type> parts) {
    s.num_parts = static_cast<int>(parts.size());
    s.center_of_mass = center;
    // Parts are numbered from 1, so two shapes fill part[1] and part[2] and leave part[0] as it
    // was.
    int p = 1;
    for (const test_part_type& shape : parts) {
        s.part[p].mass = shape.mass;
        s.part[p].color = shape.color;
        s.part[p].mid = shape.mid;
        s.part[p].old_mid = shape.old_mid;
        ++p;
    }
}
