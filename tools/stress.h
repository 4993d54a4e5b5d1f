// A pond filled to a given number of swimbots regardless of the energy rule,
// to measure the cost of a tick near the population cap. For benchmarks only:
// the world's energy budget does not hold in such a pond.
#pragma once

// Leaves exactly `count` (1 to 999) swimbots alive, in slots 0 to count-1:
// the slots already alive are kept, empty ones get random newcomers placed
// and aged as a starting population is, living ones beyond are killed.
void fill_pond_for_stress(int count);
