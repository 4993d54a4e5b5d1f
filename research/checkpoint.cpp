/*
 * Packs the state a pool file lacks into one flat record and puts it back. Capture and restore
 * walk the same fields in the same order through a cursor, so a change to one needs the same
 * change in the other, in the byte counts of the header and in the version. Restore reads into the
 * shared stage, checks it all and only then writes to the running pond, so a refused record
 * changes nothing there. It compares the record with the swimbots already in their slots, so the
 * pool file must be loaded first.
 */
#include "research/checkpoint.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "companion/companion.h"
#include "environment/food.h"
#include "observation/microscope.h"
#include "observation/stats.h"
#include "persistence/pool_file_check.h"
#include "research/parameters.h"
#include "swimbots/swimmers.h"
// The swimbots' own state, field by field: the record holds exactly what the
// pool file leaves out of it.
#include "swimbots/swimmers_internal.h"

using namespace swimmers_state;

namespace {

constexpr uint8_t MAGIC[4] = {'T', 'D', 'C', 'K'};

// Little-endian fields in order, so the record does not depend on this
// machine's layout; a reader past the end reads zeros and is marked short.
struct cursor_type {
    uint8_t* out;
    const uint8_t* in;
    // The helpers below move this on without testing it against a size, so their callers must know
    // beforehand that the bytes are there.
    size_t at;
};

void put_u32(cursor_type* c, uint32_t v)
{
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; i++) c->out[c->at++] = static_cast<uint8_t>(v >> (8 * i));
}
void put_u64(cursor_type* c, uint64_t v)
{
    put_u32(c, static_cast<uint32_t>(v));
    put_u32(c, static_cast<uint32_t>(v >> 32));
}
void put_f32(cursor_type* c, float v) { put_u32(c, std::bit_cast<uint32_t>(v)); }
void put_f64(cursor_type* c, double v) { put_u64(c, std::bit_cast<uint64_t>(v)); }
void put_vec(cursor_type* c, vector_2D_type v)
{
    put_f32(c, v.x);
    put_f32(c, v.y);
}

uint32_t get_u32(cursor_type* c)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v |= static_cast<uint32_t>(c->in[c->at++]) << (8 * i);
    return v;
}
uint64_t get_u64(cursor_type* c)
{
    const uint64_t low = get_u32(c);
    // The low half is read in a statement of its own, since C++ does not fix which operand of | is
    // evaluated first.
    return low | static_cast<uint64_t>(get_u32(c)) << 32;
}
int32_t get_i32(cursor_type* c) { return static_cast<int32_t>(get_u32(c)); }
float get_f32(cursor_type* c) { return std::bit_cast<float>(get_u32(c)); }
double get_f64(cursor_type* c) { return std::bit_cast<double>(get_u64(c)); }
vector_2D_type get_vec(cursor_type* c)
{
    const float x = get_f32(c);
    return {x, get_f32(c)};
}

void put_group(cursor_type* c, const swimmer_group_type& g)
{
    // Enums and indices pass through int32_t, so a negative value keeps its sign when get_i32
    // reads it back.
    put_u32(c, static_cast<uint32_t>(static_cast<int32_t>(g.kind)));
    put_u32(c, static_cast<uint32_t>(g.found));
    put_u32(c, g.num_swimmers);
    // Every place is written, also those past num_swimmers, so a group takes the same room
    // whatever it holds: 12 bytes and six ids of 4 make 36.
    for (int32_t id : g.swimmer_ID) put_u32(c, static_cast<uint32_t>(id));
}

swimmer_group_type get_group(cursor_type* c)
{
    swimmer_group_type g{};
    g.kind = static_cast<SwimmerGroupKind>(get_i32(c));
    g.found = get_i32(c);
    g.num_swimmers = static_cast<uint16_t>(get_u32(c));
    for (int32_t& id : g.swimmer_ID) id = get_i32(c);
    return g;
}

// One slot's fields that the pool file does not carry.
struct slot_extra_type {
    float color_shift;
    vector_2D_type center_of_mass;
    Diet diet;
    int32_t attraction_criteria;
    int32_t chosen_prey;
    int32_t chosen_predator;
    vector_2D_type reference_position;
    float last_energy_level;
};

// Everything the record restores, checked whole before any of it is applied.
struct checkpoint_stage_type {
    // From here to statistics_time the fields follow the record's order; with the 12-byte header
    // they fill CHECKPOINT_POND_BYTES.
    uint32_t random_place;
    int32_t food_clock;
    parameters_type parameters;
    bool neutral;
    int32_t selected;
    int32_t grabbed;
    swimmer_group_type group;
    uint32_t microscope_clock;
    swimmer_group_type microscope_group;
    vector_2D_type pond_location;
    uint32_t statistics_time;
    slot_extra_type slot[MAX_SWIMMERS];
    uint8_t kind[MAX_SWIMMERS];
    // Filled just for the slots whose kind is SLOT_DEAD; the other entries may be left from an
    // earlier restore.
    swimmer_type dead[MAX_SWIMMERS];
};

// These numbers are stored in the record, so changing one changes the format.
enum slot_kind_type : uint8_t { SLOT_LIVING = 0, SLOT_EMPTY = 1, SLOT_DEAD = 2 };

// One buffer serves every restore, so two must not run at once. After a refusal it holds a
// half-read record that nothing applies.
checkpoint_stage_type stage;

bool index_or_none(int32_t index) { return index == NO_INDEX || (index >= 0 && index < MAX_SWIMMERS); }

bool finite(vector_2D_type v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool group_is_valid(const swimmer_group_type& g)
{
    if (g.kind < SwimmerGroupKindNull || g.kind >= SwimmerGroupKindNumSwimmerGroupTypes) return false;
    if (g.num_swimmers > 6) return false;
    for (int32_t id : g.swimmer_ID) {
        // Unused places are checked as well, so each must hold a real slot number, whatever
        // num_swimmers says.
        if (id < 0 || id >= MAX_SWIMMERS) return false;
    }
    return true;
}

bool stage_is_valid()
{
    if (!parameters_are_valid(&stage.parameters)) return false;
    // The parameters were checked just above, so the period is small enough for the cast and the
    // sum. With a period of 20, clocks from 0 to 21 pass.
    if (stage.food_clock < 0 || stage.food_clock > static_cast<int32_t>(stage.parameters.food_bud_period) + 1) {
        return false;
    }
    if (!index_or_none(stage.selected) || !index_or_none(stage.grabbed)) return false;
    if (!group_is_valid(stage.group) || !group_is_valid(stage.microscope_group)) return false;
    if (!finite(stage.pond_location)) return false;
    for (const slot_extra_type& x : stage.slot) {
        // One infinity or NaN in any slot, living or not, refuses the whole record.
        if (!std::isfinite(x.color_shift) || !finite(x.center_of_mass) || !finite(x.reference_position) ||
            !std::isfinite(x.last_energy_level)) {
            return false;
        }
        if (x.diet < DIET_NULL || x.diet >= DIET_NUM_DIETS) return false;
        if (x.attraction_criteria < NO_ATTRACTION || x.attraction_criteria >= NUM_ATTRACTIONS) return false;
        if (!index_or_none(x.chosen_prey) || !index_or_none(x.chosen_predator)) return false;
    }
    return true;
}

}  // namespace

bool all_zero(const uint8_t* bytes, size_t size)
{
    for (size_t i = 0; i < size; i++) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

size_t capture_checkpoint(uint8_t* out, size_t capacity)
{
    // The worst case, a dead swimbot in every slot, is asked for up front, so nothing below has to
    // test for room.
    if (capacity < CHECKPOINT_MAX_BYTES) return 0;
    cursor_type c = {out, nullptr, 0};
    std::memcpy(out, MAGIC, sizeof MAGIC);
    c.at = sizeof MAGIC;
    put_u32(&c, CHECKPOINT_VERSION);
    const size_t length_at = c.at;
    // A placeholder: the length depends on how many dead slots hold something, and is written here
    // at the end.
    put_u32(&c, 0);
    put_u32(&c, Wexo_random_stream_state());
    put_u32(&c, static_cast<uint32_t>(food_record()->clock));
    // Taken from the values in force, so changes made since the program started are kept too.
    parameters_type p;
    get_parameters_in_force(&p);
    put_f64(&c, p.mutation_rate);
    put_f64(&c, p.crossover_switch_rate);
    put_u32(&c, p.founders);
    put_f32(&c, p.energy_budget);
    put_u32(&c, p.old_age_limit);
    put_u32(&c, p.food_bud_period);
    put_u32(&c, neutral_mate_choice() ? 1u : 0u);
    put_u32(&c, static_cast<uint32_t>(selected_swimmer));
    put_u32(&c, static_cast<uint32_t>(grabbed_swimmer));
    put_group(&c, group);
    uint32_t microscope_clock = 0;
    swimmer_group_type microscope_group{};
    get_microscope_tracking(&microscope_clock, &microscope_group);
    put_u32(&c, microscope_clock);
    put_group(&c, microscope_group);
    put_vec(&c, pond_location);
    put_u32(&c, get_statistics()->time);
    // All slots are written, whatever they hold, at 40 bytes each: 28 for the swimbot's own fields
    // and 12 for the two arrays kept beside it.
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const swimmer_type& self = swimmer[s];
        put_f32(&c, self.color_shift);
        put_vec(&c, self.center_of_mass);
        put_u32(&c, static_cast<uint32_t>(static_cast<int32_t>(self.diet)));
        put_u32(&c, static_cast<uint32_t>(self.brain.attraction_criteria));
        put_u32(&c, static_cast<uint32_t>(self.brain.chosen_prey));
        put_u32(&c, static_cast<uint32_t>(self.brain.chosen_predator));
        put_vec(&c, reference_position[s]);
        put_f32(&c, last_energy_level[s]);
    }
    const size_t kinds_at = c.at;
    // Room for one kind byte per slot, filled in as the loop finds out what each slot holds, while
    // the dead records grow behind it.
    c.at += MAX_SWIMMERS;
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        uint8_t kind = SLOT_LIVING;
        if (!swimmer[s].alive) {
            encode_pool_file_swimmer(s, out + c.at);
            // The record is encoded at the end of the output first and then judged. When it is all
            // zeros the cursor stays put, and the next record or the end of the checkpoint takes
            // its place.
            kind = all_zero(out + c.at, POOL_FILE_SWIMMER_BYTES) ? SLOT_EMPTY : SLOT_DEAD;
            if (kind == SLOT_DEAD) c.at += POOL_FILE_SWIMMER_BYTES;
        }
        out[kinds_at + s] = kind;
    }
    // Noted before the cursor goes back to the header. With no dead leftovers it equals
    // CHECKPOINT_FIXED_BYTES.
    const size_t length = c.at;
    c.at = length_at;
    put_u32(&c, static_cast<uint32_t>(length));
    return length;
}

bool restore_checkpoint(const uint8_t* data, size_t size)
{
    // The size comes first: it makes the comparison of the mark and all reads of the fixed part
    // stay inside data.
    if (data == nullptr || size < CHECKPOINT_FIXED_BYTES || size > CHECKPOINT_MAX_BYTES ||
        std::memcmp(data, MAGIC, sizeof MAGIC) != 0) {
        return false;
    }
    cursor_type c = {nullptr, data, sizeof MAGIC};
    // The || also fixes the reading order, version and then length. The stored length must be the
    // size given, so a cut or lengthened record is refused.
    if (get_u32(&c) != CHECKPOINT_VERSION || get_u32(&c) != size) return false;
    stage.random_place = get_u32(&c);
    stage.food_clock = get_i32(&c);
    stage.parameters.mutation_rate = get_f64(&c);
    stage.parameters.crossover_switch_rate = get_f64(&c);
    stage.parameters.founders = get_u32(&c);
    stage.parameters.energy_budget = get_f32(&c);
    stage.parameters.old_age_limit = get_u32(&c);
    stage.parameters.food_bud_period = get_u32(&c);
    const uint32_t neutral = get_u32(&c);
    // Just 0 and 1 are accepted, so any other word here refuses the record.
    if (neutral > 1) return false;
    stage.neutral = neutral == 1;
    stage.selected = get_i32(&c);
    stage.grabbed = get_i32(&c);
    stage.group = get_group(&c);
    stage.microscope_clock = get_u32(&c);
    stage.microscope_group = get_group(&c);
    stage.pond_location = get_vec(&c);
    stage.statistics_time = get_u32(&c);
    for (slot_extra_type& x : stage.slot) {
        x.color_shift = get_f32(&c);
        x.center_of_mass = get_vec(&c);
        // Kept as read for the test at the end of the loop: a one-byte Diet would turn 257 into 1,
        // which the range check would let through.
        const int32_t diet = get_i32(&c);
        x.diet = static_cast<Diet>(diet);
        x.attraction_criteria = get_i32(&c);
        x.chosen_prey = get_i32(&c);
        x.chosen_predator = get_i32(&c);
        x.reference_position = get_vec(&c);
        x.last_energy_level = get_f32(&c);
        if (diet != x.diet) return false;  // beyond one byte
    }
    // The living slots are the loaded pond's; every dead one's leftovers must
    // once have been a valid swimbot, since a birth there starts from them.
    std::memcpy(stage.kind, data + c.at, MAX_SWIMMERS);
    c.at += MAX_SWIMMERS;
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const uint8_t kind = stage.kind[s];
        // A slot must be living in both the record and the loaded pond or in neither; one
        // difference means they do not belong together.
        if (kind > SLOT_DEAD || (kind == SLOT_LIVING) != (swimmer[s].alive != 0)) return false;
        if (kind != SLOT_DEAD) continue;
        // The subtraction cannot wrap: the cursor starts here at CHECKPOINT_FIXED_BYTES, which
        // size was tested against, and moves on only after this test.
        if (size - c.at < POOL_FILE_SWIMMER_BYTES) return false;
        decode_pool_file_swimmer(data + c.at, &stage.dead[s]);
        c.at += POOL_FILE_SWIMMER_BYTES;
        // The check is made on a copy marked as living, while the staged one stays dead for the
        // restore.
        swimmer_type as_living = stage.dead[s];
        as_living.alive = 1;
        char reason[160];
        if (stage.dead[s].alive != 0 || !check_swimmer_record(s, &as_living, reason, sizeof reason)) return false;
    }
    // Bytes left over after the last dead record also refuse it. Past this line nothing can fail,
    // so the changes to the pond start here.
    if (c.at != size || !stage_is_valid()) return false;

    Wexo_set_random_stream_state(stage.random_place);
    set_food_clock(stage.food_clock);
    set_parameters_in_force(&stage.parameters);
    // The pool file gave the stand-in criterion; its pursuits go on.
    if (stage.neutral) set_neutral_mate_choice(true, false);
    selected_swimmer = stage.selected;
    grabbed_swimmer = stage.grabbed;
    group = stage.group;
    set_microscope_tracking(stage.microscope_clock, &stage.microscope_group);
    pond_location = stage.pond_location;
    set_statistics_time(stage.statistics_time);
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const slot_extra_type& x = stage.slot[s];
        swimmer_type& self = swimmer[s];
        if (stage.kind[s] == SLOT_EMPTY) {
            // Whatever an earlier pond left in the slot goes, so it encodes to zeros again at the
            // next capture.
            self = swimmer_type{};
        } else if (stage.kind[s] == SLOT_DEAD) {
            set_swimmer_data(s, &stage.dead[s]);
        }
        // These come after the slot's contents are replaced, which would otherwise overwrite them.
        // A living slot keeps what the pool file gave it and gains just these fields.
        self.color_shift = x.color_shift;
        self.center_of_mass = x.center_of_mass;
        self.diet = x.diet;
        self.brain.attraction_criteria = x.attraction_criteria;
        self.brain.chosen_prey = x.chosen_prey;
        self.brain.chosen_predator = x.chosen_predator;
        reference_position[s] = x.reference_position;
        last_energy_level[s] = x.last_energy_level;
    }
    return true;
}

void register_checkpoint_record()
{
    companion_register_record("checkpoint", capture_checkpoint, restore_checkpoint, reset_checkpoint);
}

void reset_checkpoint()
{
    const parameters_type defaults = default_parameters();
    set_parameters_in_force(&defaults);
}
