/*
 * Turns the whole pond into one flat little-endian image and back, and moves that image to and
 * from disk. Saving copies each record out of the modules, encodes it into a static buffer and
 * puts the finished bytes in place through begin_replacement and finish_replacement. Loading has
 * two steps: decode_pool_file fills the static stage and checks it, then apply_stage hands it to
 * the modules, so a rejected file leaves the running pond as it was. The buffers, the stage and
 * the failure texts are shared, so saves, loads and info reads must not overlap.
 */
#include "persistence/save_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Wexo_Graphics/Wexo_file_io.h"
#include "environment/food.h"
#include "environment/pond.h"
#include "observation/microscope.h"
#include "observation/stats.h"
#include "persistence/pool_file_check.h"
#include "persistence/replace_file.h"
#include "swimbots/swimmers.h"

namespace {

// Version, time, attraction criterion and swimbot count, four bytes each.
constexpr size_t HEADER_BYTES = 16;
// Every slot has a flag, living or not; only a living slot is followed by its record.
constexpr size_t FLAG_BYTES = 4;
constexpr size_t POND_BYTES = 96;
// Eight series of 4000 bytes starting at byte 40 end at 32040; the last four bytes belong to no
// field.
constexpr size_t STATISTICS_BYTES = 32044;
constexpr size_t MICROSCOPE_BYTES = 56;
// The food bit count sits between the two runs of slot flags.
static_assert(POOL_FILE_BASE_BYTES == HEADER_BYTES + FLAG_BYTES * (MAX_SWIMMERS + 1 + MAX_FOOD_BITS) +
                                         POND_BYTES + STATISTICS_BYTES + MICROSCOPE_BYTES);

// ---- Little-endian fields, written and read one by one so the file does not
// depend on this machine's layout or byte order.

void put_u32(uint8_t* p, uint32_t v) {
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
// The conversion to unsigned wraps, so -1 becomes four FF bytes and get_i32 turns them back into
// -1.
void put_i32(uint8_t* p, int32_t v) { put_u32(p, uint32_t(v)); }
void put_u16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
// The bits are stored, not a converted value, so a float comes back from a file without any
// rounding.
void put_f32(uint8_t* p, float v) { put_u32(p, std::bit_cast<uint32_t>(v)); }
void put_f64(uint8_t* p, double v) {
    uint64_t u = std::bit_cast<uint64_t>(v);
    // The low half goes first, which keeps all eight bytes in little-endian order.
    put_u32(p, uint32_t(u));
    put_u32(p + 4, uint32_t(u >> 32));
}
void put_vec(uint8_t* p, vector_2D_type v) {
    put_f32(p, v.x);
    put_f32(p + 4, v.y);
}

uint32_t get_u32(const uint8_t* p) {
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 128 or more
    // would be shifted into the sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t get_i32(const uint8_t* p) { return int32_t(get_u32(p)); }
uint16_t get_u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
float get_f32(const uint8_t* p) { return std::bit_cast<float>(get_u32(p)); }
double get_f64(const uint8_t* p) {
    // The high word must be 64 bits wide before it is shifted, since shifting a 32-bit value by 32
    // is undefined.
    return std::bit_cast<double>(uint64_t(get_u32(p)) | uint64_t(get_u32(p + 4)) << 32);
}
vector_2D_type get_vec(const uint8_t* p) { return {get_f32(p), get_f32(p + 4)}; }

// ---- Records. Fields the file does not carry are left 0 on both sides.

void encode_part(uint8_t* p, const part_type& part) {
    put_i32(p + 0, part.root);
    put_i32(p + 4, part.color);
    put_i32(p + 8, part.num_decendents);
    // The loop runs one past MAX_SWIMMER_PARTS. Bytes 12 to 55 have room for eleven entries, so a
    // larger limit would overwrite moment_factor and needs a new layout.
    for (int i = 0; i <= MAX_SWIMMER_PARTS; i++) put_i32(p + 12 + 4 * i, part.decendent[i]);
    put_f32(p + 56, part.moment_factor);
    put_f32(p + 60, part.resting_angle);
    put_f32(p + 64, part.orientation);
    put_f32(p + 68, part.length);
    put_f32(p + 72, part.thickness);
    put_f32(p + 76, part.mass);
    put_f32(p + 80, part.muscle.frequency);
    put_f32(p + 84, part.muscle.amp);
    put_f32(p + 88, part.muscle.phase);
    put_f32(p + 92, part.muscle.turn_amp_affector);
    put_f32(p + 96, part.muscle.turn_phase_affector);
    put_f32(p + 100, part.muscle.bend_angle);
    put_vec(p + 104, part.mid);
    put_vec(p + 112, part.end);
    put_vec(p + 120, part.old_mid);
    // Ends at byte 136, the distance between parts in encode_swimmer. Any change of offset here
    // must be made in decode_part too.
    put_vec(p + 128, part.old_end);
}

void decode_part(const uint8_t* p, part_type* part) {
    part->root = get_i32(p + 0);
    part->color = get_i32(p + 4);
    part->num_decendents = get_i32(p + 8);
    // Indices are taken as they stand in the file. Nothing here follows them; check_swimmer_record
    // sees the record before a module does.
    for (int i = 0; i <= MAX_SWIMMER_PARTS; i++) part->decendent[i] = get_i32(p + 12 + 4 * i);
    part->moment_factor = get_f32(p + 56);
    part->resting_angle = get_f32(p + 60);
    part->orientation = get_f32(p + 64);
    part->length = get_f32(p + 68);
    part->thickness = get_f32(p + 72);
    part->mass = get_f32(p + 76);
    part->muscle.frequency = get_f32(p + 80);
    part->muscle.amp = get_f32(p + 84);
    part->muscle.phase = get_f32(p + 88);
    part->muscle.turn_amp_affector = get_f32(p + 92);
    part->muscle.turn_phase_affector = get_f32(p + 96);
    part->muscle.bend_angle = get_f32(p + 100);
    part->mid = get_vec(p + 104);
    part->end = get_vec(p + 112);
    part->old_mid = get_vec(p + 120);
    part->old_end = get_vec(p + 128);
}

void encode_brain(uint8_t* p, const brain_type& brain) {
    // One byte only. Bytes 1 to 3, 16 to 19 and 24 to 31 carry no field and are skipped, so the
    // later fields keep their places.
    p[0] = uint8_t(brain.state);
    put_i32(p + 4, brain.ideal_mate_color);
    put_i32(p + 8, brain.ideal_predator_color);
    put_i32(p + 12, brain.ideal_prey_color);
    put_i32(p + 20, brain.chosen_mate);
    put_i32(p + 32, brain.chosen_food_bit);
    put_i32(p + 36, brain.mate_search_index);
    put_i32(p + 40, brain.sizing_up);
    put_i32(p + 44, brain.num_visible_neighbors);
    // Twenty entries fit between byte 48 and the focus direction at 128.
    for (int i = 0; i < MAX_VISIBLE_NEIGHBORS; i++) put_i32(p + 48 + 4 * i, brain.visible_neighbor[i]);
    put_vec(p + 128, brain.focus_direction);
}

void decode_brain(const uint8_t* p, brain_type* brain) {
    brain->state = swimmer_brain_state(p[0]);
    brain->ideal_mate_color = get_i32(p + 4);
    brain->ideal_predator_color = get_i32(p + 8);
    brain->ideal_prey_color = get_i32(p + 12);
    brain->chosen_mate = get_i32(p + 20);
    brain->chosen_food_bit = get_i32(p + 32);
    brain->mate_search_index = get_i32(p + 36);
    brain->sizing_up = get_i32(p + 40);
    brain->num_visible_neighbors = get_i32(p + 44);
    for (int i = 0; i < MAX_VISIBLE_NEIGHBORS; i++) brain->visible_neighbor[i] = get_i32(p + 48 + 4 * i);
    brain->focus_direction = get_vec(p + 128);
}

void encode_swimmer(uint8_t* p, const swimmer_type& s) {
    put_u32(p + 0, s.age);
    put_i32(p + 4, s.num_parts);
    put_i32(p + 8, s.index);
    put_i32(p + 12, s.mouth);
    put_i32(p + 16, s.genital);
    // The same value also goes into the slot flag that stands before the record.
    put_i32(p + 20, s.alive);
    put_i32(p + 24, s.num_offspring_as_pursuer);
    put_i32(p + 28, s.num_offspring_as_pursued);
    put_i32(p + 32, s.num_food_bits_eaten);
    put_f32(p + 36, s.timer);
    put_f32(p + 40, s.timer_delta);
    put_f32(p + 48, s.energy);
    put_f32(p + 52, s.energy_efficiency);
    put_f32(p + 56, s.sum_lengths);
    put_f32(p + 60, s.mass);
    put_f32(p + 64, s.orientation);
    put_f32(p + 68, s.spin);
    put_vec(p + 72, s.position);
    // Bytes 80 to 87, between position and velocity, carry no field, like 44 to 47 above.
    put_vec(p + 88, s.velocity);
    put_vec(p + 96, s.heading);
    // Genes are copied as raw bytes, with room for 100 of them before the parts begin at 204.
    std::memcpy(p + 104, s.dna.gene, NUM_GENES);
    // Part i starts at 204 + 136 * i. Part 10 starts at 1564 and ends at 1700, exactly where the
    // brain begins.
    for (int i = 0; i <= MAX_SWIMMER_PARTS; i++) encode_part(p + 204 + 136 * i, s.part[i]);
    encode_brain(p + 1700, s.brain);
}

void decode_swimmer(const uint8_t* p, swimmer_type* s) {
    *s = swimmer_type{};
    // The stage is reused from load to load, so the reset above keeps fields the file does not
    // carry from showing values of an earlier file.
    s->age = get_u32(p + 0);
    s->num_parts = get_i32(p + 4);
    s->index = get_i32(p + 8);
    s->mouth = get_i32(p + 12);
    s->genital = get_i32(p + 16);
    s->alive = get_i32(p + 20);
    s->num_offspring_as_pursuer = get_i32(p + 24);
    s->num_offspring_as_pursued = get_i32(p + 28);
    s->num_food_bits_eaten = get_i32(p + 32);
    s->timer = get_f32(p + 36);
    s->timer_delta = get_f32(p + 40);
    s->energy = get_f32(p + 48);
    s->energy_efficiency = get_f32(p + 52);
    s->sum_lengths = get_f32(p + 56);
    s->mass = get_f32(p + 60);
    s->orientation = get_f32(p + 64);
    s->spin = get_f32(p + 68);
    s->position = get_vec(p + 72);
    s->velocity = get_vec(p + 88);
    s->heading = get_vec(p + 96);
    std::memcpy(s->dna.gene, p + 104, NUM_GENES);
    for (int i = 0; i <= MAX_SWIMMER_PARTS; i++) decode_part(p + 204 + 136 * i, &s->part[i]);
    decode_brain(p + 1700, &s->brain);
}

void encode_food_bit(uint8_t* p, const food_bit_type& bit) {
    // Bytes 0 to 7 are skipped: the parent is not saved, and decode_food_bit sets it to NO_INDEX.
    put_f64(p + 8, bit.angle);
    put_f64(p + 16, bit.radius);
    p[24] = uint8_t(bit.color);
    put_vec(p + 28, bit.position);
    put_i32(p + 36, bit.alive);
}

void decode_food_bit(const uint8_t* p, food_bit_type* bit) {
    *bit = food_bit_type{};
    bit->parent = NO_INDEX;
    bit->angle = get_f64(p + 8);
    bit->radius = get_f64(p + 16);
    // Going through int8_t brings back a negative colour: a stored FF is read as -1, not 255.
    bit->color = FOOD_COLOR(int8_t(p[24]));
    bit->position = get_vec(p + 28);
    bit->alive = get_i32(p + 36);
}

void encode_pond(uint8_t* p, const pond_type& pond) {
    put_f32(p + 0, pond.size);
    put_f32(p + 4, pond.energy_level);
    p[8] = pond.cursor_dab.in;
    put_vec(p + 12, pond.cursor_dab.position);
    put_u16(p + 20, pond.cursor_dab.clock);
    put_f32(p + 24, pond.edge.width);
    put_f32(p + 28, pond.edge.height);
    put_f32(p + 32, pond.edge.left);
    put_f32(p + 36, pond.edge.bottom);
    put_f32(p + 40, pond.edge.right);
    put_f32(p + 44, pond.edge.top);
    put_vec(p + 48, pond.obstacle.end1);
    put_vec(p + 56, pond.obstacle.end2);
    put_vec(p + 64, pond.obstacle.normal_perpendicular);
    put_f64(p + 72, pond.obstacle.length);
    put_f64(p + 80, pond.obstacle.grab_radius_ratio);
    // Ends at byte 92, so the last four of the 96 bytes stay unused.
    put_i32(p + 88, pond.obstacle.grabbed_status);
}

void decode_pond(const uint8_t* p, pond_type* pond) {
    *pond = pond_type{};
    pond->size = get_f32(p + 0);
    pond->energy_level = get_f32(p + 4);
    pond->cursor_dab.in = p[8];
    pond->cursor_dab.position = get_vec(p + 12);
    pond->cursor_dab.clock = get_u16(p + 20);
    pond->edge.width = get_f32(p + 24);
    pond->edge.height = get_f32(p + 28);
    pond->edge.left = get_f32(p + 32);
    pond->edge.bottom = get_f32(p + 36);
    pond->edge.right = get_f32(p + 40);
    pond->edge.top = get_f32(p + 44);
    pond->obstacle.end1 = get_vec(p + 48);
    pond->obstacle.end2 = get_vec(p + 56);
    pond->obstacle.normal_perpendicular = get_vec(p + 64);
    pond->obstacle.length = get_f64(p + 72);
    pond->obstacle.grab_radius_ratio = get_f64(p + 80);
    pond->obstacle.grabbed_status = get_i32(p + 88);
}

// The eight series follow one another, 4000 bytes each, from byte 40.
void encode_statistics(uint8_t* p, const statistics_type& st) {
    put_i32(p + 4, st.mate_preference_status);
    put_u32(p + 32, st.time);
    put_i32(p + 36, st.counter);
    // Sample i of a series lies 4 * i bytes after its start. Sample 999 of the first series is at
    // 4036 and ends at 4040, where the second begins, so more than 1000 samples would make the
    // series overlap.
    for (int i = 0; i < STATS_NUM_SAMPLES; i++) {
        put_i32(p + 40 + 4 * i, st.food_count[i]);
        put_i32(p + 4040 + 4 * i, st.swimmer_count[i]);
        put_f32(p + 8040 + 4 * i, st.energy_efficiency[i]);
        put_f32(p + 12040 + 4 * i, st.food_energy[i]);
        put_f32(p + 16040 + 4 * i, st.birth_rate[i]);
        put_f32(p + 20040 + 4 * i, st.swimmer_energy[i]);
        put_f32(p + 24040 + 4 * i, st.pond_energy[i]);
        put_f32(p + 28040 + 4 * i, st.total_energy[i]);
    }
}

void decode_statistics(const uint8_t* p, statistics_type* st) {
    *st = statistics_type{};
    st->mate_preference_status = get_i32(p + 4);
    st->time = get_u32(p + 32);
    st->counter = get_i32(p + 36);
    for (int i = 0; i < STATS_NUM_SAMPLES; i++) {
        st->food_count[i] = get_i32(p + 40 + 4 * i);
        st->swimmer_count[i] = get_i32(p + 4040 + 4 * i);
        st->energy_efficiency[i] = get_f32(p + 8040 + 4 * i);
        st->food_energy[i] = get_f32(p + 12040 + 4 * i);
        st->birth_rate[i] = get_f32(p + 16040 + 4 * i);
        st->swimmer_energy[i] = get_f32(p + 20040 + 4 * i);
        st->pond_energy[i] = get_f32(p + 24040 + 4 * i);
        st->total_energy[i] = get_f32(p + 28040 + 4 * i);
    }
}

void encode_microscope(uint8_t* p, const microscope_type& m) {
    put_i32(p + 0, m.timer);
    p[4] = uint8_t(m.autotracking_style);
    put_f32(p + 8, m.size);
    put_f32(p + 12, m.zoom_velocity);
    put_vec(p + 16, m.center);
    put_vec(p + 24, m.autotracking_focus);
    put_vec(p + 32, m.velocity);
    put_f32(p + 40, m.left);
    put_f32(p + 44, m.bottom);
    put_f32(p + 48, m.right);
    put_f32(p + 52, m.top);
}

void decode_microscope(const uint8_t* p, microscope_type* m) {
    *m = microscope_type{};
    m->timer = get_i32(p + 0);
    // Sign-extended like the food colour, so a negative style survives the single byte.
    m->autotracking_style = MicroscopeAutotrackingStyle(int8_t(p[4]));
    m->size = get_f32(p + 8);
    m->zoom_velocity = get_f32(p + 12);
    m->center = get_vec(p + 16);
    m->autotracking_focus = get_vec(p + 24);
    m->velocity = get_vec(p + 32);
    m->left = get_f32(p + 40);
    m->bottom = get_f32(p + 44);
    m->right = get_f32(p + 48);
    m->top = get_f32(p + 52);
}

// ---- Static storage: the bytes of one file, and one decoded pond that is
// handed to the modules only once all of it has been checked.

struct pool_stage_type {
    int32_t version;
    uint32_t time;
    // Kept as a plain integer until check_attraction_criterion has accepted it; apply_stage makes
    // the enum value.
    int32_t criterion;
    int32_t num_swimmers;
    int32_t num_food_bits;
    // Tells which entries of swimmer belong to the current file. An entry whose flag is false may
    // still hold a record from an earlier decode and must not be read.
    bool swimmer_alive[MAX_SWIMMERS];
    swimmer_type swimmer[MAX_SWIMMERS];
    food_bit_type food_bit[MAX_FOOD_BITS];
    pond_type pond;
    statistics_type statistics;
    microscope_type microscope;
};

pool_stage_type stage;
// One byte more than the largest file, to tell a longer file without reading it all.
uint8_t file_bytes[MAX_POOL_FILE_BYTES + 1];
// Length of what the last read left in file_bytes; 0 when that read failed.
size_t last_read_size = 0;
uint8_t save_bytes[MAX_POOL_FILE_BYTES];
// Text of the first fault, empty when the last decode found none or stopped at the version.
char damage[160];

}  // namespace

// Encodes one slot as it would stand in a file, without the flag before it. Only bytes that belong
// to a field are written, so the caller must clear out first if the gaps have to be 0.
void encode_pool_file_swimmer(int slot, uint8_t* out) {
    swimmer_type record{};
    get_swimmer_data_for_saving_file(slot, &record);
    encode_swimmer(out, record);
}

// Decodes without any check, so the result can hold values that decode_pool_file would refuse.
void decode_pool_file_swimmer(const uint8_t* in, swimmer_type* out) { decode_swimmer(in, out); }

namespace {

// Returns the status so that a caller can record the fault and leave in one statement. Text beyond
// 159 characters is cut off.
FileLoadingStatus damaged(const char* what) {
    std::snprintf(damage, sizeof damage, "%s", what);
    return FileLoadingStatusDamaged;
}

// Walks the file in its order, decoding into the stage and checking each
// record as it comes. The first fault found is left in `damage`.
FileLoadingStatus decode_pool_file(const uint8_t* data, size_t size) {
    // Both are cleared first, so a file too short to hold a version reports 0 and not the version
    // of the file before it.
    damage[0] = '\0';
    stage.version = 0;
    if (size < 4) return damaged("the file ends before its version number");
    stage.version = get_i32(data);
    // Leaves before any other field is read, with `damage` still empty: another version may use
    // another layout, so it is not called damaged.
    if (stage.version != currentVersionNumber) return FileLoadingStatusWrongVersion;
    // Comes after the version test, so an overlong file of another version is still reported by
    // its version.
    if (size > MAX_POOL_FILE_BYTES) return damaged("the file is longer than any pool file");
    if (size < HEADER_BYTES) return damaged("the file ends inside its header");
    stage.time = get_u32(data + 4);
    stage.criterion = get_i32(data + 8);
    stage.num_swimmers = get_i32(data + 12);
    if (!check_attraction_criterion(stage.criterion, damage, sizeof damage)) return FileLoadingStatusDamaged;
    if (stage.num_swimmers < 0 || stage.num_swimmers > MAX_SWIMMERS) {
        std::snprintf(damage, sizeof damage, "swimbot count %d outside 0 to 1000", (int)stage.num_swimmers);
        return FileLoadingStatusDamaged;
    }
    // From here on `at` never passes `size`: each step first compares size - at with the bytes it
    // needs. That keeps the unsigned subtraction from wrapping round.
    size_t at = HEADER_BYTES;

    int alive_swimmers = 0;
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        if (size - at < FLAG_BYTES) return damaged("the file ends inside the swimbots");
        int32_t flag = get_i32(data + at);
        at += FLAG_BYTES;
        // Only 0 and 1 are accepted. Any other value suggests that the walk has lost its place or
        // the bytes have changed.
        if (flag != 0 && flag != 1) {
            std::snprintf(damage, sizeof damage, "swimmer %d: alive flag %d", s, (int)flag);
            return FileLoadingStatusDamaged;
        }
        stage.swimmer_alive[s] = flag == 1;
        // stage.swimmer[s] keeps its old contents here; the false flag is what keeps the energy
        // sum and apply_stage away from it.
        if (flag == 0) continue;
        if (size - at < POOL_FILE_SWIMMER_BYTES) return damaged("the file ends inside the swimbots");
        decode_swimmer(data + at, &stage.swimmer[s]);
        at += POOL_FILE_SWIMMER_BYTES;
        if (!check_swimmer_record(s, &stage.swimmer[s], damage, sizeof damage)) return FileLoadingStatusDamaged;
        alive_swimmers++;
    }
    // Living swimbots may sit in any slots, so they can be compared with the header's count only
    // after the last slot.
    if (alive_swimmers != stage.num_swimmers) {
        std::snprintf(damage, sizeof damage, "swimbot count %d, but %d swimbots are stored", (int)stage.num_swimmers,
                      alive_swimmers);
        return FileLoadingStatusDamaged;
    }

    if (size - at < FLAG_BYTES) return damaged("the file ends before the food bit count");
    stage.num_food_bits = get_i32(data + at);
    at += FLAG_BYTES;
    if (stage.num_food_bits < 0 || stage.num_food_bits > MAX_FOOD_BITS) {
        std::snprintf(damage, sizeof damage, "food bit count %d outside 0 to 2000", (int)stage.num_food_bits);
        return FileLoadingStatusDamaged;
    }
    for (int f = 0; f < MAX_FOOD_BITS; f++) {
        if (size - at < FLAG_BYTES) return damaged("the file ends inside the food bits");
        int32_t flag = get_i32(data + at);
        at += FLAG_BYTES;
        // The living bits are exactly the first num_food_bits slots.
        int32_t expected = f < stage.num_food_bits ? 1 : 0;
        // With a count of 3, slots 0 to 2 must have flag 1 and slot 3 onwards flag 0. This also
        // proves the count, so no tally is needed as for the swimbots.
        if (flag != expected) {
            std::snprintf(damage, sizeof damage, "food bit %d: alive flag %d where %d belongs", f, (int)flag,
                          (int)expected);
            return FileLoadingStatusDamaged;
        }
        if (flag == 0) {
            // Unlike an empty swimbot slot, this one is reset, because apply_stage hands over
            // every food slot, living or not.
            stage.food_bit[f] = food_bit_type{};
            stage.food_bit[f].parent = NO_INDEX;
            continue;
        }
        if (size - at < POOL_FILE_FOOD_BIT_BYTES) return damaged("the file ends inside the food bits");
        decode_food_bit(data + at, &stage.food_bit[f]);
        at += POOL_FILE_FOOD_BIT_BYTES;
        if (!check_food_bit_record(f, &stage.food_bit[f], damage, sizeof damage)) return FileLoadingStatusDamaged;
    }

    if (size - at < POND_BYTES) return damaged("the file ends inside the pond record");
    decode_pond(data + at, &stage.pond);
    at += POND_BYTES;
    if (!check_pond_record(&stage.pond, damage, sizeof damage)) return FileLoadingStatusDamaged;
    // The budget can be tested only now, since the pond's energy stands after all swimbots and
    // food bits. Summing in double keeps the rounding of up to 1000 floats far below the
    // tolerance.
    double swimmer_energy = 0.0;
    for (int s = 0; s < MAX_SWIMMERS; s++)
        if (stage.swimmer_alive[s]) swimmer_energy += stage.swimmer[s].energy;
    if (!check_energy_budget(stage.pond.energy_level, swimmer_energy, stage.num_food_bits, damage, sizeof damage))
        return FileLoadingStatusDamaged;

    if (size - at < STATISTICS_BYTES) return damaged("the file ends inside the statistics record");
    decode_statistics(data + at, &stage.statistics);
    at += STATISTICS_BYTES;
    if (!check_statistics_record(&stage.statistics, damage, sizeof damage)) return FileLoadingStatusDamaged;

    if (size - at < MICROSCOPE_BYTES) return damaged("the file ends inside the microscope record");
    decode_microscope(data + at, &stage.microscope);
    at += MICROSCOPE_BYTES;
    if (!check_microscope_record(&stage.microscope, damage, sizeof damage)) return FileLoadingStatusDamaged;

    // `at` cannot be larger than `size`, so a difference means bytes left over after the
    // microscope.
    if (at != size) return damaged("the file is longer than its counts say");
    return FileLoadingStatusOK;
}

// Hands the checked stage to the modules, in the order the file holds them.
void apply_stage(uint32_t* time) {
    *time = stage.time;
    // The cast relies on decode_pool_file having accepted the number, so apply_stage may run only
    // after FileLoadingStatusOK.
    set_attraction_criterion(Attraction_criterion(stage.criterion));
    set_swimmer_count(stage.num_swimmers);
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        // Empty slots are cleared one by one, since the running pond may have a living swimbot
        // where the file has none.
        if (stage.swimmer_alive[s])
            set_swimmer_data(s, &stage.swimmer[s]);
        else
            set_swimmer_slot_empty(s);
    }
    set_food_bit_count(stage.num_food_bits);
    for (int f = 0; f < MAX_FOOD_BITS; f++) set_food_data(f, &stage.food_bit[f]);
    set_pond_data(&stage.pond);
    set_stats_data(&stage.statistics);
    set_microscope_data(&stage.microscope);
}

// Prints up to three pieces as one line; a piece left out or null is skipped.
void log_line(const char* a, const char* b = nullptr, const char* c = nullptr) {
    Wexo_print_text(a);
    if (b != nullptr) Wexo_print_text(b);
    if (c != nullptr) Wexo_print_text(c);
    Wexo_new_line();
}

void log_wrong_version(int32_t version) {
    Wexo_print_text("Oops - the version of the file is ");
    Wexo_print_int(version);
    Wexo_print_text(". I expect version ");
    Wexo_print_int(currentVersionNumber);
    Wexo_new_line();
}

// READ_CANT_OPEN also stands for a name that is no regular file and for a read that failed
// halfway.
enum read_result_type { READ_OK, READ_CANT_OPEN };

// Reads at most one byte more than the largest pool file into file_bytes.
// The open never waits (a FIFO would block until a writer came), and only a
// regular file is read at all: a device or FIFO could feed bytes for ever.
read_result_type read_file_bytes(const char* name, size_t* size) {
    *size = 0;
    // Cleared before anything can fail, so last_read_pool_file_bytes does not report the length of
    // an earlier file.
    last_read_size = 0;
    if (name == nullptr) return READ_CANT_OPEN;
    int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return READ_CANT_OPEN;
    struct stat info;
    // Asks about the open descriptor, not the name, so the file tested is the one that is read
    // even if the name is replaced in between.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return READ_CANT_OPEN;
    }
    size_t got = 0;
    bool failed = false;
    // Stops at the end of the file or when the buffer is full. A full buffer gives a size of
    // MAX_POOL_FILE_BYTES + 1, which decode_pool_file refuses as too long.
    while (got < sizeof file_bytes) {
        ssize_t n = ::read(fd, file_bytes + got, sizeof file_bytes - got);
        // A read interrupted by a signal has delivered nothing and is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    // Bytes read before an error are discarded, so half a file is not mistaken for a damaged one.
    if (failed) return READ_CANT_OPEN;
    *size = got;
    last_read_size = got;
    return READ_OK;
}

// Common end of loading from disk and from memory; name is used only in the log. Unless the status
// is OK, neither *time nor the modules are touched.
FileLoadingStatus load_bytes(uint32_t* time, const uint8_t* data, size_t size, const char* name) {
    FileLoadingStatus status = decode_pool_file(data, size);
    if (status == FileLoadingStatusWrongVersion) {
        log_wrong_version(stage.version);
        return status;
    }
    // False when the file was too short to hold a version; then only the damage is logged.
    if (stage.version == currentVersionNumber) {
        Wexo_print_text("Reading file, '");
        Wexo_print_text(name);
        Wexo_print_text("' (version ");
        Wexo_print_int(stage.version);
        Wexo_print_text(")");
        Wexo_new_line();
    }
    if (status != FileLoadingStatusOK) {
        log_line("Oops - the file, '", name, "' is damaged: ");
        log_line(damage);
        return status;
    }
    apply_stage(time);
    return FileLoadingStatusOK;
}

// Writes all of buffer to fd, through short writes and interruptions.
bool write_all(int fd, const uint8_t* buffer, size_t size) {
    // A write may take only part of the bytes. If 1000 are asked for and 400 go out, the next
    // round starts at byte 400 with 600 left.
    while (size > 0) {
        ssize_t n = ::write(fd, buffer, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            // errno still holds the reason here, and save_pool_file_bytes passes it on.
            return false;
        }
        buffer += n;
        size -= size_t(n);
    }
    return true;
}


char save_failure[200];

// Keeps the reason for pool_file_save_failure; the log line names only the file. Returns false so
// that callers can return it directly.
bool save_failed(const char* name, const char* why) {
    std::snprintf(save_failure, sizeof save_failure, "%s", why);
    log_line("Oops, I couldn't save file, '", name, "'");
    return false;
}

}  // namespace

// Expects a bare file name without its folder. With the prefix ".tdm-", ".tdm-a1B2c3" matches,
// while ".tdm-a1B2c" is one character short and ".tdm-a1B2c_" has a character that is no letter or
// digit.
bool is_temporary_name_with_prefix(const char* name, const char* prefix) {
    const size_t length = std::strlen(prefix);
    if (std::strncmp(name, prefix, length) != 0 || std::strlen(name) != length + 6) return false;
    // mkostemp's letters.
    for (const char* c = name + length; *c != '\0'; c++)
        if (!std::isalnum(static_cast<unsigned char>(*c))) return false;
    return true;
}

bool is_pool_file_temporary_name(const char* name) {
    return is_temporary_name_with_prefix(name, POOL_FILE_TEMPORARY_PREFIX);
}

const char* pool_file_name(int file_number) {
    static const char* const names[] = {"pool_1.tdm", "pool_2.tdm", "pool_3.tdm", "pool_4.tdm"};
    // Numbers start at 1. The null returned for others is handled further on: saving refuses it
    // and loading reports a file it can't find.
    if (file_number < 1 || file_number > 4) return nullptr;
    return names[file_number - 1];
}

// Returns the number of bytes used, or 0 when the pond does not fit; after a 0 the buffer may hold
// part of a pond and must not be used.
size_t save_pool_file_to_buffer(uint32_t time, uint8_t* buffer, size_t capacity) {
    if (buffer == nullptr || capacity < POOL_FILE_BASE_BYTES) return 0;
    // Every byte the writer does not fill is 0.
    std::memset(buffer, 0, capacity < MAX_POOL_FILE_BYTES ? capacity : MAX_POOL_FILE_BYTES);
    put_i32(buffer + 0, currentVersionNumber);
    put_u32(buffer + 4, time);
    put_i32(buffer + 8, int32_t(get_mate_preference_status()));
    // Must equal the number of living slots written below, or decode_pool_file will refuse the
    // file.
    put_i32(buffer + 12, get_swimmer_count());
    size_t at = HEADER_BYTES;
    // Starts with all flags and fixed records already counted, so each living record adds only its
    // own size. As long as needed is within capacity, everything still to come fits as well.
    size_t needed = POOL_FILE_BASE_BYTES;
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        swimmer_type record{};
        get_swimmer_data_for_saving_file(s, &record);
        if (record.alive != 0) needed += POOL_FILE_SWIMMER_BYTES;
        // Tested before the flag and the record are written, so nothing lands beyond capacity.
        if (needed > capacity) return 0;
        put_i32(buffer + at, record.alive);
        at += FLAG_BYTES;
        if (record.alive == 0) continue;
        encode_swimmer(buffer + at, record);
        at += POOL_FILE_SWIMMER_BYTES;
    }
    // The loader expects exactly this many living bits, in the lowest slots.
    put_i32(buffer + at, number_of_food_bits());
    at += FLAG_BYTES;
    for (int f = 0; f < MAX_FOOD_BITS; f++) {
        food_bit_type record{};
        get_food_data_for_saving_file(f, &record);
        if (record.alive != 0) needed += POOL_FILE_FOOD_BIT_BYTES;
        if (needed > capacity) return 0;
        put_i32(buffer + at, record.alive);
        at += FLAG_BYTES;
        if (record.alive == 0) continue;
        encode_food_bit(buffer + at, record);
        at += POOL_FILE_FOOD_BIT_BYTES;
    }
    pond_type pond{};
    get_pond_data_for_saving_file(&pond);
    encode_pond(buffer + at, pond);
    at += POND_BYTES;
    // Static because the samples alone take 32000 bytes, a lot for a stack; the reset on the next
    // line removes what the last save left.
    static statistics_type statistics;
    statistics = statistics_type{};
    get_stats_data_for_saving_file(&statistics);
    encode_statistics(buffer + at, statistics);
    at += STATISTICS_BYTES;
    microscope_type microscope{};
    get_microscope_data_for_saving_file(&microscope);
    encode_microscope(buffer + at, microscope);
    at += MICROSCOPE_BYTES;
    return at;
}

bool save_pool_file(uint32_t time, const char* name) {
    save_failure[0] = '\0';
    if (name == nullptr || name[0] == '\0') return save_failed("", "it has no name");
    // The image is finished in memory before the disk is touched, so a pond that does not fit
    // leaves the old file alone.
    size_t size = save_pool_file_to_buffer(time, save_bytes, sizeof save_bytes);
    if (size == 0) return save_failed(name, "the pond does not fit a pool file");
    return save_pool_file_bytes(save_bytes, size, name);
}

// Writes ready-made bytes as they are, without checking that they form a pool file.
bool save_pool_file_bytes(const uint8_t* bytes, size_t size, const char* name) {
    save_failure[0] = '\0';
    if (name == nullptr || name[0] == '\0') return save_failed("", "it has no name");
    static replacement_type replacement;
    // Once this succeeds a temporary file and an open descriptor exist, and finish_replacement
    // must follow, whether the write worked or not, to rename or remove the one and close the
    // other.
    if (!begin_replacement(name, &replacement)) return save_failed(name, replacement.failure);
    log_line("Writing file, '", name, "'");
    const bool written = write_all(replacement.fd, bytes, size);
    // errno is read before the call, while it still comes from the failed write; the log line was
    // printed earlier and can't have changed it.
    if (!finish_replacement(&replacement, written, written ? 0 : errno)) return save_failed(name, replacement.failure);
    return true;
}

// Empty after a successful save. The text is static and the next save overwrites it.
const char* pool_file_save_failure() { return save_failure; }

FileLoadingStatus load_pool_file_from_buffer(uint32_t* time, const uint8_t* data, size_t size) {
    // With size 0 the decoder returns before it touches data, so null is reported as a damaged
    // file.
    if (data == nullptr) size = 0;
    return load_bytes(time, data, size, "(memory)");
}

FileLoadingStatus load_pool_file_with_status(uint32_t* time, const char* name) {
    size_t size = 0;
    if (read_file_bytes(name, &size) != READ_OK) {
        log_line("Oops - I couldn't open the file, '", name != nullptr ? name : "", "'");
        return FileLoadingStatusCantFindFile;
    }
    return load_bytes(time, file_bytes, size, name);
}

// Set by every decode, so reading a file's info changes it just as loading does.
int32_t last_pool_file_version() { return stage.version; }

// Points into the static buffer, valid until the next read from disk. The bytes are there even if
// the file was then refused, and loading from memory does not change them.
const uint8_t* last_read_pool_file_bytes(size_t* size) {
    *size = last_read_size;
    return file_bytes;
}

bool is_earlier_pool_file_version(int32_t version) { return version >= 1 && version < currentVersionNumber; }

bool load_pool_file(uint32_t* time, const char* name, bool* compatible) {
    FileLoadingStatus status = load_pool_file_with_status(time, name);
    // False only for another version. A missing or damaged file gives true here together with a
    // false result, so the two must be read together.
    if (compatible != nullptr) *compatible = status != FileLoadingStatusWrongVersion;
    return status == FileLoadingStatusOK;
}

bool read_pool_file_info_from_buffer(const uint8_t* data, size_t size, pool_file_info_type* info) {
    *info = pool_file_info_type{};
    if (data == nullptr) size = 0;
    // Runs the full decode with all its checks and overwrites the stage, but does not apply it, so
    // the running pond is unaffected.
    info->status = decode_pool_file(data, size);
    info->version = stage.version;
    std::snprintf(info->reason, sizeof info->reason, "%s", damage);
    // On failure only status, version and reason are filled in; the counts, time and energy keep
    // their defaults. For a wrong version the reason is empty.
    if (info->status != FileLoadingStatusOK) return false;
    info->time = stage.time;
    info->criterion = stage.criterion;
    info->num_swimmers = stage.num_swimmers;
    info->num_food_bits = stage.num_food_bits;
    info->pond_energy = stage.pond.energy_level;
    return true;
}

bool read_pool_file_info(const char* name, pool_file_info_type* info) {
    size_t size = 0;
    if (read_file_bytes(name, &size) != READ_OK) {
        *info = pool_file_info_type{};
        info->status = FileLoadingStatusCantFindFile;
        return false;
    }
    return read_pool_file_info_from_buffer(file_bytes, size, info);
}
