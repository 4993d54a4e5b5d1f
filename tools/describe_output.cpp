/*
 * Copies one slot's facts into a record shared across the file, then prints them as labelled
 * lines, followed by one line of genes per gene group. The group printer reads that record
 * directly, so it must be filled first.
 */
#include "tools/describe_output.h"

#include "swimbots/swimmer_describe.h"

namespace {

// Overwritten by each description, so two cannot be made at the same time.
swimmer_facts_type facts;

void print_part(std::FILE* out, const char* what, int part)
{
    if (part == ROOT_PART) {
        std::fprintf(out, "%s: anchor\n", what);
    } else {
        std::fprintf(out, "%s: part %d\n", what, part);
    }
}

void print_gene_group(std::FILE* out, int group)
{
    int first = 0;
    int count = 0;
    gene_group_span(group, &first, &count);
    if (group == GENE_GROUP_GLOBAL) {
        std::fputs("genes global:", out);
    } else if (group == GENE_GROUP_UNEXPRESSED) {
        std::fputs("genes unexpressed:", out);
    } else {
        // Any other group number is a part number, and one beyond the body's part count is marked:
        // with 5 parts, group 6 prints "genes part 6 (latent):".
        std::fprintf(out, "genes part %d%s:", group, group <= facts.num_parts ? "" : " (latent)");
    }
    for (int g = first; g < first + count; g++) std::fprintf(out, " %d", static_cast<int>(facts.gene[g]));
    std::fputc('\n', out);
}

}  // namespace

bool print_swimmer_description(std::FILE* out, int s)
{
    // Tested before the first print, so a refused slot leaves out untouched; alive is read only
    // once the describe call has succeeded.
    if (!describe_swimmer(s, &facts) || !facts.alive) return false;
    std::fprintf(out, "slot: %d\n", facts.index);
    std::fprintf(out, "age: %u\n", facts.age);
    std::fprintf(out, "energy: %.2f\n", static_cast<double>(facts.energy));
    std::fprintf(out, "parts: %d\n", facts.num_parts);
    print_part(out, "mouth", facts.mouth);
    print_part(out, "genital", facts.genital);
    std::fprintf(out, "food bits eaten: %d\n", facts.num_food_bits_eaten);
    std::fprintf(out, "offspring as pursuer: %d\n", facts.num_offspring_as_pursuer);
    std::fprintf(out, "offspring as pursued: %d\n", facts.num_offspring_as_pursued);
    std::fprintf(out, "brain state: %s\n", brain_state_words(facts.brain_state));
    std::fprintf(out, "dominant colour: %s\n", part_color_name(facts.dominant_color));
    for (int group = 0; group < NUM_GENE_GROUPS; group++) print_gene_group(out, group);
    return true;
}
