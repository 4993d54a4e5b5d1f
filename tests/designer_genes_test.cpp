// Designed genomes, read back as bodies: each design has the parts, plan,
// colours and notable sizes, angles and strokes that make it what it is.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "swimbots/designer_genes.h"
#include "swimbots/swimmers.h"
#include "swimbots/swimmers_internal.h"

namespace ss = swimmers_state;

namespace {

using Design = void (*)(dna_type*);

// Slot 1 never strokes, so bodies are expressed in another slot.
constexpr int SLOT = 5;

// Returns a reference to the one shared slot, so the next call overwrites the body an earlier
// caller still holds: read everything needed from one body before expressing another. The genome
// has to be in the slot first, because both calls receive only the slot number.
const swimmer_type& express(const dna_type& dna) {
    ss::swimmer[SLOT].dna = dna;
    express_genotype_as_phenotype(SLOT);
    initialize_body_attributes(SLOT);
    return ss::swimmer[SLOT];
}

// Clearing the genome does not decide what ends up in genes a design leaves alone: those come from
// whichever design ran before, so the order of build calls can matter.
dna_type build(Design design) {
    dna_type dna{};
    design(&dna);
    return dna;
}

// Failure messages print the trait as its number here, counted from 0: trait 2 is ANGLE, trait 4
// is PHASE.
enum Trait { LENGTH, THICKNESS, ANGLE, AMP, PHASE, TURN_AMP, FREQUENCY };

// part counts from 1, like the body's own parts; part 0 is the base that parts with root 0 hang
// from, and the table has no checks on it.
struct TraitCheck {
    int part;
    Trait trait;
    float value;
};

float trait_of(const swimmer_type& s, const TraitCheck& c) {
    const part_type& p = s.part[c.part];
    switch (c.trait) {
        case LENGTH: return p.length;
        case THICKNESS: return p.thickness;
        case ANGLE: return p.resting_angle;
        case AMP: return p.muscle.amp;
        case PHASE: return p.muscle.phase;
        case TURN_AMP: return p.muscle.turn_amp_affector;
        case FREQUENCY: return p.muscle.frequency;
    }
    return 0.0f;
}

// Colours that a design leaves to chance.
constexpr int ANY = -1;   // one colour throughout, whichever
constexpr int RING = -2;  // each part one step back round the cycle from its root

// root and color hold part p at index p - 1; entries past num_parts are zero and never read. Root
// numbers spell the body plan: {0, 1, 1, 2, 2, 3, 3} puts part 1 on part 0, parts 2 and 3 on part
// 1, 4 and 5 on part 2, and 6 and 7 on part 3. ANY or RING counts only in color[0] and replaces
// the whole list.
struct DesignCase {
    const char* name;
    Design design;
    int num_parts;
    int genital;
    int root[10];
    int color[10];
    std::vector<TraitCheck> traits;
};

const std::vector<DesignCase>& design_cases() {
    static const std::vector<DesignCase> cases = {
        {"rainbow", createRainBowCreatureGenes, 5, 4, {0, 1, 2, 3, 4}, {10, 12, 8, 10, 12},
         {{1, LENGTH, 11.2f}, {5, THICKNESS, 4.1f}, {3, AMP, 18.0f}, {1, PHASE, -1.0f}, {2, PHASE, -0.8f},
          {5, PHASE, -0.2f}, {1, FREQUENCY, 0.244f}}},
        {"wild loop", createWildLoopCreatureGenes, 9, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {8, 8, 8, 8, 8, 8, 8, 8, 8},
         {{1, LENGTH, 6.6f}, {9, THICKNESS, 4.5f}, {4, ANGLE, -36.4f}, {1, AMP, -0.4f}, {6, AMP, 89.3f},
          {9, AMP, 35.6f}}},
        {"eel", createEelCreatureGenes, 10, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10},
         {{1, THICKNESS, 4.5f}, {10, THICKNESS, 0.5f}, {5, LENGTH, 11.2f}, {2, AMP, 18.0f}, {1, PHASE, 1.0f},
          {2, PHASE, 0.6f}, {6, PHASE, -1.0f}, {10, PHASE, -1.0f}, {1, FREQUENCY, 0.188f}}},
        {"loop", createLoopCreatureGenes, 9, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {RING},
         {{1, LENGTH, 4.3f}, {1, THICKNESS, 5.0f}, {5, ANGLE, -36.4f}, {5, AMP, -0.4f}}},
        {"tree", createTreeStickCreatureGenes, 7, 0, {0, 1, 1, 2, 2, 3, 3}, {10, 10, 10, 10, 10, 10, 10},
         {{1, LENGTH, 25.0f}, {1, ANGLE, -90.0f}, {2, ANGLE, -27.2f}, {3, ANGLE, 26.5f}, {2, AMP, 18.0f},
          {3, AMP, -17.3f}, {4, AMP, 18.0f}, {7, AMP, -17.3f}}},
        {"wiggle", createHeadBangCreatureGenes, 9, 0, {0, 1, 2, 3, 4, 1, 6, 7, 8}, {9, 12, 9, 12, 9, 12, 9, 12, 9},
         {{1, LENGTH, 13.5f}, {1, THICKNESS, 5.0f}, {3, LENGTH, 22.7f}, {7, THICKNESS, 0.5f}, {9, LENGTH, 8.9f},
          {5, THICKNESS, 5.0f}, {4, AMP, 18.0f}, {8, PHASE, -1.0f}, {2, TURN_AMP, -45.0f}}},
        {"two leg", createTwoLegCreatureGenes, 5, 0, {0, 1, 1, 2, 3}, {13, 10, 10, 13, 13},
         {{1, LENGTH, 6.6f}, {1, THICKNESS, 5.0f}, {2, LENGTH, 24.9f}, {3, THICKNESS, 0.5f}, {2, ANGLE, -36.4f},
          {3, ANGLE, 35.6f}, {4, LENGTH, 13.5f}, {5, THICKNESS, 0.5f}}},
        {"spike", createSpikeCreatureGenes, 5, 0, {0, 0, 0, 0, 0}, {11, 11, 11, 11, 11},
         {{1, ANGLE, -90.0f}, {2, ANGLE, -54.0f}, {3, ANGLE, -18.0f}, {4, ANGLE, 18.0f}, {5, ANGLE, 54.0f},
          {3, LENGTH, 18.1f}, {3, THICKNESS, 0.5f}, {4, AMP, -54.0f}, {5, PHASE, 1.0f}, {1, FREQUENCY, 0.2989f}}},
        {"hand", createHandCreatureGenes, 10, 0, {0, 0, 0, 0, 1, 2, 3, 4, 0, 9}, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
         {{1, ANGLE, -54.0f}, {2, ANGLE, -36.4f}, {3, ANGLE, -18.0f}, {4, ANGLE, -0.4f}, {5, ANGLE, 18.0f},
          {6, ANGLE, 8.8f}, {7, ANGLE, -0.4f}, {8, ANGLE, -9.5f}, {9, ANGLE, -90.0f}, {10, ANGLE, 18.0f},
          {1, LENGTH, 13.5f}, {2, LENGTH, 15.8f}, {3, LENGTH, 16.9f}, {5, LENGTH, 18.1f}, {8, LENGTH, 15.8f},
          {10, LENGTH, 8.9f}, {1, THICKNESS, 4.1f}, {5, THICKNESS, 2.3f}, {9, THICKNESS, 3.2f},
          {10, THICKNESS, 2.3f}, {1, AMP, -0.4f}, {5, AMP, -18.0f}, {8, AMP, -18.0f}, {9, AMP, -0.4f},
          {1, FREQUENCY, 0.1595f}}},
        {"male", createMaleCreatureGenes, 8, 0, {0, 0, 0, 1, 4, 5, 6, 7}, {12, 12, 12, 12, 12, 12, 12, 12},
         {{1, LENGTH, 20.4f}, {1, THICKNESS, 1.8f}, {2, ANGLE, -36.4f}, {3, ANGLE, 35.6f}, {4, ANGLE, 54.0f},
          {5, ANGLE, -72.4f}, {8, ANGLE, -72.4f}, {1, AMP, -0.4f}, {6, AMP, -0.4f}}},
        {"sting ray", createStingRayCreatureGenes, 7, 5, {0, 1, 2, 1, 4, 1, 6}, {12, 12, 12, 12, 12, 12, 12},
         {{1, LENGTH, 8.9f}, {1, THICKNESS, 4.5f}, {2, ANGLE, -54.0f}, {4, ANGLE, 54.0f}, {6, AMP, 18.0f},
          {6, PHASE, 1.0f}, {7, AMP, 18.0f}, {7, PHASE, -0.004f}}},
        {"thing", createStarfishCreatureGenes, 8, 0, {0, 0, 0, 1, 2, 3, 4, 5}, {8, 8, 8, 10, 10, 10, 12, 12},
         {{1, ANGLE, -54.0f}, {2, ANGLE, -0.4f}, {3, ANGLE, 54.0f}, {2, LENGTH, 18.1f}, {3, THICKNESS, 3.2f},
          {1, AMP, -0.4f}, {4, AMP, -54.0f}, {6, PHASE, 1.0f}, {7, AMP, -90.0f}, {8, PHASE, -1.0f}}},
        {"tapeworm", createTapewormCreatureGenes, 9, 8, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {12, 12, 12, 12, 12, 12, 12, 12, 12},
         {{1, LENGTH, 2.0f}, {9, LENGTH, 2.0f}, {5, THICKNESS, 0.5f}}},
        {"humanoid", createHumanCreatureGenes, 10, 2, {0, 1, 1, 3, 1, 5, 2, 7, 2, 9}, {ANY},
         {{1, LENGTH, 6.6f}, {1, THICKNESS, 2.7f}, {2, LENGTH, 13.5f}, {2, THICKNESS, 4.5f}, {3, ANGLE, -36.4f},
          {5, ANGLE, 35.6f}, {7, ANGLE, -36.4f}, {9, ANGLE, 35.6f}, {1, FREQUENCY, 0.1595f}}},
    };
    return cases;
}

// The genes no design draws: they tell the designs apart.
std::tuple<int, int, int, int> signature(const dna_type& dna) {
    return {dna.gene[GeneNumParts], dna.gene[GeneGenital], dna.gene[GeneFrequency], dna.gene[GeneColorShift]};
}

}  // namespace

TEST(DesignerGenes, EveryDesignExpressesItsPlanColoursAndShape) {
    Wexo_restart_random_stream();
    for (const DesignCase& c : design_cases()) {
        const swimmer_type& s = express(build(c.design));
        // Stops the test on a wrong part count, since the loop below reads parts up to the
        // expected number.
        ASSERT_EQ(s.num_parts, c.num_parts) << c.name;
        EXPECT_EQ(s.mouth, 0) << c.name;
        EXPECT_EQ(s.genital, c.genital) << c.name;
        for (int p = 1; p <= c.num_parts; ++p) {
            EXPECT_EQ(s.part[p].root, c.root[p - 1]) << c.name << " part " << p;
            if (c.color[0] == ANY) {
                EXPECT_EQ(s.part[p].color, s.part[1].color) << c.name << " part " << p;
            } else if (c.color[0] == RING) {
                // Part 1 is compared with part 0, which has a colour too. After colour 10 the next
                // part must be 9, then 8; after red, the lowest, it wraps to violet.
                const int previous = s.part[s.part[p].root].color;
                EXPECT_EQ(s.part[p].color, previous == RED_PART_COLOR ? VIOLET_PART_COLOR : previous - 1)
                    << c.name << " part " << p;
            } else {
                EXPECT_EQ(s.part[p].color, c.color[p - 1]) << c.name << " part " << p;
            }
        }
        for (const TraitCheck& t : c.traits) {
            // A table value given to one decimal may be off by 0.05, so 0.06 lets 11.2 stand for
            // anything from 11.15 to 11.25, with a little more for float error.
            EXPECT_NEAR(trait_of(s, t), t.value, 0.06f) << c.name << " part " << t.part << " trait " << t.trait;
        }
    }
}

TEST(DesignerGenes, TheLoopWearsARingOfColoursAndTheHumanoidOneOfThree) {
    Wexo_restart_random_stream();
    std::set<int> loop_bases;
    // Indexed directly by colour number, so it needs room for the highest; the table of designs
    // goes up to 13.
    int humanoid_colors[14] = {};
    constexpr int HUMANOIDS = 300;
    for (int i = 0; i < HUMANOIDS; ++i) {
        const swimmer_type& loop = express(build(createLoopCreatureGenes));
        loop_bases.insert(loop.part[0].color);
        EXPECT_EQ(loop.color_shift, 5.0f);
        // This overwrites the slot that loop refers to, so the loop's checks must come before it.
        const swimmer_type& human = express(build(createHumanCreatureGenes));
        const int color = human.part[0].color;
        for (int p = 1; p <= human.num_parts; ++p) ASSERT_EQ(human.part[p].color, color);
        // The humanoid's preferences follow its own drawn colour, so its ideal mate, predator and
        // prey must change along with the body.
        EXPECT_EQ(human.brain.ideal_mate_color, color);
        EXPECT_EQ(human.brain.ideal_predator_color, color);
        EXPECT_EQ(human.brain.ideal_prey_color, color);
        humanoid_colors[color] += 1;
    }
    EXPECT_GE(loop_bases.size(), 4u);
    EXPECT_EQ(humanoid_colors[8] + humanoid_colors[10] + humanoid_colors[12], HUMANOIDS);
    // An even draw gives each colour about 100 of the 300, with a standard deviation near 8, so
    // limits 30 away tolerate chance but catch a lopsided draw.
    for (int color : {8, 10, 12}) {
        EXPECT_GT(humanoid_colors[color], 70) << color;
        EXPECT_LT(humanoid_colors[color], 130) << color;
    }
}

TEST(DesignerGenes, OnlyTheDrawnGenesDifferBetweenTwoOfADesign) {
    Wexo_restart_random_stream();
    const dna_type hand_1 = build(createHandCreatureGenes);
    const dna_type hand_2 = build(createHandCreatureGenes);
    for (int g = 0; g < NUM_GENES; ++g) {
        if (g == GeneAttraction || g == GeneDiet) continue;
        EXPECT_EQ(hand_1.gene[g], hand_2.gene[g]) << "gene " << g;
    }
    EXPECT_TRUE(hand_1.gene[GeneAttraction] != hand_2.gene[GeneAttraction] ||
                hand_1.gene[GeneDiet] != hand_2.gene[GeneDiet]);

    const dna_type worm_1 = build(createTapewormCreatureGenes);
    const dna_type worm_2 = build(createTapewormCreatureGenes);
    // Nine parts with four drawn genes each give 36 pairs. Chance repeats average 36 / 255, about
    // 0.14, so allowing four still shows that the genes are drawn afresh.
    int differing_muscle_genes = 0;
    for (int p = 1; p <= 9; ++p) {
        // The first four genes of a block must agree between the worms; the next four are the
        // drawn muscle genes.
        for (int offset = 0; offset < 4; ++offset) {
            EXPECT_EQ(worm_1.gene[gene_part_block(p) + offset], worm_2.gene[gene_part_block(p) + offset]);
        }
        for (int offset = 4; offset < 8; ++offset) {
            if (worm_1.gene[gene_part_block(p) + offset] != worm_2.gene[gene_part_block(p) + offset]) {
                ++differing_muscle_genes;
            }
        }
    }
    // 36 drawn genes; two draws fall on the same byte about once in 255.
    EXPECT_GE(differing_muscle_genes, 32);
}

TEST(DesignerGenes, UnwrittenGenesKeepWhatTheLastDesignLeft) {
    Wexo_restart_random_stream();
    for (const DesignCase& c : design_cases()) {
        dna_type dna;
        // A filler of 0xAB shows up any gene the design fails to set: from 91 on each must come
        // back 0, whatever the caller's genome held before.
        for (uint8_t& g : dna.gene) g = 0xAB;
        c.design(&dna);
        for (int g = 91; g < NUM_GENES; ++g) EXPECT_EQ(dna.gene[g], 0) << c.name << " gene " << g;
    }
    // The rainbow has five parts: blocks 6 to 10 are the hand's latent leftovers.
    const dna_type hand = build(createHandCreatureGenes);
    // Must directly follow the hand: a design built in between could put its own genes in blocks 6
    // to 10, and the comparison would fail.
    const dna_type rainbow = build(createRainBowCreatureGenes);
    for (int g = gene_part_block(6); g <= GenePart10TurnPhase; ++g) EXPECT_EQ(rainbow.gene[g], hand.gene[g]) << g;

    // The tree's mirrored amplitude fraction -0.6 wraps round to gene 103.
    const dna_type tree = build(createTreeStickCreatureGenes);
    // 0.6 * 255 is 153, and -153 stored in a byte becomes 256 - 153 = 103. Clamping the negative
    // fraction at 0 would lose the mirrored stroke.
    EXPECT_EQ(tree.gene[GenePart3Amp], 103);
    EXPECT_EQ(tree.gene[GenePart2Amp], 153);
}

TEST(DesignerGenes, ADesignerPopulationMixesAllThirteenDesignsEvenly) {
    Wexo_restart_random_stream();
    std::vector<std::tuple<int, int, int, int>> known;
    // known[d] ends up holding the signature of design d, so the position found in the search
    // below is the design's number.
    for (int d = 0; d < NUM_DESIGNER_GENES; ++d) {
        dna_type dna{};
        create_designer_creature_genes(static_cast<DesignerGene>(d), &dna);
        known.push_back(signature(dna));
    }
    const std::set<std::tuple<int, int, int, int>> distinct(known.begin(), known.end());
    // Without distinct signatures the search below would credit a genome to the last design that
    // matches.
    ASSERT_EQ(distinct.size(), known.size());

    constexpr int POPULATION = 1300;
    int count[NUM_DESIGNER_GENES] = {};
    int previous = -1;
    int repeats = 0;
    for (int i = 0; i < POPULATION; ++i) {
        dna_type dna;
        get_designer_genes(&dna);
        int design = -1;
        for (int d = 0; d < NUM_DESIGNER_GENES; ++d) {
            if (signature(dna) == known[d]) design = d;
        }
        ASSERT_NE(design, -1) << "genome " << i << " is none of the designs";
        count[design] += 1;
        // Adds 1 when the design equals the one before. previous starts at -1, which no identified
        // design can equal, so the first genome never counts. About 1299 / 13, or 100, repeats are
        // expected, against a limit of 216.
        repeats += design == previous;
        previous = design;

        // Whatever the design, it decodes to a body within every limit.
        const swimmer_type& s = express(dna);
        // The part count is checked first because it bounds the loop over s.part below.
        ASSERT_GE(s.num_parts, MIN_SWIMMER_PARTS);
        ASSERT_LE(s.num_parts, MAX_SWIMMER_PARTS);
        for (int p = 1; p <= s.num_parts; ++p) {
            ASSERT_GE(s.part[p].color, RED_PART_COLOR);
            ASSERT_LE(s.part[p].color, VIOLET_PART_COLOR);
            ASSERT_GE(s.part[p].length, MIN_SWIMMER_PART_LENGTH);
            ASSERT_LE(s.part[p].length, MAX_SWIMMER_PART_LENGTH);
        }
    }
    for (int d = 0; d < NUM_DESIGNER_GENES; ++d) {
        // 1300 genomes over 13 designs give about 100 each with a standard deviation near 10, so
        // these limits lie about four deviations out.
        EXPECT_GT(count[d], 60) << "design " << d;
        EXPECT_LT(count[d], 140) << "design " << d;
    }
    // Random order: a design follows itself about once in 13.
    EXPECT_LT(repeats, POPULATION / 6);
}
