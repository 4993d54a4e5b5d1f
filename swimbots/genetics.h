// The genome's operations: a random genome, a child's genome by crossover of
// two parents with mutation, and the mutation of one gene. The named gene
// positions live with the designed genomes (swimbots/designer_genes.h).
#pragma once

#include <cstdint>

#include "swimbots/swimmer_record.h"

// Genes 11 to 90: ten blocks of eight, one per part; within a block the
// traits come in this order.
constexpr int GENE_PART_FIRST = 11;
constexpr int GENES_PER_PART = 8;
constexpr int GENE_OFFSET_ROOT = 0;
constexpr int GENE_OFFSET_ANGLE = 1;
constexpr int GENE_OFFSET_LENGTH = 2;
constexpr int GENE_OFFSET_THICKNESS = 3;
constexpr int GENE_OFFSET_AMP = 4;
constexpr int GENE_OFFSET_PHASE = 5;
constexpr int GENE_OFFSET_TURN_AMP = 6;
constexpr int GENE_OFFSET_TURN_PHASE = 7;

// Mutation chance per gene of a child, and the chance of switching parents
// before each gene.
constexpr double GENE_MUTATION_RATE = 0.03;
constexpr double GENE_CROSSOVER_RATE = 0.2;

// Every gene becomes trunc(r x 256): one draw per gene, genes 0 to 99 in order.
void randomize_genes(dna_type* dna);
// Crossover with mutation; the parents are left as they are. The child may
// not alias a parent.
void mate_genes(const dna_type* parent_1, const dna_type* parent_2, dna_type* child);
// Moves the gene up or down by a mostly small amount, wrapping round 0..255.
void mutate_gene(uint8_t* gene);

// Decoding: a gene read as n = gene / 255 (0.0 to exactly 1.0).
double gene_normal(uint8_t gene);
// trunc(n x k) + offset: the top value comes from gene 255 only.
int gene_whole_trait(uint8_t gene, int k, int offset);
// n x span + minimum in double precision, stored as a float; covers the range
// inclusive.
float gene_continuous_trait(uint8_t gene, double span, double minimum);
