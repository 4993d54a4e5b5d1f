// Hand-made genomes. Each design writes one fraction (0 to 1) per gene into
// gg and then converts all 100 entries: gene = trunc(fraction x 255), kept
// modulo 256, so a negative fraction wraps (the tree mirrors an amplitude so).
//
// Fractions that land on the values the designs ask for:
//   angle / amp (180n - 90): 0 -90, 0.1 -72.4, 0.2 -54, 0.3 -36.4, 0.35 -27.2,
//       0.4 -18, 0.5 -0.4 (neutral), 0.6 18, 0.65 26.5, 0.7 35.6, 0.8 54, 0.999 89.3
//   length (23n + 2): 0 2, 0.1 4.3, 0.2 6.6, 0.3 8.9, 0.4 11.2, 0.5 13.5,
//       0.6 15.8, 0.7 18.1, 0.8 20.4, 0.9 22.7, 0.999 24.9, 1 25
//   thickness (4.5n + 0.5): 0 0.5, 0.3 1.8, 0.4 2.3, 0.5 2.7, 0.6 3.2, 0.8 4.1, 0.9 4.5, 1 5
//   phase (2n - 1): 0 -1, 0.5 -0.004, 1 +1;  turn amp (90n - 45): 0 -45
//   colour (trunc(5n) + 8): 0 red, 0.3 orange, 0.5 yellow, 0.7 green, 0.9 blue
//   root: (r + 0.5) / 10 hangs a part from part r (trunc(10n) = r, r mod p = r)
#include <cassert>
#include <cmath>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "swimbots/designer_genes.h"

namespace {

float gg[NUM_GENES];

constexpr float NEUTRAL = 0.5f;

// Offsets within a part's block of eight genes.
constexpr int ROOT = 0;
constexpr int ANGLE = 1;
constexpr int LENGTH = 2;
constexpr int THICKNESS = 3;
constexpr int AMP = 4;
constexpr int PHASE = 5;
constexpr int TURN_AMP = 6;
constexpr int TURN_PHASE = 7;

constexpr float RED = 0.0f;
constexpr float ORANGE = 0.3f;
constexpr float YELLOW = 0.5f;
constexpr float BLUE = 0.9f;

float random_fraction() { return Wexo_random(); }

float& part_gene(int p, int offset) {
    assert(p >= 1 && p <= MAX_SWIMMER_PARTS);
    return gg[gene_part_block(p) + offset];
}

// Hangs part p from part `root` (0 is the anchor).
float root_of(int root) { return (static_cast<float>(root) + 0.5f) / 10.0f; }

// Genes 0 to 10. Gene 1 is always 0: every designed creature eats at its anchor.
// The attraction and diet genes are drawn, attraction first.
void set_globals(float num_parts, float genital, float frequency, float color, float color_shift,
                 float ideal_color) {
    gg[GeneNumParts] = num_parts;
    gg[GeneMouth] = 0.0f;
    gg[GeneGenital] = genital;
    gg[GeneFrequency] = frequency;
    gg[GeneColor] = color;
    gg[GeneColorShift] = color_shift;
    gg[GeneIdealMateColor] = ideal_color;
    gg[GeneIdealPredatorColor] = ideal_color;
    gg[GeneIdealPreyColor] = ideal_color;
    gg[GeneAttraction] = random_fraction();
    gg[GeneDiet] = random_fraction();
}

void set_body(int p, float root, float angle, float length, float thickness) {
    part_gene(p, ROOT) = root;
    part_gene(p, ANGLE) = angle;
    part_gene(p, LENGTH) = length;
    part_gene(p, THICKNESS) = thickness;
}

void set_muscle(int p, float amp, float phase, float turn_amp, float turn_phase) {
    part_gene(p, AMP) = amp;
    part_gene(p, PHASE) = phase;
    part_gene(p, TURN_AMP) = turn_amp;
    part_gene(p, TURN_PHASE) = turn_phase;
}

void set_still_muscle(int p) { set_muscle(p, NEUTRAL, NEUTRAL, NEUTRAL, NEUTRAL); }

// Four draws, in gene order.
void set_random_muscle(int p) {
    for (int offset = AMP; offset <= TURN_PHASE; ++offset) part_gene(p, offset) = random_fraction();
}

void convert_to_genes(dna_type* dna) {
    for (int i = 0; i < NUM_GENES; ++i) {
        const int whole = static_cast<int>(std::trunc(gg[i] * 255.0f));
        dna->gene[i] = static_cast<uint8_t>(whole & 0xFF);
    }
}

}  // namespace

void get_designer_genes(dna_type* dna) {
    for (int i = 0; i < NUM_GENES; ++i) dna->gene[i] = static_cast<uint8_t>(Wexo_random() * 256.0f);
    const int design = static_cast<int>(Wexo_random() * static_cast<float>(NUM_DESIGNER_GENES));
    create_designer_creature_genes(static_cast<DesignerGene>(design), dna);
}

void get_humanoid_genes(dna_type* dna) { createHumanCreatureGenes(dna); }

void create_designer_creature_genes(DesignerGene design, dna_type* dna) {
    switch (design) {
        case DESIGNER_GENE_RAINBOW: createRainBowCreatureGenes(dna); break;
        case DESIGNER_GENE_WILD_LOOP: createWildLoopCreatureGenes(dna); break;
        case DESIGNER_GENE_EEL: createEelCreatureGenes(dna); break;
        case DESIGNER_GENE_LOOP: createLoopCreatureGenes(dna); break;
        case DESIGNER_GENE_TREE: createTreeStickCreatureGenes(dna); break;
        case DESIGNER_GENE_WIGGLE: createHeadBangCreatureGenes(dna); break;
        case DESIGNER_GENE_TWO_LEG: createTwoLegCreatureGenes(dna); break;
        case DESIGNER_GENE_SPIKE: createSpikeCreatureGenes(dna); break;
        case DESIGNER_GENE_HAND: createHandCreatureGenes(dna); break;
        case DESIGNER_GENE_MALE: createMaleCreatureGenes(dna); break;
        case DESIGNER_GENE_STING_RAY: createStingRayCreatureGenes(dna); break;
        case DESIGNER_GENE_THING: createStarfishCreatureGenes(dna); break;
        case DESIGNER_GENE_TAPEWORM: createTapewormCreatureGenes(dna); break;
        default: assert(false && "not a designer creature"); break;
    }
}

// Five equal parts in a straight chain; a travelling wave of strokes.
void createRainBowCreatureGenes(dna_type* dna) {
    // 5 parts, genital at part 4, frequency 0.244, red stepped twice per level.
    set_globals(0.45f, 0.9f, 0.8f, RED, 0.45f, RED);
    for (int p = 1; p <= 5; ++p) {
        set_body(p, root_of(p - 1), NEUTRAL, 0.4f, 0.8f);
        part_gene(p, AMP) = 0.6f;
        part_gene(p, PHASE) = 0.1f * static_cast<float>(p - 1);
        part_gene(p, TURN_AMP) = random_fraction();
        part_gene(p, TURN_PHASE) = random_fraction();
    }
    convert_to_genes(dna);
}

// Nine short thick parts, each bent the same way, so the body curls round;
// the strokes swell toward the middle and ease off toward the tail.
void createWildLoopCreatureGenes(dna_type* dna) {
    set_globals(0.95f, 0.0f, NEUTRAL, RED, 0.0f, BLUE);
    const float amp[10] = {0.0f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.999f, 0.9f, 0.8f, 0.7f};
    for (int p = 1; p <= 9; ++p) {
        set_body(p, root_of(p - 1), 0.3f, 0.2f, 0.9f);
        set_muscle(p, amp[p], NEUTRAL, NEUTRAL, NEUTRAL);
    }
    convert_to_genes(dna);
}

// Ten parts in a straight chain tapering from thick to thin, a wave from
// head to tail, and a strong, individually drawn turning response.
void createEelCreatureGenes(dna_type* dna) {
    set_globals(1.0f, 0.0f, 0.6f, YELLOW, 0.0f, YELLOW);
    const float phase[11] = {0.0f, 1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int p = 1; p <= 10; ++p) {
        set_body(p, root_of(p - 1), NEUTRAL, 0.4f, 0.1f * static_cast<float>(10 - p));
        part_gene(p, AMP) = 0.6f;
        part_gene(p, PHASE) = phase[p];
        part_gene(p, TURN_AMP) = random_fraction() * 0.3f;
        part_gene(p, TURN_PHASE) = NEUTRAL;
    }
    convert_to_genes(dna);
}

// A still ring of nine stubby parts in a ring of colours.
void createLoopCreatureGenes(dna_type* dna) {
    const float color = random_fraction();
    set_globals(0.95f, 0.0f, NEUTRAL, color, 0.9f, color);
    for (int p = 1; p <= 9; ++p) {
        set_body(p, root_of(p - 1), 0.3f, 0.1f, 1.0f);
        set_still_muscle(p);
    }
    convert_to_genes(dna);
}

// A trunk, two branches forking from its end and two twigs on each branch.
// Left limbs stroke one way, right limbs the mirrored way.
void createTreeStickCreatureGenes(dna_type* dna) {
    set_globals(0.7f, 0.0f, NEUTRAL, YELLOW, 0.0f, YELLOW);
    constexpr float LEFT = 0.35f;      // -27 degrees
    constexpr float RIGHT = 0.65f;     // +27 degrees
    constexpr float LEFT_AMP = 0.6f;   // +18 degrees
    constexpr float RIGHT_AMP = -0.6f; // wraps to gene 103: -17.3 degrees
    set_body(1, root_of(0), 0.0f, 1.0f, 0.8f);
    set_body(2, root_of(1), LEFT, 0.6f, 0.4f);
    set_body(3, root_of(1), RIGHT, 0.6f, 0.4f);
    set_body(4, root_of(2), LEFT, 0.3f, 0.1f);
    set_body(5, root_of(2), RIGHT, 0.3f, 0.1f);
    set_body(6, root_of(3), LEFT, 0.3f, 0.1f);
    set_body(7, root_of(3), RIGHT, 0.3f, 0.1f);
    const float amp[8] = {0.0f, NEUTRAL, LEFT_AMP, RIGHT_AMP, LEFT_AMP, RIGHT_AMP, LEFT_AMP, RIGHT_AMP};
    for (int p = 1; p <= 7; ++p) {
        part_gene(p, AMP) = amp[p];
        part_gene(p, PHASE) = NEUTRAL;
        part_gene(p, TURN_AMP) = 0.5f + random_fraction() * 0.2f;
        part_gene(p, TURN_PHASE) = 0.5f + random_fraction() * 0.2f;
    }
    convert_to_genes(dna);
}

// A thick head with two long thin arms, each ending in a heavy knob.
void createHeadBangCreatureGenes(dna_type* dna) {
    // Base blue shifted three steps per level: orange and blue alternate.
    set_globals(0.95f, 0.0f, NEUTRAL, BLUE, 0.6f, BLUE);
    set_body(1, root_of(0), NEUTRAL, 0.5f, 1.0f);
    set_body(2, root_of(1), 0.3f, 0.9f, 0.0f);
    set_body(3, root_of(2), NEUTRAL, 0.9f, 0.0f);
    set_body(4, root_of(3), NEUTRAL, 0.9f, 0.0f);
    set_body(5, root_of(4), NEUTRAL, 0.3f, 1.0f);
    set_body(6, root_of(1), 0.7f, 0.9f, 0.0f);
    set_body(7, root_of(6), NEUTRAL, 0.9f, 0.0f);
    set_body(8, root_of(7), NEUTRAL, 0.9f, 0.0f);
    set_body(9, root_of(8), NEUTRAL, 0.3f, 1.0f);
    for (int p = 1; p <= 9; ++p) set_muscle(p, 0.6f, 0.0f, 0.0f, NEUTRAL);
    convert_to_genes(dna);
}

// A short thick body on two long legs; the gait is left to chance.
void createTwoLegCreatureGenes(dna_type* dna) {
    // Base yellow shifted three steps: body and shins violet, thighs yellow.
    set_globals(0.45f, 0.0f, NEUTRAL, YELLOW, 0.6f, YELLOW);
    set_body(1, root_of(0), NEUTRAL, 0.2f, 1.0f);
    set_body(2, root_of(1), 0.3f, 0.999f, 0.0f);
    set_body(3, root_of(1), 0.7f, 0.999f, 0.0f);
    set_body(4, root_of(2), NEUTRAL, 0.5f, 0.0f);
    set_body(5, root_of(3), NEUTRAL, 0.5f, 0.0f);
    for (int p = 1; p <= 5; ++p) set_random_muscle(p);
    convert_to_genes(dna);
}

// Five thin spokes fanned out from the anchor, beating fast.
void createSpikeCreatureGenes(dna_type* dna) {
    // Base blue shifted five steps: every spoke green. Frequency 0.2989.
    set_globals(0.45f, 0.0f, 0.999f, BLUE, 0.9f, BLUE);
    const float angle[6] = {0.0f, 0.0f, 0.2f, 0.4f, 0.6f, 0.8f};
    for (int p = 1; p <= 5; ++p) set_body(p, root_of(0), angle[p], 0.7f, 0.0f);
    set_random_muscle(1);
    set_random_muscle(2);
    set_still_muscle(3);
    part_gene(3, AMP) = random_fraction();
    for (int p = 4; p <= 5; ++p) set_muscle(p, 0.2f, 1.0f, NEUTRAL, random_fraction());
    convert_to_genes(dna);
}

// A fan of four palm segments with a finger on each and a two-part thumb;
// only the fingers stroke, all in phase.
void createHandCreatureGenes(dna_type* dna) {
    set_globals(1.0f, 0.0f, NEUTRAL, ORANGE, 0.0f, RED);
    set_body(1, 0.0f, 0.2f, 0.5f, 0.8f);
    set_body(2, 0.0f, 0.3f, 0.6f, 0.8f);
    set_body(3, 0.0f, 0.4f, 0.65f, 0.8f);
    set_body(4, 0.0f, 0.5f, 0.5f, 0.8f);
    set_body(5, 0.17f, 0.6f, 0.7f, 0.4f);
    set_body(6, 0.25f, 0.55f, 0.7f, 0.4f);
    set_body(7, 0.35f, 0.5f, 0.7f, 0.4f);
    set_body(8, 0.5f, 0.45f, 0.6f, 0.4f);
    set_body(9, 0.0f, 0.0f, 0.5f, 0.6f);
    set_body(10, 0.95f, 0.6f, 0.3f, 0.4f);
    for (int p = 1; p <= 4; ++p) set_still_muscle(p);
    for (int p = 5; p <= 8; ++p) set_muscle(p, 0.4f, NEUTRAL, NEUTRAL, NEUTRAL);
    set_still_muscle(9);
    set_still_muscle(10);
    convert_to_genes(dna);
}

// A long front part flanked by two short ones, and from its end a hooked
// chain; only the first part of the hook has a stroke, and that one is drawn.
void createMaleCreatureGenes(dna_type* dna) {
    set_globals(0.8f, 0.0f, NEUTRAL, BLUE, 0.0f, BLUE);
    set_body(1, root_of(0), NEUTRAL, 0.8f, 0.3f);
    set_body(2, root_of(0), 0.3f, 0.2f, 0.3f);
    set_body(3, root_of(0), 0.7f, 0.2f, 0.3f);
    set_body(4, root_of(1), 0.8f, 0.3f, 0.3f);
    for (int p = 5; p <= 8; ++p) set_body(p, root_of(p - 1), 0.1f, 0.3f, 0.3f);
    for (int p = 1; p <= 8; ++p) {
        if (p == 4) {
            set_random_muscle(p);
        } else {
            set_still_muscle(p);
        }
    }
    convert_to_genes(dna);
}

// A short thick body with two flapping wings and a two-part tail.
void createStingRayCreatureGenes(dna_type* dna) {
    // 7 parts, genital at the end of the right wing (part 5).
    set_globals(0.7f, 0.785f, NEUTRAL, BLUE, 0.0f, BLUE);
    set_body(1, root_of(0), NEUTRAL, 0.3f, 0.9f);
    set_body(2, root_of(1), 0.2f, 0.6f, 0.4f);
    set_body(3, root_of(2), NEUTRAL, 0.4f, 0.2f);
    set_body(4, root_of(1), 0.8f, 0.6f, 0.4f);
    set_body(5, root_of(4), NEUTRAL, 0.4f, 0.2f);
    set_body(6, root_of(1), NEUTRAL, 0.5f, 0.1f);
    set_body(7, root_of(6), NEUTRAL, 0.5f, 0.1f);
    set_still_muscle(1);
    for (int p = 2; p <= 5; ++p) set_random_muscle(p);
    set_muscle(6, 0.6f, 1.0f, NEUTRAL, NEUTRAL);
    set_muscle(7, 0.6f, NEUTRAL, NEUTRAL, NEUTRAL);
    convert_to_genes(dna);
}

// Three arms from the anchor, each of two or three segments; the outer
// segments do the swimming.
void createStarfishCreatureGenes(dna_type* dna) {
    // Base blue shifted two steps: first segments red, second yellow, third blue.
    set_globals(0.8f, 0.0f, NEUTRAL, BLUE, 0.45f, BLUE);
    const float arm_angle[4] = {0.0f, 0.2f, NEUTRAL, 0.8f};
    for (int p = 1; p <= 3; ++p) set_body(p, root_of(0), arm_angle[p], 0.7f, 0.6f);
    for (int p = 4; p <= 6; ++p) set_body(p, root_of(p - 3), NEUTRAL, 0.5f, 0.4f);
    set_body(7, root_of(4), NEUTRAL, 0.3f, 0.2f);
    set_body(8, root_of(5), NEUTRAL, 0.3f, 0.2f);
    for (int p = 1; p <= 3; ++p) set_muscle(p, NEUTRAL, NEUTRAL, NEUTRAL, random_fraction());
    for (int p = 4; p <= 6; ++p) set_muscle(p, 0.2f, 1.0f, NEUTRAL, random_fraction());
    for (int p = 7; p <= 8; ++p) set_muscle(p, 0.0f, 0.0f, NEUTRAL, random_fraction());
    convert_to_genes(dna);
}

// Nine parts of the smallest size in a straight chain, every stroke drawn.
void createTapewormCreatureGenes(dna_type* dna) {
    // Genital at part 8.
    set_globals(0.95f, 0.944f, NEUTRAL, BLUE, 0.0f, BLUE);
    for (int p = 1; p <= 9; ++p) {
        set_body(p, root_of(p - 1), NEUTRAL, 0.0f, 0.0f);
        set_random_muscle(p);
    }
    convert_to_genes(dna);
}

// Neck, torso, two arms from the neck and two legs from the torso's end, all
// of one colour: red, yellow or blue with equal chances.
void createHumanCreatureGenes(dna_type* dna) {
    const float r = random_fraction();
    float color = 0.8f;
    if (r < 0.33333f) {
        color = 0.0f;
    } else if (r < 0.66666f) {
        color = 0.4f;
    }
    // 10 parts, genital at the torso's end (part 2), frequency 0.1595.
    set_globals(1.0f, 0.25f, NEUTRAL, color, 0.0f, color);
    set_body(1, root_of(0), NEUTRAL, 0.2f, 0.5f);
    set_body(2, root_of(1), NEUTRAL, 0.5f, 0.9f);
    set_body(3, root_of(1), 0.3f, 0.4f, 0.2f);
    set_body(4, root_of(3), NEUTRAL, 0.4f, 0.2f);
    set_body(5, root_of(1), 0.7f, 0.4f, 0.2f);
    set_body(6, root_of(5), NEUTRAL, 0.4f, 0.2f);
    set_body(7, root_of(2), 0.3f, 0.5f, 0.3f);
    set_body(8, root_of(7), NEUTRAL, 0.5f, 0.3f);
    set_body(9, root_of(2), 0.7f, 0.5f, 0.3f);
    set_body(10, root_of(9), NEUTRAL, 0.5f, 0.3f);
    for (int p = 1; p <= 10; ++p) set_random_muscle(p);
    convert_to_genes(dna);
}
