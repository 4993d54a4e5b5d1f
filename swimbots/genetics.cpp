// Genome operations. Every draw comes from the one shared stream in a fixed
// order, so a child's genome depends on nothing but the stream and its parents.
#include "swimbots/genetics.h"

#include <cassert>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "research/parameters.h"

void randomize_genes(dna_type* dna) {
    assert(dna != nullptr);
    for (int g = 0; g < NUM_GENES; g++) {
        // r < 1, so the product stays below 256 and truncates to 0..255.
        const int value = static_cast<int>(Wexo_random() * 256.0f);
        assert(value >= 0 && value <= 255);
        dna->gene[g] = static_cast<uint8_t>(value);
    }
}

void mate_genes(const dna_type* parent_1, const dna_type* parent_2, dna_type* child) {
    assert(parent_1 != nullptr && parent_2 != nullptr && child != nullptr);
    assert(child != parent_1 && child != parent_2);
    const double crossover_rate = parameter_crossover_switch_rate();
    const double mutation_rate = parameter_mutation_rate();
    const dna_type* current = parent_1;
    if (Wexo_chance(0.5)) {
        current = parent_2;
    }
    for (int g = 0; g < NUM_GENES; g++) {
        // Switching before each gene makes runs of geometric length.
        if (Wexo_chance(crossover_rate)) {
            current = (current == parent_1) ? parent_2 : parent_1;
        }
        child->gene[g] = current->gene[g];
        if (Wexo_random() < mutation_rate) {
            mutate_gene(&child->gene[g]);
        }
    }
}

void mutate_gene(uint8_t* gene) {
    assert(gene != nullptr);
    const float r1 = Wexo_random();
    const float r2 = Wexo_random();
    // The product of two uniform draws favours small steps.
    const float product = r1 * r2;
    const int amplitude = static_cast<int>(product * 256.0f);
    assert(amplitude >= 0 && amplitude <= 255);
    const float r3 = Wexo_random();
    const int moved = (r3 <= 0.5f) ? *gene - amplitude : *gene + amplitude;
    // No clamping: the gene space wraps round.
    *gene = static_cast<uint8_t>(moved & 0xFF);
}

double gene_normal(uint8_t gene) { return gene * (1.0 / 255.0); }

int gene_whole_trait(uint8_t gene, int k, int offset) { return static_cast<int>(gene_normal(gene) * k) + offset; }

float gene_continuous_trait(uint8_t gene, double span, double minimum) {
    return static_cast<float>(gene_normal(gene) * span + minimum);
}
