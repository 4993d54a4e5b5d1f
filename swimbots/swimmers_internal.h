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

// One more offspring or meal; a count that reached the top stays there.
inline void count_one_more(int32_t* counter) {
    if (*counter < MAX_SWIMMER_TALLY) *counter += 1;
}
