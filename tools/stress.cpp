/*
 * Visits each swimmer slot once, giving birth below the count and killing from it upward.
 */
#include "tools/stress.h"

#include <cassert>

#include "swimbots/swimmers.h"

void fill_pond_for_stress(int count)
{
    assert(count >= 1 && count < MAX_SWIMMERS);
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const bool alive = swimmer_record(s)->alive != 0;
        if (s < count && !alive) {
            a_starting_swimmer_is_born(s, SWIMMER_INITIALIZATION_RANDOM);
            // The count is raised by hand here, unlike in the kill branch below.
            set_swimmer_count(get_swimmer_count() + 1);
        } else if (s >= count && alive) {
            kill_swimmer(s);
        }
    }
}
