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

// Gene positions of the global traits and of the first gene of each part's block.
constexpr int GeneNumParts = 0;
constexpr int GeneMouth = 1;
constexpr int GeneGenital = 2;
constexpr int GeneFrequency = 3;
constexpr int GeneColor = 4;
constexpr int GeneColorShift = 5;
constexpr int GeneIdealMateColor = 6;
constexpr int GeneIdealPredatorColor = 7;
constexpr int GeneIdealPreyColor = 8;
constexpr int GeneAttraction = 9;
constexpr int GeneDiet = 10;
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
