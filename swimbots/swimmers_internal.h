// State shared by the files of the swimmers module, and by them only.
#pragma once

#include <cstdint>

#include "environment/pond.h"
#include "swimbots/swimmer_record.h"

namespace swimmers_state {

extern swimmer_type swimmer[MAX_SWIMMERS];
extern uint32_t number_of_swimmers;
extern rectangle_type pond_edge;
extern pond_obstacle_type pond_obstacle;
extern int32_t selected_swimmer;
extern int32_t grabbed_swimmer;
extern Attraction_criterion attraction;
extern bool neutral_choice;
extern swimmer_group_type group;
extern vector_2D_type pond_location;
extern vector_2D_type reference_position[MAX_SWIMMERS];
extern float last_energy_level[MAX_SWIMMERS];

}  // namespace swimmers_state

// The tick may put off swimbots' body steps to run them together in vector
// lanes. Whatever could see the difference calls one of these first: anything
// with an effect others share (a death, a meal, a mating) or that reads every
// swimbot, keep_slot_order; a brain about to read swimbot s, keep_slot_order_for(s).
// They finish the bodies that wait, in slot order (the second only if s waits).
void keep_slot_order();
void keep_slot_order_for(int s);

// A focus turn a brain asked for: toward the direction it wants to face
// (not yet normalized). The lanes' tick puts it off to the swimbot's body
// step, the focus's one reader before the tick's end (besides the bound the
// body waits on, which allows for the turn).
struct focus_turn_type {
    bool asked;
    vector_2D_type toward;
};
// compute_brain_behavior, but a focus turn is not made: it goes to *put_off
// (asked false if none) for make_focus_turn. With put_off nullptr, made at once.
void compute_brain_putting_off_turn(int s, focus_turn_type* put_off);
// The turn of *focus toward `toward`, normalized first, as the brain makes it.
void make_focus_turn(vector_2D_type* focus, vector_2D_type toward);

// compute_anatomy of a record outside the array (it reads nothing else).
void compute_anatomy_of(swimmer_type* body);

// One more offspring or meal; a count that reached the top stays there.
inline void count_one_more(int32_t* counter) {
    if (*counter < MAX_SWIMMER_TALLY) *counter += 1;
}
