// The exact-continuation record: a pond saved to a pool file and this record,
// loaded into a program that has been running another pond, goes on exactly
// as the saved pond does; a malformed record is refused and changes nothing.
#include "research/checkpoint.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "companion/companion.h"
#include "control/control.h"
#include "control/control_internal.h"
#include "observation/stats.h"
#include "persistence/save_load.h"
#include "research/parameters.h"
#include "swimbots/genetics.h"
#include "swimbots/swimmers.h"
#include "swimbots/swimmers_internal.h"

namespace {

window_type window{600, 500, nullptr, nullptr};

void start_pond(uint32_t seed, const char* const* assignments, bool use_recovery_file = false)
{
    parameters_type set = default_parameters();
    char error[256];
    for (const char* const* a = assignments; *a; a++) {
        EXPECT_TRUE(apply_parameter_assignment(&set, *a, nullptr, error, sizeof error)) << error;
    }
    set_parameters_in_force(&set);
    // A new pond leaves what earlier ponds left in its slots: start each from
    // the zeroed slots of a fresh program, so two starts are one start.
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        swimmers_state::swimmer[s] = swimmer_type{};
        swimmers_state::reference_position[s] = {0.0f, 0.0f};
        swimmers_state::last_energy_level[s] = 0.0f;
    }
    Wexo_restart_random_stream();
    const control_options_type options = {seed * 10, use_recovery_file, false};
    initialize_with_options(&window, &options);
    resize_screen(&window);
}

// The statistics rows and the pool file at the end: what a run shows.
struct course_type {
    std::vector<statistics_sample_type> samples;
    std::vector<uint8_t> pool;
};

void run(uint32_t ticks, course_type* course)
{
    for (uint32_t i = 0; i < ticks; i++) {
        compute();
        statistics_sample_type sample;
        if (statistics_sample_was_just_taken() && get_latest_statistics_sample(&sample)) {
            course->samples.push_back(sample);
        }
    }
    static uint8_t bytes[MAX_POOL_FILE_BYTES];
    const size_t size = save_pool_file_to_buffer(control_time(), bytes, sizeof bytes);
    course->pool.assign(bytes, bytes + size);
}

bool same(const course_type& a, const course_type& b)
{
    return a.pool == b.pool && a.samples.size() == b.samples.size() &&
           std::memcmp(a.samples.data(), b.samples.data(), a.samples.size() * sizeof a.samples[0]) == 0;
}

struct continuation_case {
    const char* name;
    uint32_t seed;
    const char* assignments[4];
    bool neutral;
};

const continuation_case cases[] = {
    {"seed 4", 4, {nullptr}, false},
    {"seed 9, neutral, mutation 0.1", 9, {"mutation_rate=0.1", nullptr}, true},
    // Many deaths before the save: births after it start from dead slots' leftovers.
    {"seed 6, fast food, short lives", 6, {"food_bud_period=5", "old_age_limit=6000", nullptr}, false},
};

constexpr uint32_t BEFORE = 2500;
constexpr uint32_t AFTER = 3500;

void start_case(const continuation_case& c)
{
    start_pond(c.seed, c.assignments);
    if (c.neutral) set_neutral_mate_choice(true, true);
}

// Saves the case's pond after BEFORE ticks, runs another pond for a while so
// every hidden state is someone else's, loads the saved one back and runs on.
course_type saved_and_continued(const continuation_case& c, bool with_record, size_t* record_size = nullptr)
{
    course_type before;
    start_case(c);
    run(BEFORE, &before);
    std::vector<uint8_t> record(CHECKPOINT_MAX_BYTES);
    EXPECT_EQ(capture_checkpoint(record.data(), record.size() - 1), 0u);
    record.resize(capture_checkpoint(record.data(), record.size()));
    if (record_size) *record_size = record.size();

    const char* none[] = {nullptr};
    course_type other;
    start_pond(c.seed + 100, none);
    set_neutral_mate_choice(!c.neutral, true);
    run(700, &other);

    EXPECT_EQ(load_pool_file_from_buffer(&control_state::Time, before.pool.data(), before.pool.size()),
              FileLoadingStatusOK);
    if (with_record) {
        EXPECT_TRUE(restore_checkpoint(record.data(), record.size()));
    } else {
        reset_checkpoint();
    }
    course_type after;
    run(AFTER, &after);
    return after;
}

class Checkpoint : public ::testing::Test {
protected:
    void TearDown() override { reset_checkpoint(); }
};

}  // namespace

TEST_F(Checkpoint, APondLoadedWithItsRecordGoesOnBitForBit) {
    size_t largest = 0;
    for (const continuation_case& c : cases) {
        course_type uninterrupted;
        start_case(c);
        run(BEFORE, &uninterrupted);
        course_type rest;
        run(AFTER, &rest);
        ASSERT_GT(rest.samples.size(), 30u);

        size_t size = 0;
        const course_type continued = saved_and_continued(c, true, &size);
        largest = size > largest ? size : largest;
        EXPECT_TRUE(same(rest, continued)) << c.name;
        // The pool file alone does not carry the course: the record is what does.
        const course_type without = saved_and_continued(c, false);
        EXPECT_FALSE(same(rest, without)) << c.name;
    }
    EXPECT_GT(largest, CHECKPOINT_FIXED_BYTES) << "no case saved a dead slot's leftovers";
}

TEST_F(Checkpoint, AMalformedRecordIsRefusedAndChangesNothing) {
    const char* short_lives[] = {"old_age_limit=6000", nullptr};
    start_pond(3, short_lives);
    course_type course;
    run(1500, &course);
    std::vector<uint8_t> good(CHECKPOINT_MAX_BYTES);
    good.resize(capture_checkpoint(good.data(), good.size()));
    const uint32_t place = Wexo_random_stream_state();

    constexpr size_t SLOT_7 = CHECKPOINT_POND_BYTES + 7 * CHECKPOINT_SLOT_BYTES;
    constexpr size_t KINDS = CHECKPOINT_POND_BYTES + MAX_SWIMMERS * CHECKPOINT_SLOT_BYTES;
    // The first dead slot that holds leftovers, and where its record lies.
    int dead = 0;
    size_t dead_record = CHECKPOINT_FIXED_BYTES;
    while (good[KINDS + dead] != 2) {
        ASSERT_LT(++dead, MAX_SWIMMERS);
    }
    ASSERT_EQ(good[KINDS], 0) << "slot 0 lives";
    struct damage_case {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    const float not_a_number = std::nanf("");
    const damage_case damages[] = {
        {"magic", 0, 0x4b434454u ^ 1u},
        {"version", 4, CHECKPOINT_VERSION + 1},
        {"length field", 8, static_cast<uint32_t>(good.size() - 1)},
        {"budding clock", 16, 1000},
        {"mutation rate above 1 (high word)", 24, std::bit_cast<uint64_t>(2.0) >> 32},
        {"founders", 36, 0},
        {"energy budget", 40, std::bit_cast<uint32_t>(1e9f)},
        {"old age", 44, 10},
        {"neutral flag", 52, 2},
        {"selected swimbot", 56, 1000},
        {"group kind", 64, 7},
        {"group member", 76, 5000},
        {"view's group size", 112, 9},
        {"pond location", 140, std::bit_cast<uint32_t>(not_a_number)},
        {"centre of mass", SLOT_7 + 4, std::bit_cast<uint32_t>(not_a_number)},
        {"diet", SLOT_7 + 12, 3},
        {"criterion gene", SLOT_7 + 16, NUM_ATTRACTIONS},
        {"chosen prey", SLOT_7 + 20, 1000},
        {"energy level", SLOT_7 + 36, std::bit_cast<uint32_t>(INFINITY)},
        {"a living slot said empty", KINDS, 1},
        {"a slot kind", KINDS + 1, 3},
        {"a dead slot's part count", dead_record + 4, 11},
        {"a dead slot that claims to live", dead_record + 20, 1},
    };
    for (const damage_case& d : damages) {
        std::vector<uint8_t> bad = good;
        for (int i = 0; i < 4; i++) bad[d.offset + i] = static_cast<uint8_t>(d.value >> (8 * i));
        EXPECT_FALSE(restore_checkpoint(bad.data(), bad.size())) << d.what;
    }
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(restore_checkpoint(longer.data(), longer.size()));
    EXPECT_FALSE(restore_checkpoint(good.data(), good.size() - 1));
    EXPECT_FALSE(restore_checkpoint(good.data(), 0));
    EXPECT_FALSE(restore_checkpoint(nullptr, good.size()));

    // Nothing of a refused record was applied.
    EXPECT_EQ(Wexo_random_stream_state(), place);
    parameters_type in_force;
    get_parameters_in_force(&in_force);
    EXPECT_EQ(in_force.old_age_limit, 6000u);
    EXPECT_EQ(in_force.mutation_rate, GENE_MUTATION_RATE);
    EXPECT_TRUE(restore_checkpoint(good.data(), good.size()));
}

// The desktop program keeps the record beside its recovery file: a pond closed
// and opened again, by a program that starts from another clock and with the
// usual parameters, goes on as if it had never been closed.
TEST_F(Checkpoint, TheDesktopsRecoveryFileGoesOnExactlyAfterARestart) {
    char folder[] = "/tmp/tidemarl_checkpoint_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    char back[4096];
    ASSERT_NE(getcwd(back, sizeof back), nullptr);
    ASSERT_EQ(chdir(folder), 0);
    const char* short_lives[] = {"old_age_limit=6000", nullptr};
    const char* none[] = {nullptr};

    course_type uninterrupted;
    start_pond(6, short_lives);
    run(BEFORE, &uninterrupted);
    course_type rest;
    run(AFTER, &rest);

    course_type before;
    start_pond(6, short_lives, true);
    run(BEFORE, &before);
    terminate();  // closing the window: the recovery file and its companion
    EXPECT_EQ(access("recent_pool_version_3.tdm.sqlite", F_OK), 0);

    start_pond(61, none, true);
    EXPECT_EQ(companion_last_use(), CompanionUsed) << companion_load_note();
    EXPECT_EQ(control_time(), BEFORE);
    course_type after;
    run(AFTER, &after);
    terminate();
    EXPECT_TRUE(same(rest, after));

    ASSERT_EQ(chdir(back), 0);
    std::string remove = std::string("rm -rf ") + folder;
    EXPECT_EQ(std::system(remove.c_str()), 0);
}
