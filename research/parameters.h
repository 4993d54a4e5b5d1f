// The constants a study varies, as values in force for the running pond.
// Each starts at the value the pond has always used, so a run that sets none
// is the run it always was; the simulation reads them through the getters.
#pragma once

#include <cstddef>
#include <cstdint>

// Kept in the types and units of the constants they stand for, so the
// arithmetic that reads them is unchanged.
struct parameters_type {
    double mutation_rate;          // chance that a child's gene mutates
    double crossover_switch_rate;  // chance of switching parent before each gene
    uint32_t founders;             // swimbots of a new pond, while its energy lasts
    float energy_budget;           // the world's energy: pond, food and swimbots
    uint32_t old_age_limit;        // age at which a swimbot dies
    uint32_t food_bud_period;      // ticks the budding clock counts past before a bud
};

// The ticks of old age before death, over which the strokes wind down.
constexpr uint32_t OLD_AGE_WIND_DOWN_TICKS = 1000;

constexpr int NUM_PARAMETERS = 6;

// The values the pond has always used.
parameters_type default_parameters();

// Applies "NAME=VALUE" to *set. False, with a one-line reason, for an unknown
// name, a value that is not a plain number, or one outside the name's range.
// *given gets the name's bit (1 << its place in the table) when not null.
bool apply_parameter_assignment(parameters_type* set, const char* assignment, uint32_t* given, char* error,
                                size_t error_size);
// Applies every NAME=VALUE line of a file (blank lines and # comments allowed).
bool apply_parameter_file(parameters_type* set, const char* name, uint32_t* given, char* error, size_t error_size);
// True when every value lies in its name's range (a set read from a file).
bool parameters_are_valid(const parameters_type* set);
// Copies the values whose bits are in mask from one set to another.
void copy_given_parameters(parameters_type* to, const parameters_type* from, uint32_t mask);

// "NAME=VALUE" for every parameter in table order, joined by separator, each
// value written so that it reads back exactly. Returns the length written.
size_t format_parameters(const parameters_type* set, const char* separator, char* out, size_t size);
// The lines of --help: each name, its range, its default and what it sets.
void print_parameter_help(void* stream);

void set_parameters_in_force(const parameters_type* set);
void get_parameters_in_force(parameters_type* out);

// What the simulation reads.
double parameter_mutation_rate();
double parameter_crossover_switch_rate();
uint32_t parameter_founders();
float parameter_energy_budget();
uint32_t parameter_old_age_limit();
uint32_t parameter_food_bud_period();
