// The body step of a row of swimbots at once, one per lane (eight to a row
// in AVX2, sixteen in AVX-512): each lane does the scalar body step's
// operations in its order, so every field comes out bit for bit as one
// swimbot at a time gives it. The fields are copied from the records into
// lane rows, computed, and copied back; parts beyond a lane's own are
// computed on padding and never stored.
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
// The widest row: sixteen lanes of AVX-512 (AVX2 rows use the first eight).
constexpr int MOST_LANES = 2 * BODY_LANES;
constexpr int PARTS = MAX_SWIMMER_PARTS + 1;

using row_type = float[MOST_LANES];
using part_rows_type = float[PARTS][MOST_LANES];

// The window's fields, a row of lanes each.
struct lanes_type {
    // Of the swimbots.
    alignas(64) row_type orientation, position_x, position_y, timer, focus_x, focus_y, mass, sum_lengths, energy,
        velocity_x, velocity_y, spin;
    alignas(64) double size[MOST_LANES];
    alignas(64) int32_t num_parts[MOST_LANES], moving[MOST_LANES];
    int most_parts;
    // Of their parts.
    alignas(64) int32_t root[PARTS][MOST_LANES];
    alignas(64) part_rows_type resting_angle, length, part_mass, moment_factor, frequency, amp, phase, turn_amp,
        turn_phase, bend_angle, part_orientation, end_x, end_y, mid_x, mid_y, old_mid_x, old_mid_y, old_end_x,
        old_end_y;
    // Results of the swimbots.
    alignas(64) row_type heading_x, heading_y, center_x, center_y, energy_spent;
};

lanes_type window;

#define LANE_TARGET [[gnu::target("avx2"), gnu::always_inline]] inline

// Eight rows of eight floats turned so that out[k][l] = in[l][k].
LANE_TARGET void transpose(const __m256 in[8], __m256 out[8]) {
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
LANE_TARGET void rows_from_records(const swimmer_type* const records[LANES], size_t offset, __m256 out[8]) {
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

// Eight lanes of a row from first on.
LANE_TARGET void put(row_type& row, int first, __m256 v) { _mm256_store_ps(row + first, v); }
LANE_TARGET void put_bits(int32_t* row, int first, __m256i v) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(row + first), v);
}

// The records' fields into lanes first to first + 7, up to the largest of
// their bodies, turned from records to rows eight floats at a time (whole
// rows are stored, so the step's loads of them are forwarded). Lanes past
// count read a swimbot of nothing: no parts, so nothing of them is stored.
// Returns the largest of their part counts.
[[gnu::target("avx2")]] int copy_in_eight(const int* slots, int count, int first) {
    const swimmer_type* selves[LANES];
    for (int l = 0; l < LANES; l++) {
        selves[l] = l < count ? &swimmer[slots[l]] : &no_swimmer;
    }
    __m256 columns[8];
    rows_from_records(selves, 0, columns);
    const __m256i age = _mm256_castps_si256(columns[0]);
    const __m256i n = _mm256_castps_si256(columns[1]);
    put_bits(window.num_parts, first, n);
    // The age as unsigned: below 1000 (young) or above 1 (moving).
    const __m256i young = _mm256_and_si256(_mm256_cmpgt_epi32(age, _mm256_set1_epi32(-1)),
                                           _mm256_cmpgt_epi32(_mm256_set1_epi32(FULL_SIZE_AGE), age));
    const __m256i moving = _mm256_or_si256(_mm256_cmpgt_epi32(age, _mm256_set1_epi32(1)),
                                           _mm256_cmpgt_epi32(_mm256_setzero_si256(), age));
    put_bits(window.moving, first, moving);
    const __m256d growth = _mm256_set1_pd(GROWTH_PER_TICK);
    const __m256d size_low = _mm256_blendv_pd(
        _mm256_set1_pd(1.0), _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(age)), growth),
        _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm256_castsi256_si128(young))));
    const __m256d size_high = _mm256_blendv_pd(
        _mm256_set1_pd(1.0), _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(age, 1)), growth),
        _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm256_extracti128_si256(young, 1))));
    _mm256_store_pd(window.size + first, size_low);
    _mm256_store_pd(window.size + first + 4, size_high);

    rows_from_records(selves, offsetof(swimmer_type, timer), columns);
    put(window.timer, first, columns[0]);
    put(window.energy, first, columns[3]);
    put(window.sum_lengths, first, columns[5]);
    put(window.mass, first, columns[6]);
    put(window.orientation, first, columns[7]);
    rows_from_records(selves, offsetof(swimmer_type, spin), columns);
    put(window.spin, first, columns[0]);
    put(window.position_x, first, columns[1]);
    put(window.position_y, first, columns[2]);
    put(window.velocity_x, first, columns[5]);
    put(window.velocity_y, first, columns[6]);
    // The focus is the record's last but one field: no whole row to read there.
    put(window.focus_x, first,
        _mm256_setr_ps(selves[0]->brain.focus_direction.x, selves[1]->brain.focus_direction.x,
                       selves[2]->brain.focus_direction.x, selves[3]->brain.focus_direction.x,
                       selves[4]->brain.focus_direction.x, selves[5]->brain.focus_direction.x,
                       selves[6]->brain.focus_direction.x, selves[7]->brain.focus_direction.x));
    put(window.focus_y, first,
        _mm256_setr_ps(selves[0]->brain.focus_direction.y, selves[1]->brain.focus_direction.y,
                       selves[2]->brain.focus_direction.y, selves[3]->brain.focus_direction.y,
                       selves[4]->brain.focus_direction.y, selves[5]->brain.focus_direction.y,
                       selves[6]->brain.focus_direction.y, selves[7]->brain.focus_direction.y));
    int most_parts = 0;
    for (int l = 0; l < count; l++) {
        most_parts = selves[l]->num_parts > most_parts ? selves[l]->num_parts : most_parts;
    }

    for (int p = 0; p <= most_parts; p++) {
        // Parts past a swimbot's own hold what the slot's earlier occupants
        // left; only the root is tamed, so the step's reads stay in the window.
        // The rest is computed and never stored. (Lanes whose eight have
        // fewer parts than the row keep an earlier window's rows there, tamed too.)
        const size_t part = offsetof(swimmer_type, part) + static_cast<size_t>(p) * sizeof(part_type);
        rows_from_records(selves, part, columns);
        const __m256i root = _mm256_castps_si256(columns[0]);
        const __m256i here = _mm256_set1_epi32(p);
        const __m256i tame = _mm256_and_si256(
            _mm256_andnot_si256(_mm256_cmpgt_epi32(here, n), _mm256_cmpgt_epi32(root, _mm256_set1_epi32(-1))),
            _mm256_cmpgt_epi32(here, root));
        put_bits(window.root[p], first, _mm256_and_si256(root, tame));
        rows_from_records(selves, part + offsetof(part_type, moment_factor), columns);
        put(window.moment_factor[p], first, columns[0]);
        put(window.resting_angle[p], first, columns[1]);
        put(window.length[p], first, columns[3]);
        put(window.part_mass[p], first, columns[5]);
        put(window.frequency[p], first, columns[6]);
        put(window.amp[p], first, columns[7]);
        rows_from_records(selves, part + offsetof(part_type, muscle) + offsetof(muscle_type, phase), columns);
        put(window.phase[p], first, columns[0]);
        put(window.turn_amp[p], first, columns[1]);
        put(window.turn_phase[p], first, columns[2]);
        put(window.bend_angle[p], first, columns[3]);
        put(window.mid_x[p], first, columns[4]);
        put(window.mid_y[p], first, columns[5]);
        put(window.end_x[p], first, columns[6]);
        put(window.end_y[p], first, columns[7]);
    }
    return most_parts;
}

// The window's row of width lanes (8 or 16) from the swimbots in slots[0 to count - 1].
[[gnu::target("avx2")]] void copy_in(const int* slots, int count, int width) {
    window.most_parts = 0;
    for (int first = 0; first < width; first += LANES) {
        const int lanes = count - first < 0 ? 0 : (count - first < LANES ? count - first : LANES);
        const int most_parts = copy_in_eight(slots + first, lanes, first);
        window.most_parts = most_parts > window.most_parts ? most_parts : window.most_parts;
    }
}

// The results of lanes first to first + count - 1 back into their records.
[[gnu::target("avx2")]] void copy_out_eight(const int* slots, int count, int first, float* give_back) {
    for (int l = 0; l < count; l++) {
        swimmer_type& self = swimmer[slots[l]];
        const int w = first + l;
        // The anchor: no old middle and no muscle of its own.
        part_type& anchor = self.part[0];
        anchor.orientation = window.part_orientation[0][w];
        anchor.old_end = {window.old_end_x[0][w], window.old_end_y[0][w]};
        anchor.end = {window.end_x[0][w], window.end_y[0][w]};
        anchor.mid = {window.mid_x[0][w], window.mid_y[0][w]};
        self.heading = {window.heading_x[w], window.heading_y[w]};
        self.center_of_mass = {window.center_x[w], window.center_y[w]};
        self.energy = window.energy[w];
        self.velocity = {window.velocity_x[w], window.velocity_y[w]};
        self.spin = window.spin[w];
        give_back[l] = window.energy_spent[w];
    }
    for (int p = 1; p <= window.most_parts; p++) {
        const __m256 rows[8] = {
            _mm256_load_ps(window.mid_x[p] + first),     _mm256_load_ps(window.mid_y[p] + first),
            _mm256_load_ps(window.end_x[p] + first),     _mm256_load_ps(window.end_y[p] + first),
            _mm256_load_ps(window.old_mid_x[p] + first), _mm256_load_ps(window.old_mid_y[p] + first),
            _mm256_load_ps(window.old_end_x[p] + first), _mm256_load_ps(window.old_end_y[p] + first)};
        __m256 columns[8];
        transpose(rows, columns);
        for (int l = 0; l < count; l++) {
            if (p > window.num_parts[first + l]) {
                continue;
            }
            part_type& part = swimmer[slots[l]].part[p];
            part.orientation = window.part_orientation[p][first + l];
            part.muscle.bend_angle = window.bend_angle[p][first + l];
            _mm256_storeu_ps(&part.mid.x, columns[l]);
        }
    }
}

[[gnu::target("avx2")]] void copy_out(const int* slots, int count, float* give_back) {
    for (int first = 0; first < count; first += LANES) {
        const int lanes = count - first < LANES ? count - first : LANES;
        copy_out_eight(slots + first, lanes, first, give_back + first);
    }
}

// The step on rows of eight lanes (AVX2), its doubles four at a time.
namespace eight_lanes {

constexpr int WIDTH = LANES;
using floats = __m256;
using lane_mask = __m256;
struct doubles {
    __m256d low, high;
};

LANE_TARGET floats load(const row_type& row) { return _mm256_load_ps(row); }
LANE_TARGET void store(row_type& row, floats v) { _mm256_store_ps(row, v); }
LANE_TARGET floats splat(float x) { return _mm256_set1_ps(x); }
// One operation on floats done in double and rounded back to float gives
// the float operation's own result (double has more than twice the bits), so
// these stand for static_cast<float>(std::sqrt(double(a))) and
// static_cast<float>(1.0 / a) at the cost of one float operation.
LANE_TARGET floats square_root(floats a) { return _mm256_sqrt_ps(a); }
LANE_TARGET floats reciprocal(floats a) { return _mm256_div_ps(splat(1.0f), a); }
// where ? a : b, lane by lane.
LANE_TARGET floats choose(lane_mask where, floats a, floats b) { return _mm256_blendv_ps(b, a, where); }
LANE_TARGET lane_mask above_zero(floats v) { return _mm256_cmp_ps(v, splat(0.0f), _CMP_GT_OQ); }
LANE_TARGET floats absolute(floats v) { return _mm256_andnot_ps(splat(-0.0f), v); }
LANE_TARGET floats negate(floats v) { return _mm256_xor_ps(splat(-0.0f), v); }
LANE_TARGET lane_mask lanes_of(const int32_t* row) {
    return _mm256_castsi256_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(row)));
}
// The lanes whose swimbot has part p.
LANE_TARGET lane_mask has_part(int p) {
    const __m256i n = _mm256_load_si256(reinterpret_cast<const __m256i*>(window.num_parts));
    return _mm256_castsi256_ps(_mm256_cmpgt_epi32(n, _mm256_set1_epi32(p - 1)));
}
// rows[root of part p][lane] for each lane: plain loads, which the stores
// of the rows just computed forward (a gather waits for them instead).
LANE_TARGET floats at_root(const part_rows_type& rows, int p) {
    const int32_t* root = window.root[p];
    return _mm256_setr_ps(rows[root[0]][0], rows[root[1]][1], rows[root[2]][2], rows[root[3]][3], rows[root[4]][4],
                          rows[root[5]][5], rows[root[6]][6], rows[root[7]][7]);
}

LANE_TARGET doubles widen(floats v) {
    return {_mm256_cvtps_pd(_mm256_castps256_ps128(v)), _mm256_cvtps_pd(_mm256_extractf128_ps(v, 1))};
}
// Rounded to float, as a static_cast is.
LANE_TARGET floats narrow(doubles v) { return _mm256_set_m128(_mm256_cvtpd_ps(v.high), _mm256_cvtpd_ps(v.low)); }
LANE_TARGET doubles dsplat(double x) { return {_mm256_set1_pd(x), _mm256_set1_pd(x)}; }
LANE_TARGET doubles load_doubles(const double* row) { return {_mm256_load_pd(row), _mm256_load_pd(row + 4)}; }
LANE_TARGET doubles operator+(doubles a, doubles b) {
    return {_mm256_add_pd(a.low, b.low), _mm256_add_pd(a.high, b.high)};
}
LANE_TARGET doubles operator*(doubles a, doubles b) {
    return {_mm256_mul_pd(a.low, b.low), _mm256_mul_pd(a.high, b.high)};
}

// (float)sin and (float)cos of the lanes' angles in degrees, those in active only.
LANE_TARGET void sine_cosine_of_degrees(floats degrees, lane_mask active, floats* sine, floats* cosine) {
    const doubles x = widen(degrees) * dsplat(DEGREES_TO_RADIANS);
    const int mask = _mm256_movemask_ps(active);
    __m128 s_low, c_low, s_high, c_high;
    wexo_trig_lanes_detail::sine_cosine_four<true>(x.low, mask & 0xf, &s_low, &c_low);
    wexo_trig_lanes_detail::sine_cosine_four<true>(x.high, mask >> 4, &s_high, &c_high);
    *sine = _mm256_set_m128(s_high, s_low);
    *cosine = _mm256_set_m128(c_high, c_low);
}

LANE_TARGET floats sine_of(floats argument, lane_mask active) {
    const doubles x = widen(argument);
    const int mask = _mm256_movemask_ps(active);
    __m128 s_low, s_high, unused;
    wexo_trig_lanes_detail::sine_cosine_four<false>(x.low, mask & 0xf, &s_low, &unused);
    wexo_trig_lanes_detail::sine_cosine_four<false>(x.high, mask >> 4, &s_high, &unused);
    return _mm256_set_m128(s_high, s_low);
}

#define BODY_STEP_TARGET "avx2"
#include "swimbots/swimmer_body_step_lanes.inc"
#undef BODY_STEP_TARGET

}  // namespace eight_lanes

// The step on rows of sixteen lanes (AVX-512), its doubles eight at a time:
// half the instructions per swimbot, each lane's operations the same.
namespace sixteen_lanes {

#define WIDE_TARGET [[gnu::target("avx512f,avx512dq"), gnu::always_inline]] inline

constexpr int WIDTH = 2 * LANES;
static_assert(WIDTH == MOST_LANES);
using floats = __m512;
using lane_mask = __mmask16;
struct doubles {
    __m512d low, high;
};

WIDE_TARGET floats load(const row_type& row) { return _mm512_load_ps(row); }
WIDE_TARGET void store(row_type& row, floats v) { _mm512_store_ps(row, v); }
WIDE_TARGET floats splat(float x) { return _mm512_set1_ps(x); }
// As for eight lanes: the float operations are the double ones rounded.
WIDE_TARGET floats square_root(floats a) { return _mm512_sqrt_ps(a); }
WIDE_TARGET floats reciprocal(floats a) { return _mm512_div_ps(splat(1.0f), a); }
WIDE_TARGET floats choose(lane_mask where, floats a, floats b) { return _mm512_mask_blend_ps(where, b, a); }
WIDE_TARGET lane_mask above_zero(floats v) { return _mm512_cmp_ps_mask(v, splat(0.0f), _CMP_GT_OQ); }
WIDE_TARGET floats absolute(floats v) { return _mm512_abs_ps(v); }
WIDE_TARGET floats negate(floats v) {
    return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(v), _mm512_set1_epi32(INT32_MIN)));
}
WIDE_TARGET lane_mask lanes_of(const int32_t* row) {
    return _mm512_test_epi32_mask(_mm512_load_si512(row), _mm512_set1_epi32(-1));
}
WIDE_TARGET lane_mask has_part(int p) {
    return _mm512_cmpgt_epi32_mask(_mm512_load_si512(window.num_parts), _mm512_set1_epi32(p - 1));
}
// rows[root of part p][lane]: the row of each root below p chosen where it
// is the lane's root (every root in the window is below its part).
WIDE_TARGET floats at_root(const part_rows_type& rows, int p) {
    const __m512i root = _mm512_load_si512(window.root[p]);
    floats v = load(rows[0]);
    for (int q = 1; q < p; q++) {
        v = _mm512_mask_mov_ps(v, _mm512_cmpeq_epi32_mask(root, _mm512_set1_epi32(q)), load(rows[q]));
    }
    return v;
}

WIDE_TARGET doubles widen(floats v) {
    return {_mm512_cvtps_pd(_mm512_castps512_ps256(v)), _mm512_cvtps_pd(_mm512_extractf32x8_ps(v, 1))};
}
// Rounded to float, as a static_cast is.
WIDE_TARGET floats narrow(doubles v) {
    return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(v.low)), _mm512_cvtpd_ps(v.high), 1);
}
WIDE_TARGET doubles dsplat(double x) { return {_mm512_set1_pd(x), _mm512_set1_pd(x)}; }
WIDE_TARGET doubles load_doubles(const double* row) { return {_mm512_load_pd(row), _mm512_load_pd(row + 8)}; }
WIDE_TARGET doubles operator+(doubles a, doubles b) {
    return {_mm512_add_pd(a.low, b.low), _mm512_add_pd(a.high, b.high)};
}
WIDE_TARGET doubles operator*(doubles a, doubles b) {
    return {_mm512_mul_pd(a.low, b.low), _mm512_mul_pd(a.high, b.high)};
}

// (float)sin and (float)cos of the lanes' angles in degrees, those in active only.
WIDE_TARGET void sine_cosine_of_degrees(floats degrees, lane_mask active, floats* sine, floats* cosine) {
    const doubles x = widen(degrees) * dsplat(DEGREES_TO_RADIANS);
    __m256 s_low, c_low, s_high, c_high;
    wexo_trig_lanes_detail::sine_cosine_eight<true>(x.low, active & 0xff, &s_low, &c_low);
    wexo_trig_lanes_detail::sine_cosine_eight<true>(x.high, active >> 8, &s_high, &c_high);
    *sine = _mm512_insertf32x8(_mm512_castps256_ps512(s_low), s_high, 1);
    *cosine = _mm512_insertf32x8(_mm512_castps256_ps512(c_low), c_high, 1);
}

WIDE_TARGET floats sine_of(floats argument, lane_mask active) {
    const doubles x = widen(argument);
    __m256 s_low, s_high, unused;
    wexo_trig_lanes_detail::sine_cosine_eight<false>(x.low, active & 0xff, &s_low, &unused);
    wexo_trig_lanes_detail::sine_cosine_eight<false>(x.high, active >> 8, &s_high, &unused);
    return _mm512_insertf32x8(_mm512_castps256_ps512(s_low), s_high, 1);
}

#undef WIDE_TARGET

#define BODY_STEP_TARGET "avx512f,avx512dq"
#include "swimbots/swimmer_body_step_lanes.inc"
#undef BODY_STEP_TARGET

}  // namespace sixteen_lanes

bool processor_has_wide_lanes() {
    // Asked by static initialization too, which may come before the runtime's own setup.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
}

// Whether the rows are sixteen lanes wide.
bool wide_lanes = processor_has_wide_lanes();

}  // namespace

bool body_lanes_available() {
    // Asked by static initialization too, which may come before the runtime's own setup.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool use_wide_body_lanes(bool wide) {
    wide_lanes = wide && processor_has_wide_lanes();
    return wide_lanes;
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
    const int width = wide_lanes ? sixteen_lanes::WIDTH : eight_lanes::WIDTH;
    for (int first = 0; first < count; first += width) {
        const int lanes = count - first < width ? count - first : width;
        int row[MOST_LANES];
        float row_give_back[MOST_LANES];
        for (int l = 0; l < lanes; l++) {
            row[l] = slots[order[first + l]];
        }
        copy_in(row, lanes, width);
        if (wide_lanes) {
            sixteen_lanes::step_lanes();
        } else {
            eight_lanes::step_lanes();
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

bool use_wide_body_lanes(bool) { return false; }

#endif
