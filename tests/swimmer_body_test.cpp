// The swimbot's body: population start, birth and expression, colours,
// descendants and moment factors, anatomy, water forces, edges and the wall,
// the muscle clock through life, and the pool-file pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "Wexo_Graphics/Wexo_vector_tools.h"
#include "environment/pond.h"
#include "swimbots/designer_genes.h"
#include "swimbots/genetics.h"
#include "swimbots/swimmers.h"
#include "swimbots/swimmers_internal.h"

namespace st = swimmers_state;

namespace {

// The smallest gene whose root rule gives trunc(10n) = t.
uint8_t root_gene(int t) {
    // Scanning upward makes the first match the smallest gene for this trait value.
    for (int g = 0; g < 256; g++) {
        if (gene_whole_trait(static_cast<uint8_t>(g), 10, 0) == t)
            return static_cast<uint8_t>(g);
    }
    // A value that no gene reaches also comes back as 0, with no failure raised here. A test that
    // depends on the tree should therefore check the root the body really got, as the colour test
    // does.
    return 0;
}

// The smallest gene that gives a body of n parts.
uint8_t parts_gene(int n) {
    for (int g = 0; g < 256; g++) {
        if (gene_whole_trait(static_cast<uint8_t>(g), 8, 2) == n)
            return static_cast<uint8_t>(g);
    }
    return 0;
}

// Each call draws from the shared random stream, so adding, dropping or moving a call changes the
// genomes that later calls in the same test receive.
dna_type random_genome() {
    dna_type dna;
    randomize_genes(&dna);
    return dna;
}

// A genome whose parts stroke hard: amplitudes near the top.
dna_type stroking_genome(int parts) {
    // Genes not set below stay random, so the tree, colours, frequencies and phases differ from
    // call to call. The loop writes the blocks of parts beyond the requested count too.
    dna_type dna = random_genome();
    dna.gene[GeneNumParts] = parts_gene(parts);
    for (int p = 1; p <= MAX_SWIMMER_PARTS; p++) {
        dna.gene[gene_part_block(p) + GENE_OFFSET_AMP] = 240;
        dna.gene[gene_part_block(p) + GENE_OFFSET_LENGTH] = 200;
    }
    return dna;
}

// Fixture for tests that work directly on the global swimbot slots and the global pond. Both
// outlive a single test, so SetUp resets what the tests depend on, and the helpers below put
// swimbots, pond energy and the wall into known states.
class SwimmerBody : public ::testing::Test {
protected:
    void SetUp() override {
        // Restarting the stream gives a test the same genomes whether it runs alone or after
        // others.
        Wexo_restart_random_stream();
        // The pond comes first, because the next call takes the swimbots' copy of the wall from
        // it.
        initialize_pond();
        initialize_swimmer_pond_world();
        // Clearing the flag empties a slot without wiping it. Other fields keep what an earlier
        // test left, and a birth does not overwrite all of them.
        for (swimmer_type& s : st::swimmer)
            s.alive = 0;
        st::number_of_swimmers = 0;
        st::selected_swimmer = NO_INDEX;
        st::grabbed_swimmer = NO_INDEX;
    }

    // Puts a swimbot into slot s at size 0. A birth into a slot that is still occupied raises the
    // count again, so a test that reads the count has to kill the earlier swimbot first.
    swimmer_type& born(int s, const dna_type& dna, float x = 0.0f, float y = 0.0f, float orientation = 0.0f,
                       float energy = 100.0f) {
        // The genome must be in the slot before the birth call, which takes no genome argument and
        // builds the body from the slot's own.
        st::swimmer[s].dna = dna;
        a_swimmer_is_born(s, x, y, orientation, energy);
        // The birth call leaves the population count alone, so the helper keeps it in step. Deaths
        // lower it again.
        st::number_of_swimmers += 1;
        return st::swimmer[s];
    }

    // A grown swimbot at rest: unfolded, then its shape recomputed once more
    // so that no part has moved since the last tick.
    swimmer_type& grown(int s, const dna_type& dna, float x = 0.0f, float y = 0.0f, float energy = 100.0f) {
        swimmer_type& self = born(s, dna, x, y, 0.0f, energy);
        // Age 2000 lies past the growth phase, which ends at 1000, and well before the slowdown of
        // old age at 39000, so the body has full size and normal strength.
        self.age = 2000;
        compute_anatomy(s);
        compute_anatomy(s);
        self.velocity = {0.0f, 0.0f};
        self.spin = 0.0f;
        return self;
    }

    // A float pond near 70000 cannot show single strokes' costs; these tests
    // weigh energy against an empty one.
    void empty_pond() { add_to_pond_energy_level(-pond_energy_level()); }

    // Moves the pond's wall (and the swimbots' copy of it).
    void place_wall(vector_2D_type end1, vector_2D_type end2) {
        // Reading the whole pond record first and writing it back leaves everything but the
        // obstacle as it was.
        pond_type pond;
        get_pond_data_for_saving_file(&pond);
        pond.obstacle.end1 = end1;
        pond.obstacle.end2 = end2;
        // The normal and the length are stored next to the end points and not derived on use, so
        // they have to be recomputed whenever the ends move.
        pond.obstacle.normal_perpendicular = Wexo_normal_perpendicular_2D(Wexo_difference_2D(end2, end1));
        pond.obstacle.length = Wexo_distance_2D(end1, end2);
        set_pond_data(&pond);
        // Without this the swimbots would go on testing against their old copy of the wall until
        // the next population tick refreshes it.
        initialize_swimmer_pond_world();
    }
};

// Starts from deliberately dirty state, so that the start has to clear old slots, the selection
// and the attraction setting as well as fill the first 200 slots.
TEST_F(SwimmerBody, FreshPondStartsTwoHundredSwimbotsOfFiftyEach) {
    st::swimmer[500].alive = 1;  // left over from an earlier pond
    st::selected_swimmer = 500;
    st::attraction = SIMILAR_COLOR_ATTRACTION;
    initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);

    EXPECT_EQ(get_swimmer_count(), 200);
    // The pond pays for the births: 200 swimbots at 50 each take 10000 out of 70000.
    EXPECT_FLOAT_EQ(pond_energy_level(), 60000.0f);
    EXPECT_EQ(st::attraction, LONG_ATTRACTION);
    EXPECT_EQ(selected_swimmer_index(), NO_INDEX);
    EXPECT_EQ(st::grabbed_swimmer, NO_INDEX);
    EXPECT_EQ(st::group.kind, SwimmerGroupKindNull);
    EXPECT_EQ(st::group.swimmer_ID[5], 5);

    int young = 0;
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const swimmer_type& self = *swimmer_record(s);
        if (s >= 200) {
            EXPECT_FALSE(self.alive) << s;
            continue;
        }
        ASSERT_TRUE(self.alive) << s;
        EXPECT_EQ(self.index, s);
        EXPECT_EQ(self.energy, 50.0f);
        EXPECT_GE(self.age, 1000u);
        EXPECT_LE(self.age, 39999u);
        // Counts the swimbots in the youngest 3000 ticks of a 39000-tick range.
        if (self.age < 4000)
            young++;
        // Birth points lie within a disc of radius 1600 round the origin. The extra 0.01 allows
        // for float rounding.
        EXPECT_LT(std::hypot(self.position.x, self.position.y), 1600.01);
        // Born at size 0, the body sits on its birth point.
        const vector_2D_type p = position_of_swimmer(s);
        EXPECT_NEAR(p.x, self.position.x, 1e-3);
        EXPECT_NEAR(p.y, self.position.y, 1e-3);
        EXPECT_EQ(self.timer_delta, 0.0f);
        EXPECT_EQ(self.brain.state, LOOKING_FOR_MATE);
    }
    // An even spread of ages would put about 200 * 3000 / 39000 = 15 swimbots below 4000.
    // Requiring more than 100 checks that the draw leans strongly towards the young.
    EXPECT_GT(young, 100);
}

// A birth needs strictly more than 50 in the pond. From 125 two births leave 25, too little for a
// third; 100.5 drops to 50.5 and then 0.5; exactly 50 gives no birth at all.
TEST_F(SwimmerBody, PopulationStopsWhenThePondRunsLow) {
    const struct {
        float pond;
        int swimbots;
        float left;
    } cases[] = {{125.0f, 2, 25.0f}, {100.5f, 2, 0.5f}, {50.0f, 0, 50.0f}, {0.0f, 0, 0.0f}};
    for (const auto& c : cases) {
        // The pond can be changed by a difference but not set, so the case's level is reached by
        // adding the gap to it.
        add_to_pond_energy_level(c.pond - pond_energy_level());
        initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
        EXPECT_EQ(get_swimmer_count(), c.swimbots) << c.pond;
        EXPECT_FLOAT_EQ(pond_energy_level(), c.left) << c.pond;
        // Counting the flags separately shows that the counter agrees with the slots, and that
        // swimbots from the previous case are gone.
        int alive = 0;
        for (int s = 0; s < MAX_SWIMMERS; s++)
            alive += swimmer_record(s)->alive;
        EXPECT_EQ(alive, c.swimbots);
    }
}

TEST_F(SwimmerBody, PopulationStartDrawsGenomeFirstAndRepeatsBitForBit) {
    // Births keep a few fields the slot held, so both runs start from the same slots.
    std::memset(st::swimmer, 0, sizeof st::swimmer);
    initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
    // Static storage keeps a copy of the whole slot array off the stack.
    static swimmer_type first_run[MAX_SWIMMERS];
    std::memcpy(first_run, st::swimmer, sizeof first_run);

    Wexo_restart_random_stream();
    // Taking one genome from a freshly restarted stream must reproduce slot 0's genome, so nothing
    // may draw from the stream ahead of it.
    const dna_type first_genome = random_genome();
    EXPECT_EQ(std::memcmp(&first_genome, &first_run[0].dna, sizeof first_genome), 0);

    Wexo_restart_random_stream();
    // The first run took 10000 out of the pond, so the pond has to be restored before the second
    // run can match.
    initialize_pond();
    std::memset(st::swimmer, 0, sizeof st::swimmer);
    initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
    // The comparison covers raw bytes, padding included, which is why both runs begin from zeroed
    // slots.
    EXPECT_EQ(std::memcmp(first_run, st::swimmer, sizeof first_run), 0);
}

// The mouth, genital and part count checked here are the same in all 200 bodies, and one colour
// runs through each body from the anchor to the tenth part.
TEST_F(SwimmerBody, HumanoidPopulationTakesItsGenomesFromTheHumanoidDesign) {
    initialize_all_swimmers(SWIMMER_INITIALIZATION_HUMANOID);
    ASSERT_EQ(get_swimmer_count(), 200);
    for (int s = 0; s < 200; s++) {
        const swimmer_type& self = *swimmer_record(s);
        EXPECT_EQ(self.num_parts, 10) << s;
        EXPECT_EQ(self.mouth, 0) << s;
        EXPECT_EQ(self.genital, 2) << s;
        for (int p = 1; p <= 10; p++)
            EXPECT_EQ(self.part[p].color, self.part[0].color) << s;
    }
}

// The colours are the six codes 8 to 13, and a step past 13 wraps to 8. In the last case a part on
// the anchor has 13, and its child steps on by three: 16 wraps to 10.
TEST_F(SwimmerBody, ColoursStepRoundTheCycleOncePerLevelOfTheTree) {
    // depth[p] - 1 is how many parts lie between part p and the anchor.
    const struct {
        uint8_t base_gene, shift_gene;
        int root[6];  // roots of parts 1 to 5 (index 0 unused)
        int color[6];
    } cases[] = {
        // Violet plus one step wraps to red.
        {255, 43, {0, 0, 1, 2, 3, 4}, {0, 8, 9, 10, 11, 12}},
        // No shift: one colour.
        {255, 0, {0, 0, 1, 2, 3, 4}, {0, 13, 13, 13, 13, 13}},
        // A full turn of six steps: one colour again.
        {0, 255, {0, 0, 1, 2, 3, 4}, {0, 8, 8, 8, 8, 8}},
        // Red, two steps: yellow, blue, red, yellow, blue along a chain.
        {0, 86, {0, 0, 1, 2, 3, 4}, {0, 10, 12, 8, 10, 12}},
        // Parts on the anchor share a colour; their children step once more.
        {102, 128, {0, 0, 0, 1, 2, 0}, {0, 13, 13, 10, 10, 13}},
    };
    for (const auto& c : cases) {
        // A fresh random genome for each case means the colours must depend on the genes set below
        // and not on the rest.
        dna_type dna = random_genome();
        dna.gene[GeneNumParts] = parts_gene(5);
        dna.gene[GeneColor] = c.base_gene;
        dna.gene[GeneColorShift] = c.shift_gene;
        for (int p = 2; p <= 5; p++)
            dna.gene[gene_part_block(p) + GENE_OFFSET_ROOT] = root_gene(c.root[p]);
        const swimmer_type& self = born(4, dna);
        for (int p = 1; p <= 5; p++) {
            // This has to stop the test, since a root gene that fell back to 0 would give a
            // different tree and make the colours below meaningless.
            ASSERT_EQ(self.part[p].root, c.root[p]);
            EXPECT_EQ(self.part[p].color, c.color[p]) << "base gene " << int(c.base_gene) << " part " << p;
        }
    }
}

// Descendants are found through any number of levels: part 3 hangs on 2, which hangs on 1, so 3
// appears in the lists of both. A moment factor is the mass of a part plus its descendants,
// divided by the mass of the body.
TEST_F(SwimmerBody, DescendantsListWholeSubtreesAndMomentFactorsTheirMassShare) {
    // 1 and 4 on the anchor, 2 and 5 on 1, 3 on 2.
    const int root[6] = {0, 0, 1, 2, 0, 1};
    dna_type dna = random_genome();
    dna.gene[GeneNumParts] = parts_gene(5);
    for (int p = 2; p <= 5; p++)
        dna.gene[gene_part_block(p) + GENE_OFFSET_ROOT] = root_gene(root[p]);
    // This marker value is put in before the birth so that a field the birth leaves alone can be
    // told from one it sets.
    st::swimmer[6].part[1].moment_factor = -7.0f;
    const swimmer_type& self = born(6, dna);

    const struct {
        int part;
        int count;
        int list[3];
    } expected[] = {{1, 3, {2, 3, 5}}, {2, 1, {3}}, {3, 0, {}}, {4, 0, {}}, {5, 0, {}}};
    for (const auto& e : expected) {
        ASSERT_EQ(self.part[e.part].num_decendents, e.count) << "part " << e.part;
        // The list in the record starts at index 1, while the expected list starts at 0.
        for (int i = 0; i < e.count; i++)
            EXPECT_EQ(self.part[e.part].decendent[i + 1], e.list[i]) << e.part;
    }

    float mass = 0.0f;
    float length = 0.0f;
    for (int p = 1; p <= 5; p++) {
        EXPECT_EQ(self.part[p].mass, self.part[p].length * self.part[p].thickness);
        mass += self.part[p].mass;
        length += self.part[p].length;
    }
    EXPECT_FLOAT_EQ(self.mass, mass);
    EXPECT_FLOAT_EQ(self.sum_lengths, length);
    // The anchor, part 0, has no thickness of its own and takes that of part 1.
    EXPECT_EQ(self.part[0].thickness, self.part[1].thickness);
    // Part 2 carries part 3, so both masses count. Parts 3, 4 and 5 carry nothing and count only
    // themselves.
    EXPECT_FLOAT_EQ(self.part[2].moment_factor, (self.part[2].mass + self.part[3].mass) / mass);
    EXPECT_FLOAT_EQ(self.part[3].moment_factor, self.part[3].mass / mass);
    EXPECT_FLOAT_EQ(self.part[4].moment_factor, self.part[4].mass / mass);
    EXPECT_FLOAT_EQ(self.part[5].moment_factor, self.part[5].mass / mass);
    // Part 1 never bends: it gets no moment factor.
    EXPECT_EQ(self.part[1].moment_factor, -7.0f);
}

// Masses are summed per colour before they are compared. In the third case colour 9 has 30 + 30 =
// 60 against 10 + 10 = 20 for colour 13.
TEST_F(SwimmerBody, DominantColourIsTheLargestMassShareWithTiesToTheLowerColour) {
    const struct {
        int color[5];
        float mass[5];
        int dominant;
    } cases[] = {
        {{0, 8, 12, 11, 12}, {0, 40, 20, 20, 20}, 8},   // red 40%, blue 40%: red wins the tie
        {{0, 12, 8, 11, 12}, {0, 40, 30, 20, 10}, 12},  // blue 50%
        {{0, 13, 13, 9, 9}, {0, 10, 10, 30, 30}, 9},
    };
    for (const auto& c : cases) {
        // The birth supplies a valid slot. Its part count, colours and masses are then
        // overwritten, so the genome has no say in which colour wins.
        swimmer_type& self = born(4, random_genome());
        self.num_parts = 4;
        for (int p = 1; p <= 4; p++) {
            self.part[p].color = c.color[p];
            self.part[p].mass = c.mass[p];
        }
        EXPECT_EQ(perceived_own_coloration(4), c.dominant);
    }
}

TEST_F(SwimmerBody, SlotOneNeverStrokesAndStaysPutWithoutSpendingEnergy) {
    const dna_type dna = stroking_genome(10);
    // The same genome in another slot does get a stroke, which shows that the zero amplitudes
    // below come from the slot number and not from the genes.
    const swimmer_type& elsewhere = born(2, dna, 3000.0f, 3000.0f);
    EXPECT_NE(elsewhere.part[5].muscle.amp, 0.0f);

    swimmer_type& still = grown(1, dna);
    for (int p = 1; p <= MAX_SWIMMER_PARTS; p++) {
        EXPECT_EQ(still.part[p].muscle.amp, 0.0f) << p;
        EXPECT_EQ(still.part[p].muscle.turn_amp_affector, 0.0f) << p;
    }
    // Slot 2 is taken out by hand, and the count is corrected to match, so that slot 1 is alone
    // during the ticks.
    st::swimmer[2].alive = 0;
    st::number_of_swimmers = 1;
    const vector_2D_type start = still.position;
    const float pond_before = pond_energy_level();
    for (int tick = 0; tick < 300; tick++)
        compute_swimmer(1);
    // Exact comparison is intended: with no stroke there is no force, so not even a rounding drift
    // may build up over 300 ticks.
    EXPECT_EQ(still.position.x, start.x);
    EXPECT_EQ(still.position.y, start.y);
    EXPECT_EQ(still.energy, 100.0f);
    EXPECT_EQ(pond_energy_level(), pond_before);
    for (int p = 1; p <= 10; p++)
        EXPECT_EQ(still.part[p].muscle.bend_angle, 0.0f);
}

TEST_F(SwimmerBody, StrokeBendsAroundTheRestingAngleAndTheFrameCounterTurns) {
    dna_type dna = random_genome();
    // Gene 0 gives the smallest body, two parts. Part 1 does not bend, so part 2 is the single
    // joint whose motion has to be explained.
    dna.gene[GeneNumParts] = 0;
    swimmer_type& self = grown(3, dna);
    muscle_type& muscle = self.part[2].muscle;
    muscle.frequency = 0.2f;
    muscle.amp = 90.0f;
    muscle.phase = 0.0f;
    muscle.turn_amp_affector = 0.0f;
    muscle.turn_phase_affector = 0.0f;
    self.orientation = 0.0f;
    self.brain.focus_direction = {0.0f, 1.0f};  // straight ahead: no turn

    float low = 0.0f;
    float high = 0.0f;
    const float mf = self.part[2].moment_factor;
    for (int step = 0; step < 200; step++) {
        // The anchor is turned before the new bend is worked out, so its counter-turn uses the
        // bend of the previous call. The value has to be saved before the call overwrites it.
        const float previous_bend = muscle.bend_angle;
        self.timer = step * 0.37f;
        compute_anatomy(3);
        const float bend = muscle.bend_angle;
        // With the phase and turn at zero the bend is a plain sine. At step 100 the timer is 37,
        // the angle 37 * 0.2 = 7.4 radians and the bend about 80.9 degrees.
        EXPECT_NEAR(bend, 90.0 * std::sin(self.timer * muscle.frequency), 1e-3);
        EXPECT_FLOAT_EQ(self.part[0].orientation, self.orientation - previous_bend * mf);
        EXPECT_FLOAT_EQ(self.part[1].orientation, self.part[0].orientation + self.part[1].resting_angle);
        EXPECT_FLOAT_EQ(self.part[2].orientation, self.part[1].orientation + self.part[2].resting_angle + bend);
        EXPECT_EQ(self.part[1].muscle.bend_angle, 0.0f);
        low = std::min(low, bend);
        high = std::max(high, bend);
    }
    EXPECT_GE(low, -90.0f);
    EXPECT_LE(high, 90.0f);
    // The loop covers about 14.7 radians, more than two full cycles, in steps of 0.074. Both peaks
    // are therefore sampled closely, and a stroke that fell short of 80 degrees would show.
    EXPECT_LT(low, -80.0f);
    EXPECT_GT(high, 80.0f);
}

// The turn is the sideways part of the focus direction as seen from the heading, positive to the
// left. It scales both affectors before they are added to the amplitude and the phase. A focus
// straight behind has no sideways part, so it gives no turn.
TEST_F(SwimmerBody, TurningChangesEachStrokesAmplitudeAndPhase) {
    dna_type dna = random_genome();
    dna.gene[GeneNumParts] = 0;
    swimmer_type& self = grown(3, dna);
    muscle_type& muscle = self.part[2].muscle;
    muscle.frequency = 0.1f;
    muscle.amp = 30.0f;
    muscle.phase = 0.3f;
    muscle.turn_amp_affector = 20.0f;
    muscle.turn_phase_affector = 0.5f;
    self.timer = 10.0f;
    self.orientation = 0.0f;  // heading along +y

    const struct {
        vector_2D_type focus;
        double turn;
    } cases[] = {{{0, 1}, 0}, {{-1, 0}, 1}, {{1, 0}, -1}, {{0, -1}, 0}, {{-0.6f, 0.8f}, 0.6}};
    for (const auto& c : cases) {
        self.brain.focus_direction = c.focus;
        compute_anatomy(3);
        // Timer 10 times frequency 0.1 gives the 1.0. For turn 0.6 the amplitude is 30 + 12 = 42
        // and the angle 1.0 + 0.3 + 0.3 = 1.6, a bend of about 41.98.
        const double expected = (30.0 + c.turn * 20.0) * std::sin(1.0 + 0.3 + c.turn * 0.5);
        EXPECT_NEAR(muscle.bend_angle, expected, 1e-4) << "turn " << c.turn;
    }
}

TEST_F(SwimmerBody, NewbornGrowsFromNothingOverItsFirstThousandTicks) {
    const dna_type dna = stroking_genome(6);
    swimmer_type& self = born(3, dna, 100.0f, 200.0f, 30.0f, 100.0f);
    for (int p = 0; p <= self.num_parts; p++) {
        EXPECT_NEAR(self.part[p].end.x, 100.0f, 1e-3);
        EXPECT_NEAR(self.part[p].end.y, 200.0f, 1e-3);
    }
    EXPECT_NEAR(position_of_swimmer(3).x, 100.0f, 1e-3);
    EXPECT_NEAR(position_of_swimmer(3).y, 200.0f, 1e-3);
    for (int p = 1; p <= self.num_parts; p++) {
        // Equal old and new midpoints mean that the birth itself does not look like a movement
        // through the water.
        EXPECT_EQ(self.part[p].old_mid.x, self.part[p].mid.x);
        EXPECT_EQ(self.part[p].old_mid.y, self.part[p].mid.y);
    }

    // The first tick: the parts' own motion is not counted; all that is left
    // is the small shift that puts the centre of mass on the position, the
    // same for every part.
    compute_swimmer(3);
    ASSERT_EQ(self.age, 1u);
    const vector_2D_type shift = Wexo_difference_2D(self.part[1].mid, self.part[1].old_mid);
    EXPECT_LT(Wexo_magnitude_2D(shift), 0.05);
    for (int p = 2; p <= self.num_parts; p++) {
        const vector_2D_type v = Wexo_difference_2D(self.part[p].mid, self.part[p].old_mid);
        EXPECT_NEAR(v.x, shift.x, 1e-4) << p;
        EXPECT_NEAR(v.y, shift.y, 1e-4) << p;
    }
    EXPECT_NEAR(self.energy, 100.0f, 1e-3);
    // The muscle clock starts at 0 and gains 0.01 per tick, so the first strokes are slow.
    EXPECT_NEAR(self.timer_delta, 0.01f, 1e-7);

    // Size is age / 1000, held at 1 from age 1000 on. At age 500 a part therefore reaches half its
    // length from the end of its root.
    const struct {
        uint32_t age;
        double size;
    } cases[] = {{500, 0.5}, {999, 0.999}, {1000, 1.0}, {30000, 1.0}};
    for (const auto& c : cases) {
        // Setting the age by hand works because the anatomy step reads the size from the age and
        // does not advance it.
        self.age = c.age;
        compute_anatomy(3);
        for (int p = 1; p <= self.num_parts; p++) {
            const double extent = Wexo_distance_2D(self.part[self.part[p].root].end, self.part[p].end);
            EXPECT_NEAR(extent, self.part[p].length * c.size, 1e-3) << "age " << c.age << " part " << p;
        }
        EXPECT_NEAR(self.center_of_mass.x, self.position.x, 1e-3);
        EXPECT_NEAR(self.center_of_mass.y, self.position.y, 1e-3);
    }
}

TEST_F(SwimmerBody, StartingSwimbotUnfoldsInItsFirstTickAndThatCountsAsStroking) {
    swimmer_type& self = born(3, stroking_genome(8), 0.0f, 0.0f, 0.0f, 50.0f);
    // The age is raised after a birth at size 0, so the next tick takes the body from a point to
    // full size at once, and the water treats that as motion.
    self.age = 1000;
    empty_pond();
    const float pond_before = pond_energy_level();
    compute_swimmer(3);
    const float spent = 50.0f - self.energy;
    EXPECT_GT(spent, 0.0f);
    // What the swimbot spends goes into the pond and is not lost.
    EXPECT_NEAR(pond_energy_level() - pond_before, spent, 1e-4);
    EXPECT_GT(std::fabs(self.velocity.x) + std::fabs(self.velocity.y), 0.0f);
}

// Sets up the geometry by hand so that the force on one part can be computed on paper. The push is
// the sideways movement times the part's share of the summed lengths: a sweep of 1 times 10 / 20
// gives a speed of 0.5 the other way.
TEST_F(SwimmerBody, WaterPushesBackAcrossAPartAndNeverAlongIt) {
    // A straight two-part body along +y: part 2 from (0, 10) to (0, 20).
    swimmer_type& self = grown(3, random_genome());
    self.num_parts = 2;
    // The centre lies 5 below the middle of part 2, so a sideways push on that part also turns the
    // body.
    self.position = {0.0f, 10.0f};
    self.sum_lengths = 20.0f;
    self.part[0].end = {0.0f, 0.0f};
    part_type& p1 = self.part[1];
    part_type& p2 = self.part[2];
    p1.root = 0;
    p1.length = 10.0f;
    p1.end = {0.0f, 10.0f};
    // Part 1 has not moved since the last tick, so it adds neither force nor cost.
    p1.mid = p1.old_mid = {0.0f, 5.0f};
    p2.root = 1;
    p2.length = 10.0f;
    p2.end = {0.0f, 20.0f};
    p2.mid = {0.0f, 15.0f};
    // Floats near 70000 are about 0.008 apart, which would swallow the 0.005 expected in the first
    // case.
    empty_pond();

    const struct {
        vector_2D_type old_mid;  // part 2 moved from here to (0, 15)
        vector_2D_type velocity;
        float spin;
        // In these cases the cost is a hundredth of the speed gained: 0.5 costs 0.005 and 1.0
        // costs 0.01.
        float spent;
    } cases[] = {
        // Swept towards +x: the body is pushed towards -x and turns.
        {{-1.0f, 15.0f}, {-0.5f, 0.0f}, -0.19f, 0.005f},
        {{2.0f, 15.0f}, {1.0f, 0.0f}, 0.38f, 0.01f},
        // Moved along its own length: the water lets it glide.
        {{0.0f, 14.0f}, {0.0f, 0.0f}, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        p2.old_mid = c.old_mid;
        // Each case starts from rest with the same energy, so the results can be compared with the
        // table directly.
        self.velocity = {0.0f, 0.0f};
        self.spin = 0.0f;
        self.energy = 10.0f;
        const float pond_before = pond_energy_level();
        compute_fluid_forces(3);
        EXPECT_FLOAT_EQ(self.velocity.x, c.velocity.x) << c.old_mid.x;
        EXPECT_FLOAT_EQ(self.velocity.y, c.velocity.y) << c.old_mid.x;
        EXPECT_NEAR(self.spin, c.spin, 1e-6) << c.old_mid.x;
        EXPECT_FLOAT_EQ(self.energy, 10.0f - c.spent);
        EXPECT_NEAR(pond_energy_level() - pond_before, c.spent, 1e-6);
    }
}

TEST_F(SwimmerBody, SwimmingMovesTheBodyAndEveryUnitSpentReachesThePond) {
    swimmer_type& self = grown(3, stroking_genome(6), 0.0f, 0.0f, 100.0f);
    const vector_2D_type start = self.position;
    empty_pond();
    // The sum is kept in double so that the check adds no rounding of its own. The tolerance below
    // covers the float rounding of 600 separate transfers.
    const double total_before = double(pond_energy_level()) + self.energy;
    for (int tick = 0; tick < 600; tick++)
        compute_swimmer(3);
    ASSERT_TRUE(self.alive);
    EXPECT_LT(self.energy, 100.0f);
    EXPECT_GT(Wexo_distance_2D(start, self.position), 5.0);
    EXPECT_NEAR(double(pond_energy_level()) + self.energy, total_before, 0.02);
}

// The stroke costs more than the 0.0001 in store. The energy is cut off at exactly 0 and does not
// go negative, and the death also lowers the count and clears the selection.
TEST_F(SwimmerBody, SpendingMoreThanItHasEndsAtZeroGivesNothingAndDies) {
    swimmer_type& self = born(3, stroking_genome(8), 0.0f, 0.0f, 0.0f, 1e-4f);
    self.age = 1000;  // unfolds this tick: a big stroke
    st::selected_swimmer = 3;
    const float pond_before = pond_energy_level();
    compute_swimmer(3);
    EXPECT_FALSE(self.alive);
    EXPECT_EQ(self.energy, 0.0f);
    EXPECT_EQ(pond_energy_level(), pond_before);
    EXPECT_EQ(get_swimmer_count(), 0);
    EXPECT_EQ(selected_swimmer_index(), NO_INDEX);
}

TEST_F(SwimmerBody, ExhaustionOnASampleTickStillTakesTheEfficiencySample) {
    swimmer_type& self = born(3, stroking_genome(8), 0.0f, 0.0f, 0.0f, 1e-4f);
    // The tick raises the age first, so 1099 becomes 1100 before the sample is due.
    self.age = 1099;  // unfolds and dies in the tick of age 1100
    const vector_2D_type birth_place = self.position;
    compute_swimmer(3);
    ASSERT_FALSE(self.alive);
    ASSERT_EQ(self.age, 1100u);
    // The sample is the distance from the birth place, scaled by 0.01, over the energy used plus
    // 1. The added 1 keeps the divisor above zero when nothing was spent.
    const float travel = static_cast<float>(Wexo_distance_2D(self.position, birth_place) * 0.01);
    // With no travel the sample would be 0 and the comparison below would prove little.
    ASSERT_GT(travel, 0.0f);
    EXPECT_FLOAT_EQ(self.energy_efficiency, travel / (1e-4f + 1.0f));
}

// The clock's step climbs by 0.01 up to 1. Below 1 unit of energy it follows the energy, but not
// under 0.1. From age 39000 it is (40000 - age) / 1000 instead, whatever the energy: age 39500
// gives 0.5. The tick after age 40000 brings death.
TEST_F(SwimmerBody, MuscleClockThroughYouthTirednessAndOldAge) {
    const struct {
        uint32_t age;  // before the tick
        float energy;
        float timer_delta;  // before the tick
        float expected;     // after; -1 for death
    } cases[] = {
        {2000, 100.0f, 0.0f, 0.01f},  {2000, 100.0f, 0.995f, 1.0f}, {2000, 1.0f, 1.0f, 1.0f},
        {2000, 0.5f, 1.0f, 0.5f},     {2000, 0.05f, 1.0f, 0.1f},    {38998, 100.0f, 1.0f, 1.0f},
        {38999, 0.5f, 1.0f, 1.0f},    {39499, 100.0f, 1.0f, 0.5f},  {39999, 100.0f, 1.0f, 0.0f},
        {40000, 100.0f, 1.0f, -1.0f},
    };
    for (const auto& c : cases) {
        // Slot 1 has no stroke, so no energy is spent and the table's energy is what the clock
        // sees.
        swimmer_type& self = grown(1, random_genome(), 0.0f, 0.0f, c.energy);
        self.age = c.age;
        self.timer_delta = c.timer_delta;
        self.timer = 3.0f;
        const float pond_before = pond_energy_level();
        compute_swimmer(1);
        EXPECT_EQ(self.age, c.age + 1);
        if (c.expected < 0.0f) {
            EXPECT_FALSE(self.alive);
            EXPECT_EQ(self.timer, 3.0f);  // no further part in the tick
            // Death from old age returns the energy still held to the pond.
            EXPECT_FLOAT_EQ(pond_energy_level() - pond_before, c.energy);
            EXPECT_EQ(get_swimmer_count(), 0);
        } else {
            ASSERT_TRUE(self.alive) << c.age;
            EXPECT_NEAR(self.timer_delta, c.expected, 1e-6) << "age " << c.age << " energy " << c.energy;
            EXPECT_FLOAT_EQ(self.timer, 3.0f + self.timer_delta);
            // Frees the slot and lowers the count, so the next birth starts from 0 and the count
            // check after a death holds.
            kill_swimmer(1);
        }
    }
}

// The centre is held within 4000 of the origin on both axes. An outward velocity is mirrored, and
// the focus gets 0.5 added inward and is rescaled to length 1: (0, 1) at the left edge becomes
// (0.5, 1), then about (0.447, 0.894). Motion already heading inward keeps its velocity and focus.
TEST_F(SwimmerBody, EdgesHoldTheCentreAndBounceOnlyOutwardMotion) {
    const vector_2D_type focus = {0.0f, 1.0f};
    auto unit = [](double x, double y) {
        const double m = std::hypot(x, y);
        return vector_2D_type{float(x / m), float(y / m)};
    };
    const vector_2D_type nudged_right = unit(0.5, 1.0);
    const struct {
        vector_2D_type position, velocity;
        vector_2D_type expected_position, expected_velocity, expected_focus;
    } cases[] = {
        {{-4010, 0}, {-2, 1}, {-4000, 0}, {2, 1}, nudged_right},
        {{-4010, 0}, {3, 1}, {-4000, 0}, {3, 1}, focus},
        {{4001, 5}, {2, 0}, {4000, 5}, {-2, 0}, unit(-0.5, 1.0)},
        {{7, -4005}, {0, -1}, {7, -4000}, {0, 1}, {0, 1}},
        {{7, 4005}, {0, 1}, {7, 4000}, {0, -1}, {0, 1}},
        {{7, 4005}, {0, -1}, {7, 4000}, {0, -1}, focus},
        // A corner nudges the focus once per edge.
        {{-4005, -4005}, {-1, -1}, {-4000, -4000}, {1, 1}, unit(nudged_right.x, nudged_right.y + 0.5)},
        {{100, 100}, {-1, -1}, {100, 100}, {-1, -1}, focus},
    };
    swimmer_type& self = grown(3, random_genome());
    for (const auto& c : cases) {
        self.position = c.position;
        self.velocity = c.velocity;
        self.brain.focus_direction = focus;
        compute_boundary_collisions(&self);
        EXPECT_EQ(self.position.x, c.expected_position.x);
        EXPECT_EQ(self.position.y, c.expected_position.y);
        EXPECT_EQ(self.velocity.x, c.expected_velocity.x);
        EXPECT_EQ(self.velocity.y, c.expected_velocity.y);
        EXPECT_NEAR(self.brain.focus_direction.x, c.expected_focus.x, 1e-6) << c.position.x << "," << c.position.y;
        EXPECT_NEAR(self.brain.focus_direction.y, c.expected_focus.y, 1e-6) << c.position.x << "," << c.position.y;
    }
}

// A push replaces the velocity and does not add to it, so speeds of 1, 0.5 and 0.01 towards the
// wall all end as 5 along the normal. The sign of the offset decides which way that points.
TEST_F(SwimmerBody, WallAheadPushesAwayAtFiveOnTheSwimbotsOwnSide) {
    swimmer_type& self = grown(3, random_genome());
    pond_obstacle_type wall;
    get_pond_obstacle(&wall);
    const vector_2D_type middle = Wexo_scale_2D(Wexo_add_2D(wall.end1, wall.end2), 0.5);
    const vector_2D_type n = wall.normal_perpendicular;
    const vector_2D_type along = Wexo_difference_2D(wall.end2, wall.end1);

    const struct {
        float offset;  // distance from the wall along its normal
        vector_2D_type velocity;
        bool pushed;
        float side;
    } cases[] = {
        {20.0f, Wexo_scale_2D(n, -1.0), true, 1.0f},   // heading for it from the normal's side
        {-20.0f, Wexo_scale_2D(n, 0.5), true, -1.0f},  // from the other side
        {39.0f, Wexo_scale_2D(n, -0.01), true, 1.0f},  // the look-ahead does not scale with speed
        {60.0f, Wexo_scale_2D(n, -1.0), false, 0.0f},  // beyond the look-ahead
        {20.0f, Wexo_scale_2D(n, 1.0), false, 0.0f},   // moving away
        {20.0f, Wexo_scale_2D(along, 0.01), false, 0.0f}, {20.0f, {0.0f, 0.0f}, false, 0.0f},  // at rest
    };
    for (const auto& c : cases) {
        self.position = Wexo_add_2D(middle, Wexo_scale_2D(n, c.offset));
        self.velocity = c.velocity;
        // Points the focus straight at the wall in the pushed cases. Where no push is expected the
        // side is 0, so the focus becomes a zero vector and is not checked.
        self.brain.focus_direction = Wexo_scale_2D(n, -c.side);
        compute_boundary_collisions(&self);
        if (c.pushed) {
            EXPECT_NEAR(self.velocity.x, n.x * 5.0f * c.side, 1e-5) << c.offset;
            EXPECT_NEAR(self.velocity.y, n.y * 5.0f * c.side, 1e-5) << c.offset;
            // The focus (pointing at the wall) is turned to face away from it.
            EXPECT_GT(Wexo_dot_product_2D(self.brain.focus_direction, n) * c.side, 0.99);
        } else {
            EXPECT_EQ(self.velocity.x, c.velocity.x) << c.offset;
            EXPECT_EQ(self.velocity.y, c.velocity.y) << c.offset;
        }
    }
}

// Both positions are close enough above a wall at 3990 to be pushed. At 3999 the swimbot is sent
// up at 5. At 4001 it is first held at the edge, the wall test is left out, and its inward
// velocity of -1 remains.
TEST_F(SwimmerBody, WallTestIsSkippedWhileTouchingTheTopOrBottomEdge) {
    place_wall({-100.0f, 3990.0f}, {100.0f, 3990.0f});
    swimmer_type& self = grown(3, random_genome());
    const struct {
        float y;
        vector_2D_type expected_velocity;
    } cases[] = {{3999.0f, {0.0f, 5.0f}}, {4001.0f, {0.0f, -1.0f}}};
    for (const auto& c : cases) {
        self.position = {0.0f, c.y};
        self.velocity = {0.0f, -1.0f};
        compute_boundary_collisions(&self);
        EXPECT_NEAR(self.velocity.x, c.expected_velocity.x, 1e-6) << c.y;
        EXPECT_NEAR(self.velocity.y, c.expected_velocity.y, 1e-6) << c.y;
    }
}

// The dead swimbot's unchanged age shows that its slot was passed over, while the living one ages
// by a tick. The wall is copied from the pond again as part of the same call.
TEST_F(SwimmerBody, PopulationTickComputesLivingSlotsOnlyAndRefreshesTheWall) {
    grown(3, random_genome());
    swimmer_type& dead = grown(4, random_genome(), 500.0f, 500.0f);
    dead.alive = 0;
    st::number_of_swimmers = 1;
    place_wall({-50.0f, 0.0f}, {50.0f, 10.0f});
    st::pond_obstacle = {};  // stale copy
    compute_all_swimmers();
    EXPECT_EQ(swimmer_record(3)->age, 2001u);
    EXPECT_EQ(dead.age, 2000u);
    EXPECT_EQ(st::pond_obstacle.end2.y, 10.0f);
}

TEST_F(SwimmerBody, PoolFilePairCopiesTheWrittenFieldsAndNothingElse) {
    swimmer_type& source = grown(3, stroking_genome(7), 10.0f, 20.0f);
    // Thirty ticks give the timer, energy, velocity and parts values that differ from those of a
    // fresh birth.
    for (int tick = 0; tick < 30; tick++)
        compute_swimmer(3);
    source.brain.sizing_up = 17;
    source.brain.visible_neighbor[19] = 444;

    swimmer_type record;
    // A filler other than zero makes a field that the save fails to clear show up in the checks
    // below.
    std::memset(&record, 0x5A, sizeof record);
    get_swimmer_data_for_saving_file(3, &record);
    // Unwritten fields are cleared for the file.
    EXPECT_EQ(record.color_shift, 0.0f);
    EXPECT_EQ(record.center_of_mass.x, 0.0f);
    EXPECT_EQ(record.diet, 0);
    EXPECT_EQ(record.brain.attraction_criteria, 0);
    EXPECT_EQ(record.brain.chosen_prey, 0);
    EXPECT_EQ(record.brain.chosen_predator, 0);

    // The target gets a different body, place and marker values, so a field that is copied can be
    // told from one that is left alone.
    swimmer_type& target = grown(7, random_genome(), -300.0f, 0.0f);
    target.color_shift = 4.0f;
    target.center_of_mass = {1.5f, 2.5f};
    target.diet = DIET_OMNNIVOROUS;
    target.brain.attraction_criteria = 6;
    target.brain.chosen_prey = 11;
    target.brain.chosen_predator = 12;
    set_swimmer_data(7, &record);

    EXPECT_EQ(target.age, source.age);
    EXPECT_EQ(target.num_parts, source.num_parts);
    // The index comes from the record, so slot 7 now holds 3 here, the number of the slot that was
    // saved.
    EXPECT_EQ(target.index, 3);
    EXPECT_EQ(target.timer, source.timer);
    EXPECT_EQ(target.energy, source.energy);
    EXPECT_EQ(target.position.x, source.position.x);
    EXPECT_EQ(target.velocity.y, source.velocity.y);
    EXPECT_EQ(target.heading.x, source.heading.x);
    EXPECT_EQ(std::memcmp(&target.dna, &source.dna, sizeof source.dna), 0);
    EXPECT_EQ(std::memcmp(target.part, source.part, sizeof source.part), 0);
    EXPECT_EQ(target.brain.state, source.brain.state);
    EXPECT_EQ(target.brain.chosen_food_bit, source.brain.chosen_food_bit);
    EXPECT_EQ(target.brain.sizing_up, 17);
    EXPECT_EQ(target.brain.visible_neighbor[19], 444);
    EXPECT_EQ(target.brain.focus_direction.x, source.brain.focus_direction.x);
    // What the file does not carry stays as the slot had it.
    EXPECT_EQ(target.color_shift, 4.0f);
    EXPECT_EQ(target.center_of_mass.x, 1.5f);
    EXPECT_EQ(target.diet, DIET_OMNNIVOROUS);
    EXPECT_EQ(target.brain.attraction_criteria, 6);
    EXPECT_EQ(target.brain.chosen_prey, 11);
    EXPECT_EQ(target.brain.chosen_predator, 12);

    // Written again, the copy gives the same record.
    swimmer_type again;
    // This record is not initialised first, while the other one was filled with 0x5A. Equality
    // over the whole size therefore needs the save to set each byte, padding included.
    get_swimmer_data_for_saving_file(7, &again);
    EXPECT_EQ(std::memcmp(&again, &record, sizeof record), 0);
}

TEST_F(SwimmerBody, EmptySlotFromAFileEndsASelectionOrHoldOnIt) {
    grown(5, random_genome());
    grown(6, random_genome(), 200.0f, 0.0f);
    st::selected_swimmer = 5;
    st::grabbed_swimmer = 5;
    // Emptying a slot that is neither selected nor held must leave the selection and the hold on
    // slot 5 alone.
    set_swimmer_slot_empty(6);
    EXPECT_FALSE(swimmer_record(6)->alive);
    EXPECT_EQ(selected_swimmer_index(), 5);
    EXPECT_EQ(st::grabbed_swimmer, 5);
    // Slot 5 is both selected and held, so emptying it has to clear both indices, or they would go
    // on pointing at an empty slot.
    set_swimmer_slot_empty(5);
    EXPECT_FALSE(swimmer_record(5)->alive);
    EXPECT_EQ(selected_swimmer_index(), NO_INDEX);
    EXPECT_EQ(st::grabbed_swimmer, NO_INDEX);
}

}  // namespace
