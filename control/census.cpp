#include "control/census.h"

#include "swimbots/swimmers.h"

namespace {

bool was_alive[MAX_SWIMMERS];
uint32_t last_age[MAX_SWIMMERS];
population_census_type census = {0, 0};

}  // namespace

void start_population_census()
{
    census = {0, 0};
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const swimmer_type* swimmer = swimmer_record(s);
        was_alive[s] = swimmer->alive != 0;
        last_age[s] = swimmer->age;
    }
}

void continue_population_census(const population_census_type* counts)
{
    start_population_census();
    census = *counts;
}

void update_population_census()
{
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const swimmer_type* swimmer = swimmer_record(s);
        const bool alive = swimmer->alive != 0;
        // A living swimbot ages every tick; an age that did not grow means the
        // slot died and was reborn within the tick.
        const bool reborn = alive && was_alive[s] && swimmer->age <= last_age[s];
        if (was_alive[s] && (!alive || reborn)) {
            census.deaths++;
        }
        if (alive && (!was_alive[s] || reborn)) {
            census.births++;
        }
        was_alive[s] = alive;
        last_age[s] = swimmer->age;
    }
}

population_census_type population_census() { return census; }
