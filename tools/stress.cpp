#include "tools/stress.h"

#include <cassert>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "swimbots/genetics.h"
#include "swimbots/swimmers.h"

namespace {

constexpr double START_DISK_RADIUS = 1600.0;
constexpr float NEWCOMER_ENERGY = 50.0f;

// A living swimbot's record: a valid body to overwrite, since the record
// setter checks what it is handed.
int living_template()
{
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        if (swimmer_record(s)->alive) {
            return s;
        }
    }
    return -1;
}

void give_birth_to_newcomer(int s, int template_slot)
{
    swimmer_type record;
    get_swimmer_data_for_saving_file(template_slot, &record);
    randomize_genes(&record.dna);
    set_swimmer_data(s, &record);

    double x = 0.0;
    double y = 0.0;
    Wexo_get_random_location_in_disk(0.0, 0.0, START_DISK_RADIUS, &x, &y);
    const float orientation = Wexo_random_angle();
    // Birth expresses the new genome and resets everything the template gave.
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
    const int template_slot = living_template();
    assert(template_slot >= 0);
    if (template_slot < 0) {
        return;
    }
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const bool alive = swimmer_record(s)->alive != 0;
        if (s < count && !alive) {
            give_birth_to_newcomer(s, template_slot);
        } else if (s >= count && alive) {
            kill_swimmer(s);
        }
    }
}
