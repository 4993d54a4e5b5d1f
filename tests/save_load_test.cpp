/*
 * Tests that a running pond can be written to a pool file and read back, and that files no run
 * could produce are refused without touching the pond. The tests know the byte layout on their
 * own: walk finds each record's offset, and the small read and write helpers edit single fields.
 * Most tests follow one path: run a pond, take its image, edit the bytes, load them, then compare
 * images or run on and save again. Later tests use real files to check replacement, links,
 * permissions, sync order and concurrent saves. The pond and its clock are global, so the fixture
 * starts and ends one around each test.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cfloat>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "control/control.h"
#include "control/control_internal.h"
#include "environment/food.h"
#include "environment/pond.h"
#include "persistence/pool_file_check.h"
#include "persistence/save_load.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "swimbots/swimmers.h"
#include "swimbots/swimmers_internal.h"

namespace {

namespace fs = std::filesystem;

// ---- The file, read the way any program that follows the layout would.

uint32_t rd32(const bytes& f, size_t at) {
    // The file is little-endian. Building the number byte by byte gives the same result on any
    // host, and each byte is widened to unsigned first so that a top byte of 128 or more can be
    // shifted by 24 without signed overflow.
    return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 | uint32_t(f[at + 3]) << 24;
}
void wr32(bytes& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) f[at + i] = uint8_t(v >> (8 * i));
}
float rdf(const bytes& f, size_t at) {
    uint32_t u = rd32(f, at);
    float v;
    // Copies the bits instead of converting the number, so a NaN or an infinity can be read and
    // written like any other value.
    std::memcpy(&v, &u, 4);
    return v;
}
void wrf(bytes& f, size_t at, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    wr32(f, at, u);
}
// A double takes eight bytes with its low word first, which continues the little-endian order
// across both words.
void wrd(bytes& f, size_t at, double v) {
    const uint64_t u = std::bit_cast<uint64_t>(v);
    wr32(f, at, uint32_t(u));
    wr32(f, at + 4, uint32_t(u >> 32));
}

// Where each record of a well-formed file starts (0: slot empty).
struct layout_type {
    size_t swimmer[MAX_SWIMMERS];
    size_t food_count;
    size_t food[MAX_FOOD_BITS];
    size_t pond, stats, microscope, end;
};

// Each slot begins with a four-byte flag, and its record follows just when the flag is set, so
// later offsets depend on how many slots are filled. A swimbot takes 1840 bytes and a food bit 40.
// There are no bounds checks: the input must be a whole, undamaged file, which is why tests take
// offsets before they damage anything. Zero can stand for an empty slot because the first 16 bytes
// are the header.
layout_type walk(const bytes& f) {
    layout_type l{};
    size_t at = 16;
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        uint32_t flag = rd32(f, at);
        at += 4;
        if (flag != 0) {
            l.swimmer[s] = at;
            at += 1840;
        }
    }
    l.food_count = at;
    at += 4;
    for (int b = 0; b < MAX_FOOD_BITS; b++) {
        uint32_t flag = rd32(f, at);
        at += 4;
        if (flag != 0) {
            l.food[b] = at;
            at += 40;
        }
    }
    l.pond = at;
    l.stats = at + 96;
    // The statistics record is a 40-byte head, eight series of 1000 four-byte samples and four
    // bytes of margin: 40 + 32000 + 4 = 32044.
    l.microscope = l.stats + 32044;
    l.end = l.microscope + 56;
    return l;
}

int first_swimmer(const layout_type& l) {
    for (int s = 0; s < MAX_SWIMMERS; s++)
        if (l.swimmer[s] != 0) return s;
    return -1;
}

// A copy of f that keeps only its first `swimmers` living swimbots and first
// `food_bits` food bits: every record still one the program wrote.
bytes keep_only(const bytes& f, int swimmers, int food_bits) {
    layout_type l = walk(f);
    bytes out(f.begin(), f.begin() + 16);
    int kept = 0;
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        bool keep = l.swimmer[s] != 0 && kept < swimmers;
        out.resize(out.size() + 4);
        wr32(out, out.size() - 4, keep ? 1 : 0);
        if (!keep) continue;
        out.insert(out.end(), f.begin() + l.swimmer[s], f.begin() + l.swimmer[s] + 1840);
        kept++;
    }
    // The header's count must agree with the flags that were set, or the loader refuses the file.
    wr32(out, 12, uint32_t(kept));
    out.resize(out.size() + 4);
    wr32(out, out.size() - 4, uint32_t(food_bits));
    for (int b = 0; b < MAX_FOOD_BITS; b++) {
        bool keep = b < food_bits;
        out.resize(out.size() + 4);
        wr32(out, out.size() - 4, keep ? 1 : 0);
        if (keep) out.insert(out.end(), f.begin() + l.food[b], f.begin() + l.food[b] + 40);
    }
    out.insert(out.end(), f.begin() + l.pond, f.begin() + l.end);
    // The energy of what was left out goes back to the pond, so the world
    // still holds its budget.
    float energy = POND_ENERGY_BUDGET - FOOD_BIT_ENERGY * float(food_bits);
    layout_type kept_layout = walk(out);
    for (int s = 0; s < MAX_SWIMMERS; s++)
        if (kept_layout.swimmer[s] != 0) energy -= rdf(out, kept_layout.swimmer[s] + 48);
    wrf(out, kept_layout.pond + 4, energy);
    return out;
}

// The statistics' time is the one field a load does not restore.
bool same_but_statistics_time(bytes a, bytes b) {
    if (a.size() != b.size()) return false;
    size_t at = walk(a).stats + 32;
    wr32(a, at, 0);
    wr32(b, at, 0);
    return a == b;
}

// ---- The running pond.

window_type window{600, 500, nullptr, nullptr};

// The recovery file is turned off so that each pond starts from its seed and not from an earlier
// run.
void start_pond(uint32_t seed_clock) {
    control_options_type options = default_control_options();
    options.seed_clock = seed_clock;
    options.use_recovery_file = false;
    options.pace_frames = false;
    initialize_with_options(&window, &options);
}

void run(int ticks) {
    for (int i = 0; i < ticks; i++) compute();
}

// The buffer is static to keep an array as large as the largest file off the stack. Each call
// overwrites it, so the result is returned as a copy of just the bytes that were written.
bytes image() {
    static uint8_t buffer[MAX_POOL_FILE_BYTES];
    size_t n = save_pool_file_to_buffer(control_time(), buffer, sizeof buffer);
    return bytes(buffer, buffer + n);
}

// Loads into the running pond and hands over the real clock, so an accepted file also sets
// control_time and a refused one can be checked for leaving it alone.
FileLoadingStatus load(const bytes& f) {
    return load_pool_file_from_buffer(&control_state::Time, f.data(), f.size());
}

// TearDown ends whatever pond is running, so a test that calls terminate itself must start another
// before it returns.
class PoolFile : public ::testing::Test {
protected:
    void SetUp() override { start_pond(4210); }
    void TearDown() override { terminate(); }
};


// Everything in a folder, by name: a leftover temporary file shows here.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted to make them comparable
    // with a written-out list.
    std::sort(names.begin(), names.end());
    return names;
}

// ---- Sizes and the round trip.

TEST_F(PoolFile, FileLengthFollowsTheCounts) {
    bytes full = image();
    ASSERT_EQ(get_swimmer_count(), 200);
    ASSERT_EQ(number_of_food_bits(), 1200);
    // The fixed part is 16 + 1000 * 4 + 4 + 2000 * 4 + 96 + 32044 + 56 = 44216 bytes, counting a
    // flag for each slot. 200 swimbots add 368000 and 1200 food bits add 48000, which gives
    // 460216.
    EXPECT_EQ(full.size(), 460216u);

    // An empty pond: loading a file without swimbots or food empties the slots.
    bytes empty = keep_only(full, 0, 0);
    ASSERT_EQ(load(empty), FileLoadingStatusOK);
    EXPECT_EQ(get_swimmer_count(), 0);
    EXPECT_EQ(number_of_food_bits(), 0);
    // The count alone could be right while old swimbots still swim, so each slot is checked as
    // well.
    for (int s = 0; s < MAX_SWIMMERS; s++) EXPECT_FALSE(swimmer_record(s)->alive) << s;
    bytes saved = image();
    EXPECT_EQ(saved.size(), 44216u);
    EXPECT_TRUE(same_but_statistics_time(saved, empty));
}

TEST_F(PoolFile, SaveLoadSaveReproducesTheFileInAnotherPond) {
    run(3000);
    // Pins the clock to a known number, which the load below must bring back.
    control_state::Time = 3000;
    bytes first = image();
    terminate();
    start_pond(7770);  // a different pond, to be overwritten whole
    // Guards the test itself: if the second pond already equalled the saved one, the comparison at
    // the end would prove nothing.
    ASSERT_FALSE(same_but_statistics_time(first, image()));
    ASSERT_EQ(load(first), FileLoadingStatusOK);
    EXPECT_EQ(control_time(), 3000u);
    // The mate criterion sits at offset 8 of the header and is part of what a load restores.
    EXPECT_EQ(int(get_mate_preference_status()), int(rd32(first, 8)));
    bytes second = image();
    EXPECT_TRUE(same_but_statistics_time(first, second));
}

// The sanitizers slow the tick tenfold; the full stretch runs in the plain build.
#if defined(__SANITIZE_ADDRESS__)
constexpr int LONG_RUN_TICKS = 20000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature and GCC through the macro above. The feature
// test is nested, because a preprocessor without __has_feature could not parse the call in a
// shared condition.
constexpr int LONG_RUN_TICKS = 20000;
#else
constexpr int LONG_RUN_TICKS = 100000;
#endif
#else
constexpr int LONG_RUN_TICKS = 100000;
#endif

// Every pond the program produces must load again: save often during a long
// run that starts from a loaded file, and check each image.
TEST_F(PoolFile, LoadedPondRunsOnAndEverySaveLoadsAgain) {
    run(1500);
    bytes saved = image();
    uint32_t saved_time = control_time();
    terminate();
    start_pond(1230);
    ASSERT_EQ(load(saved), FileLoadingStatusOK);
    ASSERT_EQ(control_time(), saved_time);
    // Stretches of 999 ticks save at every point between two statistics
    // samples, where the energy has drifted furthest from the budget; a file
    // off the budget would not load.
    const int stretches = LONG_RUN_TICKS / 1000;
    // 100000 / 1000 gives 100 stretches of 999 ticks, so the long version runs 99900 ticks after
    // the load, and the short one 19980.
    for (int stretch = 0; stretch < stretches; stretch++) {
        run(999);
        bytes now = image();
        pool_file_info_type info;
        ASSERT_TRUE(read_pool_file_info_from_buffer(now.data(), now.size(), &info))
            << "tick " << control_time() << ": " << info.reason;
        EXPECT_EQ(info.num_swimmers, get_swimmer_count());
        EXPECT_EQ(info.num_food_bits, number_of_food_bits());
        double total = pond_energy_level() + FOOD_BIT_ENERGY * number_of_food_bits();
        for (int s = 0; s < MAX_SWIMMERS; s++)
            if (swimmer_record(s)->alive) total += swimmer_record(s)->energy;
        // Adds up the same three stores of energy from the live pond: water, food and living
        // swimbots. The margin of 50 leaves room for drift between samples but not for energy that
        // is lost or made.
        EXPECT_NEAR(total, POND_ENERGY_BUDGET, 50.0) << "tick " << control_time();
    }
    // Saving and checking must not move the clock; the ticks that were run have to account for the
    // whole difference.
    EXPECT_EQ(control_time(), saved_time + uint32_t(999 * stretches));
}

// ---- Refused files.

struct refused_case {
    const char* name;
    // Receives a fresh copy of a good file together with the offsets of the undamaged one, so it
    // can find any field even after it has begun to change bytes.
    std::function<void(bytes&, const layout_type&, size_t s)> damage;  // s: first swimmer's record
    FileLoadingStatus expected;
};

// Part entries are 136 bytes each and begin at 204, so part 2 starts at s + 476. There are eleven,
// numbered 0 to 10, and 204 + 11 * 136 = 1700 is where the brain begins.
size_t part_at(size_t s, int p) { return s + 204 + 136 * size_t(p); }
constexpr size_t BRAIN = 1700;

TEST_F(PoolFile, DamagedFilesAreRefusedAndChangeNothing) {
    run(400);
    const bytes good = image();
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // Each case aims at one rule. Where several fields depend on each other, the rest are kept in
    // agreement, so that the refusal comes from the rule named and not from a side effect. Offsets
    // are relative to a record's start, and a slot's flag lies four bytes before it.
    const refused_case cases[] = {
        {"empty", [](bytes& f, const layout_type&, size_t) { f.clear(); }, FileLoadingStatusDamaged},
        {"three bytes", [](bytes& f, const layout_type&, size_t) { f.resize(3); }, FileLoadingStatusDamaged},
        {"version 2", [](bytes& f, const layout_type&, size_t) { wr32(f, 0, 2); }, FileLoadingStatusWrongVersion},
        {"cut in header", [](bytes& f, const layout_type&, size_t) { f.resize(10); }, FileLoadingStatusDamaged},
        {"cut in swimbots", [](bytes& f, const layout_type&, size_t s) { f.resize(s + 900); },
         FileLoadingStatusDamaged},
        {"cut in food", [](bytes& f, const layout_type& l, size_t) { f.resize(l.food[3] + 20); },
         FileLoadingStatusDamaged},
        {"cut in pond", [](bytes& f, const layout_type& l, size_t) { f.resize(l.pond + 50); },
         FileLoadingStatusDamaged},
        {"cut in statistics", [](bytes& f, const layout_type& l, size_t) { f.resize(l.stats + 9000); },
         FileLoadingStatusDamaged},
        {"cut in microscope", [](bytes& f, const layout_type& l, size_t) { f.resize(l.microscope + 55); },
         FileLoadingStatusDamaged},
        {"one byte too long", [](bytes& f, const layout_type&, size_t) { f.push_back(0); }, FileLoadingStatusDamaged},
        {"longer than any file", [](bytes& f, const layout_type&, size_t) { f.resize(MAX_POOL_FILE_BYTES + 1); },
         FileLoadingStatusDamaged},
        {"swimbot count 5000", [](bytes& f, const layout_type&, size_t) { wr32(f, 12, 5000); },
         FileLoadingStatusDamaged},
        {"swimbot count off by one", [](bytes& f, const layout_type&, size_t) { wr32(f, 12, rd32(f, 12) - 1); },
         FileLoadingStatusDamaged},
        {"alive flag 2", [](bytes& f, const layout_type&, size_t s) { wr32(f, s - 4, 2); }, FileLoadingStatusDamaged},
        {"flag and record disagree", [](bytes& f, const layout_type&, size_t s) { wr32(f, s + 20, 0); },
         FileLoadingStatusDamaged},
        {"criterion 0", [](bytes& f, const layout_type&, size_t) { wr32(f, 8, 0); }, FileLoadingStatusDamaged},
        {"criterion 11", [](bytes& f, const layout_type&, size_t) { wr32(f, 8, 11); }, FileLoadingStatusDamaged},
        {"1 part", [](bytes& f, const layout_type&, size_t s) { wr32(f, s + 4, 1); }, FileLoadingStatusDamaged},
        {"11 parts", [](bytes& f, const layout_type&, size_t s) { wr32(f, s + 4, 11); }, FileLoadingStatusDamaged},
        {"mouth past the parts", [](bytes& f, const layout_type&, size_t s) { wr32(f, s + 12, rd32(f, s + 4) + 1); },
         FileLoadingStatusDamaged},
        {"genital -1", [](bytes& f, const layout_type&, size_t s) { wr32(f, s + 16, uint32_t(-1)); },
         FileLoadingStatusDamaged},
        {"root not below its part", [](bytes& f, const layout_type&, size_t s) { wr32(f, part_at(s, 2), 2); },
         FileLoadingStatusDamaged},
        {"10 descendants", [](bytes& f, const layout_type&, size_t s) { wr32(f, part_at(s, 1) + 8, 10); },
         FileLoadingStatusDamaged},
        {"descendant past the parts",
         [](bytes& f, const layout_type&, size_t s) {
             // The count of 1 brings the first list entry into use. Entry 11 is past the end for
             // any body, since a body has at most 10 parts.
             wr32(f, part_at(s, 1) + 8, 1);
             wr32(f, part_at(s, 1) + 16, 11);
         },
         FileLoadingStatusDamaged},
        {"part colour 14", [](bytes& f, const layout_type&, size_t s) { wr32(f, part_at(s, 1) + 4, 14); },
         FileLoadingStatusDamaged},
        {"base colour 7", [](bytes& f, const layout_type&, size_t s) { wr32(f, part_at(s, 0) + 4, 7); },
         FileLoadingStatusDamaged},
        {"brain state 8", [](bytes& f, const layout_type&, size_t s) { f[s + BRAIN] = 8; }, FileLoadingStatusDamaged},
        {"ideal mate colour 14", [](bytes& f, const layout_type&, size_t s) { wr32(f, s + BRAIN + 4, 14); },
         FileLoadingStatusDamaged},
        {"chosen mate 1000", [](bytes& f, const layout_type&, size_t s) { wr32(f, s + BRAIN + 20, 1000); },
         FileLoadingStatusDamaged},
        {"chosen food bit 2000", [](bytes& f, const layout_type&, size_t s) { wr32(f, s + BRAIN + 32, 2000); },
         FileLoadingStatusDamaged},
        {"20 visible neighbours", [](bytes& f, const layout_type&, size_t s) { wr32(f, s + BRAIN + 44, 20); },
         FileLoadingStatusDamaged},
        {"visible neighbour -2",
         [](bytes& f, const layout_type&, size_t s) {
             // With the count at 1 the entry is in use, so the refusal rests on the value -2
             // itself.
             wr32(f, s + BRAIN + 44, 1);
             wr32(f, s + BRAIN + 48, uint32_t(-2));
         },
         FileLoadingStatusDamaged},
        {"NaN position", [nan](bytes& f, const layout_type&, size_t s) { wrf(f, s + 72, nan); },
         FileLoadingStatusDamaged},
        {"infinite velocity", [inf](bytes& f, const layout_type&, size_t s) { wrf(f, s + 92, inf); },
         FileLoadingStatusDamaged},
        {"NaN energy", [nan](bytes& f, const layout_type&, size_t s) { wrf(f, s + 48, nan); },
         FileLoadingStatusDamaged},
        {"NaN part end", [nan](bytes& f, const layout_type&, size_t s) { wrf(f, part_at(s, 2) + 112, nan); },
         FileLoadingStatusDamaged},
        {"NaN part length", [nan](bytes& f, const layout_type&, size_t s) { wrf(f, part_at(s, 1) + 68, nan); },
         FileLoadingStatusDamaged},
        {"part end far from its root",  // mate choice would measure a body 500 units long
         [](bytes& f, const layout_type&, size_t s) { wrf(f, part_at(s, 2) + 112, rdf(f, part_at(s, 2) + 112) + 500); },
         FileLoadingStatusDamaged},
        {"midpoint off its segment",
         [](bytes& f, const layout_type&, size_t s) { wrf(f, part_at(s, 1) + 108, rdf(f, part_at(s, 1) + 108) + 3); },
         FileLoadingStatusDamaged},
        {"part length 30", [](bytes& f, const layout_type&, size_t s) { wrf(f, part_at(s, 1) + 68, 30.0f); },
         FileLoadingStatusDamaged},
        {"part mass 200", [](bytes& f, const layout_type&, size_t s) { wrf(f, part_at(s, 2) + 76, 200.0f); },
         FileLoadingStatusDamaged},
        {"body mass 0", [](bytes& f, const layout_type&, size_t s) { wrf(f, s + 60, 0.0f); },
         FileLoadingStatusDamaged},
        {"total length 0", [](bytes& f, const layout_type&, size_t s) { wrf(f, s + 56, 0.0f); },
         FileLoadingStatusDamaged},
        {"NaN bend in an unused part",  // a later birth in the slot would start from it
         [nan](bytes& f, const layout_type& l, size_t) {
             // Searches for a living swimbot with fewer than 10 parts, for which entry 10 is
             // unused. The loop has no end test and relies on the pond holding such a swimbot.
             int i = 0;
             while (l.swimmer[i] == 0 || rd32(f, l.swimmer[i] + 4) == 10) i++;
             wrf(f, part_at(l.swimmer[i], 10) + 100, nan);
         },
         FileLoadingStatusDamaged},
        {"huge position", [](bytes& f, const layout_type&, size_t s) { wrf(f, s + 72, 3e38f); },
         FileLoadingStatusDamaged},
        {"food count 2001", [](bytes& f, const layout_type& l, size_t) { wr32(f, l.food_count, 2001); },
         FileLoadingStatusDamaged},
        {"food count below the stored bits", [](bytes& f, const layout_type& l, size_t) { wr32(f, l.food_count, 4); },
         FileLoadingStatusDamaged},
        {"food bits not a prefix",
         [](bytes& f, const layout_type& l, size_t) {
             // Clears the flag of bit 5, removes its 40 bytes and lowers the count by one. Count,
             // flags and length then agree again, and the gap before bit 6 is the sole thing
             // wrong.
             wr32(f, l.food[5] - 4, 0);
             f.erase(f.begin() + long(l.food[5]), f.begin() + long(l.food[5]) + 40);
             wr32(f, l.food_count, rd32(f, l.food_count) - 1);
         },
         FileLoadingStatusDamaged},
        {"food colour 3", [](bytes& f, const layout_type& l, size_t) { f[l.food[0] + 24] = 3; },
         FileLoadingStatusDamaged},
        {"NaN food position", [nan](bytes& f, const layout_type& l, size_t) { wrf(f, l.food[5] + 32, nan); },
         FileLoadingStatusDamaged},
        {"NaN pond energy", [nan](bytes& f, const layout_type& l, size_t) { wrf(f, l.pond + 4, nan); },
         FileLoadingStatusDamaged},
        {"pond of another size", [](bytes& f, const layout_type& l, size_t) { wrf(f, l.pond + 40, 5000.0f); },
         FileLoadingStatusDamaged},
        {"NaN wall end", [nan](bytes& f, const layout_type& l, size_t) { wrf(f, l.pond + 56, nan); },
         FileLoadingStatusDamaged},
        {"wall grabbed status 3", [](bytes& f, const layout_type& l, size_t) { wr32(f, l.pond + 88, 3); },
         FileLoadingStatusDamaged},
        {"statistics counter 1000", [](bytes& f, const layout_type& l, size_t) { wr32(f, l.stats + 36, 1000); },
         FileLoadingStatusDamaged},
        {"statistics counter -1", [](bytes& f, const layout_type& l, size_t) { wr32(f, l.stats + 36, uint32_t(-1)); },
         FileLoadingStatusDamaged},
        {"negative swimbot sample",
         [](bytes& f, const layout_type& l, size_t) { wr32(f, l.stats + 4040 + 4 * 2, uint32_t(-5)); },
         FileLoadingStatusDamaged},
        {"autotracking style 9", [](bytes& f, const layout_type& l, size_t) { f[l.microscope + 4] = 9; },
         FileLoadingStatusDamaged},
        {"autotracking style -2", [](bytes& f, const layout_type& l, size_t) { f[l.microscope + 4] = 0xFE; },
         FileLoadingStatusDamaged},
        {"NaN microscope centre", [nan](bytes& f, const layout_type& l, size_t) { wrf(f, l.microscope + 16, nan); },
         FileLoadingStatusDamaged},
        {"microscope size 0", [](bytes& f, const layout_type& l, size_t) { wrf(f, l.microscope + 8, 0.0f); },
         FileLoadingStatusDamaged},
        // States that pass every field's own range but could never come from a run.
        {"swimbot energy 1e7 breaks the budget", [](bytes& f, const layout_type&, size_t s) { wrf(f, s + 48, 1e7f); },
         FileLoadingStatusDamaged},
        {"pond energy 1000 short of the budget",
         [](bytes& f, const layout_type& l, size_t) { wrf(f, l.pond + 4, rdf(f, l.pond + 4) - 1000.0f); },
         FileLoadingStatusDamaged},
        {"body mass 1e-3", [](bytes& f, const layout_type&, size_t s) { wrf(f, s + 60, 1e-3f); },
         FileLoadingStatusDamaged},
        {"total length not its parts'", [](bytes& f, const layout_type&, size_t s) { wrf(f, s + 56, rdf(f, s + 56) * 0.9f); },
         FileLoadingStatusDamaged},
        {"part mass not length times thickness",
         [](bytes& f, const layout_type&, size_t s) { wrf(f, part_at(s, 1) + 76, rdf(f, part_at(s, 1) + 76) * 0.5f); },
         FileLoadingStatusDamaged},
        {"food beyond the right edge", [](bytes& f, const layout_type& l, size_t) { wrf(f, l.food[2] + 28, 4000.5f); },
         FileLoadingStatusDamaged},
        {"NaN food angle",
         [](bytes& f, const layout_type& l, size_t) { std::memset(&f[l.food[1] + 8], 0xFF, 8); },
         FileLoadingStatusDamaged},
        {"NaN statistics slot past the counter",
         [nan](bytes& f, const layout_type& l, size_t) { wrf(f, l.stats + 24040 + 4 * 999, nan); },
         FileLoadingStatusDamaged},
        {"infinite statistics slot 0", [inf](bytes& f, const layout_type& l, size_t) { wrf(f, l.stats + 8040, inf); },
         FileLoadingStatusDamaged},
        {"meal count past the top",
         [](bytes& f, const layout_type&, size_t s) { wr32(f, s + 32, MAX_SWIMMER_TALLY + 1); },
         FileLoadingStatusDamaged},
        {"offspring count past the top",
         [](bytes& f, const layout_type&, size_t s) { wr32(f, s + 24, MAX_SWIMMER_TALLY + 1); },
         FileLoadingStatusDamaged},
        {"negative offspring count", [](bytes& f, const layout_type&, size_t s) { wr32(f, s + 28, uint32_t(-1)); },
         FileLoadingStatusDamaged},
    };
    const layout_type l = walk(good);
    const size_t s = l.swimmer[first_swimmer(l)];
    // The negative sample case writes to sample 2, and samples beyond the counter are not held to
    // that rule. With a counter below 2 the case would be accepted.
    ASSERT_GE(int(rd32(good, l.stats + 36)), 2) << "the run should have taken samples";
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from the good file each time keeps the damages from adding up.
        bytes f = good;
        c.damage(f, l, s);
        uint32_t time_before = control_time();
        EXPECT_EQ(load(f), c.expected);
        EXPECT_EQ(control_time(), time_before);
        // The image is compared in full, statistics time included. No tick has run since the good
        // image was taken, so even one changed byte would mean that the loader wrote to the pond
        // before it had finished checking.
        EXPECT_TRUE(image() == good) << "the running pond changed";

        pool_file_info_type info;
        // The check that just reads a file's information must reach the same verdict as the load,
        // so that both tell the same story about one file.
        EXPECT_FALSE(read_pool_file_info_from_buffer(f.data(), f.size(), &info));
        EXPECT_EQ(info.status, c.expected);
        if (c.expected == FileLoadingStatusDamaged) {
            // A damaged file must come with a reason in words; for a wrong version the status
            // alone is required here.
            EXPECT_NE(info.reason[0], '\0');
        }
    }
}

// Each check at its edge: the last value a run can write is taken, the first
// beyond it refused.
TEST_F(PoolFile, ChecksHoldAtTheirBoundaries) {
    run(400);
    const bytes good = image();
    const layout_type l = walk(good);
    const size_t s = l.swimmer[first_swimmer(l)];
    const int parts = int(rd32(good, s + 4));
    const uint32_t counter = rd32(good, l.stats + 36);
    ASSERT_GE(counter, 2u);
    // Part p's descendant list: its count, then the parts named.
    auto descendants = [s](bytes& f, int p, std::vector<int> list) {
        wr32(f, part_at(s, p) + 8, uint32_t(list.size()));
        for (size_t d = 0; d < list.size(); d++) wr32(f, part_at(s, p) + 16 + 4 * d, uint32_t(list[d]));
    };
    // For a body of 5 parts this gives 2, 3, 4, 5, the longest list part 1 can have. The other
    // list becomes 2, 3, 4, 5, 5: each name is still a part of the body, so just the number of
    // names can get it refused.
    std::vector<int> all_after_1;
    for (int q = 2; q <= parts; q++) all_after_1.push_back(q);
    std::vector<int> one_too_many = all_after_1;
    one_too_many.push_back(parts);
    // The cases come mostly in pairs around one limit. The newest sample sits at index counter and
    // is checked, while the count in the slot after it has not been taken yet and may hold
    // anything. A view may be 200 to 8000 units tall, both ends included.
    const refused_case cases[] = {
        {"an impossible count in the newest sample",
         [counter](bytes& f, const layout_type& l, size_t) { wr32(f, l.stats + 4040 + 4 * counter, uint32_t(-5)); },
         FileLoadingStatusDamaged},
        {"a huge energy in the newest sample",
         [counter](bytes& f, const layout_type& l, size_t) { wrf(f, l.stats + 20040 + 4 * counter, 2e7f); },
         FileLoadingStatusDamaged},
        {"an impossible count in the sample after the newest",
         [counter](bytes& f, const layout_type& l, size_t) { wr32(f, l.stats + 4040 + 4 * (counter + 1), uint32_t(-5)); },
         FileLoadingStatusOK},
        {"every later part below part 1", [&](bytes& f, const layout_type&, size_t) { descendants(f, 1, all_after_1); },
         FileLoadingStatusOK},
        {"one descendant more than there are later parts",
         [&](bytes& f, const layout_type&, size_t) { descendants(f, 1, one_too_many); }, FileLoadingStatusDamaged},
        {"the last part as a descendant (wrong, yet in the body)",
         [&](bytes& f, const layout_type&, size_t) { descendants(f, 1, {parts}); }, FileLoadingStatusOK},
        {"a part its own descendant", [&](bytes& f, const layout_type&, size_t) { descendants(f, 2, {2}); },
         FileLoadingStatusDamaged},
        {"a view as tall as the pond", [](bytes& f, const layout_type& l, size_t) { wrf(f, l.microscope + 8, 8000.0f); },
         FileLoadingStatusOK},
        {"a view taller than the pond", [](bytes& f, const layout_type& l, size_t) { wrf(f, l.microscope + 8, 8000.5f); },
         FileLoadingStatusDamaged},
        {"the smallest view", [](bytes& f, const layout_type& l, size_t) { wrf(f, l.microscope + 8, 200.0f); },
         FileLoadingStatusOK},
        {"a view below the smallest", [](bytes& f, const layout_type& l, size_t) { wrf(f, l.microscope + 8, 199.9f); },
         FileLoadingStatusDamaged},
        {"a view's top at the magnitude limit",
         [](bytes& f, const layout_type& l, size_t) { wrf(f, l.microscope + 52, POOL_FILE_MAGNITUDE_LIMIT); },
         FileLoadingStatusOK},
        {"a view's top beyond the magnitude limit",
         [](bytes& f, const layout_type& l, size_t) { wrf(f, l.microscope + 52, POOL_FILE_MAGNITUDE_LIMIT + 1.0f); },
         FileLoadingStatusDamaged},
        {"a view's right edge beyond the magnitude limit",
         [](bytes& f, const layout_type& l, size_t) { wrf(f, l.microscope + 48, POOL_FILE_MAGNITUDE_LIMIT + 1.0f); },
         FileLoadingStatusDamaged},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.name);
        bytes f = good;
        c.damage(f, l, s);
        pool_file_info_type info;
        // The reader and the loader are both asked, since an edge that one takes and the other
        // refuses would show up just here.
        EXPECT_EQ(read_pool_file_info_from_buffer(f.data(), f.size(), &info), c.expected == FileLoadingStatusOK)
            << info.reason;
        EXPECT_EQ(load(f), c.expected);
    }
}

// Bytes that carry no meaning never make a file refused, and never reach the pond.
// Counts stop at the top; a file holding any count a run can reach, even
// one below the top that the next meal or birth takes to it, loads, runs on
// (sampling the birth rate from those counts) and saves a file that loads.
TEST_F(PoolFile, CountsAtTheTopLoadRunOnAndSaveALoadableFile) {
    run(300);
    const bytes good = image();
    const layout_type l = walk(good);
    struct field_case { const char* name; size_t offset; };
    const field_case fields[] = {{"offspring as pursuer", 24}, {"offspring as pursued", 28}, {"meals", 32}};
    for (const field_case& field : fields) {
        // One below the top tests the step onto it, and the top itself tests that a further count
        // does not go past it.
        for (int32_t value : {MAX_SWIMMER_TALLY - 1, MAX_SWIMMER_TALLY}) {
            SCOPED_TRACE(std::string(field.name) + " = " + std::to_string(value));
            bytes f = good;
            for (int s = 0; s < MAX_SWIMMERS; s++)
                if (l.swimmer[s] != 0) wr32(f, l.swimmer[s] + field.offset, uint32_t(value));
            ASSERT_EQ(load(f), FileLoadingStatusOK);
            run(400);
            for (int s = 0; s < MAX_SWIMMERS; s++) {
                if (!swimmer_record(s)->alive) continue;
                swimmer_type record = *swimmer_record(s);
                // The order follows the file offsets 24, 28 and 32, so (offset - 24) / 4 picks 0,
                // 1 or 2.
                int32_t* counts[] = {&record.num_offspring_as_pursuer, &record.num_offspring_as_pursued,
                                     &record.num_food_bits_eaten};
                // A meal or a birth may not happen within the run, so one more is counted by hand.
                // It is done on a copy, which set_swimmer_data then puts back into the slot.
                count_one_more(counts[(field.offset - 24) / 4]);
                set_swimmer_data(s, &record);
            }
            run(400);
            const bytes later = image();
            pool_file_info_type info;
            // If a count had gone past the top, or wrapped to a negative number, this file would
            // be refused.
            EXPECT_TRUE(read_pool_file_info_from_buffer(later.data(), later.size(), &info)) << info.reason;
        }
    }
}

TEST_F(PoolFile, MeaninglessBytesAreIgnored) {
    run(400);
    const bytes good = image();
    const layout_type l = walk(good);
    // Entry num_parts + 1 is used below, and it exists just when the body has fewer than 10 parts.
    int short_one = -1;  // a swimbot with unused part entries
    for (int i = 0; i < MAX_SWIMMERS && short_one < 0; i++)
        if (l.swimmer[i] != 0 && rd32(good, l.swimmer[i] + 4) < 10) short_one = i;
    ASSERT_GE(short_one, 0);
    const size_t s = l.swimmer[short_one];
    const uint32_t counter = rd32(good, l.stats + 36);
    // The slot after the newest sample is written below. Series have 1000 slots, so the counter
    // must be at most 998 for counter + 1 to lie inside.
    ASSERT_LT(counter, 999u);

    // Junk in bytes the pairs do not carry must vanish; junk in carried bytes
    // that nothing reads comes back out as it went in.
    bytes f = good;
    bytes expected = good;
    // Puts junk into the loaded file alone. The expected file keeps the good bytes, so the junk
    // has to be gone from the next image.
    auto ignored = [&f](size_t at, size_t n) { std::memset(&f[at], 0xFF, n); };  // NaN as floats
    // Puts the same junk into both files, so the next image has to give it back unchanged. As an
    // integer the junk reads -1.
    auto carried = [&f, &expected](size_t at, size_t n) {
        std::memset(&f[at], 0xFF, n);
        std::memset(&expected[at], 0xFF, n);
    };
    ignored(s + 44, 4);             // colour shift
    ignored(s + 80, 8);             // centre of mass
    ignored(s + 1836, 4);           // diet and padding
    ignored(s + BRAIN + 1, 3);      // after the brain state
    ignored(s + BRAIN + 16, 4);     // the genes' criterion
    ignored(s + BRAIN + 24, 8);     // prey and predator
    carried(s + BRAIN + 36, 8);     // mate search index, sizing up
    const int num_parts = int(rd32(good, s + 4));
    carried(part_at(s, num_parts + 1), 56);  // the unused entry's tree and colour
    ignored(l.food[0], 8);          // bud and parent
    ignored(l.food[0] + 25, 3);
    ignored(l.pond + 9, 3);
    ignored(l.pond + 22, 2);
    ignored(l.pond + 92, 4);
    ignored(l.stats, 4);            // graphics
    ignored(l.stats + 8, 24);       // frame
    ignored(l.stats + 32040, 4);    // margin
    carried(l.stats + 40 + 4 * (counter + 1), 4);  // samples not yet taken
    // The bytes 0x47474747 make a float of about 51015. Unlike the counts, floats are checked in
    // slots past the counter too, so NaN would not do here.
    std::memset(&f[l.stats + 28040 + 4 * (counter + 1)], 0x47, 4);  // finite, or the file would be refused
    std::memset(&expected[l.stats + 28040 + 4 * (counter + 1)], 0x47, 4);
    ignored(l.microscope + 5, 3);

    ASSERT_EQ(load(f), FileLoadingStatusOK);
    // This comparison must come before any tick, because a tick changes the pond and the image
    // with it.
    EXPECT_TRUE(same_but_statistics_time(image(), expected));
    // None of it leaks into what the simulation computes.
    run(300);
    bytes later = image();
    pool_file_info_type info;
    EXPECT_TRUE(read_pool_file_info_from_buffer(later.data(), later.size(), &info)) << info.reason;
}

// ---- Single fields at their extremes.

// One field of a record, by its offset from the record's start.
enum field_kind { I32, U32, F32, F64, U8 };
// record_name uses these values as indices into its list of names, so both must keep the same
// order.
enum record_kind { SWIMMER, FOOD_BIT, POND, STATISTICS, MICROSCOPE };

// Pairs a place in a record with the way its bytes are read; the kind decides which list of
// extremes is tried on it.
struct field_type {
    const char* name;
    record_kind record;
    size_t offset;
    field_kind kind;
};

// Every field the reader takes, or a representative of a run of alike ones.
const field_type extreme_fields[] = {
    {"age", SWIMMER, 0, U32}, {"num_parts", SWIMMER, 4, I32}, {"index", SWIMMER, 8, I32},
    {"mouth", SWIMMER, 12, I32}, {"genital", SWIMMER, 16, I32}, {"alive", SWIMMER, 20, I32},
    {"offspring as pursuer", SWIMMER, 24, I32}, {"offspring as pursued", SWIMMER, 28, I32},
    {"meals", SWIMMER, 32, I32}, {"timer", SWIMMER, 36, F32}, {"timer_delta", SWIMMER, 40, F32},
    {"energy", SWIMMER, 48, F32}, {"energy_efficiency", SWIMMER, 52, F32}, {"sum_lengths", SWIMMER, 56, F32},
    {"mass", SWIMMER, 60, F32}, {"orientation", SWIMMER, 64, F32}, {"spin", SWIMMER, 68, F32},
    {"position.x", SWIMMER, 72, F32}, {"position.y", SWIMMER, 76, F32}, {"velocity.x", SWIMMER, 88, F32},
    {"heading.y", SWIMMER, 100, F32}, {"gene 0", SWIMMER, 104, U8}, {"gene 50", SWIMMER, 154, U8},
    {"part 2 root", SWIMMER, 204 + 272 + 0, I32}, {"part 2 colour", SWIMMER, 204 + 272 + 4, I32},
    {"part 2 descendants", SWIMMER, 204 + 272 + 8, I32}, {"part 2 descendant 1", SWIMMER, 204 + 272 + 16, I32},
    {"part 2 moment factor", SWIMMER, 204 + 272 + 56, F32}, {"part 2 resting angle", SWIMMER, 204 + 272 + 60, F32},
    {"part 2 orientation", SWIMMER, 204 + 272 + 64, F32}, {"part 2 length", SWIMMER, 204 + 272 + 68, F32},
    {"part 2 thickness", SWIMMER, 204 + 272 + 72, F32}, {"part 2 mass", SWIMMER, 204 + 272 + 76, F32},
    {"part 2 frequency", SWIMMER, 204 + 272 + 80, F32}, {"part 2 amp", SWIMMER, 204 + 272 + 84, F32},
    {"part 2 phase", SWIMMER, 204 + 272 + 88, F32}, {"part 2 turn amp", SWIMMER, 204 + 272 + 92, F32},
    {"part 2 turn phase", SWIMMER, 204 + 272 + 96, F32}, {"part 2 bend", SWIMMER, 204 + 272 + 100, F32},
    {"part 2 mid.x", SWIMMER, 204 + 272 + 104, F32}, {"part 2 end.y", SWIMMER, 204 + 272 + 116, F32},
    {"part 2 old_mid.x", SWIMMER, 204 + 272 + 120, F32}, {"part 2 old_end.y", SWIMMER, 204 + 272 + 132, F32},
    {"part 0 end.x", SWIMMER, 204 + 112, F32}, {"part 10 bend", SWIMMER, 204 + 1360 + 100, F32},
    {"brain state", SWIMMER, 1700, U8}, {"ideal mate colour", SWIMMER, 1704, I32},
    {"ideal predator colour", SWIMMER, 1708, I32}, {"ideal prey colour", SWIMMER, 1712, I32},
    {"chosen mate", SWIMMER, 1720, I32}, {"chosen food bit", SWIMMER, 1732, I32},
    {"mate search index", SWIMMER, 1736, I32}, {"sizing up", SWIMMER, 1740, I32},
    {"visible neighbours", SWIMMER, 1744, I32}, {"visible neighbour 0", SWIMMER, 1748, I32},
    {"focus.x", SWIMMER, 1828, F32}, {"focus.y", SWIMMER, 1832, F32},
    {"food angle", FOOD_BIT, 8, F64}, {"food radius", FOOD_BIT, 16, F64}, {"food colour", FOOD_BIT, 24, U8},
    {"food x", FOOD_BIT, 28, F32}, {"food y", FOOD_BIT, 32, F32}, {"food alive", FOOD_BIT, 36, I32},
    {"pond size", POND, 0, F32}, {"pond energy", POND, 4, F32}, {"dab in", POND, 8, U8},
    {"dab x", POND, 12, F32}, {"dab clock", POND, 20, U8}, {"edge left", POND, 32, F32},
    {"wall end1.x", POND, 48, F32}, {"wall end2.y", POND, 60, F32}, {"wall normal.x", POND, 64, F32},
    {"wall length", POND, 72, F64}, {"wall grab ratio", POND, 80, F64}, {"wall grabbed", POND, 88, I32},
    {"criterion status", STATISTICS, 4, I32}, {"counter", STATISTICS, 36, I32},
    {"food count sample 1", STATISTICS, 40 + 4, I32}, {"efficiency sample 1", STATISTICS, 8040 + 4, F32},
    {"birth rate sample 1", STATISTICS, 16040 + 4, F32}, {"total energy sample 1", STATISTICS, 28040 + 4, F32},
    {"pond energy slot 999", STATISTICS, 24040 + 3996, F32},
    {"microscope timer", MICROSCOPE, 0, I32}, {"autotracking", MICROSCOPE, 4, U8},
    {"microscope size", MICROSCOPE, 8, F32}, {"zoom velocity", MICROSCOPE, 12, F32},
    {"centre.x", MICROSCOPE, 16, F32}, {"focus.y", MICROSCOPE, 28, F32}, {"velocity.x", MICROSCOPE, 32, F32},
    {"view left", MICROSCOPE, 40, F32}, {"view top", MICROSCOPE, 52, F32},
};

// Covers both signs at full size, values just outside the pond's edge at 4000, numbers close to
// zero that are bad to divide by, and the three that are not finite.
const double extreme_numbers[] = {-FLT_MAX, -1e7, -4000.5, -1.0, -1e-30, 0.0, 1e-30, 0.5, 1.0, 4000.5, 1e7,
                                  FLT_MAX, INFINITY, -INFINITY, NAN};
// Besides the ends of the type these step over the limits of the format: 10 and 11 parts, swimbot
// slots 999 and 1000, food slots 1999 and 2000.
const int64_t extreme_integers[] = {INT32_MIN, -1, 0, 1, 2, 10, 11, 999, 1000, 1999, 2000, INT32_MAX};
// The values around 40000 stand just before, at and just after the age that the pond run test
// gives as the longest life of a starting swimbot.
const int64_t extreme_unsigned[] = {0, 1, 39999, 40000, 40001, UINT32_MAX};
// Steps over the last brain state, 7, and over 127, beyond which a byte read as signed turns
// negative.
const int64_t extreme_bytes[] = {0, 1, 7, 8, 127, 128, 255};

size_t record_start(const layout_type& l, record_kind record, int swimmer) {
    switch (record) {
    case SWIMMER: return l.swimmer[swimmer];
    // Bit 3 is used for all food edits, so the file needs at least four food bits; the small pond
    // in the test below has 40.
    case FOOD_BIT: return l.food[3];
    case POND: return l.pond;
    case STATISTICS: return l.stats;
    case MICROSCOPE: return l.microscope;
    }
    return 0;
}

// Every edit of one field to one extreme value, as a name and the edited file.
std::vector<std::pair<std::string, bytes>> extreme_edits(const bytes& good, const field_type& field, int swimmer) {
    std::vector<std::pair<std::string, bytes>> edits;
    const size_t at = record_start(walk(good), field.record, swimmer) + field.offset;
    auto edit = [&](const std::string& value, const std::function<void(bytes&)>& write) {
        bytes f = good;
        write(f);
        // An edit that leaves the bytes as they were is dropped. It would load and run as an
        // accepted edit without having tested anything.
        if (f != good) edits.emplace_back(std::string(field.name) + " = " + value, f);
    };
    switch (field.kind) {
    case F32:
        for (double v : extreme_numbers) edit(std::to_string(v), [&](bytes& f) { wrf(f, at, float(v)); });
        break;
    case F64:
        for (double v : extreme_numbers) edit(std::to_string(v), [&](bytes& f) { wrd(f, at, v); });
        edit("DBL_MAX", [&](bytes& f) { wrd(f, at, DBL_MAX); });
        break;
    case I32:
        // Converting a negative number to unsigned keeps its bit pattern, so -1 is stored as four
        // bytes of 0xFF.
        for (int64_t v : extreme_integers) edit(std::to_string(v), [&](bytes& f) { wr32(f, at, uint32_t(v)); });
        break;
    case U32:
        for (int64_t v : extreme_unsigned) edit(std::to_string(v), [&](bytes& f) { wr32(f, at, uint32_t(v)); });
        break;
    case U8:
        for (int64_t v : extreme_bytes) edit(std::to_string(v), [&](bytes& f) { f[at] = uint8_t(v); });
        break;
    }
    return edits;
}

// A few thousand ticks are enough for a bad value to spread; the sanitizers
// slow the tick tenfold, and they are what this run is for.
constexpr int EXTREME_RUN_TICKS = 2000;

bool inside_the_pond(vector_2D_type p, float margin) {
    float left, bottom, right, top;
    get_pond_edges(&left, &bottom, &right, &top);
    // Comparisons with NaN are false, so a position that has become NaN counts as outside and
    // fails the test.
    return p.x >= left - margin && p.x <= right + margin && p.y >= bottom - margin && p.y <= top + margin;
}

// Joins the pond fixture with a record kind as parameter. Each kind becomes a test of its own,
// with its own name and its own fresh pond.
class PoolFileExtremes : public PoolFile, public ::testing::WithParamInterface<record_kind> {};

// A field edited to an extreme is refused, or the pond it makes runs on: its
// next save loads again (and so holds the budget), and everything in it stays
// in the pond. Run under the sanitizers, no tick may read out of bounds or
// overflow.
TEST_P(PoolFileExtremes, EveryAcceptedEditRunsOnAndSavesALoadableFile) {
    run(400);
    // A small pond keeps the many runs short; its swimbots and food are real.
    const bytes good = keep_only(image(), 12, 40);
    ASSERT_EQ(load(good), FileLoadingStatusOK);
    const layout_type l = walk(good);
    const int edited = first_swimmer(l);
    int accepted = 0;
    int refused = 0;
    for (const field_type& field : extreme_fields) {
        if (field.record != GetParam()) continue;
        // A loaded file replaces the pond whole, so an edit does not inherit what an earlier one
        // did. After a refusal no ticks are run, and the next accepted file replaces the old pond
        // anyway.
        for (const auto& [name, f] : extreme_edits(good, field, edited)) {
            SCOPED_TRACE(name);
            if (load(f) != FileLoadingStatusOK) {
                refused++;
                continue;
            }
            accepted++;
            run(EXTREME_RUN_TICKS);
            const bytes later = image();
            pool_file_info_type info;
            EXPECT_TRUE(read_pool_file_info_from_buffer(later.data(), later.size(), &info)) << info.reason;
            for (int s = 0; s < MAX_SWIMMERS; s++) {
                if (swimmer_record(s)->alive) {
                    // A swimbot may reach up to 50 units past the edge, while food must lie inside
                    // exactly.
                    EXPECT_TRUE(inside_the_pond(swimmer_record(s)->position, 50.0f)) << s;
                }
            }
            for (int b = 0; b < number_of_food_bits(); b++)
                EXPECT_TRUE(inside_the_pond(food_bit_position(b), 0.0f)) << b;
            // Stops at the first edit that goes wrong and names it, instead of running thousands
            // more ticks for each later one.
            ASSERT_FALSE(HasFailure()) << "after " << name;
        }
    }
    // Both counts must be above zero for each record kind. If all edits were refused nothing would
    // have been run, and if none were the checks would be doing nothing.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}

std::string record_name(const ::testing::TestParamInfo<record_kind>& info) {
    const char* names[] = {"Swimmer", "FoodBit", "Pond", "Statistics", "Microscope"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Records, PoolFileExtremes,
                         ::testing::Values(SWIMMER, FOOD_BIT, POND, STATISTICS, MICROSCOPE), record_name);

// ---- Files on disk.

TEST_F(PoolFile, SavedFileLoadsAndTellsItsContents) {
    scratch_folder_type dir{"pool_file_test"};
    std::string name = dir.file("pool_1.tdm");
    // An unusual time makes it plain that the number read back below came from the file.
    control_state::Time = 123456;
    ASSERT_TRUE(save_pool_file(control_time(), name.c_str()));
    // The folder holds the saved file alone, so the temporary used while saving is gone.
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"pool_1.tdm"});
    bytes on_disk = read_file(name);
    EXPECT_TRUE(on_disk == image());

    pool_file_info_type info;
    ASSERT_TRUE(read_pool_file_info(name.c_str(), &info)) << info.reason;
    EXPECT_EQ(info.status, FileLoadingStatusOK);
    EXPECT_EQ(info.version, 3);
    EXPECT_EQ(info.time, 123456u);
    EXPECT_EQ(info.criterion, int(get_mate_preference_status()));
    EXPECT_EQ(info.num_swimmers, 200);
    EXPECT_EQ(info.num_food_bits, 1200);
    EXPECT_EQ(info.pond_energy, pond_energy_level());

    // Moves the clock away from the saved time, so that the last check can succeed just if the
    // load sets it back.
    control_state::Time = 5;
    bool compatible = false;
    EXPECT_TRUE(load_pool_file(&control_state::Time, name.c_str(), &compatible));
    EXPECT_TRUE(compatible);
    EXPECT_EQ(control_time(), 123456u);
}

TEST_F(PoolFile, MissingWrongAndDamagedFilesOnDisk) {
    scratch_folder_type dir{"pool_file_test"};
    bytes good = image();
    std::string missing = dir.file("none.tdm");
    std::string old = dir.file("old.tdm");
    std::string broken = dir.file("broken.tdm");
    bytes old_version = good;
    wr32(old_version, 0, 2);
    write_file(old, old_version);
    // The cut leaves the header and its version whole, so this file is refused for its missing
    // bytes and not for its version.
    write_file(broken, bytes(good.begin(), good.begin() + 30000));

    struct disk_case {
        std::string name;
        FileLoadingStatus status;
        bool compatible;
    };
    const disk_case cases[] = {
        {missing, FileLoadingStatusCantFindFile, true},
        {dir.path.string(), FileLoadingStatusCantFindFile, true},  // a directory
        {old, FileLoadingStatusWrongVersion, false},
        {broken, FileLoadingStatusDamaged, true},
    };
    for (const disk_case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t time = 77;
        // Starts at the opposite of the expected answer, so the test fails if the loader does not
        // write it. A file that is missing or damaged still counts as compatible; a foreign
        // version is what clears it.
        bool compatible = !c.compatible;
        EXPECT_FALSE(load_pool_file(&time, c.name.c_str(), &compatible));
        EXPECT_EQ(compatible, c.compatible);
        EXPECT_EQ(time, 77u);
        EXPECT_EQ(load_pool_file_with_status(&time, c.name.c_str()), c.status);
        pool_file_info_type info;
        EXPECT_FALSE(read_pool_file_info(c.name.c_str(), &info));
        EXPECT_EQ(info.status, c.status);
        EXPECT_TRUE(image() == good);
    }
    pool_file_info_type info;
    read_pool_file_info(old.c_str(), &info);
    // The version is reported even though the file is refused, so a caller can tell which one it
    // met.
    EXPECT_EQ(info.version, 2);
}

// Permission bits do not stop root, so failures are forced through the path.
TEST_F(PoolFile, FailedSaveKeepsTheOldFile) {
    scratch_folder_type dir{"pool_file_test"};
    EXPECT_FALSE(save_pool_file(1, dir.file("no_such_dir/pool_1.tdm").c_str()));
    // A save does not create missing folders on its way.
    EXPECT_FALSE(fs::exists(dir.file("no_such_dir")));
    EXPECT_STRNE(pool_file_save_failure(), "");

    // A directory in place of the file: refused, and nothing is left behind.
    bytes old = {'o', 'l', 'd'};
    std::string folder = dir.file("pool_3.tdm");
    fs::create_directory(folder);
    // The file inside shows whether the refused save emptied or replaced the directory.
    write_file(folder + "/keep", old);
    EXPECT_FALSE(save_pool_file(1, folder.c_str()));
    EXPECT_STREQ(pool_file_save_failure(), "it is a directory");
    EXPECT_TRUE(read_file(folder + "/keep") == old);
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"pool_3.tdm"});

    // Saving again over an existing file replaces it whole.
    std::string name = dir.file("pool_2.tdm");
    write_file(name, old);
    ASSERT_TRUE(save_pool_file(1, name.c_str()));
    EXPECT_EQ(fs::file_size(name), 460216u);
    // The failure text belongs to the latest save: the earlier messages are gone once a save
    // succeeds.
    EXPECT_STREQ(pool_file_save_failure(), "");
}

// What the saver's sync saw: the folder and the target at that moment.
struct sync_look_type {
    int calls = 0;
    std::vector<std::string> names;
    bytes target;
    off_t temporary_size = 0;
    int fail_with = 0;
};
sync_look_type sync_look;
std::string sync_folder;
std::string sync_target;

// Takes the place of the saver's sync and records what is on disk at that moment. The hook
// receives nothing but a descriptor, so sync_folder and sync_target must be set before it is
// installed.
int looking_sync(int fd) {
    sync_look.calls += 1;
    sync_look.names = names_in(sync_folder);
    sync_look.target = read_file(sync_target);
    struct stat info;
    // The descriptor belongs to the temporary, so its size tells whether all bytes were written
    // before the sync was asked for.
    sync_look.temporary_size = ::fstat(fd, &info) == 0 ? info.st_size : -1;
    if (sync_look.fail_with != 0) {
        // errno is set last, because the file calls above could overwrite it before the saver
        // reads it.
        errno = sync_look.fail_with;
        return -1;
    }
    return ::fsync(fd);
}

// The temporary is whole and synced before it replaces anything; a failed
// write or sync removes it and leaves the old file; a write-protected file
// is not replaced at all.
TEST_F(PoolFile, SaveSyncsBeforeTheRenameAndCleansUpAfterAFailure) {
    scratch_folder_type dir{"pool_file_test"};
    sync_folder = dir.path.string();
    sync_target = dir.file("pool_1.tdm");
    const bytes old = {'o', 'l', 'd'};
    write_file(sync_target, old);
    const bytes good = image();
    set_replacement_sync(looking_sync);
    sync_look = {};
    EXPECT_TRUE(save_pool_file(control_time(), sync_target.c_str()));
    EXPECT_EQ(sync_look.calls, 1);
    // Seeing the old bytes during the sync proves the order: write, sync, then rename. With the
    // rename first, a crash could leave the name pointing at a file whose contents never reached
    // the disk.
    EXPECT_TRUE(sync_look.target == old) << "renamed before the sync";
    EXPECT_EQ(sync_look.temporary_size, off_t(good.size()));
    ASSERT_EQ(sync_look.names.size(), 2u);
    // The names are sorted, and the temporary's name comes before pool_1.tdm, so it is the first
    // of the two.
    EXPECT_TRUE(is_pool_file_temporary_name(sync_look.names[0].c_str())) << sync_look.names[0];
    EXPECT_TRUE(read_file(sync_target) == good);

    write_file(sync_target, old);
    sync_look = {};
    sync_look.fail_with = EIO;
    EXPECT_FALSE(save_pool_file(control_time(), sync_target.c_str()));
    EXPECT_STREQ(pool_file_save_failure(), std::strerror(EIO));
    // Removes the hook before the checks that follow, so the saves below sync in the ordinary way.
    set_replacement_sync(nullptr);
    EXPECT_TRUE(read_file(sync_target) == old);
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"pool_1.tdm"});

    // A write that fails part way (the file size limit stands in for a full disk).
    const pid_t child = ::fork();
    // The limit is set in a child process because it cannot be raised again by an ordinary user
    // and would hinder the rest of the run. With SIGXFSZ ignored, a write past 4096 bytes fails
    // with EFBIG instead of ending the process, and the 460216-byte class of file runs into it
    // early.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The exit code carries the result to the parent: 0 for a failed save with the expected
        // reason, 1 for a save that went through, 2 for another reason. _exit leaves without
        // running the test program's own cleanup a second time.
        const bool saved = save_pool_file(control_time(), sync_target.c_str());
        ::_exit(saved ? 1 : std::strcmp(pool_file_save_failure(), std::strerror(EFBIG)) == 0 ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(read_file(sync_target) == old);
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"pool_1.tdm"});

    // None of these modes lets the owner write. The folder itself stays writable, so a bare rename
    // would succeed; the refusal has to come from looking at the file's mode.
    for (mode_t mode : {mode_t(0444), mode_t(0400), mode_t(0)}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(sync_target.c_str(), mode), 0);
        EXPECT_FALSE(save_pool_file(control_time(), sync_target.c_str()));
        EXPECT_STREQ(pool_file_save_failure(), "it is write-protected");
        EXPECT_TRUE(read_file(sync_target) == old);
        EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"pool_1.tdm"});
    }
}

// Only a regular file is replaced: a link is written through and kept, and
// anything else named by the path is left exactly as it was.
TEST_F(PoolFile, SaveFollowsLinksAndReplacesOnlyRegularFiles) {
    scratch_folder_type dir{"pool_file_test"};
    const bytes good = image();
    fs::create_directory(dir.file("real"));
    // The link's target is relative to the folder the link is in, not to the working directory,
    // and the saver has to resolve it that way.
    fs::create_symlink("real/pond.tdm", dir.file("link.tdm"));  // dangling until the save
    ASSERT_TRUE(save_pool_file(control_time(), dir.file("link.tdm").c_str()));
    EXPECT_TRUE(fs::is_symlink(dir.file("link.tdm")));
    EXPECT_TRUE(read_file(dir.file("real/pond.tdm")) == good);
    ASSERT_TRUE(save_pool_file(control_time(), dir.file("link.tdm").c_str()));  // through a link to a file
    EXPECT_TRUE(fs::is_symlink(dir.file("link.tdm")));
    // The file lands in the linked folder, and no temporary stays behind there either.
    EXPECT_EQ(names_in(dir.file("real")), std::vector<std::string>{"pond.tdm"});

    ASSERT_EQ(::mkfifo(dir.file("fifo.tdm").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", dir.file("null.tdm"));
    for (const char* name : {"fifo.tdm", "null.tdm"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(save_pool_file(control_time(), dir.file(name).c_str()));
        EXPECT_STREQ(pool_file_save_failure(), "it is a device, a FIFO or a socket, not a regular file");
    }
    EXPECT_TRUE(fs::is_fifo(dir.file("fifo.tdm")));
    // A rename onto the resolved path could have put an ordinary file where the device was; it
    // must still be a character device.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"fifo.tdm", "link.tdm", "null.tdm", "real"}));
}

TEST_F(PoolFile, SaveKeepsTheModeAndTakesLongNames) {
    scratch_folder_type dir{"pool_file_test"};
    std::string name = dir.file("private.tdm");
    write_file(name, {'o', 'l', 'd'});
    ASSERT_EQ(::chmod(name.c_str(), 0600), 0);
    ASSERT_TRUE(save_pool_file(1, name.c_str()));
    struct stat info;
    ASSERT_EQ(::stat(name.c_str(), &info), 0);
    // The mask 07777 keeps the permission and special bits and drops the file type. A private file
    // must not become readable to others because it was replaced by a new one.
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    for (mode_t mask : {mode_t(022), mode_t(077)}) {
        // The umask belongs to the whole process, so it is put back right after the save and
        // before any assertion can leave the test.
        const mode_t before = ::umask(mask);
        std::string fresh = dir.file(mask == 022 ? "new_022.tdm" : "new_077.tdm");
        const bool saved = save_pool_file(1, fresh.c_str());
        ::umask(before);
        ASSERT_TRUE(saved);
        ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
        // A new file gets what an ordinary create would give: 0666 without the umask's bits, so
        // 0644 for 022 and 0600 for 077.
        EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);
    }

    // The longest name the folder allows still saves.
    std::string longest = dir.file(std::string(255, 'p').c_str());
    EXPECT_TRUE(save_pool_file(1, longest.c_str())) << pool_file_save_failure();
    EXPECT_EQ(fs::file_size(longest), 460216u);
}

// Two processes saving one name at once: each save lands whole, the last wins.
TEST_F(PoolFile, ConcurrentSavesOfOneNameEachLandWhole) {
    scratch_folder_type dir{"pool_file_test"};
    const std::string name = dir.file("pool_1.tdm");
    constexpr int SAVES = 40;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool all = true;
        // The save stands before the && so that it still runs after an earlier one has failed. The
        // child writes times 1000 to 1039 and the parent 2000 to 2039, which tells their files
        // apart.
        for (int i = 0; i < SAVES; i++) all = save_pool_file(1000 + uint32_t(i), name.c_str()) && all;
        ::_exit(all ? 0 : 1);
    }
    bool all = true;
    for (int i = 0; i < SAVES; i++) {
        all = save_pool_file(2000 + uint32_t(i), name.c_str()) && all;
        pool_file_info_type info;
        // The file read here may be from either process, but it must be whole. If both wrote to
        // one shared temporary, a mixed or cut file could turn up.
        EXPECT_TRUE(read_pool_file_info(name.c_str(), &info)) << info.reason;
    }
    int status = 0;
    // Waiting for the child first means that no save is still under way when the final file and
    // the folder are examined.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(all);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    pool_file_info_type info;
    ASSERT_TRUE(read_pool_file_info(name.c_str(), &info)) << info.reason;
    // Whoever renames last wins, and that has to be the last save of one of the two, so the time
    // is 1039 or 2039.
    EXPECT_TRUE(info.time == 1000 + SAVES - 1 || info.time == 2000 + SAVES - 1) << info.time;
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"pool_1.tdm"});
}

// The reader never waits on a FIFO and never reads without end.
TEST_F(PoolFile, OnlyRegularFilesAreRead) {
    scratch_folder_type dir{"pool_file_test"};
    const bytes good = image();
    // Nothing ever writes to this FIFO. An ordinary open for reading would wait for a writer and
    // hang the test.
    ASSERT_EQ(::mkfifo(dir.file("fifo.tdm").c_str(), 0644), 0);
    std::string big = dir.file("big.tdm");
    bytes huge = good;
    // The file begins with a good pond and goes on with zeros to four times the largest size, so
    // it is refused for its length.
    huge.resize(4 * MAX_POOL_FILE_BYTES, 0);
    write_file(big, huge);
    struct reader_case {
        std::string name;
        FileLoadingStatus status;
    };
    const reader_case cases[] = {
        {dir.file("fifo.tdm"), FileLoadingStatusCantFindFile},
        {"/dev/zero", FileLoadingStatusCantFindFile},
        {big, FileLoadingStatusDamaged},
    };
    for (const reader_case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t time = 77;
        EXPECT_EQ(load_pool_file_with_status(&time, c.name.c_str()), c.status);
        // The clock passed in is left untouched when the file is refused.
        EXPECT_EQ(time, 77u);
        pool_file_info_type info;
        EXPECT_FALSE(read_pool_file_info(c.name.c_str(), &info));
        EXPECT_EQ(info.status, c.status);
    }
    EXPECT_TRUE(image() == good);
}

// The numbers 1 to 4 have names; those just outside give a null pointer, which a caller has to
// check before using it as a path.
TEST(PoolFileNames, FixedNames) {
    EXPECT_STREQ(pool_file_name(1), "pool_1.tdm");
    EXPECT_STREQ(pool_file_name(4), "pool_4.tdm");
    EXPECT_EQ(pool_file_name(0), nullptr);
    EXPECT_EQ(pool_file_name(5), nullptr);
    EXPECT_STREQ(RECOVERY_POOL_FILE_NAME, "recent_pool_version_3.tdm");
}

// Small files of real swimbots and food, for the fuzzer's seed corpus: a
// file that keeps some of a pond's swimbots loads with exactly those alive.
// With TIDEMARL_WRITE_CORPUS=DIR the files are also written there.
TEST_F(PoolFile, SmallFilesOfRealRecordsLoad) {
    run(700);
    bytes full = image();
    struct seed_case {
        const char* name;
        int swimmers;
        int food_bits;
    };
    const seed_case seeds[] = {{"empty.tdm", 0, 0}, {"one_swimbot.tdm", 1, 0}, {"few.tdm", 3, 5}, {"some.tdm", 8, 20}};
    // The result is null when the variable is not set, and then no file is written.
    const char* corpus = std::getenv("TIDEMARL_WRITE_CORPUS");
    for (const seed_case& c : seeds) {
        SCOPED_TRACE(c.name);
        bytes f = keep_only(full, c.swimmers, c.food_bits);
        // For few.tdm this is 44216 + 3 * 1840 + 5 * 40 = 49936 bytes.
        EXPECT_EQ(f.size(), 44216u + 1840u * c.swimmers + 40u * c.food_bits);
        ASSERT_EQ(load(f), FileLoadingStatusOK);
        EXPECT_EQ(get_swimmer_count(), c.swimmers);
        EXPECT_EQ(number_of_food_bits(), c.food_bits);
        int alive = 0;
        // Counts the living slots one by one, so the pond's own counter is checked against the
        // slots it describes.
        for (int s = 0; s < MAX_SWIMMERS; s++) alive += swimmer_record(s)->alive ? 1 : 0;
        EXPECT_EQ(alive, c.swimmers);
        EXPECT_TRUE(same_but_statistics_time(image(), f));
        run(50);  // the loaded state is one the tick can compute with
        // Writes the bytes that were loaded, not the pond as it stands after the 50 ticks.
        if (corpus != nullptr) write_file((fs::path(corpus) / c.name).string(), f);
    }
}

}  // namespace
