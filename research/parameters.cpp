/*
 * Holds the pond's adjustable parameters, with one table of names, kinds and ranges behind
 * parsing, checking, copying and printing. An assignment, given alone or as a line of a file, is
 * matched to a table row, parsed into a scratch set and copied to the caller's set. Such a set has
 * no effect until set_parameters_in_force copies it into the shared in_force, which the getters at
 * the end read. That step checks nothing, so a set from elsewhere should go through
 * parameters_are_valid first.
 */
#include "research/parameters.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "environment/pond.h"
#include "swimbots/genetics.h"

namespace {

// The kind decides how a value is read and printed: a rate as a double, a whole number from digits
// alone, an energy as a float.
enum parameter_kind_type : int8_t { PARAMETER_RATE, PARAMETER_WHOLE, PARAMETER_ENERGY };

struct parameter_entry_type {
    const char* name;
    parameter_kind_type kind;
    // Both bounds are themselves allowed.
    double low;
    double high;
    const char* help;
};

// In the order of parameters_type; a name's bit is 1 << its place here.
const parameter_entry_type table[NUM_PARAMETERS] = {
    {"mutation_rate", PARAMETER_RATE, 0.0, 1.0, "the chance that a child's gene mutates"},
    {"crossover_switch_rate", PARAMETER_RATE, 0.0, 1.0, "the chance of switching parent before a gene"},
    {"founders", PARAMETER_WHOLE, 1.0, 999.0, "swimbots a new pond starts with, 50 energy each"},
    {"energy_budget", PARAMETER_ENERGY, 1000.0, 1000000.0, "the world's energy: pond, food and swimbots"},
    {"old_age_limit", PARAMETER_WHOLE, 2000.0, 1000000.0, "age of death in ticks (strokes slow for 1000 before)"},
    {"food_bud_period", PARAMETER_WHOLE, 0.0, 100000.0, "a food bit buds every this many ticks + 1"},
};

// A copy, not a pointer: later changes to a caller's set do not reach it.
parameters_type in_force = default_parameters();

// Where each parameter lives in the record, so one table drives them all.
double get_value(const parameters_type* set, int k) {
    // The case numbers are rows of the table, with default standing for row 5. A new row needs its
    // own case here, in put_value and in parse_value.
    switch (k) {
    case 0: return set->mutation_rate;
    case 1: return set->crossover_switch_rate;
    case 2: return set->founders;
    case 3: return set->energy_budget;
    case 4: return set->old_age_limit;
    default: return set->food_bud_period;
    }
}

void put_value(parameters_type* to, const parameters_type* from, int k) {
    switch (k) {
    case 0: to->mutation_rate = from->mutation_rate; break;
    case 1: to->crossover_switch_rate = from->crossover_switch_rate; break;
    case 2: to->founders = from->founders; break;
    case 3: to->energy_budget = from->energy_budget; break;
    case 4: to->old_age_limit = from->old_age_limit; break;
    default: to->food_bud_period = from->food_bud_period; break;
    }
}

// Digits with at most a point, a minus and an exponent: no blanks, hexadecimal, inf or nan.
bool plain_number(const char* text, bool whole)
{
    // Accepts "-1e3", ".5" and "5.", but not "+5", nor "." which has no digit. For a whole number
    // "2e3" fails, since the "e" is left over at the end.
    const char* p = text;
    if (*p == '-') p++;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        p++;
        digits++;
    }
    if (!whole && *p == '.') {
        for (p++; *p >= '0' && *p <= '9'; p++) digits++;
    }
    if (digits == 0) return false;
    if (!whole && (*p == 'e' || *p == 'E')) {
        p++;
        if (*p == '-' || *p == '+') p++;
        // An exponent needs a digit of its own, so "1e" and "1e-" are refused.
        if (!(*p >= '0' && *p <= '9')) return false;
        while (*p >= '0' && *p <= '9') p++;
    }
    return *p == '\0';
}

// Returns false so that a caller can report and give up in one statement. A format with a single
// %s leaves b unused.
bool fail(char* error, size_t size, const char* format, const char* a, const char* b = "")
{
    std::snprintf(error, size, format, a, b);
    return false;
}

// Parses text as entry k into one (the record's own type, as a literal of
// the constant would be read) and checks its range.
bool parse_value(int k, const char* text, parameters_type* one)
{
    const parameter_entry_type& entry = table[k];
    if (!plain_number(text, entry.kind == PARAMETER_WHOLE)) return false;
    // The library sets errno on a range error such as "1e999" but never clears it, so an old value
    // would look like a failure.
    errno = 0;
    char* end = nullptr;
    double value = 0.0;
    float energy = 0.0f;
    if (entry.kind == PARAMETER_ENERGY) {
        // Read straight as a float, since going through a double could round twice. The range is
        // then tested on the rounded value.
        energy = std::strtof(text, &end);
        value = energy;
    } else {
        value = std::strtod(text, &end);
    }
    // This stands before the casts to uint32_t below, so no negative or oversized value reaches
    // them.
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < entry.low || value > entry.high) return false;
    switch (k) {
    case 0: one->mutation_rate = value; break;
    case 1: one->crossover_switch_rate = value; break;
    case 2: one->founders = static_cast<uint32_t>(value); break;
    case 3: one->energy_budget = energy; break;
    case 4: one->old_age_limit = static_cast<uint32_t>(value); break;
    default: one->food_bud_period = static_cast<uint32_t>(value); break;
    }
    return true;
}

void range_text(int k, char* out, size_t size)
{
    const parameter_entry_type& entry = table[k];
    std::snprintf(out, size, "%s%.10g to %.10g", entry.kind == PARAMETER_WHOLE ? "whole, " : "", entry.low, entry.high);
}

// The shortest decimal that reads back as the same value.
void shortest(char* out, size_t size, double value, bool single)
{
    // Keeps whole values readable: 40000 prints as "40000", where one digit of %g would give
    // "4e+04".
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(out, size, "%.0f", value);
        return;
    }
    // Tries more digits until the text reads back equal: 0.25 fails as "0.2" and stops at two
    // digits. Seventeen are enough for any double.
    for (int digits = 1; digits <= 17; digits++) {
        std::snprintf(out, size, "%.*g", digits, value);
        // An energy is compared as a float, so 1000.1 prints as "1000.1" and not with the extra
        // digits its double form shows.
        if (single ? std::strtof(out, nullptr) == static_cast<float>(value) : std::strtod(out, nullptr) == value) return;
    }
}

}  // namespace

parameters_type default_parameters()
{
    parameters_type set;
    set.mutation_rate = GENE_MUTATION_RATE;
    set.crossover_switch_rate = GENE_CROSSOVER_RATE;
    set.founders = 200;
    set.energy_budget = POND_ENERGY_BUDGET;
    set.old_age_limit = 40000;
    set.food_bud_period = 20;
    return set;
}

bool apply_parameter_assignment(parameters_type* set, const char* assignment, uint32_t* given, char* error,
                                size_t error_size)
{
    const char* equals = std::strchr(assignment, '=');
    if (equals == nullptr) {
        return fail(error, error_size, "'%s' is not NAME=VALUE (see --help for the names)", assignment);
    }
    const size_t name_length = static_cast<size_t>(equals - assignment);
    for (int k = 0; k < NUM_PARAMETERS; k++) {
        // The lengths must agree too, or "founder=5" would match the first seven letters of
        // "founders".
        if (std::strlen(table[k].name) != name_length || std::strncmp(table[k].name, assignment, name_length) != 0) {
            continue;
        }
        // A scratch copy takes the parsed value, so a refused one leaves both the set and the
        // given bits as they were.
        parameters_type one = *set;
        if (!parse_value(k, equals + 1, &one)) {
            const parameter_entry_type& entry = table[k];
            std::snprintf(error, error_size, "'%s': %s must be %s from %.10g to %.10g", assignment, entry.name,
                          entry.kind == PARAMETER_WHOLE ? "a whole number" : "a number", entry.low, entry.high);
            return false;
        }
        put_value(set, &one, k);
        // Records which names were given, for copy_given_parameters: founders is row 2, so it adds
        // 4. The caller may pass null.
        if (given) *given |= 1u << k;
        return true;
    }
    return fail(error, error_size,
                "unknown parameter in '%s' (the names are mutation_rate, crossover_switch_rate, founders, "
                "energy_budget, old_age_limit, food_bud_period)", assignment);
}

// Lines are applied as they are read: after a failure the set keeps those before the bad one. A
// name given twice takes its last value.
bool apply_parameter_file(parameters_type* set, const char* name, uint32_t* given, char* error, size_t error_size)
{
    std::FILE* file = std::fopen(name, "r");
    if (file == nullptr) {
        return fail(error, error_size, "cannot read the --config file '%s'", name);
    }
    char line[256];
    int number = 0;
    bool ok = true;
    while (ok && std::fgets(line, sizeof line, file)) {
        number++;
        size_t length = std::strlen(line);
        // A full buffer without a line end means the line goes on; its rest would otherwise be
        // read as a line of its own.
        if (length == sizeof line - 1 && line[length - 1] != '\n') {
            ok = fail(error, error_size, "%s: a line is too long", name);
            break;
        }
        // Cuts the line end, a carriage return from another system and trailing blanks, which
        // plain_number would refuse.
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r' || line[length - 1] == ' ' ||
                              line[length - 1] == '\t')) {
            line[--length] = '\0';
        }
        const char* text = line;
        while (*text == ' ' || *text == '\t') text++;
        // A "#" starts a comment only as the first character after blanks; behind a value it makes
        // the value invalid.
        if (*text == '\0' || *text == '#') continue;
        char reason[400];
        if (!apply_parameter_assignment(set, text, given, reason, sizeof reason)) {
            char where[32];
            std::snprintf(where, sizeof where, "%d", number);
            std::snprintf(error, error_size, "%s line %s: %s", name, where, reason);
            ok = false;
        }
    }
    // fgets returns null both at the end and on a read error, and this tells them apart.
    if (ok && std::ferror(file)) ok = fail(error, error_size, "cannot read the --config file '%s'", name);
    std::fclose(file);
    return ok;
}

bool parameters_are_valid(const parameters_type* set)
{
    for (int k = 0; k < NUM_PARAMETERS; k++) {
        const double value = get_value(set, k);
        // Written as a negation so that NaN, which fails every comparison, is refused.
        if (!(value >= table[k].low && value <= table[k].high)) return false;
    }
    return true;
}

void copy_given_parameters(parameters_type* to, const parameters_type* from, uint32_t mask)
{
    for (int k = 0; k < NUM_PARAMETERS; k++) {
        if (mask & (1u << k)) put_value(to, from, k);
    }
}

size_t format_parameters(const parameters_type* set, const char* separator, char* out, size_t size)
{
    size_t at = 0;
    if (size > 0) out[0] = '\0';
    for (int k = 0; k < NUM_PARAMETERS; k++) {
        char value[40];
        shortest(value, sizeof value, get_value(set, k), table[k].kind == PARAMETER_ENERGY);
        // Once the room is used up the size passed is 0, and snprintf then writes nothing.
        const int n = std::snprintf(out + at, at < size ? size - at : 0, "%s%s=%s", k ? separator : "", table[k].name,
                                    value);
        // The result counts the entries that fitted whole, each with room for the terminator, so a
        // length that just equals the room left is too long.
        if (n < 0 || at + static_cast<size_t>(n) >= size) return at;
        at += static_cast<size_t>(n);
    }
    return at;
}

void print_parameter_help(void* stream)
{
    const parameters_type defaults = default_parameters();
    for (int k = 0; k < NUM_PARAMETERS; k++) {
        char range[96];
        range_text(k, range, sizeof range);
        char value[40];
        // Defaults are printed from default_parameters, not from the values in force, so the help
        // reads the same after a change.
        shortest(value, sizeof value, get_value(&defaults, k), table[k].kind == PARAMETER_ENERGY);
        std::fprintf(static_cast<std::FILE*>(stream), "    %-22s %s, default %s:\n    %-22s %s\n", table[k].name,
                     range, value, "", table[k].help);
    }
}

void set_parameters_in_force(const parameters_type* set) { in_force = *set; }

void get_parameters_in_force(parameters_type* out) { *out = in_force; }

double parameter_mutation_rate() { return in_force.mutation_rate; }
double parameter_crossover_switch_rate() { return in_force.crossover_switch_rate; }
uint32_t parameter_founders() { return in_force.founders; }
float parameter_energy_budget() { return in_force.energy_budget; }
uint32_t parameter_old_age_limit() { return in_force.old_age_limit; }
uint32_t parameter_food_bud_period() { return in_force.food_bud_period; }
