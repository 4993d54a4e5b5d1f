// Hand-made genomes: thirteen designed creatures and a humanoid, written as
// one fraction per gene and converted to bytes. A few genes of each design
// are left to chance so that swimbots of one design differ.
#pragma once

#include <cstdint>

#include "swimbots/swimmer_record.h"

enum DesignerGene : int8_t {
    NULL_DESIGNER_GENE = -1,
    DESIGNER_GENE_RAINBOW = 0,
    DESIGNER_GENE_WILD_LOOP = 1,
    DESIGNER_GENE_EEL = 2,
    DESIGNER_GENE_LOOP = 3,
    DESIGNER_GENE_TREE = 4,
    DESIGNER_GENE_WIGGLE = 5,
    DESIGNER_GENE_TWO_LEG = 6,
    DESIGNER_GENE_SPIKE = 7,
    DESIGNER_GENE_HAND = 8,
    DESIGNER_GENE_MALE = 9,
    DESIGNER_GENE_STING_RAY = 10,
    DESIGNER_GENE_THING = 11,
    DESIGNER_GENE_TAPEWORM = 12,
    NUM_DESIGNER_GENES = 13,
};

// Every gene position by name: the global traits, then part p's block of
// eight from 11 + 8 (p - 1). Genes 91 to 99 express nothing.
enum GenePosition : int {
    GeneNumParts = 0,
    GeneMouth = 1,
    GeneGenital = 2,
    GeneFrequency = 3,
    GeneColor = 4,
    GeneColorShift = 5,
    GeneIdealMateColor = 6,
    GeneIdealPredatorColor = 7,
    GeneIdealPreyColor = 8,
    GeneAttraction = 9,
    GeneDiet = 10,
    GenePart1Root = 11, GenePart1Angle = 12, GenePart1Length = 13, GenePart1Thickness = 14,
    GenePart1Amp = 15, GenePart1Phase = 16, GenePart1TurnAmp = 17, GenePart1TurnPhase = 18,
    GenePart2Root = 19, GenePart2Angle = 20, GenePart2Length = 21, GenePart2Thickness = 22,
    GenePart2Amp = 23, GenePart2Phase = 24, GenePart2TurnAmp = 25, GenePart2TurnPhase = 26,
    GenePart3Root = 27, GenePart3Angle = 28, GenePart3Length = 29, GenePart3Thickness = 30,
    GenePart3Amp = 31, GenePart3Phase = 32, GenePart3TurnAmp = 33, GenePart3TurnPhase = 34,
    GenePart4Root = 35, GenePart4Angle = 36, GenePart4Length = 37, GenePart4Thickness = 38,
    GenePart4Amp = 39, GenePart4Phase = 40, GenePart4TurnAmp = 41, GenePart4TurnPhase = 42,
    GenePart5Root = 43, GenePart5Angle = 44, GenePart5Length = 45, GenePart5Thickness = 46,
    GenePart5Amp = 47, GenePart5Phase = 48, GenePart5TurnAmp = 49, GenePart5TurnPhase = 50,
    GenePart6Root = 51, GenePart6Angle = 52, GenePart6Length = 53, GenePart6Thickness = 54,
    GenePart6Amp = 55, GenePart6Phase = 56, GenePart6TurnAmp = 57, GenePart6TurnPhase = 58,
    GenePart7Root = 59, GenePart7Angle = 60, GenePart7Length = 61, GenePart7Thickness = 62,
    GenePart7Amp = 63, GenePart7Phase = 64, GenePart7TurnAmp = 65, GenePart7TurnPhase = 66,
    GenePart8Root = 67, GenePart8Angle = 68, GenePart8Length = 69, GenePart8Thickness = 70,
    GenePart8Amp = 71, GenePart8Phase = 72, GenePart8TurnAmp = 73, GenePart8TurnPhase = 74,
    GenePart9Root = 75, GenePart9Angle = 76, GenePart9Length = 77, GenePart9Thickness = 78,
    GenePart9Amp = 79, GenePart9Phase = 80, GenePart9TurnAmp = 81, GenePart9TurnPhase = 82,
    GenePart10Root = 83, GenePart10Angle = 84, GenePart10Length = 85, GenePart10Thickness = 86,
    GenePart10Amp = 87, GenePart10Phase = 88, GenePart10TurnAmp = 89, GenePart10TurnPhase = 90,
};

// Part p's block of eight genes starts here (p = 1 to 10); within a block the
// order is root, angle, length, thickness, amp, phase, turn amp, turn phase.
constexpr int gene_part_block(int p) { return 11 + 8 * (p - 1); }

// Random bytes, then one of the thirteen designs picked with equal chances.
void get_designer_genes(dna_type* dna);
void get_humanoid_genes(dna_type* dna);

// The designs; each overwrites every gene.
void createRainBowCreatureGenes(dna_type* dna);
void createWildLoopCreatureGenes(dna_type* dna);
void createEelCreatureGenes(dna_type* dna);
void createLoopCreatureGenes(dna_type* dna);
void createTreeStickCreatureGenes(dna_type* dna);
void createHeadBangCreatureGenes(dna_type* dna);
void createTwoLegCreatureGenes(dna_type* dna);
void createSpikeCreatureGenes(dna_type* dna);
void createHandCreatureGenes(dna_type* dna);
void createMaleCreatureGenes(dna_type* dna);
void createStingRayCreatureGenes(dna_type* dna);
void createStarfishCreatureGenes(dna_type* dna);
void createTapewormCreatureGenes(dna_type* dna);
void createHumanCreatureGenes(dna_type* dna);

// The design function for a DesignerGene value 0 to 12.
void create_designer_creature_genes(DesignerGene design, dna_type* dna);
