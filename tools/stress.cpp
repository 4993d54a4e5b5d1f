#include "tools/stress.h"

#include <cassert>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "swimbots/genetics.h"
#include "swimbots/swimmers.h"

namespace {

constexpr double START_DISK_RADIUS = 1600.0;
constexpr float NEWCOMER_ENERGY = 50.0f;

void give_birth_to_newcomer(int s)
{
    swimmer_type record;
    get_swimmer_data_for_saving_file(s, &record);
    randomize_genes(&record.dna);
    record.alive = 0;
    set_swimmer_data(s, &record);

    double x = 0.0;
    double y = 0.0;
    Wexo_get_random_location_in_disk(0.0, 0.0, START_DISK_RADIUS, &x, &y);
    const float orientation = Wexo_random_angle();
    a_swimmer_is_born(s, static_cast<float>(x), static_cast<float>(y), orientation, NEWCOMER_ENERGY);

    // Grown, like a starting population, so the cost is that of adults.
    const float r1 = Wexo_random();
    const float r2 = Wexo_random();
    const float r3 = Wexo_random();
    const float r4 = Wexo_random();
    get_swimmer_data_for_saving_file(s, &record);
    record.age = static_cast<uint32_t>(1000.0f + 39000.0f * r1 * r2 * r3 * r4);
    set_swimmer_data(s, &record);
    set_swimmer_count(get_swimmer_count() + 1);
}

}  // namespace

void fill_pond_for_stress(int count)
{
    assert(count >= 1 && count < MAX_SWIMMERS);
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const bool alive = swimmer_record(s)->alive != 0;
        if (s < count && !alive) {
            give_birth_to_newcomer(s);
        } else if (s >= count && alive) {
            kill_swimmer(s);
        }
    }
}
