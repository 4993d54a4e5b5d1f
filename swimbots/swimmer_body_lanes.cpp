// The body step of up to eight swimbots at once, one per AVX2 lane (their
// doubles eight at a time where AVX-512 allows): each lane does the scalar
// body step's operations in its order, so every field comes
// out bit for bit as one swimbot at a time gives it. The fields are copied
// from the records into lane rows, computed, and copied back; parts beyond a
// lane's own are computed on padding and never stored.
#include "swimbots/swimmer_body_lanes.h"

#include <cstddef>
#include <cstring>

#include "swimbots/swimmers_internal.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

// First: it brings immintrin.h with its warnings taken care of.
#include "Wexo_Graphics/Wexo_trig_lanes_avx512.h"

using namespace swimmers_state;

namespace {

constexpr int LANES = BODY_LANES;
constexpr int PARTS = MAX_SWIMMER_PARTS + 1;

using row_type = float[LANES];
using part_rows_type = float[PARTS][LANES];

// The window's fields, a row of lanes each.
struct lanes_type {
    // Of the swimbots.
    alignas(32) row_type orientation, position_x, position_y, timer, focus_x, focus_y, mass, sum_lengths, energy,
        velocity_x, velocity_y, spin;
    alignas(64) double size[LANES];
    alignas(32) int32_t num_parts[LANES], moving[LANES];
    int most_parts;
    // Of their parts.
    alignas(32) int32_t root[PARTS][LANES];
    alignas(32) part_rows_type resting_angle, length, part_mass, moment_factor, frequency, amp, phase, turn_amp,
        turn_phase, bend_angle, part_orientation, end_x, end_y, mid_x, mid_y, old_mid_x, old_mid_y, old_end_x,
        old_end_y;
    // Results of the swimbots.
    alignas(32) row_type heading_x, heading_y, center_x, center_y, energy_spent;
};

lanes_type window;

// Eight floats.
using f8 = __m256;

#define LANE_TARGET [[gnu::target("avx2"), gnu::always_inline]] inline

LANE_TARGET f8 load(const row_type& row) { return _mm256_load_ps(row); }
LANE_TARGET void store(row_type& row, f8 v) { _mm256_store_ps(row, v); }
LANE_TARGET f8 splat(float x) { return _mm256_set1_ps(x); }
// One operation on floats done in double and rounded back to float gives
// the float operation's own result (double has more than twice the bits), so
// these stand for static_cast<float>(std::sqrt(double(a))) and
// static_cast<float>(1.0 / a) at the cost of one float operation.
LANE_TARGET f8 square_root(f8 a) { return _mm256_sqrt_ps(a); }
LANE_TARGET f8 reciprocal(f8 a) { return _mm256_div_ps(splat(1.0f), a); }
// where ? a : b, lane by lane.
LANE_TARGET f8 choose(f8 where, f8 a, f8 b) { return _mm256_blendv_ps(b, a, where); }
LANE_TARGET f8 absolute(f8 v) { return _mm256_andnot_ps(splat(-0.0f), v); }
LANE_TARGET f8 negate(f8 v) { return _mm256_xor_ps(splat(-0.0f), v); }
// The lanes whose swimbot has part p.
LANE_TARGET f8 has_part(int p) {
    const __m256i n = _mm256_load_si256(reinterpret_cast<const __m256i*>(window.num_parts));
    return _mm256_castsi256_ps(_mm256_cmpgt_epi32(n, _mm256_set1_epi32(p - 1)));
}
// rows[root of part p][lane] for each lane: plain loads, which the stores
// of the rows just computed forward (a gather waits for them instead).
LANE_TARGET f8 at_root(const part_rows_type& rows, int p) {
    const int32_t* root = window.root[p];
    return _mm256_setr_ps(rows[root[0]][0], rows[root[1]][1], rows[root[2]][2], rows[root[3]][3], rows[root[4]][4],
                          rows[root[5]][5], rows[root[6]][6], rows[root[7]][7]);
}

// Eight rows of eight floats turned so that out[k][l] = in[l][k].
[[gnu::target("avx2"), gnu::always_inline]] inline void transpose(const __m256 in[8], __m256 out[8]) {
    const __m256 t0 = _mm256_unpacklo_ps(in[0], in[1]);
    const __m256 t1 = _mm256_unpackhi_ps(in[0], in[1]);
    const __m256 t2 = _mm256_unpacklo_ps(in[2], in[3]);
    const __m256 t3 = _mm256_unpackhi_ps(in[2], in[3]);
    const __m256 t4 = _mm256_unpacklo_ps(in[4], in[5]);
    const __m256 t5 = _mm256_unpackhi_ps(in[4], in[5]);
    const __m256 t6 = _mm256_unpacklo_ps(in[6], in[7]);
    const __m256 t7 = _mm256_unpackhi_ps(in[6], in[7]);
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44);
    const __m256 u1 = _mm256_shuffle_ps(t0, t2, 0xee);
    const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44);
    const __m256 u3 = _mm256_shuffle_ps(t1, t3, 0xee);
    const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44);
    const __m256 u5 = _mm256_shuffle_ps(t4, t6, 0xee);
    const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44);
    const __m256 u7 = _mm256_shuffle_ps(t5, t7, 0xee);
    out[0] = _mm256_permute2f128_ps(u0, u4, 0x20);
    out[1] = _mm256_permute2f128_ps(u1, u5, 0x20);
    out[2] = _mm256_permute2f128_ps(u2, u6, 0x20);
    out[3] = _mm256_permute2f128_ps(u3, u7, 0x20);
    out[4] = _mm256_permute2f128_ps(u0, u4, 0x31);
    out[5] = _mm256_permute2f128_ps(u1, u5, 0x31);
    out[6] = _mm256_permute2f128_ps(u2, u6, 0x31);
    out[7] = _mm256_permute2f128_ps(u3, u7, 0x31);
}

// The floats of part records that the lanes read, in record order from
// moment_factor and from the muscle's phase: two rows of eight each.
static_assert(offsetof(part_type, mass) - offsetof(part_type, moment_factor) == 5 * sizeof(float));
static_assert(offsetof(part_type, muscle) + offsetof(muscle_type, phase) + 8 * sizeof(float) ==
              offsetof(part_type, old_mid));
static_assert(offsetof(part_type, old_end) + sizeof(vector_2D_type) - offsetof(part_type, mid) == 8 * sizeof(float));

// Eight floats (or the bits of eight integers) from byte offset on in each
// lane's swimbot record (a part's by the part's offset in it), turned into
// rows of one field each: out[k][l] is lane l's k-th.
[[gnu::target("avx2"), gnu::always_inline]] inline void rows_from_records(const swimmer_type* const records[LANES],
                                                                         size_t offset, __m256 out[8]) {
    __m256 in[8];
#pragma GCC unroll 8
    for (int l = 0; l < LANES; l++) {
        in[l] = _mm256_loadu_ps(reinterpret_cast<const float*>(reinterpret_cast<const char*>(records[l]) + offset));
    }
    transpose(in, out);
}

// A swimbot of nothing, for the lanes past count to read.
const swimmer_type no_swimmer = {};

static_assert(offsetof(swimmer_type, num_parts) == 4 && offsetof(swimmer_type, timer) == 36);
static_assert(offsetof(swimmer_type, orientation) == 64 && offsetof(swimmer_type, spin) == 68);
static_assert(offsetof(swimmer_type, velocity) == 88);

// The records' fields into the lanes, up to the window's largest body, turned
// from records to rows eight floats at a time (whole rows are stored, so the
// step's loads of them are forwarded). Lanes past count read a swimbot of
// nothing: no parts, so nothing of them is stored.
[[gnu::target("avx2")]] void copy_in(const int* slots, int count) {
    const swimmer_type* selves[LANES];
    for (int l = 0; l < LANES; l++) {
        selves[l] = l < count ? &swimmer[slots[l]] : &no_swimmer;
    }
    __m256 columns[8];
    rows_from_records(selves, 0, columns);
    const __m256i age = _mm256_castps_si256(columns[0]);
    const __m256i n = _mm256_castps_si256(columns[1]);
    _mm256_store_si256(reinterpret_cast<__m256i*>(window.num_parts), n);
    // The age as unsigned: below 1000 (young) or above 1 (moving).
    const __m256i young = _mm256_and_si256(_mm256_cmpgt_epi32(age, _mm256_set1_epi32(-1)),
                                           _mm256_cmpgt_epi32(_mm256_set1_epi32(FULL_SIZE_AGE), age));
    const __m256i moving = _mm256_or_si256(_mm256_cmpgt_epi32(age, _mm256_set1_epi32(1)),
                                           _mm256_cmpgt_epi32(_mm256_setzero_si256(), age));
    _mm256_store_si256(reinterpret_cast<__m256i*>(window.moving), moving);
    const __m256d growth = _mm256_set1_pd(GROWTH_PER_TICK);
    const __m256d size_low = _mm256_blendv_pd(
        _mm256_set1_pd(1.0), _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(age)), growth),
        _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm256_castsi256_si128(young))));
    const __m256d size_high = _mm256_blendv_pd(
        _mm256_set1_pd(1.0), _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(age, 1)), growth),
        _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm256_extracti128_si256(young, 1))));
    _mm256_store_pd(window.size, size_low);
    _mm256_store_pd(window.size + 4, size_high);

    rows_from_records(selves, offsetof(swimmer_type, timer), columns);
    _mm256_store_ps(window.timer, columns[0]);
    _mm256_store_ps(window.energy, columns[3]);
    _mm256_store_ps(window.sum_lengths, columns[5]);
    _mm256_store_ps(window.mass, columns[6]);
    _mm256_store_ps(window.orientation, columns[7]);
    rows_from_records(selves, offsetof(swimmer_type, spin), columns);
    _mm256_store_ps(window.spin, columns[0]);
    _mm256_store_ps(window.position_x, columns[1]);
    _mm256_store_ps(window.position_y, columns[2]);
    _mm256_store_ps(window.velocity_x, columns[5]);
    _mm256_store_ps(window.velocity_y, columns[6]);
    // The focus is the record's last but one field: no whole row to read there.
    _mm256_store_ps(window.focus_x,
                    _mm256_setr_ps(selves[0]->brain.focus_direction.x, selves[1]->brain.focus_direction.x,
                                   selves[2]->brain.focus_direction.x, selves[3]->brain.focus_direction.x,
                                   selves[4]->brain.focus_direction.x, selves[5]->brain.focus_direction.x,
                                   selves[6]->brain.focus_direction.x, selves[7]->brain.focus_direction.x));
    _mm256_store_ps(window.focus_y,
                    _mm256_setr_ps(selves[0]->brain.focus_direction.y, selves[1]->brain.focus_direction.y,
                                   selves[2]->brain.focus_direction.y, selves[3]->brain.focus_direction.y,
                                   selves[4]->brain.focus_direction.y, selves[5]->brain.focus_direction.y,
                                   selves[6]->brain.focus_direction.y, selves[7]->brain.focus_direction.y));
    window.most_parts = 0;
    for (int l = 0; l < count; l++) {
        window.most_parts = window.num_parts[l] > window.most_parts ? window.num_parts[l] : window.most_parts;
    }

    for (int p = 0; p <= window.most_parts; p++) {
        // Parts past a swimbot's own hold what the slot's earlier occupants
        // left; only the root is tamed, so the gathers stay in the window.
        // The rest is computed and never stored.
        const size_t part = offsetof(swimmer_type, part) + static_cast<size_t>(p) * sizeof(part_type);
        rows_from_records(selves, part, columns);
        const __m256i root = _mm256_castps_si256(columns[0]);
        const __m256i here = _mm256_set1_epi32(p);
        const __m256i tame = _mm256_and_si256(
            _mm256_andnot_si256(_mm256_cmpgt_epi32(here, n), _mm256_cmpgt_epi32(root, _mm256_set1_epi32(-1))),
            _mm256_cmpgt_epi32(here, root));
        _mm256_store_si256(reinterpret_cast<__m256i*>(window.root[p]), _mm256_and_si256(root, tame));
        rows_from_records(selves, part + offsetof(part_type, moment_factor), columns);
        _mm256_store_ps(window.moment_factor[p], columns[0]);
        _mm256_store_ps(window.resting_angle[p], columns[1]);
        _mm256_store_ps(window.length[p], columns[3]);
        _mm256_store_ps(window.part_mass[p], columns[5]);
        _mm256_store_ps(window.frequency[p], columns[6]);
        _mm256_store_ps(window.amp[p], columns[7]);
        rows_from_records(selves, part + offsetof(part_type, muscle) + offsetof(muscle_type, phase), columns);
        _mm256_store_ps(window.phase[p], columns[0]);
        _mm256_store_ps(window.turn_amp[p], columns[1]);
        _mm256_store_ps(window.turn_phase[p], columns[2]);
        _mm256_store_ps(window.bend_angle[p], columns[3]);
        _mm256_store_ps(window.mid_x[p], columns[4]);
        _mm256_store_ps(window.mid_y[p], columns[5]);
        _mm256_store_ps(window.end_x[p], columns[6]);
        _mm256_store_ps(window.end_y[p], columns[7]);
    }
}

[[gnu::target("avx2")]] void copy_out(const int* slots, int count, float* give_back) {
    for (int l = 0; l < count; l++) {
        swimmer_type& self = swimmer[slots[l]];
        // The anchor: no old middle and no muscle of its own.
        part_type& anchor = self.part[0];
        anchor.orientation = window.part_orientation[0][l];
        anchor.old_end = {window.old_end_x[0][l], window.old_end_y[0][l]};
        anchor.end = {window.end_x[0][l], window.end_y[0][l]};
        anchor.mid = {window.mid_x[0][l], window.mid_y[0][l]};
        self.heading = {window.heading_x[l], window.heading_y[l]};
        self.center_of_mass = {window.center_x[l], window.center_y[l]};
        self.energy = window.energy[l];
        self.velocity = {window.velocity_x[l], window.velocity_y[l]};
        self.spin = window.spin[l];
        give_back[l] = window.energy_spent[l];
    }
    for (int p = 1; p <= window.most_parts; p++) {
        const __m256 rows[8] = {_mm256_load_ps(window.mid_x[p]),     _mm256_load_ps(window.mid_y[p]),
                                _mm256_load_ps(window.end_x[p]),     _mm256_load_ps(window.end_y[p]),
                                _mm256_load_ps(window.old_mid_x[p]), _mm256_load_ps(window.old_mid_y[p]),
                                _mm256_load_ps(window.old_end_x[p]), _mm256_load_ps(window.old_end_y[p])};
        __m256 columns[8];
        transpose(rows, columns);
        for (int l = 0; l < count; l++) {
            if (p > window.num_parts[l]) {
                continue;
            }
            part_type& part = swimmer[slots[l]].part[p];
            part.orientation = window.part_orientation[p][l];
            part.muscle.bend_angle = window.bend_angle[p][l];
            _mm256_storeu_ps(&part.mid.x, columns[l]);
        }
    }
}

// The step's doubles four at a time (AVX2): eight in two halves.
namespace four_wide {

struct d8 {
    __m256d low, high;
};

LANE_TARGET d8 widen(f8 v) {
    return {_mm256_cvtps_pd(_mm256_castps256_ps128(v)), _mm256_cvtps_pd(_mm256_extractf128_ps(v, 1))};
}
// Rounded to float, as a static_cast is.
LANE_TARGET f8 narrow(d8 v) { return _mm256_set_m128(_mm256_cvtpd_ps(v.high), _mm256_cvtpd_ps(v.low)); }
LANE_TARGET d8 dsplat(double x) { return {_mm256_set1_pd(x), _mm256_set1_pd(x)}; }
LANE_TARGET d8 load_doubles(const double* row) { return {_mm256_load_pd(row), _mm256_load_pd(row + 4)}; }
LANE_TARGET d8 operator+(d8 a, d8 b) { return {_mm256_add_pd(a.low, b.low), _mm256_add_pd(a.high, b.high)}; }
LANE_TARGET d8 operator*(d8 a, d8 b) { return {_mm256_mul_pd(a.low, b.low), _mm256_mul_pd(a.high, b.high)}; }

// (float)sin and (float)cos of the lanes' angles in degrees, those in active only.
LANE_TARGET void sine_cosine_of_degrees(f8 degrees, f8 active, f8* sine, f8* cosine) {
    const d8 x = widen(degrees) * dsplat(DEGREES_TO_RADIANS);
    const int mask = _mm256_movemask_ps(active);
    __m128 s_low, c_low, s_high, c_high;
    wexo_trig_lanes_detail::sine_cosine_four<true>(x.low, mask & 0xf, &s_low, &c_low);
    wexo_trig_lanes_detail::sine_cosine_four<true>(x.high, mask >> 4, &s_high, &c_high);
    *sine = _mm256_set_m128(s_high, s_low);
    *cosine = _mm256_set_m128(c_high, c_low);
}

LANE_TARGET f8 sine_of(f8 argument, f8 active) {
    const d8 x = widen(argument);
    const int mask = _mm256_movemask_ps(active);
    __m128 s_low, s_high, unused;
    wexo_trig_lanes_detail::sine_cosine_four<false>(x.low, mask & 0xf, &s_low, &unused);
    wexo_trig_lanes_detail::sine_cosine_four<false>(x.high, mask >> 4, &s_high, &unused);
    return _mm256_set_m128(s_high, s_low);
}

#define BODY_STEP_TARGET "avx2"
#include "swimbots/swimmer_body_step_lanes.inc"
#undef BODY_STEP_TARGET

}  // namespace four_wide

// The step's doubles eight at a time (AVX-512): half the double work's
// instructions, each lane's operations the same.
namespace eight_wide {

#define WIDE_TARGET [[gnu::target("avx512f"), gnu::always_inline]] inline

struct d8 {
    __m512d all;
};

WIDE_TARGET d8 widen(f8 v) { return {_mm512_cvtps_pd(v)}; }
// Rounded to float, as a static_cast is.
WIDE_TARGET f8 narrow(d8 v) { return _mm512_cvtpd_ps(v.all); }
WIDE_TARGET d8 dsplat(double x) { return {_mm512_set1_pd(x)}; }
WIDE_TARGET d8 load_doubles(const double* row) { return {_mm512_load_pd(row)}; }
WIDE_TARGET d8 operator+(d8 a, d8 b) { return {_mm512_add_pd(a.all, b.all)}; }
WIDE_TARGET d8 operator*(d8 a, d8 b) { return {_mm512_mul_pd(a.all, b.all)}; }

// (float)sin and (float)cos of the lanes' angles in degrees, those in active only.
WIDE_TARGET void sine_cosine_of_degrees(f8 degrees, f8 active, f8* sine, f8* cosine) {
    const d8 x = widen(degrees) * dsplat(DEGREES_TO_RADIANS);
    wexo_trig_lanes_detail::sine_cosine_eight<true>(x.all, _mm256_movemask_ps(active), sine, cosine);
}

WIDE_TARGET f8 sine_of(f8 argument, f8 active) {
    f8 sine, unused;
    wexo_trig_lanes_detail::sine_cosine_eight<false>(widen(argument).all, _mm256_movemask_ps(active), &sine, &unused);
    return sine;
}

#undef WIDE_TARGET

#define BODY_STEP_TARGET "avx512f"
#include "swimbots/swimmer_body_step_lanes.inc"
#undef BODY_STEP_TARGET

}  // namespace eight_wide

bool processor_has_eight_wide() {
    // Asked by static initialization too, which may come before the runtime's own setup.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}

// Whether the step takes its doubles eight at a time.
bool eight_wide_doubles = processor_has_eight_wide();

}  // namespace

bool body_lanes_available() {
    // Asked by static initialization too, which may come before the runtime's own setup.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool use_eight_wide_body_lanes(bool eight_wide) {
    eight_wide_doubles = eight_wide && processor_has_eight_wide();
    return eight_wide_doubles;
}

void compute_bodies_in_lanes(const int* slots, int count, float* give_back) {
    // The window's places in order of their swimbots' part counts, counted
    // into place (there are few counts), the window's order kept among equals.
    int order[BODY_WINDOW];
    int key[BODY_WINDOW];
    int first_with[PARTS + 1] = {};
    for (int i = 0; i < count; i++) {
        const int n = swimmer[slots[i]].num_parts;
        key[i] = n < 0 ? 0 : (n > MAX_SWIMMER_PARTS ? MAX_SWIMMER_PARTS : n);
        first_with[key[i] + 1] += 1;
    }
    for (int k = 1; k <= PARTS; k++) {
        first_with[k] += first_with[k - 1];
    }
    for (int i = 0; i < count; i++) {
        order[first_with[key[i]]++] = i;
    }
    for (int first = 0; first < count; first += LANES) {
        const int lanes = count - first < LANES ? count - first : LANES;
        int row[LANES];
        float row_give_back[LANES];
        for (int l = 0; l < lanes; l++) {
            row[l] = slots[order[first + l]];
        }
        copy_in(row, lanes);
        if (eight_wide_doubles) {
            eight_wide::step_lanes();
        } else {
            four_wide::step_lanes();
        }
        copy_out(row, lanes, row_give_back);
        for (int l = 0; l < lanes; l++) {
            give_back[order[first + l]] = row_give_back[l];
        }
    }
}

#else

bool body_lanes_available() { return false; }

void compute_bodies_in_lanes(const int*, int, float*) {}

bool use_eight_wide_body_lanes(bool) { return false; }

#endif
