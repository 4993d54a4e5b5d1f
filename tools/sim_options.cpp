/*
 * Turns the command line into a sim_options_type, or into one error message, before anything runs.
 * parse_sim_options fills in the defaults, reads the arguments from left to right with small
 * strict parsers, then checks how the options go together and picks the mode. The help text is
 * also data: an option that takes a value is accepted only if the text lists it, so the text and
 * the chain of comparisons must change together. The criterion table serves both directions, from
 * name to criterion for the options and back for the outputs.
 */
#include "tools/sim_options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "observation/stats.h"

namespace {

struct criterion_entry_type {
    const char* name;
    Attraction_criterion criterion;
};

// Searched by field, so the order is free, but each name and each criterion must appear once or
// the first would win. The neutral control is not here, as it is a flag beside the criterion. The
// names are also written out in the help text and in the --criterion message, so a new row must be
// added there too.
const criterion_entry_type criteria[] = {
    {"similar-color", SIMILAR_COLOR_ATTRACTION},
    {"big", BIG_ATTRACTION},
    {"hyper", HYPER_ATTRACTION},
    {"long", LONG_ATTRACTION},
    {"straight", STRAIGHT_ATTRACTION},
    {"opposite-color", OPPOSITE_COLOR_ATTRACTION},
    {"small", SMALL_ATTRACTION},
    {"still", STILL_ATTRACTION},
    {"short", SHORT_ATTRACTION},
    {"crooked", CROOKED_ATTRACTION},
};

// Writes the message and returns false, so a caller can report and leave in one statement. Both
// details default to empty text for formats that use fewer than two, and a message too long for
// the buffer is cut short. Text from the user goes in as a or b, not as the format, where a % in
// it would be read as a directive.
bool fail(char* error, int error_size, const char* format, const char* a = "", const char* b = "")
{
    std::snprintf(error, static_cast<size_t>(error_size), format, a, b);
    return false;
}

// Plain decimal only: an optional minus and digits, and for a fraction a
// point and an exponent. strtoll and strtof would also take leading blanks,
// a plus sign, hexadecimal, "inf" and "nan".
bool plain_decimal(const char* text, bool fraction)
{
    const char* p = text;
    if (*p == '-') {
        p++;
    }
    // Digits on both sides of the point are counted together, so for a fraction '5.' and '.5' pass
    // while '-' and '.' do not.
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        p++;
        digits++;
    }
    if (fraction && *p == '.') {
        p++;
        while (*p >= '0' && *p <= '9') {
            p++;
            digits++;
        }
    }
    if (digits == 0) {
        return false;
    }
    // An exponent needs at least one digit after its optional sign: '2e-3' passes, '2e' and '2e-'
    // do not.
    if (fraction && (*p == 'e' || *p == 'E')) {
        p++;
        if (*p == '-' || *p == '+') {
            p++;
        }
        if (!(*p >= '0' && *p <= '9')) {
            return false;
        }
        while (*p >= '0' && *p <= '9') {
            p++;
        }
    }
    // Anything left over, such as the blank in '5 ' or the point in '5.0' when no fraction is
    // allowed, refuses the whole text.
    return *p == '\0';
}

// A whole decimal number in [low, high], nothing else on the argument.
bool parse_integer(const char* text, long long low, long long high, long long* out)
{
    // plain_decimal runs first, so strtoll sees only digits and perhaps a minus, and the one thing
    // left to go wrong is the range.
    if (text == nullptr || !plain_decimal(text, false)) {
        return false;
    }
    // strtoll reports a number beyond long long through errno, which it does not clear on success,
    // so errno must be 0 before the call.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // The limits include both ends. out is written only on success, so a caller's variable keeps
    // its value after a refusal.
    if (errno != 0 || *end != '\0' || value < low || value > high) {
        return false;
    }
    *out = value;
    return true;
}

bool parse_float(const char* text, float* out)
{
    if (text == nullptr || !plain_decimal(text, true)) {
        return false;
    }
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // Well-formed text can still be too large: '1e99' becomes infinity in a float and is refused
    // here.
    if (*end != '\0' || !std::isfinite(value)) {
        return false;
    }
    *out = value;
    return true;
}

// Reads WIDTHxHEIGHT by cutting a copy at the first 'x': '600x500' becomes '600' and '500'. A
// second 'x' stays in the height and fails there, and a blank or a missing side fails too. Both
// results are written together, only when both sides are good.
bool parse_size(const char* text, int* width, int* height)
{
    char buffer[64];
    if (std::strlen(text) >= sizeof buffer) {
        return false;
    }
    std::strcpy(buffer, text);
    char* x = std::strchr(buffer, 'x');
    if (x == nullptr) {
        return false;
    }
    *x = '\0';
    long long w = 0;
    long long h = 0;
    if (!parse_integer(buffer, 1, SIM_MAX_PICTURE_SIDE, &w) ||
        !parse_integer(x + 1, 1, SIM_MAX_PICTURE_SIDE, &h)) {
        return false;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// Reads X,Y,SIZE, each a number as parse_float takes it. Unlike parse_size it may have written
// some results when it returns false, so they count only after true.
bool parse_view(const char* text, float* x, float* y, float* size)
{
    char buffer[128];
    if (std::strlen(text) >= sizeof buffer) {
        return false;
    }
    std::strcpy(buffer, text);
    char* first = std::strchr(buffer, ',');
    if (first == nullptr) {
        return false;
    }
    char* second = std::strchr(first + 1, ',');
    if (second == nullptr) {
        return false;
    }
    *first = '\0';
    *second = '\0';
    // The operands run from left to right, so each number is parsed before its limit is tested. X
    // and Y may be negative, as in '-100,50.5,800'; the size must be above 0, so '0,0,0' is
    // refused. A third comma would still be in the last piece and fail there.
    return parse_float(buffer, x) && parse_float(first + 1, y) && parse_float(second + 1, size) &&
           std::fabs(*x) <= SIM_MAX_VIEW_COORDINATE && std::fabs(*y) <= SIM_MAX_VIEW_COORDINATE &&
           *size > 0.0f && *size <= SIM_MAX_VIEW_COORDINATE;
}

// Printed by print_sim_help and searched by is_documented_option. An option with a value must
// start a line here after exactly two blanks and be followed by a blank or a line break, or it is
// refused as unknown even when parse_sim_options handles it. Flags do not go through that search.
const char sim_help_text[] =
    "Usage: tidemarl-sim [OPTION]...\n"
    "Runs a Tidemarl pond without a window, as fast as the machine allows, with\n"
    "exactly the same tick as the desktop program. The recovery file of the\n"
    "desktop program is neither read nor written.\n"
    "\n"
    "Starting the pond:\n"
    "  --seed K            random stream K, 0 to 999 (the pond has exactly 1000);\n"
    "                      the same seed and options give the same run, bit for\n"
    "                      bit. Default: chosen from the clock, as the desktop\n"
    "                      program does, and printed so the run can be repeated\n"
    "  --start KIND        random (default), designer or humanoid: after the\n"
    "                      normal start-up, start fresh as the file screen's\n"
    "                      \"Frankenstein Zoo\" and \"Humanoids!\" buttons do\n"
    "  --load FILE         start from a pool file instead of a new pond\n"
    "  --criterion NAME    the pond-wide mate choice, applied after the start:\n"
    "                      similar-color, big, hyper, long, straight,\n"
    "                      opposite-color, small, still, short, crooked\n"
    "                      (a new pond courts by long), or neutral: a control\n"
    "                      whose mate choice ignores the body, each chooser\n"
    "                      pursuing the nearest swimbot it sees (its pool file\n"
    "                      says long; the companion file beside it, neutral)\n"
    "  --set NAME=VALUE    a parameter of the pond instead of its usual value\n"
    "                      (repeatable; the last value of a name counts; the\n"
    "                      names, ranges and defaults are listed at the end)\n"
    "  --config FILE       NAME=VALUE lines of parameters (blank lines and #\n"
    "                      comments allowed), read where it stands among --set.\n"
    "                      The values in force are written beside every --csv\n"
    "                      and --traits FILE as FILE.params (itself a --config\n"
    "                      file), and on the line after the seed line\n"
    "  --stress N          FOR BENCHMARKS ONLY: fill slots 0 to N-1 (N up to 999)\n"
    "                      with random swimbots regardless of the energy rule,\n"
    "                      to measure the cost at the population cap. The\n"
    "                      energy budget does not hold in such a pond, so a\n"
    "                      pool file saved from it is refused when loaded\n"
    "\n"
    "Running:\n"
    "  --ticks N           ticks to run (default 10000)\n"
    "  --report N          a report line every N ticks: tick, swimbots, food\n"
    "                      bits, births so far, mean offspring, the pond's\n"
    "                      energy and the criterion\n"
    "  --csv FILE          every statistics sample (every 100 ticks) as a CSV row:\n"
    "                      tick, food count, swimbot count, mean efficiency,\n"
    "                      food energy, mean offspring, swimbot energy, pond\n"
    "                      energy, total energy (the last two as sampled, before\n"
    "                      the pond is corrected back to the 70000 budget)\n"
    "  --traits FILE       at every statistics sample, a CSV row of the living\n"
    "                      swimbots' traits, each as mate choice scores it (0 to\n"
    "                      1): mean and standard deviation of mass (big), hyperness\n"
    "                      (hyper), length (long), straightness (straight), colour\n"
    "                      purity (the body's share of its own dominant colour,\n"
    "                      similar-color), and of the number of parts; then the\n"
    "                      share of swimbots by dominant colour. small, still,\n"
    "                      short and crooked score 1 minus their opposite's\n"
    "                      measure. Measuring changes nothing in the run\n"
    "  --sample-every N    write a --csv and --traits row only every N ticks (a\n"
    "                      multiple of 100; default 100, every sample)\n"
    "  --bench             ticks per second and microseconds per tick of the run;\n"
    "                      on its own, the standard benchmark: the seed-1 pond,\n"
    "                      stress ponds of 200, 500 and 999 swimbots, and frames\n"
    "                      at 600x500 and 1920x1080 in the close and whole-pool\n"
    "                      views (medians of three runs each)\n"
    "  --bench-frames N    after the run, draw N frames of the pond at --size (and\n"
    "                      --view or --global-view) and report the milliseconds\n"
    "                      per frame. Drawing draws from the random stream (the\n"
    "                      sparkles), so the pond after it is not the undrawn one\n"
    "  --quiet             no seed line, report lines, progress bar or summary;\n"
    "                      a seed chosen from the clock still goes to stderr\n"
    "  --check-lanes       FOR DEBUGGING: compute every body both in vector lanes\n"
    "                      and one at a time, go on with the one-at-a-time\n"
    "                      results, and stop at the first field where the two\n"
    "                      differ, or at a body that waited on a bound its strokes\n"
    "                      went beyond, naming the tick, slot and field (exit\n"
    "                      code 1). Refused (exit code 2) where the processor has\n"
    "                      no lanes\n"
    "  --save FILE         write the pond to a pool file after the run (also after\n"
    "                      a failed write or a stop by signal), and its companion\n"
    "                      FILE.sqlite, with which a --load goes on exactly\n"
    "  --checkpoint-every N  with --save FILE: every N ticks, save FILE (and its\n"
    "                      companion) as a checkpoint. The same command started\n"
    "                      again after an interruption goes on from the last one:\n"
    "                      --csv and --traits are cut back to its tick, and all the\n"
    "                      outputs come out as the uninterrupted run's\n"
    "  --info FILE         say what a pool file holds, or why it cannot be read\n"
    "                      (on its own; exit code 1 when it cannot be read)\n"
    "  --describe SLOT     after the run (no ticks unless --ticks is given),\n"
    "                      print the swimbot in SLOT (0 to 999), one fact a\n"
    "                      line: age, energy, parts, food eaten, offspring,\n"
    "                      brain state, dominant colour, and its genes by\n"
    "                      group; nothing else is printed. Exit code 1 when\n"
    "                      the slot holds no living swimbot\n"
    "\n"
    "Lineage (every swimbot's id, parents, generation, genes and death, in an\n"
    "SQLite database; a --save writes it beside the pool file as FILE.sqlite,\n"
    "and a --load continues the one beside the loaded file when it matches):\n"
    "  --lineage FILE      keep the run's lineage in the database FILE (made anew)\n"
    "  --lineage-prune     drop the dead that have no living descendant, every\n"
    "                      50000 ticks, so a long run stays bounded\n"
    "  --lineage-stats FILE  at every statistics sample, a CSV row: living\n"
    "                      swimbots, founders, founders with living descendants,\n"
    "                      mean and highest generation, distinct genomes\n"
    "  --phylogeny FILE    after the run, the phylogeny in the ALife Data\n"
    "                      Standards CSV: id, ancestor_list (\"[pursuer, pursued]\",\n"
    "                      [none] for a founder), origin_time, destruction_time\n"
    "                      (inf while alive), generation, pond, then what the\n"
    "                      criteria score: parts, mass, color, the six colour\n"
    "                      shares, long, straight, hyper and hyper_time\n"
    "  --from-lineage DB   with --phylogeny FILE only: export DB's phylogeny\n"
    "\n"
    "Pictures (PNG), drawn by the desktop program's own frame code, with the\n"
    "title hidden as after the first click:\n"
    "  --snapshot FILE     the frame after the run\n"
    "  --plot FILE         after the run (and after --save), the frame with the\n"
    "                      statistics screen open: the swimbot and food counts of\n"
    "                      the last 100000 ticks, as the desktop program graphs them\n"
    "  --size WxH          picture size in pixels (default 600x500)\n"
    "  --view X,Y,SIZE     show the square of side SIZE centred on (X, Y) of the\n"
    "                      pond (-4000 to 4000 on both axes)\n"
    "  --global-view       show the whole pond\n"
    "  --snapshot-every N  during the run, a frame every N ticks, numbered, into\n"
    "  --snapshot-dir DIR  DIR (made if missing): a time-lapse.\n"
    "                      Note: drawing a frame draws from the pond's one random\n"
    "                      stream (the sparkles), just as the desktop program's\n"
    "                      frames do, so a run with --snapshot-every takes a\n"
    "                      different course from the same run without it. A\n"
    "                      final --snapshot does not change the run before it\n"
    "  --font-sheet FILE   a picture of every glyph of the font and some labels\n"
    "                      (only --size may go with it)\n"
    "\n"
    "  --help              this text\n"
    "\n"
    "SIGINT and SIGTERM stop the run after its current tick: the --save pond and\n"
    "whole CSV rows are written, and the program then ends by that signal.\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 bad arguments\n"
    "(nothing is run or written).\n";

// Every option is documented in the help, each on a line of its own.
bool is_documented_option(const char* option)
{
    const size_t length = std::strlen(option);
    // Each match is a line break, two blanks and two dashes, so options mentioned inside the
    // deeper indented descriptions are passed over. Searching on from at + 1 finds the next such
    // line.
    for (const char* at = std::strstr(sim_help_text, "\n  --"); at != nullptr; at = std::strstr(at + 1, "\n  --")) {
        const char* name = at + 3;
        // The character after the name must end it: '--snap' matches the start of '--snapshot' but
        // is followed by 's', so a shortened name is refused, and '--snapshot' is not taken for
        // '--snapshot-every'.
        if (std::strncmp(name, option, length) == 0 && (name[length] == ' ' || name[length] == '\n')) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Gives the name for a criterion. NO_ATTRACTION and other values outside the table come out as
// 'none', which is not a name that --criterion takes.
const char* criterion_name(Attraction_criterion criterion)
{
    for (const criterion_entry_type& entry : criteria) {
        if (entry.criterion == criterion) {
            return entry.name;
        }
    }
    return "none";
}

// The name must match exactly, capitals included. NO_ATTRACTION means not found, and the neutral
// name gives it too, so a caller must look for that name itself.
Attraction_criterion criterion_from_name(const char* name)
{
    for (const criterion_entry_type& entry : criteria) {
        if (std::strcmp(entry.name, name) == 0) {
            return entry.criterion;
        }
    }
    return NO_ATTRACTION;
}

// Gives the options of a bare command line. Fields not named below keep their value-initialised
// state, on which the parser relies: a null file name or a count of 0 means that the option was
// not given.
void set_default_sim_options(sim_options_type* o)
{
    *o = sim_options_type{};
    o->mode = SIM_MODE_RUN;
    o->ticks = 10000;
    o->start = SWIMMER_INITIALIZATION_RANDOM;
    o->criterion = NO_ATTRACTION;
    o->sample_every = STATS_SAMPLE_PERIOD;
    o->width = 600;
    o->height = 500;
    // 0 is a real slot, so -1 marks that --describe was not given.
    o->describe_slot = -1;
    // --set and --config change single values of this full set, so it must be in place before they
    // are read.
    o->parameters = default_parameters();
}

// Defaults come first, then one pass over the arguments, then the checks that need all of them
// together. A repeated option replaces its earlier value, --set and --config change the same
// parameters in the order they stand, and --help ends the pass at once, so mistakes after it go
// unnoticed. On false the options may be half filled and only the error counts. File names are
// kept as pointers into argv, which must outlive them.
bool parse_sim_options(int argc, char** argv, sim_options_type* o, char* error, int error_size)
{
    set_default_sim_options(o);

    // Counts options, not their values, and leaves out --size, for the --font-sheet check after
    // the loop.
    int options_besides_picture_size = 0;
    for (int i = 1; i < argc; i++) {
        const char* option = argv[i];
        if (std::strcmp(option, "--size") != 0) {
            options_besides_picture_size++;
        }
        // Every option but the flags takes exactly one value.
        const bool is_flag = std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0 ||
                             std::strcmp(option, "--bench") == 0 ||
                             std::strcmp(option, "--global-view") == 0 ||
                             std::strcmp(option, "--quiet") == 0 ||
                             std::strcmp(option, "--check-lanes") == 0 ||
                             std::strcmp(option, "--lineage-prune") == 0;
        const char* value = nullptr;
        // Flags skip the checks below, so a new flag must be added to the list above; otherwise it
        // would need a help entry and swallow the next argument as its value.
        if (!is_flag) {
            if (std::strncmp(option, "--", 2) != 0) {
                return fail(error, error_size, "unexpected argument '%s' (options start with --; see --help)", option);
            }
            if (!is_documented_option(option)) {
                return fail(error, error_size, "unknown option '%s' (see --help)", option);
            }
            if (i + 1 >= argc) {
                return fail(error, error_size, "%s needs a value (see --help)", option);
            }
            // The next argument is the value whatever it starts with, so --view -100,50,800 works;
            // moving i on keeps it from being read as an option.
            value = argv[++i];
        }
        long long number = 0;
        if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
            o->mode = SIM_MODE_HELP;
            return true;
        } else if (std::strcmp(option, "--bench") == 0) {
            o->bench = true;
        } else if (std::strcmp(option, "--global-view") == 0) {
            o->global_view = true;
        } else if (std::strcmp(option, "--quiet") == 0) {
            o->quiet = true;
        } else if (std::strcmp(option, "--check-lanes") == 0) {
            o->check_lanes = true;
        } else if (std::strcmp(option, "--lineage-prune") == 0) {
            o->lineage_prune = true;
        } else if (std::strcmp(option, "--lineage") == 0) {
            o->lineage_file = value;
        } else if (std::strcmp(option, "--lineage-stats") == 0) {
            o->lineage_stats_file = value;
        } else if (std::strcmp(option, "--phylogeny") == 0) {
            o->phylogeny_file = value;
        } else if (std::strcmp(option, "--from-lineage") == 0) {
            o->phylogeny_from = value;
        } else if (std::strcmp(option, "--seed") == 0) {
            if (!parse_integer(value, 0, SIM_NUM_SEEDS - 1, &number)) {
                return fail(error, error_size,
                            "--seed '%s' is not a whole number from 0 to 999: the pond has exactly 1000 random streams", value);
            }
            // Kept apart from the number, because 0 is a valid seed and could not mean 'not
            // given'.
            o->seed_given = true;
            o->seed = static_cast<int>(number);
        } else if (std::strcmp(option, "--ticks") == 0) {
            // The number is read as a long long, which holds the whole unsigned 32-bit range, so
            // 4294967296 is refused here rather than wrapping to 0 in the cast below.
            if (!parse_integer(value, 0, UINT32_MAX, &number)) {
                return fail(error, error_size, "--ticks '%s' is not a whole number from 0 to 4294967295", value);
            }
            o->ticks = static_cast<uint32_t>(number);
            // Lets --describe tell an explicit --ticks 10000 from the default of the same value.
            o->ticks_given = true;
        } else if (std::strcmp(option, "--describe") == 0) {
            if (!parse_integer(value, 0, MAX_SWIMMERS - 1, &number)) {
                return fail(error, error_size, "--describe '%s' is not a swimbot slot from 0 to 999", value);
            }
            o->describe_slot = static_cast<int>(number);
        } else if (std::strcmp(option, "--start") == 0) {
            if (std::strcmp(value, "random") == 0) {
                o->start = SWIMMER_INITIALIZATION_RANDOM;
            } else if (std::strcmp(value, "designer") == 0) {
                o->start = SWIMMER_INITIALIZATION_DESIGNER;
            } else if (std::strcmp(value, "humanoid") == 0) {
                o->start = SWIMMER_INITIALIZATION_HUMANOID;
            } else {
                return fail(error, error_size, "--start '%s' is not one of random, designer, humanoid", value);
            }
            // Set for random too, so that --load can refuse any --start, even one that names the
            // default.
            o->start_given = true;
        } else if (std::strcmp(option, "--criterion") == 0) {
            // Both fields are set on each --criterion, so a later one replaces an earlier one
            // completely: 'neutral' and then 'big' leaves neutral false and the criterion big.
            o->neutral = std::strcmp(value, NEUTRAL_CRITERION_NAME) == 0;
            o->criterion = criterion_from_name(value);
            // The neutral name is not in the table and also comes back as NO_ATTRACTION, so only
            // the two tests together tell it from a wrong name.
            if (o->criterion == NO_ATTRACTION && !o->neutral) {
                return fail(error, error_size,
                            "--criterion '%s' is not one of similar-color, big, hyper, long, straight, "
                            "opposite-color, small, still, short, crooked, neutral", value);
            }
        } else if (std::strcmp(option, "--set") == 0) {
            char reason[400];
            if (!apply_parameter_assignment(&o->parameters, value, &o->parameters_given, reason, sizeof reason)) {
                return fail(error, error_size, "--set %s", reason);
            }
        } else if (std::strcmp(option, "--config") == 0) {
            char reason[400];
            if (!apply_parameter_file(&o->parameters, value, &o->parameters_given, reason, sizeof reason)) {
                return fail(error, error_size, "--config %s", reason);
            }
        } else if (std::strcmp(option, "--checkpoint-every") == 0) {
            // 0 is refused because the field uses it for 'no checkpoints', as the tests after the
            // loop show.
            if (!parse_integer(value, 1, UINT32_MAX, &number)) {
                return fail(error, error_size, "--checkpoint-every '%s' is not a whole number of ticks of at least 1", value);
            }
            o->checkpoint_every = static_cast<uint32_t>(number);
        } else if (std::strcmp(option, "--report") == 0) {
            if (!parse_integer(value, 1, UINT32_MAX, &number)) {
                return fail(error, error_size, "--report '%s' is not a whole number of ticks of at least 1", value);
            }
            o->report_every = static_cast<uint32_t>(number);
        } else if (std::strcmp(option, "--csv") == 0) {
            o->csv_file = value;
        } else if (std::strcmp(option, "--traits") == 0) {
            o->traits_file = value;
        } else if (std::strcmp(option, "--sample-every") == 0) {
            // Rows can be written only at statistics samples: with their period of 100, 300
            // passes, while 50 is below the minimum and 250 leaves a remainder of 50. The range
            // test comes first, so number is set before the remainder is taken.
            if (!parse_integer(value, STATS_SAMPLE_PERIOD, UINT32_MAX, &number) || number % STATS_SAMPLE_PERIOD != 0) {
                return fail(error, error_size,
                            "--sample-every '%s' is not a whole number of ticks that is a multiple of 100: "
                            "the statistics sample every 100 ticks", value);
            }
            o->sample_every = static_cast<uint32_t>(number);
        } else if (std::strcmp(option, "--stress") == 0) {
            if (!parse_integer(value, 1, SIM_MAX_STRESS_SWIMMERS, &number)) {
                return fail(error, error_size, "--stress '%s' is not a number of swimbots from 1 to 999", value);
            }
            o->stress = static_cast<int>(number);
        } else if (std::strcmp(option, "--load") == 0) {
            o->load_file = value;
        } else if (std::strcmp(option, "--save") == 0) {
            o->save_file = value;
        } else if (std::strcmp(option, "--info") == 0) {
            o->info_file = value;
        } else if (std::strcmp(option, "--plot") == 0) {
            o->plot_file = value;
        } else if (std::strcmp(option, "--snapshot") == 0) {
            o->snapshot_file = value;
        } else if (std::strcmp(option, "--size") == 0) {
            if (!parse_size(value, &o->width, &o->height)) {
                char limit[16];
                std::snprintf(limit, sizeof limit, "%d", SIM_MAX_PICTURE_SIDE);
                return fail(error, error_size, "--size '%s' is not WIDTHxHEIGHT with each side from 1 to %s pixels", value,
                            limit);
            }
        } else if (std::strcmp(option, "--view") == 0) {
            if (!parse_view(value, &o->view_x, &o->view_y, &o->view_size)) {
                return fail(error, error_size, "--view '%s' is not X,Y,SIZE with X and Y within 100000 of the pond's centre and SIZE above 0, at most 100000", value);
            }
            o->view_given = true;
        } else if (std::strcmp(option, "--snapshot-every") == 0) {
            if (!parse_integer(value, 1, UINT32_MAX, &number)) {
                return fail(error, error_size, "--snapshot-every '%s' is not a whole number of ticks of at least 1", value);
            }
            o->snapshot_every = static_cast<uint32_t>(number);
        } else if (std::strcmp(option, "--bench-frames") == 0) {
            if (!parse_integer(value, 1, UINT32_MAX, &number)) {
                return fail(error, error_size, "--bench-frames '%s' is not a whole number of frames of at least 1", value);
            }
            o->bench_frames = static_cast<uint32_t>(number);
        } else if (std::strcmp(option, "--snapshot-dir") == 0) {
            o->snapshot_dir = value;
        } else if (std::strcmp(option, "--font-sheet") == 0) {
            o->font_sheet_file = value;
        } else {
            // Reached when the help search accepts something that no comparison knows, such as a
            // single argument '--seed K' with its blank, which stands like that in the help.
            return fail(error, error_size, "unknown option '%s' (see --help)", option);
        }
    }

    // Combinations that cannot mean what the user wants.
    if (o->info_file && argc != 3) {
        // An argc of 3 is the program name, --info and its file, so anything more is refused.
        return fail(error, error_size, "--info FILE is used on its own");
    }
    // --font-sheet itself counts as one, so more than 1 means that something besides it and --size
    // was given, or --font-sheet twice.
    if (o->font_sheet_file && options_besides_picture_size > 1) {
        return fail(error, error_size, "--font-sheet FILE takes no other option but --size");
    }
    if (o->load_file && (o->start_given || o->stress)) {
        return fail(error, error_size, "--load starts from a file; it cannot be combined with %s",
                    o->start_given ? "--start" : "--stress");
    }
    if (o->stress && o->start_given && o->start != SWIMMER_INITIALIZATION_RANDOM) {
        return fail(error, error_size, "--stress fills the pond with random swimbots; it cannot be combined with --start %s",
                    o->start == SWIMMER_INITIALIZATION_DESIGNER ? "designer" : "humanoid");
    }
    if (o->checkpoint_every && !o->save_file) {
        return fail(error, error_size, "--checkpoint-every N needs --save FILE, the checkpoint it keeps");
    }
    if (o->checkpoint_every && (o->snapshot_every || o->stress)) {
        return fail(error, error_size, "--checkpoint-every cannot be combined with %s",
                    o->snapshot_every ? "--snapshot-every" : "--stress");
    }
    if (o->view_given && o->global_view) {
        return fail(error, error_size, "--view and --global-view exclude each other");
    }
    // True when just one of the two is present: an interval without a folder, or a folder without
    // an interval.
    if ((o->snapshot_every != 0) != (o->snapshot_dir != nullptr)) {
        return fail(error, error_size, "--snapshot-every N and --snapshot-dir DIR go together");
    }
    // Gathers everything that makes a picture. --size is left out of the test below, because width
    // and height hold defaults and do not show whether it was given.
    const bool draws = o->snapshot_file || o->plot_file || o->snapshot_every || o->font_sheet_file || o->bench_frames;
    if (!draws && (o->view_given || o->global_view)) {
        return fail(error, error_size, "%s only applies to pictures (--snapshot, --snapshot-every, --plot or --bench-frames)",
                    o->view_given ? "--view" : "--global-view");
    }

    // An argc of 5 is the program name and two options with a value each, so with both present
    // there is no room for a third.
    if (o->phylogeny_from && (!o->phylogeny_file || argc != 5)) {
        return fail(error, error_size, "--from-lineage DB goes with --phylogeny FILE and nothing else");
    }
    // An export reads an existing database and needs no --lineage, so it is let through; the check
    // above has already settled what may go with it. If several of the three are given, the
    // message names the first in the order of the test.
    if (!o->lineage_file && !o->phylogeny_from && (o->lineage_prune || o->lineage_stats_file || o->phylogeny_file)) {
        return fail(error, error_size, "%s needs --lineage FILE",
                    o->lineage_prune ? "--lineage-prune" : o->lineage_stats_file ? "--lineage-stats" : "--phylogeny");
    }
    if (o->phylogeny_from) {
        o->mode = SIM_MODE_EXPORT_PHYLOGENY;
        return true;
    }

    // A pond is described as it stands, unless ticks are asked for; the
    // description is then all that is printed.
    if (o->describe_slot >= 0) {
        // Decided after the loop, so it does not matter whether --ticks stands before or after
        // --describe.
        if (!o->ticks_given) o->ticks = 0;
        o->quiet = true;
    }

    // An argc of 2 is the program name and --bench, which then means the standard benchmark;
    // beside other options bench is only a flag on the run. The checks above keep these cases
    // apart: --info stands alone, and --font-sheet goes only with --size.
    if (o->bench && argc == 2) {
        o->mode = SIM_MODE_BENCH_SUITE;
    } else if (o->info_file) {
        o->mode = SIM_MODE_INFO;
    } else if (o->font_sheet_file) {
        o->mode = SIM_MODE_FONT_SHEET;
    }
    return true;
}

// The parameter list comes from the parameters' own code and must follow the text, which says that
// the names and ranges are listed at the end.
void print_sim_help()
{
    std::fputs(sim_help_text, stdout);
    std::fputs("\nParameters for --set and --config:\n", stdout);
    print_parameter_help(stdout);
}
