// The command line of tidemarl-sim, parsed and checked before anything runs,
// so a bad argument writes nothing.
#pragma once

#include <cstdint>

#include "platform/raster.h"
#include "research/parameters.h"
#include "swimbots/swimmer_record.h"

constexpr int SIM_NUM_SEEDS = 1000;
constexpr int SIM_MAX_STRESS_SWIMMERS = 999;
// A picture is the back buffer, so it can be no larger than the raster.
constexpr int SIM_MAX_PICTURE_SIDE = RASTER_MAX_WIDTH < RASTER_MAX_HEIGHT ? RASTER_MAX_WIDTH : RASTER_MAX_HEIGHT;
constexpr float SIM_MAX_VIEW_COORDINATE = 100000.0f;

enum sim_mode_type : int8_t {
    SIM_MODE_RUN = 0,
    SIM_MODE_HELP = 1,
    SIM_MODE_INFO = 2,
    SIM_MODE_FONT_SHEET = 3,
    SIM_MODE_BENCH_SUITE = 4,  // --bench on its own
    SIM_MODE_EXPORT_PHYLOGENY = 5,  // --phylogeny FILE --from-lineage DB
};

struct sim_options_type {
    sim_mode_type mode;
    bool seed_given;
    int seed;  // 0 to 999
    uint32_t ticks;
    SwimmerInitialization start;
    bool start_given;
    Attraction_criterion criterion;  // NO_ATTRACTION: leave the pond's own
    uint32_t report_every;           // 0: no report lines
    const char* csv_file;
    const char* traits_file;         // population traits at every sample
    uint32_t sample_every;           // ticks between CSV rows: a multiple of the sample period
    bool bench;
    int stress;                      // 0: no stress start
    const char* load_file;
    const char* save_file;
    const char* info_file;
    const char* snapshot_file;
    const char* plot_file;           // the population graph after the run
    int width;
    int height;
    bool view_given;
    float view_x;
    float view_y;
    float view_size;
    bool global_view;
    uint32_t snapshot_every;         // 0: no time-lapse
    const char* snapshot_dir;
    const char* font_sheet_file;
    bool quiet;                      // no report lines, progress or summary
    bool check_lanes;                // run the lane and one-at-a-time body steps side by side
    uint32_t bench_frames;           // 0: none; else frames drawn after the run and timed
    bool ticks_given;
    int describe_slot;               // -1: none; else the slot described after the run
    // Experiments: the parameters of --set and --config (defaults elsewhere),
    // which of them were given, neutral mate choice, checkpoints.
    parameters_type parameters;
    uint32_t parameters_given;
    bool neutral;
    uint32_t checkpoint_every;       // 0: none
    const char* lineage_file;        // the lineage database of the run
    bool lineage_prune;              // drop lines that died out as the run goes
    const char* lineage_stats_file;  // founder lines, generations, genomes at every sample
    const char* phylogeny_file;      // the ALife phylogeny CSV after the run
    const char* phylogeny_from;      // export the phylogeny of this database and stop
};

// The options of a run given no arguments: a plain run with every default.
void set_default_sim_options(sim_options_type* options);
// Fills *options from the arguments. On a bad argument returns false and
// writes a one-line reason (without a newline) into error.
bool parse_sim_options(int argc, char** argv, sim_options_type* options, char* error, int error_size);

// The name that --criterion takes for neutral mate choice.
constexpr const char* NEUTRAL_CRITERION_NAME = "neutral";

// The readable name of a criterion ("long", "similar-color"), or "none".
const char* criterion_name(Attraction_criterion criterion);
// NO_ATTRACTION when the name is not one of the ten.
Attraction_criterion criterion_from_name(const char* name);

void print_sim_help();
