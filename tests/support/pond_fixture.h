// A small hand-made pond for the swimbot tests: no swimbots, no food, the
// stream restarted, and helpers that place swimbots and food bits exactly.
#pragma once

#include <initializer_list>

#include "swimbots/swimmer_record.h"

// Fresh pond and edges, every slot and food bit empty, nothing selected or
// held, and the given pond-wide criterion.
void empty_test_pond(Attraction_criterion criterion);

// A newborn two-part swimbot with mouth and genital at the anchor, so its
// whole body, centre of mass and both points sit on (x, y). Counted alive.
swimmer_type& place_test_swimmer(int s, float x, float y, float energy);

// A living food bit at (x, y) in slot `index`.
void place_test_food(int index, float x, float y);

// One part of a hand-made body: its mass, colour and midpoint now and a tick ago.
struct test_part_type {
    float mass;
    int color;
    vector_2D_type mid;
    vector_2D_type old_mid;
};

// Gives a slot a body of the listed parts (from part 1) and a centre of mass.
void shape_test_body(swimmer_type& s, vector_2D_type center, std::initializer_list<test_part_type> parts);
