// Genome decoding, random genomes, crossover and mutation: the values each
// gene expresses, the number and order of draws, and the wrap-around.
#include "swimbots/genetics.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "swimbots/designer_genes.h"
#include "swimbots/swimmers.h"
#include "swimbots/swimmers_internal.h"

using swimmers_state::swimmer;

namespace {

// Any slot but 1, whose swimbot never strokes.
constexpr int SLOT = 3;

// The first values of the stream after a restart, to predict what an
// operation will see without calling it.
constexpr int STREAM_LENGTH = 40000;
// Filled by record_stream, which a test must call before it predicts draws or asks for the stream
// position.
float stream[STREAM_LENGTH];

void record_stream() {
    Wexo_restart_random_stream();
    for (int i = 0; i < STREAM_LENGTH; i++)
        stream[i] = Wexo_random();
    // Rewind, so that the next operation starts at stream[0].
    Wexo_restart_random_stream();
}

// Restarts the stream and skips the first k values.
void restart_stream_at(int k) {
    Wexo_restart_random_stream();
    for (int i = 0; i < k; i++)
        Wexo_random();
}

// Index of the stream value that the next draw returns, found by matching a
// run of values: how many draws an operation took.
int stream_position_after_draws() {
    // One value can occur many times in the recording, so four in a row are used to identify the
    // place. Reading them moves the generator on by four, so a test has to reposition the stream
    // before its next prediction.
    float next[4];
    for (float& v : next)
        v = Wexo_random();
    for (int i = 0; i + 4 <= STREAM_LENGTH; i++) {
        if (std::memcmp(next, stream + i, sizeof next) == 0)
            return i;
    }
    // No run matched: the stream was not recorded, or the draws went past its end.
    return -1;
}

// A genome of one value everywhere, with a few genes set.
dna_type genome_of(uint8_t fill) {
    dna_type dna;
    std::memset(dna.gene, fill, sizeof dna.gene);
    return dna;
}

// Writes the genome into the test slot and decodes it. The result is a reference to that shared
// slot, so the next call changes what an earlier reference shows.
const swimmer_type& express(const dna_type& dna, int s = SLOT) {
    swimmer[s].dna = dna;
    express_genotype_as_phenotype(s);
    return swimmer[s];
}

struct whole_trait_case {
    int gene;
    uint8_t value;
    int (*trait)(const swimmer_type&);
    int expected;
};

// These readers give every trait the same signature, so that one table can hold a gene, its value
// and the trait it should produce.
int num_parts(const swimmer_type& s) { return s.num_parts; }
int mouth(const swimmer_type& s) { return s.mouth; }
int genital(const swimmer_type& s) { return s.genital; }
int base_color(const swimmer_type& s) { return s.part[ROOT_PART].color; }
int color_shift(const swimmer_type& s) { return static_cast<int>(s.color_shift); }
int mate_color(const swimmer_type& s) { return s.brain.ideal_mate_color; }
int predator_color(const swimmer_type& s) { return s.brain.ideal_predator_color; }
int prey_color(const swimmer_type& s) { return s.brain.ideal_prey_color; }
int attraction(const swimmer_type& s) { return s.brain.attraction_criteria; }
int diet(const swimmer_type& s) { return s.diet; }
int root_of_part_2(const swimmer_type& s) { return s.part[2].root; }
int root_of_part_3(const swimmer_type& s) { return s.part[3].root; }
int root_of_part_10(const swimmer_type& s) { return s.part[10].root; }

// A whole-number trait is low + trunc(range * value / 255). For the part count, 31 gives 2 +
// trunc(0.97) = 2, and 32 gives 2 + trunc(1.004) = 3. Only 255 reaches the full range, so the top
// value is far rarer than the others.
TEST(GeneDecoding, WholeNumberTraitsTruncateSoTheTopValueNeedsGene255) {
    // The fill (255) gives ten parts, so the mouth and genital can reach 10.
    const whole_trait_case cases[] = {
        {GeneNumParts, 0, num_parts, 2},
        {GeneNumParts, 31, num_parts, 2},
        {GeneNumParts, 32, num_parts, 3},
        {GeneNumParts, 223, num_parts, 8},
        {GeneNumParts, 224, num_parts, 9},
        {GeneNumParts, 254, num_parts, 9},
        {GeneNumParts, 255, num_parts, 10},
        {GeneMouth, 0, mouth, 0},
        {GeneMouth, 254, mouth, 9},
        {GeneMouth, 255, mouth, 10},
        {GeneGenital, 26, genital, 1},
        {GeneGenital, 255, genital, 10},
        {GeneColor, 0, base_color, 8},
        {GeneColor, 50, base_color, 8},
        {GeneColor, 51, base_color, 9},
        // 153 x 5 / 255 is exactly 3: the whole-number rule puts it in the upper band.
        {GeneColor, 153, base_color, 11},
        {GeneColor, 254, base_color, 12},
        {GeneColor, 255, base_color, 13},
        {GeneColorShift, 42, color_shift, 0},
        {GeneColorShift, 43, color_shift, 1},
        {GeneColorShift, 254, color_shift, 5},
        {GeneColorShift, 255, color_shift, 6},
        {GeneIdealMateColor, 101, mate_color, 9},
        {GeneIdealMateColor, 255, mate_color, 13},
        {GeneIdealPredatorColor, 0, predator_color, 8},
        {GeneIdealPreyColor, 204, prey_color, 12},
        {GeneAttraction, 0, attraction, SIMILAR_COLOR_ATTRACTION},
        {GeneAttraction, 254, attraction, SHORT_ATTRACTION},
        {GeneAttraction, 255, attraction, CROOKED_ATTRACTION},
        {GeneDiet, 127, diet, DIET_VEGETARIAN},
        {GeneDiet, 128, diet, DIET_CARNIVOROUS},
        {GeneDiet, 254, diet, DIET_CARNIVOROUS},
        {GeneDiet, 255, diet, DIET_OMNNIVOROUS},
        // The root gene picks one of the parts already placed: trunc(10n) mod p.
        {gene_part_block(2) + GENE_OFFSET_ROOT, 0, root_of_part_2, 0},
        {gene_part_block(2) + GENE_OFFSET_ROOT, 26, root_of_part_2, 1},
        {gene_part_block(2) + GENE_OFFSET_ROOT, 255, root_of_part_2, 0},
        {gene_part_block(3) + GENE_OFFSET_ROOT, 255, root_of_part_3, 1},
        {gene_part_block(3) + GENE_OFFSET_ROOT, 60, root_of_part_3, 2},
        {gene_part_block(10) + GENE_OFFSET_ROOT, 230, root_of_part_10, 9},
        {gene_part_block(10) + GENE_OFFSET_ROOT, 255, root_of_part_10, 0},
    };
    for (const whole_trait_case& c : cases) {
        // A new genome for each case keeps one case's gene from leaking into the next.
        dna_type dna = genome_of(255);
        dna.gene[c.gene] = c.value;
        EXPECT_EQ(c.trait(express(dna)), c.expected) << "gene " << c.gene << " = " << int(c.value);
    }
}

// The same gene value points to different parts in different bodies, because the range is the part
// count. With two parts, 127 gives trunc(0.996) = 0 and 128 gives trunc(1.004) = 1.
TEST(GeneDecoding, MouthAndGenitalScaleWithThePartCount) {
    dna_type dna = genome_of(0);  // two parts
    dna.gene[GeneMouth] = 127;
    dna.gene[GeneGenital] = 128;
    const swimmer_type& s = express(dna);
    EXPECT_EQ(s.num_parts, 2);
    EXPECT_EQ(s.mouth, 0);
    EXPECT_EQ(s.genital, 1);
    dna.gene[GeneMouth] = 255;
    // The result may equal the part count itself, because part 0 is the root and the other parts
    // are numbered from 1.
    EXPECT_EQ(express(dna).mouth, 2);
}

TEST(GeneDecoding, ContinuousTraitsCoverTheirRangesInclusively) {
    // Each case sets exactly one of the two member pointers, depending on whether the trait
    // belongs to the part or to its muscle.
    struct range_case {
        int offset;
        float muscle_type::*muscle_field;
        float part_type::*part_field;
        float low, high;
    };
    const range_case cases[] = {
        {GENE_OFFSET_ANGLE, nullptr, &part_type::resting_angle, -90.0f, 90.0f},
        {GENE_OFFSET_LENGTH, nullptr, &part_type::length, 2.0f, 25.0f},
        {GENE_OFFSET_THICKNESS, nullptr, &part_type::thickness, 0.5f, 5.0f},
        {GENE_OFFSET_AMP, &muscle_type::amp, nullptr, -90.0f, 90.0f},
        {GENE_OFFSET_PHASE, &muscle_type::phase, nullptr, -1.0f, 1.0f},
        {GENE_OFFSET_TURN_AMP, &muscle_type::turn_amp_affector, nullptr, -45.0f, 45.0f},
        {GENE_OFFSET_TURN_PHASE, &muscle_type::turn_phase_affector, nullptr, -1.0f, 1.0f},
    };
    // Follows whichever member pointer is set, so that both kinds of trait go through the same
    // checks.
    auto value = [](const range_case& c, const part_type& part) {
        return c.part_field ? part.*c.part_field : part.muscle.*c.muscle_field;
    };
    for (const range_case& c : cases) {
        // Part 7 is latent in a two-part body and still decoded.
        for (int p : {2, 7}) {
            dna_type dna = genome_of(0);
            dna.gene[gene_part_block(p) + c.offset] = 0;
            // Both ends are compared exactly, so the scaling may not miss a limit by a rounding
            // step. The value in between only has to agree within float tolerance.
            EXPECT_EQ(value(c, express(dna).part[p]), c.low) << "offset " << c.offset << " part " << p;
            dna.gene[gene_part_block(p) + c.offset] = 255;
            EXPECT_EQ(value(c, express(dna).part[p]), c.high) << "offset " << c.offset << " part " << p;
            // 51 / 255 is 0.2, so a length should be 2 + 0.2 * 23 = 6.6 and an amplitude -90 + 0.2
            // * 180 = -54.
            dna.gene[gene_part_block(p) + c.offset] = 51;
            EXPECT_FLOAT_EQ(value(c, express(dna).part[p]), c.low + 0.2f * (c.high - c.low));
        }
    }

    dna_type dna = genome_of(0);
    dna.gene[GeneFrequency] = 0;
    EXPECT_EQ(express(dna).part[1].muscle.frequency, MIN_SWIMMER_FREQUENCY);
    dna.gene[GeneFrequency] = 255;
    const swimmer_type& fast = express(dna);
    // One frequency for every part, latent ones included.
    for (int p = 1; p <= MAX_SWIMMER_PARTS; p++)
        EXPECT_EQ(fast.part[p].muscle.frequency, MAX_SWIMMER_FREQUENCY);
}

// Random genomes try gene combinations that the tables above do not cover. The loop over parts
// includes latent ones, since a later change of the part count can bring them into the body.
TEST(GeneDecoding, EveryRandomGenomeStaysWithinTheLimits) {
    Wexo_restart_random_stream();
    for (int i = 0; i < 300; i++) {
        dna_type dna;
        randomize_genes(&dna);
        const swimmer_type& s = express(dna);
        ASSERT_GE(s.num_parts, MIN_SWIMMER_PARTS);
        ASSERT_LE(s.num_parts, MAX_SWIMMER_PARTS);
        ASSERT_LE(s.mouth, s.num_parts);
        ASSERT_LE(s.genital, s.num_parts);
        for (int p = 1; p <= MAX_SWIMMER_PARTS; p++) {
            const part_type& part = s.part[p];
            ASSERT_GE(part.root, 0);
            // A part may attach only to a lower-numbered one. That rules out cycles and lets the
            // body be built in index order.
            ASSERT_LT(part.root, p);
            ASSERT_GE(part.length, MIN_SWIMMER_PART_LENGTH);
            ASSERT_LE(part.length, MAX_SWIMMER_PART_LENGTH);
            ASSERT_GE(part.muscle.amp, MIN_MUSCLE_AMP);
            ASSERT_LE(part.muscle.amp, MAX_MUSCLE_AMP);
        }
    }
}

// A gene is trunc(draw * 256), so a draw of 0.5 gives 128. The largest draw is just below 1 and
// gives 255, so the result cannot overflow the byte.
TEST(RandomGenes, OneDrawPerGeneInOrderCoveringTheWholeByte) {
    record_stream();
    dna_type dna;
    randomize_genes(&dna);
    for (int g = 0; g < NUM_GENES; g++)
        EXPECT_EQ(dna.gene[g], static_cast<int>(stream[g] * 256.0f)) << g;
    EXPECT_EQ(stream_position_after_draws(), NUM_GENES);

    // 255 turns up about once in 256 genes; 0 and 255 are both reachable.
    int count[256] = {};
    for (int i = 0; i < 1000; i++) {
        randomize_genes(&dna);
        for (uint8_t gene : dna.gene)
            count[gene]++;
    }
    // With even coverage each value should occur about 1000 * NUM_GENES / 256 times. The limits
    // are loose, but they would catch a scale of 255, which could never produce the top value.
    EXPECT_GT(count[0], 0);
    EXPECT_GT(count[255], 250);
    EXPECT_LT(count[255], 550);
}

// What mate_genes should produce from the recorded stream: an independent
// walk of the crossover, used to check both the child and the draws taken.
struct crossover_prediction {
    // For each gene, which parent it was copied from and whether a mutation then changed it. The
    // new value of a mutated gene is not predicted.
    bool from_parent_2[NUM_GENES];
    bool mutated[NUM_GENES];
    int draws;
};

// Reads the recording from index start without touching the generator, so it can run before the
// real crossover.
crossover_prediction predict_crossover(int start) {
    crossover_prediction out = {};
    int k = start;
    // The first draw picks the parent to begin with; below 0.5 means the second.
    bool second = stream[k++] < 0.5f;
    for (int g = 0; g < NUM_GENES; g++) {
        // The switch is tested before the gene is copied, so it already applies to this gene, and
        // the chosen parent stays in use until the next switch. This also holds for gene 0, which
        // can overturn the opening choice.
        if (stream[k++] < 0.2f)
            second = !second;
        out.from_parent_2[g] = second;
        out.mutated[g] = stream[k++] < 0.03f;
        // A mutation takes three more draws. Leaving them out would shift the prediction for each
        // later gene.
        if (out.mutated[g])
            k += 3;
    }
    out.draws = k - start;
    return out;
}

TEST(Crossover, ChildIsARunPatchworkOfItsParentsAndTakesOneDrawPerChanceTest) {
    record_stream();
    const dna_type parent_1 = genome_of(60);
    const dna_type parent_2 = genome_of(190);
    int start = 0;
    int mutations_seen = 0;
    int switches = 0;
    for (int child_number = 0; child_number < 40; child_number++) {
        const crossover_prediction expected = predict_crossover(start);
        // The prediction used only the recording, so the generator has to be placed at the same
        // index before the real call.
        restart_stream_at(start);
        dna_type child;
        mate_genes(&parent_1, &parent_2, &child);
        // This must come directly after mate_genes, because it finds the position by drawing. It
        // is an assertion because a wrong draw count would make the gene checks below meaningless.
        ASSERT_EQ(stream_position_after_draws(), start + expected.draws) << "child " << child_number;
        // 1 + 2 per gene + 3 per mutation.
        for (int g = 0; g < NUM_GENES; g++) {
            if (expected.mutated[g]) {
                mutations_seen++;
                // The mutated value depends on the three extra draws, so it cannot be compared
                // with either parent's 60 or 190.
                continue;
            }
            EXPECT_EQ(child.gene[g], expected.from_parent_2[g] ? 190 : 60) << "child " << child_number << " gene " << g;
            if (g > 0 && expected.from_parent_2[g] != expected.from_parent_2[g - 1])
                switches++;
        }
        // The next child begins where this one stopped, so the 40 children use successive
        // stretches of the stream and get different crossovers.
        start += expected.draws;
    }
    EXPECT_EQ(parent_1.gene[0], 60);
    EXPECT_EQ(parent_2.gene[99], 190);
    // The fixture went through both paths.
    EXPECT_GT(mutations_seen, 0);
    EXPECT_GT(switches, 0);
}

TEST(Crossover, IdenticalParentsDifferFromTheChildOnlyWhereAMutationHit) {
    record_stream();
    Wexo_restart_random_stream();
    dna_type parent;
    randomize_genes(&parent);
    // Making the parent used one draw per gene, so the crossover starts at this index without a
    // restart.
    const int start = NUM_GENES;
    const crossover_prediction expected = predict_crossover(start);
    dna_type child;
    mate_genes(&parent, &parent, &child);
    for (int g = 0; g < NUM_GENES; g++) {
        // With equal parents a switch leaves no trace, so any difference has to come from a
        // mutation. Mutated genes are not required to differ, because a mutation can have
        // amplitude 0.
        if (!expected.mutated[g]) {
            EXPECT_EQ(child.gene[g], parent.gene[g]) << g;
        }
    }
}

// The amplitude is trunc(draw 1 * draw 2 * 256), and draw 3 gives the direction, up when above
// 0.5. Sums wrap modulo 256: 250 + 20 = 270 becomes 14, and 10 - 50 = -40 becomes 216. A product
// of two draws favours small steps.
TEST(Mutation, MovesByATruncatedProductAndWrapsRoundTheByte) {
    record_stream();
    struct mutation_case {
        uint8_t gene;
        int amplitude;
        bool up;
        uint8_t expected;
    };
    const mutation_case cases[] = {
        {250, 20, true, 14}, {10, 50, false, 216}, {0, 1, false, 255},
        {77, 0, true, 77},   {77, 0, false, 77},   {100, 30, true, 130},
    };
    for (const mutation_case& c : cases) {
        // Find a place in the stream whose three draws give this mutation.
        int at = -1;
        // Stops at the first match. The bound keeps all three draws inside the recording.
        for (int k = 0; k + 3 < STREAM_LENGTH && at < 0; k++) {
            const float product = stream[k] * stream[k + 1];
            const bool up = stream[k + 2] > 0.5f;
            if (static_cast<int>(product * 256.0f) == c.amplitude && up == c.up)
                at = k;
        }
        // Stop here if nothing fits, since -1 is not a usable stream position.
        ASSERT_GE(at, 0) << "no draws for amplitude " << c.amplitude;
        restart_stream_at(at);
        uint8_t gene = c.gene;
        mutate_gene(&gene);
        EXPECT_EQ(gene, c.expected) << int(c.gene) << (c.up ? " + " : " - ") << c.amplitude;
        // Three draws, even when nothing changes.
        EXPECT_EQ(stream_position_after_draws(), at + 3);
    }
}

TEST(Mutation, WrappingTheFirstGeneTurnsTwoPartsIntoTen) {
    record_stream();
    int at = -1;
    for (int k = 0; k + 3 < STREAM_LENGTH && at < 0; k++) {
        // Amplitude 1 with a third draw of 0.5 or less means a step down by one.
        if (static_cast<int>(stream[k] * stream[k + 1] * 256.0f) == 1 && stream[k + 2] <= 0.5f)
            at = k;
    }
    ASSERT_GE(at, 0);
    dna_type dna = genome_of(0);
    EXPECT_EQ(express(dna).num_parts, 2);
    restart_stream_at(at);
    // The step takes the gene from 0 to 255, and 2 + trunc(8 * 255 / 255) = 10 parts. Only the
    // genome changes here; the swimmer keeps its old body until express decodes it again.
    mutate_gene(&dna.gene[GeneNumParts]);
    const swimmer_type& s = express(dna);
    EXPECT_EQ(s.num_parts, 10);
    // The latent parts were decoded all along and now belong to the body.
    for (int p = 3; p <= 10; p++)
        EXPECT_EQ(s.part[p].length, MIN_SWIMMER_PART_LENGTH);
}

}  // namespace
