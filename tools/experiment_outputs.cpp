/*
 * Puts the conditions of a run into words: its criterion, its parameters and the options its
 * outputs depend on. Three of the functions read what is in force in the pond, so they must be
 * called once that has been set, while describe_run_command works from the parsed options alone.
 * The parameters go through format_parameters, with a blank between the values for a single line
 * and a line break for the .params file.
 */
#include "tools/experiment_outputs.h"

#include <cstring>

#include "research/parameters.h"
#include "swimbots/swimmers.h"
#include "tools/sim_options.h"

const char* pond_criterion_name()
{
    // The neutral flag is asked first, since criterion_name has no entry for it.
    return neutral_mate_choice() ? NEUTRAL_CRITERION_NAME : criterion_name(attraction_criterion());
}

void print_parameters_line(std::FILE* out)
{
    parameters_type in_force;
    get_parameters_in_force(&in_force);
    char text[512];
    format_parameters(&in_force, " ", text, sizeof text);
    std::fprintf(out, "parameters: %s\n", text);
}

void describe_run_command(const sim_options_type* o, int seed, char* out, size_t size)
{
    char parameters[512];
    format_parameters(&o->parameters, " ", parameters, sizeof parameters);
    // A dash stands for a file not given, as a null must not reach %s.
    std::snprintf(out, size, "seed=%d start=%d criterion=%s given=%u %s sample_every=%u load=%s csv=%s traits=%s", seed,
                  static_cast<int>(o->start), o->neutral ? NEUTRAL_CRITERION_NAME : criterion_name(o->criterion),
                  o->parameters_given, parameters, o->sample_every, o->load_file ? o->load_file : "-",
                  o->csv_file ? o->csv_file : "-", o->traits_file ? o->traits_file : "-");
}

bool write_parameters_beside(const char* output, int seed)
{
    char name[4096];
    const int length = std::snprintf(name, sizeof name, "%s.params", output);
    // snprintf returns the length the whole name needed, so 4096 or more means the name was cut.
    if (length < 0 || static_cast<size_t>(length) >= sizeof name) {
        std::fprintf(stderr, "tidemarl-sim: the name '%s' is too long for its .params file\n", output);
        return false;
    }
    parameters_type in_force;
    get_parameters_in_force(&in_force);
    char text[512];
    format_parameters(&in_force, "\n", text, sizeof text);
    std::FILE* file = std::fopen(name, "w");
    if (file == nullptr) {
        std::fprintf(stderr, "tidemarl-sim: cannot create '%s'\n", name);
        return false;
    }
    std::fprintf(file, "# tidemarl-sim seed %d criterion %s\n%s\n", seed, pond_criterion_name(), text);
    if (std::fclose(file) != 0) {
        std::fprintf(stderr, "tidemarl-sim: could not finish writing '%s'\n", name);
        return false;
    }
    return true;
}
