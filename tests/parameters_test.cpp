// The parameters a study varies: what is accepted and refused, how they read
// back, and that each one reaches the part of the pond it stands for.
#include "research/parameters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "environment/food.h"
#include "environment/pond.h"
#include "swimbots/genetics.h"
#include "swimbots/swimmers.h"
#include "swimbots/swimmers_internal.h"
#include "support/pond_fixture.h"

namespace {

// Compares the raw bytes, so floating-point fields must match bit for bit and a new field is
// covered without a change here. Any padding between fields is compared as well.
bool same(const parameters_type& a, const parameters_type& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Puts a set in force for one test and the defaults back after it.
class ParametersInForce : public ::testing::Test {
protected:
    // The set in force is shared by the whole program, and this runs even when a test stops at a
    // failed assertion, so no changed value leaks into the next test.
    void TearDown() override {
        const parameters_type defaults = default_parameters();
        set_parameters_in_force(&defaults);
    }
    // Changes one value in the set already in force, so successive calls add up: "founders=37"
    // followed by "energy_budget=70000" leaves both in effect. If the assignment is refused, the
    // function returns before the set in force is touched.
    void use(const char* assignment) {
        parameters_type set;
        get_parameters_in_force(&set);
        char error[256];
        ASSERT_TRUE(apply_parameter_assignment(&set, assignment, nullptr, error, sizeof error)) << error;
        set_parameters_in_force(&set);
    }
};

// Writes the text to a new file and returns its path. The caller removes the file.
std::string write_temporary(const char* text) {
    // This has to be a writable array and not a pointer to a literal, because mkstemp replaces the
    // six X's in place.
    char name[] = "/tmp/tidemarl_parameters_XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    // The stream takes over the descriptor, so the fclose below closes both and also flushes the
    // text before anyone reads the file.
    std::FILE* file = fdopen(fd, "w");
    std::fputs(text, file);
    std::fclose(file);
    return name;
}

}  // namespace

TEST(Parameters, DefaultsAreTheValuesThePondHasAlwaysUsed) {
    const parameters_type d = default_parameters();
    EXPECT_EQ(d.mutation_rate, GENE_MUTATION_RATE);
    EXPECT_EQ(d.crossover_switch_rate, GENE_CROSSOVER_RATE);
    EXPECT_EQ(d.energy_budget, POND_ENERGY_BUDGET);
    char text[512];
    // The text check fixes the names, their order and the short number form. A default of 0.03
    // must print as that and not as a long expansion of the nearest double.
    format_parameters(&d, " ", text, sizeof text);
    EXPECT_STREQ(text, "mutation_rate=0.03 crossover_switch_rate=0.2 founders=200 energy_budget=70000 "
                       "old_age_limit=40000 food_bud_period=20");
}

TEST(Parameters, RefusesWhatIsNotAValueInItsRangeAndKeepsTheSet) {
    // The name must match exactly, with '=' straight after it and the number straight after that.
    // Hexadecimal, nan, inf, a leading plus and trailing characters are refused. Whole-number
    // parameters also refuse 2.5 and 1e2, though a rate may use an exponent. 1e400 is too big for
    // a double and the last entry for 64 bits, so overflow must be refused and not wrapped or
    // clamped.
    const char* refused[] = {
        "mutation_rate",          "=0.1",
        "mutation_rate=",         "mutation_rate =0.1",
        "Mutation_rate=0.1",      "rate=0.1",
        "mutation_rate=1.01",     "mutation_rate=-0.001",
        "mutation_rate=0.1x",     "mutation_rate= 0.1",
        "mutation_rate=0x1p-4",   "mutation_rate=nan",
        "crossover_switch_rate=inf", "crossover_switch_rate=+0.5",
        "founders=0",             "founders=1000",
        "founders=2.5",           "founders=1e2",
        "energy_budget=999",      "energy_budget=1000001",
        "energy_budget=1e400",    "old_age_limit=1999",
        "old_age_limit=-40000",   "food_bud_period=-1",
        "food_bud_period=100001", "food_bud_period=99999999999999999999",
    };
    // Each attempt starts from a fresh set, a zero mask and an empty message, so a refused
    // assignment that had half taken effect would show in one of the checks.
    for (const char* assignment : refused) {
        parameters_type set = default_parameters();
        uint32_t given = 0;
        char error[256] = "";
        EXPECT_FALSE(apply_parameter_assignment(&set, assignment, &given, error, sizeof error)) << assignment;
        EXPECT_TRUE(same(set, default_parameters())) << assignment;
        EXPECT_EQ(given, 0u) << assignment;
        EXPECT_NE(error[0], '\0') << assignment;
    }
    char error[256];
    parameters_type set = default_parameters();
    apply_parameter_assignment(&set, "founders=1000", nullptr, error, sizeof error);
    // The message must give the parameter's name and its range, so that a user can correct the
    // value from it alone.
    EXPECT_NE(std::strstr(error, "founders must be a whole number from 1 to 999"), nullptr) << error;
}

TEST(Parameters, AcceptsTheEndsOfEachRangeAndMarksWhatWasGiven) {
    struct accepted_case {
        const char* assignment;
        // The expected mask. Bits follow the order in which format_parameters writes the names,
        // from mutation_rate at bit 0 to food_bud_period at bit 5.
        uint32_t bit;
    };
    const accepted_case cases[] = {
        {"mutation_rate=0", 1u << 0},         {"mutation_rate=1", 1u << 0},
        {"crossover_switch_rate=1e-1", 1u << 1}, {"founders=1", 1u << 2},
        {"founders=999", 1u << 2},             {"energy_budget=1000", 1u << 3},
        {"energy_budget=1000000", 1u << 3},    {"old_age_limit=2000", 1u << 4},
        {"food_bud_period=0", 1u << 5},        {"food_bud_period=100000", 1u << 5},
    };
    for (const accepted_case& c : cases) {
        parameters_type set = default_parameters();
        uint32_t given = 0;
        char error[256];
        EXPECT_TRUE(apply_parameter_assignment(&set, c.assignment, &given, error, sizeof error)) << c.assignment;
        EXPECT_EQ(given, c.bit) << c.assignment;
        // This shows that the value was stored, so no case may use a default: "founders=200" would
        // be accepted and still fail here.
        EXPECT_FALSE(same(set, default_parameters())) << c.assignment;
    }
    parameters_type set = default_parameters();
    char error[256];
    ASSERT_TRUE(apply_parameter_assignment(&set, "crossover_switch_rate=1e-1", nullptr, error, sizeof error));
    EXPECT_EQ(set.crossover_switch_rate, 0.1);
    ASSERT_TRUE(apply_parameter_assignment(&set, "energy_budget=54321.7", nullptr, error, sizeof error));
    // The budget is a float, so it is compared with a float literal. The double 54321.7 is a
    // slightly different number and would not be equal.
    EXPECT_EQ(set.energy_budget, 54321.7f);
}

// What format_parameters writes is a --config file that gives the same set back.
TEST(Parameters, AWrittenSetReadsBackExactlyAsAConfigFile) {
    parameters_type set = default_parameters();
    // A third of 0.1 has no short decimal form, so the set reads back the same only if enough
    // digits are written to recover the exact double.
    set.mutation_rate = 0.1 / 3.0;
    set.crossover_switch_rate = 0.7;
    set.founders = 37;
    set.energy_budget = 12345.678f;
    set.old_age_limit = 250000;
    set.food_bud_period = 0;
    char text[512];
    format_parameters(&set, "\n", text, sizeof text);
    // The comment, the blank line and the spaces before the first name must all be skipped by the
    // reader.
    const std::string name = write_temporary((std::string("# a comment\n\n  ") + text + "\n").c_str());
    parameters_type read = default_parameters();
    uint32_t given = 0;
    char error[256];
    ASSERT_TRUE(apply_parameter_file(&read, name.c_str(), &given, error, sizeof error)) << error;
    EXPECT_TRUE(same(read, set)) << text;
    // One bit for each parameter, so six of them make 63. Each name must have been read from the
    // file, not just left at a default that happened to match.
    EXPECT_EQ(given, (1u << NUM_PARAMETERS) - 1);
    std::remove(name.c_str());
}

TEST(Parameters, AConfigFileLaterLineWinsAndABadLineIsNamed) {
    // The commented 60 is ignored, 70 replaces 50, and the carriage return before the last newline
    // must not count as part of the number. Setting founders twice still marks just its one bit.
    const std::string good = write_temporary("founders=50\n# founders=60\nfounders=70\r\n");
    parameters_type set = default_parameters();
    uint32_t given = 0;
    char error[256];
    ASSERT_TRUE(apply_parameter_file(&set, good.c_str(), &given, error, sizeof error)) << error;
    EXPECT_EQ(set.founders, 70u);
    EXPECT_EQ(given, 1u << 2);

    const std::string bad = write_temporary("founders=50\n\nmutation_rate=2\n");
    set = default_parameters();
    EXPECT_FALSE(apply_parameter_file(&set, bad.c_str(), nullptr, error, sizeof error));
    EXPECT_NE(std::strstr(error, "line 3"), nullptr) << error;
    EXPECT_FALSE(apply_parameter_file(&set, "/nonexistent/params", nullptr, error, sizeof error));
    std::remove(good.c_str());
    std::remove(bad.c_str());
}

TEST_F(ParametersInForce, FoundersAndEnergyBudgetShapeANewPond) {
    struct start_case {
        const char* founders;
        const char* budget;
        int swimbots;
        int food_bits;
    };
    // In the first three rows swimbots and food bits add up to the budget divided by 50: 200 +
    // 1200 and 37 + 1363 are 1400, and 200 + 200 is 400. In the last row 5000 runs out after 99 of
    // the 999 founders and leaves no food.
    const start_case cases[] = {
        {"founders=200", "energy_budget=70000", 200, 1200},
        {"founders=37", "energy_budget=70000", 37, 1363},
        {"founders=200", "energy_budget=20000", 200, 200},
        {"founders=999", "energy_budget=5000", 99, 0},  // the energy runs out first
    };
    for (const start_case& c : cases) {
        use(c.founders);
        use(c.budget);
        // The values are put in force before the pond is emptied and filled. Swimmers come before
        // food because both draw on the same energy, and food gets what the founders leave.
        empty_test_pond(LONG_ATTRACTION);
        initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
        initialize_food();
        EXPECT_EQ(get_swimmer_count(), c.swimbots) << c.founders << " " << c.budget;
        EXPECT_EQ(number_of_food_bits(), c.food_bits) << c.founders << " " << c.budget;
    }
}

TEST_F(ParametersInForce, OldAgeLimitIsTheAgeOfDeathAndEndsTheWindDown) {
    struct age_case {
        const char* limit;
        uint32_t age;  // before the tick
        bool alive;
        float timer_delta;
    };
    // A swimmer dies in the tick it enters at the limit: with 5000, an age of 4999 survives and
    // 5000 does not. The timer delta follows the limit too: at 5000 it is 0.01 from age 3000, 0.5
    // from 4499 and 0 from 4999. Age 40000 is fatal under the first limit but gives the ordinary
    // 0.01 under 100000.
    const age_case cases[] = {
        {"old_age_limit=40000", 39999, true, 0.0f},   {"old_age_limit=40000", 40000, false, 0.0f},
        {"old_age_limit=5000", 4999, true, 0.0f},     {"old_age_limit=5000", 5000, false, 0.0f},
        {"old_age_limit=5000", 4499, true, 0.5f},     {"old_age_limit=5000", 3000, true, 0.01f},
        {"old_age_limit=100000", 40000, true, 0.01f},
    };
    for (const age_case& c : cases) {
        use(c.limit);
        empty_test_pond(LONG_ATTRACTION);
        swimmer_type& s = place_test_swimmer(5, 0.0f, 0.0f, 40.0f);
        s.age = c.age;
        compute_swimmer(5);
        EXPECT_EQ(s.alive != 0, c.alive) << c.limit << " age " << c.age;
        // The timer delta is compared only for survivors, so the 0.0 in the rows of the dead is a
        // filler.
        if (c.alive) {
            EXPECT_NEAR(s.timer_delta, c.timer_delta, 1e-6) << c.limit << " age " << c.age;
        }
    }
}

TEST_F(ParametersInForce, FoodBudPeriodSetsTheBuddingClock) {
    struct bud_case {
        const char* period;
        int ticks;
        int buds;
    };
    // A bud comes every period + 1 ticks: with 20 the first is at tick 21, with 4 they fall on
    // ticks 5 and 10, and with 0 there is one on every tick.
    const bud_case cases[] = {
        {"food_bud_period=20", 20, 0}, {"food_bud_period=20", 21, 1}, {"food_bud_period=4", 10, 2},
        {"food_bud_period=0", 7, 7},   {"food_bud_period=1000", 1000, 0},
    };
    for (const bud_case& c : cases) {
        use(c.period);
        // Each case restarts the random stream, so all of them begin with the same draws and
        // differ only in the period and the number of ticks.
        Wexo_restart_random_stream();
        initialize_pond();
        initialize_food_pond_world();
        // Adding the difference brings the level to 60000 whatever it was before. The further 5000
        // goes in after the first food is laid, so it does not change the starting count.
        add_to_pond_energy_level(60000.0f - pond_energy_level());
        initialize_food();
        add_to_pond_energy_level(5000.0f);
        const int before = number_of_food_bits();
        for (int t = 0; t < c.ticks; t++) compute_food();
        EXPECT_EQ(number_of_food_bits() - before, c.buds) << c.period << " for " << c.ticks << " ticks";
    }
}

TEST_F(ParametersInForce, RatesDecideWhereAChildsGenesComeFrom) {
    dna_type a;
    dna_type b;
    // Each parent has one value throughout, so a child's gene shows which parent it came from.
    for (int g = 0; g < NUM_GENES; g++) {
        a.gene[g] = 10;
        b.gene[g] = 200;
    }
    // No mutation and no switch: one parent's genome whole.
    use("mutation_rate=0");
    use("crossover_switch_rate=0");
    for (int child_number = 0; child_number < 20; child_number++) {
        dna_type child;
        mate_genes(&a, &b, &child);
        // Which parent is copied may vary from child to child, so either is accepted, but never a
        // mixture.
        EXPECT_TRUE(std::memcmp(&child, &a, sizeof child) == 0 || std::memcmp(&child, &b, sizeof child) == 0);
    }
    // A switch before every gene: the parents alternate gene by gene.
    use("crossover_switch_rate=1");
    dna_type child;
    mate_genes(&a, &b, &child);
    // Neighbours are compared, not a fixed pattern, because the child may start with either
    // parent. This needs the mutation rate of 0 set above, which is still in force.
    for (int g = 1; g < NUM_GENES; g++) EXPECT_NE(child.gene[g], child.gene[g - 1]) << g;
    // Every gene mutated: identical parents leave a child far from them.
    use("crossover_switch_rate=0.2");
    use("mutation_rate=1");
    int changed = 0;
    mate_genes(&a, &a, &child);
    // With both parents the same, crossover cannot change anything, so each difference comes from
    // mutation. A gene whose new value happened to be 10 again would count as unchanged.
    for (int g = 0; g < NUM_GENES; g++) changed += child.gene[g] != 10;
    EXPECT_GT(changed, 80);
}
