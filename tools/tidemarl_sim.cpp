// tidemarl-sim: a pond without a window, run through the driver's own
// start-up and tick, for experiments, teaching, tests and benchmarks.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "companion/companion.h"
#include "control/census.h"
#include "control/control.h"
#include "environment/food.h"
#include "environment/pond.h"
#include "interface/interface.h"
#include "lineage/lineage.h"
#include "observation/microscope.h"
#include "observation/stats.h"
#include "persistence/save_load.h"
#include "swimbots/swimmers.h"
#include "research/parameters.h"
#include "research/run_progress.h"
#include "tools/describe_output.h"
#include "tools/experiment_outputs.h"
#include "tools/font_sheet.h"
#include "tools/lineage_stats.h"
#include "tools/output_files.h"
#include "tools/plot.h"
#include "tools/png_output.h"
#include "tools/sim_options.h"
#include "tools/stress.h"
#include "tools/traits.h"

namespace {

// The codes also travel between processes: the benchmark suite takes a child that ends with
// anything but EXIT_DONE as a failed case.
constexpr int EXIT_DONE = 0;
constexpr int EXIT_FILE_FAILED = 1;
constexpr int EXIT_BAD_ARGUMENTS = 2;

// The signal (SIGINT, SIGTERM) that asked the run to stop after its tick.
volatile sig_atomic_t stop_signal = 0;

// The first signal leaves only its number behind. The loop in run() tests it between ticks, and
// main() raises the same signal again once everything is closed.
void on_stop_signal(int number)
{
    if (stop_signal != 0) {
        // A second one ends the program at once; the save is atomic.
        signal(number, SIG_DFL);
        // A signal is blocked while its own handler runs, so this one stays pending and takes its
        // default action when the handler returns.
        raise(number);
    }
    stop_signal = number;
}

// Stops at the end of a tick instead of dying: the pond is saved and the CSV
// rows stay whole. A signal ignored at start (nohup) stays ignored. A closed
// pipe fails its write instead of ending the program.
void catch_stop_signals()
{
    signal(SIGPIPE, SIG_IGN);
    for (const int number : {SIGINT, SIGTERM}) {
        struct sigaction old;
        if (sigaction(number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action{};
        action.sa_handler = on_stop_signal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART resumes a blocking call that the signal interrupts, so a stop request does
        // not show up as a failed write or, in the benchmark parent, as a failed read of the pipe.
        action.sa_flags = SA_RESTART;
        sigaction(number, &action, nullptr);
    }
}

// The seed K names the stream that a start-up clock value of 10 K gives.
uint32_t seed_clock_of(int seed) { return static_cast<uint32_t>(seed) * 10u; }

// Undoes seed_clock_of for seeds 0 to 999 and drops the last digit of any other clock: 12347 gives
// 2347 after the remainder and seed 234, whose own clock value is 2340.
int seed_of_clock(uint32_t clock) { return static_cast<int>((clock % 10000u) / 10u); }

const char* status_reason(FileLoadingStatus status)
{
    switch (status) {
    case FileLoadingStatusCantFindFile: return "it cannot be opened";
    case FileLoadingStatusWrongVersion: return "it holds another version than 3";
    case FileLoadingStatusDamaged: return "it is damaged";
    default: return "it could not be read";
    }
}

// Refusals are printed to standard output like the figures themselves, so a script tells the two
// apart by the exit code.
int print_file_info(const char* name)
{
    static pool_file_info_type info;
    // The reader checks a file's pond against the running one's geometry.
    initialize_pond();
    const bool valid = read_pool_file_info(name, &info);
    if (!valid) {
        switch (info.status) {
        case FileLoadingStatusCantFindFile:
            std::printf("%s: cannot be read: it is missing or cannot be opened\n", name);
            break;
        case FileLoadingStatusWrongVersion:
            std::printf("%s: cannot be read: it is version %d; this program reads version %d\n", name,
                        static_cast<int>(info.version), static_cast<int>(currentVersionNumber));
            break;
        default:
            std::printf("%s: cannot be read: it is damaged: %s\n", name, info.reason);
            break;
        }
        return EXIT_FILE_FAILED;
    }
    std::printf("file: %s\n", name);
    std::printf("version: %d\n", static_cast<int>(info.version));
    std::printf("tick: %u\n", info.time);
    std::printf("criterion: %s\n", criterion_name(static_cast<Attraction_criterion>(info.criterion)));
    std::printf("swimbots: %d\n", static_cast<int>(info.num_swimmers));
    std::printf("food bits: %d\n", static_cast<int>(info.num_food_bits));
    std::printf("pond energy: %.2f\n", static_cast<double>(info.pond_energy));
    return EXIT_DONE;
}

// Opens a row file and writes its header; false, with a message, when either fails.
bool start_row_file(row_file_type* file, const char* name, bool (*write_header)(row_file_type*))
{
    if (!open_row_file(file, name)) {
        return false;
    }
    if (write_header(file)) {
        return true;
    }
    // The reason is printed before the close, so it is that of the failed header write whatever
    // the close does to the record.
    std::fprintf(stderr, "tidemarl-sim: cannot write '%s': %s\n", name, std::strerror(file->error));
    close_row_file(file);
    return false;
}

bool write_csv_header(row_file_type* csv)
{
    // The column order must match the arguments in write_csv_row, where birth_rate fills the
    // mean_offspring column. The length passed on leaves out the terminating zero.
    static const char header[] = "tick,food_count,swimbot_count,mean_efficiency,food_energy,mean_offspring,"
                                 "swimbot_energy,pond_energy,total_energy\n";
    return write_row(csv, header, sizeof header - 1);
}

// Nine significant digits give every float back exactly.
bool write_csv_row(row_file_type* csv, const statistics_sample_type* sample)
{
    char row[256];
    const int length = std::snprintf(row, sizeof row, "%u,%d,%d,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g\n", sample->tick,
                                     static_cast<int>(sample->food_count), static_cast<int>(sample->swimmer_count),
                                     static_cast<double>(sample->energy_efficiency),
                                     static_cast<double>(sample->food_energy), static_cast<double>(sample->birth_rate),
                                     static_cast<double>(sample->swimmer_energy),
                                     static_cast<double>(sample->pond_energy),
                                     static_cast<double>(sample->total_energy));
    // snprintf returns the length the whole row would need. A row that does not fit the buffer
    // therefore counts as a failure and is not written, rather than leaving a cut line in the
    // file.
    return length > 0 && static_cast<size_t>(length) < sizeof row && write_row(csv, row, static_cast<size_t>(length));
}

// The births come from the census that run() starts before its loop. A resumed run hands the
// census its earlier counts first, so the figure covers the whole run and not just the part since
// the checkpoint.
void print_report_line()
{
    const population_census_type census = population_census();
    std::printf("tick %u  swimbots %d  food %d  births %llu  mean offspring %.3f  pond energy %.1f  criterion %s\n",
                control_time(), get_swimmer_count(), number_of_food_bits(),
                static_cast<unsigned long long>(census.births), static_cast<double>(get_average_num_offspring()),
                static_cast<double>(pond_energy_level()), pond_criterion_name());
}

// The two tick figures can differ: ticks_run counts the ticks of this run, including those before
// a checkpoint it resumed from, while control_time() is the pond's own clock, which a loaded pond
// brings along.
void print_summary(uint32_t ticks_run)
{
    const population_census_type census = population_census();
    std::printf("done: %u ticks run, tick %u; %d swimbots, %d food bits; %llu births, %llu deaths; "
                "mean offspring %.3f; pond energy %.1f; criterion %s\n",
                ticks_run, control_time(), get_swimmer_count(), number_of_food_bits(),
                static_cast<unsigned long long>(census.births), static_cast<unsigned long long>(census.deaths),
                static_cast<double>(get_average_num_offspring()), static_cast<double>(pond_energy_level()),
                pond_criterion_name());
    if (get_swimmer_count() == 0) {
        std::printf("the pond is empty: no swimbot is alive\n");
    }
}

void show_progress(uint32_t done, uint32_t total)
{
    constexpr int BAR = 40;
    // Widened to 64 bits because done * 40 no longer fits in 32 bits above 107374182 ticks. For
    // 150 of 600 ticks this gives 10 marks, and the percentage below gives 25. A total of zero
    // counts as finished and avoids the division.
    const int filled = total ? static_cast<int>(static_cast<uint64_t>(done) * BAR / total) : BAR;
    char bar[BAR + 1];
    for (int i = 0; i < BAR; i++) {
        bar[i] = i < filled ? '#' : '.';
    }
    bar[BAR] = '\0';
    const unsigned percent = total ? static_cast<unsigned>(static_cast<uint64_t>(done) * 100u / total) : 100u;
    // The carriage return without a newline redraws the bar over itself. It goes to standard
    // error, so redirected reports do not contain it.
    std::fprintf(stderr, "\r[%s] %3u%%  tick %u", bar, percent, control_time());
    std::fflush(stderr);
}

// The picture's view: a square of the pond, or the whole of it. Applied just
// before drawing, so a final snapshot leaves the run before it untouched.
void apply_picture_view(const sim_options_type* options)
{
    // A picture of the pond, not of the greeting: as after the first click.
    switch_title(0);
    if (!options->global_view && !options->view_given) {
        return;
    }
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
    set_global_view_of_microscope(options->global_view ? 1 : 0);
    // Read after the two setters above, so that handing the record back does not undo them. Only
    // the fields assigned below change; the rest of the microscope's state goes back as it was.
    static microscope_type view;
    get_microscope_data_for_saving_file(&view);
    if (options->view_given) {
        view.center.x = options->view_x;
        view.center.y = options->view_y;
        view.size = options->view_size;
        // The edges lie half the size from the centre and must agree with it: a view at x 500 of
        // size 200 runs from 400 to 600. The top has the larger y.
        view.left = options->view_x - options->view_size * 0.5f;
        view.right = options->view_x + options->view_size * 0.5f;
        view.bottom = options->view_y - options->view_size * 0.5f;
        view.top = options->view_y + options->view_size * 0.5f;
    }
    // Movement left over from the run is cleared, so the view rests where it was put.
    view.velocity = {0.0f, 0.0f};
    view.zoom_velocity = 0.0f;
    // Handing the record back projects it at once, without a tick.
    set_microscope_data(&view);
}

bool make_directory(const char* name)
{
    // EEXIST is also the answer when a plain file has that name, so stat confirms that it is a
    // directory. Parent directories are not made: a missing one is a failure.
    if (mkdir(name, 0777) == 0 || errno == EEXIST) {
        struct stat info;
        if (stat(name, &info) == 0 && S_ISDIR(info.st_mode)) {
            return true;
        }
    }
    std::fprintf(stderr, "tidemarl-sim: cannot make the directory '%s'\n", name);
    return false;
}

bool write_time_lapse_frame(window_type* window, const sim_options_type* options, uint32_t number)
{
    apply_picture_view(options);
    show_graphics(window);
    char name[4096];
    // The padding keeps names in frame order when sorted as text, up to frame 999999. A path that
    // would be cut is refused, since a shortened name could send the picture to another file.
    const int length = std::snprintf(name, sizeof name, "%s/frame_%06u.png", options->snapshot_dir, number);
    if (length < 0 || static_cast<size_t>(length) >= sizeof name) {
        std::fprintf(stderr, "tidemarl-sim: the snapshot directory's name is too long\n");
        return false;
    }
    return write_back_buffer_png(name);
}

// Figures of the last run, for the benchmark suite.
double last_ticks_per_second = 0.0;
// In the suite these figures are set inside a child process, which cannot change the parent's
// copies, so run_in_child sends them back through its pipe.
double last_ms_per_frame = 0.0;
int last_swimbot_count = 0;

// Draws the requested frames back to back; the median of ten slices of them
// is reported, so one slow slice (another process) does not count.
void bench_frames(window_type* window, const sim_options_type* options)
{
    // The caller must ask for at least one frame, or the division into slices below would be by
    // zero. The view is set once, outside the timed part.
    apply_picture_view(options);
    constexpr uint32_t MOST_SLICES = 10;
    const uint32_t slices = options->bench_frames < MOST_SLICES ? options->bench_frames : MOST_SLICES;
    // The remainder is not drawn: 25 frames make 10 slices of 2, so 20 are timed, and the report
    // prints that product rather than the number asked for. With 7 frames there are 7 slices of
    // one.
    const uint32_t per_slice = options->bench_frames / slices;
    double slice_ms[MOST_SLICES];
    for (uint32_t i = 0; i < slices; i++) {
        const auto started = std::chrono::steady_clock::now();
        for (uint32_t f = 0; f < per_slice; f++) {
            show_graphics(window);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        slice_ms[i] = seconds * 1e3 / per_slice;
    }
    std::sort(slice_ms, slice_ms + slices);
    // Averages the two middle slices when their number is even, indices 4 and 5 of ten. For an odd
    // number both indices are the same, 3 of seven. After the sort, slice_ms[0] is the fastest.
    last_ms_per_frame = (slice_ms[(slices - 1) / 2] + slice_ms[slices / 2]) * 0.5;
    // The figure is stored before this return because the suite runs quietly and still reads it.
    if (options->quiet) {
        return;
    }
    std::printf("bench-frames: %u frames at %dx%d, %s: %.3f ms per frame (median of %u slices; fastest %.3f)\n",
                per_slice * slices, options->width, options->height,
                options->global_view ? "whole pool" : (options->view_given ? "given view" : "close view"),
                last_ms_per_frame, slices, slice_ms[0]);
}

// Works in three stages: check the outputs and set up the pond, tick until the count is reached or
// a stop is asked for, then close and save. A failure in the setup returns at once. A failure in
// the loop clears ok and breaks out, so the row files are still closed and the pond is still
// saved, while the pictures and other extras that depend on ok are skipped.
int run(const sim_options_type* options)
{
    static window_type window;
    window.client_width = options->width;
    window.client_height = options->height;
    window.present = nullptr;
    window.user = nullptr;

    // Every output is checked before the first tick, so a long run does not
    // fail at its end.
    const int unusable = check_output_paths(options);
    if (unusable != 0) {
        return unusable;
    }
    // The call answers with the mode now in force, so any other answer means that the checked mode
    // was not accepted.
    if (options->check_lanes && set_body_step_mode(BODY_STEP_CHECKED) != BODY_STEP_CHECKED) {
        std::fprintf(stderr, "tidemarl-sim: --check-lanes: this processor has no vector lanes to check\n");
        return EXIT_BAD_ARGUMENTS;
    }

    control_options_type control_options = default_control_options();
    // Without a given seed, one is taken from the clock, and the clock value is then rebuilt from
    // it. The start thus depends on the printed seed and not on the clock digits the seed leaves
    // out, and giving that seed later starts the same stream.
    const int seed = options->seed_given ? options->seed : seed_of_clock(control_options.seed_clock);
    control_options.seed_clock = seed_clock_of(seed);
    control_options.use_recovery_file = false;
    control_options.pace_frames = false;
    // Put in force before the start, so that the first population is already made under them.
    set_parameters_in_force(&options->parameters);

    // Files the run writes are opened only once the start has succeeded.
    initialize_with_options(&window, &control_options);
    resize_screen(&window);
    if (!options->quiet) {
        std::printf("seed %d\n", seed);
    } else if (!options->seed_given) {
        // A quiet run from the clock's seed can still be repeated.
        std::fprintf(stderr, "tidemarl-sim: seed %d (chosen from the clock)\n", seed);
    }

    // Open before a load, so that the lineage beside the file is continued.
    if (options->lineage_file && !lineage_open(options->lineage_file, options->lineage_prune)) {
        // From here on each early return calls terminate() first, to end what
        // initialize_with_options began.
        terminate();
        return EXIT_FILE_FAILED;
    }
    // With checkpoints, a --save file that holds one of this same command is
    // where the run goes on from.
    static run_progress_type progress;
    bool resumed = false;
    // Checkpoints are written to save_file, so a name must be set whenever checkpoint_every is.
    if (options->checkpoint_every) {
        register_run_progress_record();
        // This text, made from the options and the seed, is the run's identity. It is stored with
        // every checkpoint and compared below before a file is accepted as this run's.
        describe_run_command(options, seed, progress.command, sizeof progress.command);
        // A missing file means a first start. One that exists but does not match ends the program
        // instead, so an unrelated pond is not overwritten by the first checkpoint.
        if (access(options->save_file, F_OK) == 0) {
            static run_progress_type found;
            const FileLoadingStatus status = load_pond_from_file(options->save_file);
            // The order matters: found is filled from the loaded pond, so its command may be
            // compared only after both the load and the lookup have succeeded.
            if (status != FileLoadingStatusOK || !loaded_run_progress(&found) ||
                std::strcmp(found.command, progress.command) != 0) {
                std::fprintf(stderr, "tidemarl-sim: '%s' holds no checkpoint of this run (%s); remove it or save "
                             "elsewhere\n", options->save_file,
                             status != FileLoadingStatusOK ? status_reason(status) : "it is another run's, or none");
                terminate();
                return EXIT_BAD_ARGUMENTS;
            }
            progress = found;
            resumed = true;
        }
    }

    if (resumed) {
        // The pond, its parameters and its criterion came with the checkpoint.
    } else if (options->load_file) {
        const FileLoadingStatus status = load_pond_from_file(options->load_file);
        if (status != FileLoadingStatusOK) {
            std::fprintf(stderr, "tidemarl-sim: cannot load '%s': %s (try --info)\n", options->load_file,
                         status_reason(status));
            terminate();
            return EXIT_FILE_FAILED;
        }
        // A refused companion is a warning, shown even in a quiet run: the pond itself has loaded
        // and the run goes on.
        if (companion_last_use() == CompanionRefused) {
            std::fprintf(stderr, "tidemarl-sim: %s\n", companion_load_note());
        }
    } else if (options->start != SWIMMER_INITIALIZATION_RANDOM) {
        // A random start needs no call, because the initialization above has already made such a
        // pond.
        start_fresh_pond(options->start);
    }
    // These changes belong to the beginning of a run. Applied again after a checkpoint, the stress
    // fill would add and kill swimbots in a pond that has since developed on its own.
    if (!resumed) {
        if (options->stress) {
            fill_pond_for_stress(options->stress);
            lineage_found_pond("stress");
        }
        if (options->criterion != NO_ATTRACTION) {
            set_attraction_criterion(options->criterion);
        }
        // Parameters named on the command line outrank those a loaded pond brought.
        parameters_type in_force;
        // options->parameters holds defaults for whatever was not named, so copying all of it
        // would reset the values a loaded pond brought. Only those marked in parameters_given
        // replace the ones in force.
        get_parameters_in_force(&in_force);
        copy_given_parameters(&in_force, &options->parameters, options->parameters_given);
        set_parameters_in_force(&in_force);
        if (options->neutral) {
            set_neutral_mate_choice(true, true);
        }
    }
    // Founders are recorded here only if the lineage has no pond yet. A stress start has already
    // recorded its own, and a pond continued from a file keeps the ancestry it has.
    if (lineage_is_open() && !lineage_has_pond()) {
        lineage_found_pond("random");
    }
    if (!options->quiet) {
        print_parameters_line(stdout);
    }
    const char* described_outputs[] = {options->csv_file, options->traits_file};
    for (const char* output : described_outputs) {
        if (output && !write_parameters_beside(output, seed)) {
            terminate();
            return EXIT_FILE_FAILED;
        }
    }

    static row_file_type csv_file;
    static row_file_type traits_file;
    row_file_type* csv = nullptr;
    row_file_type* traits = nullptr;
    if (options->csv_file) {
        // A resumed run reopens its rows at the length noted in the checkpoint. The header is
        // already there, and rows from ticks after that checkpoint must not stay, because those
        // ticks are run again.
        if (resumed ? !reopen_row_file(&csv_file, options->csv_file, static_cast<off_t>(progress.csv_bytes))
                    : !start_row_file(&csv_file, options->csv_file, write_csv_header)) {
            terminate();
            return EXIT_FILE_FAILED;
        }
        csv = &csv_file;
    }
    if (options->traits_file) {
        if (resumed ? !reopen_row_file(&traits_file, options->traits_file, static_cast<off_t>(progress.traits_bytes))
                    : !start_row_file(&traits_file, options->traits_file, write_traits_header)) {
            if (csv) {
                close_row_file(csv);
            }
            terminate();
            return EXIT_FILE_FAILED;
        }
        traits = &traits_file;
    }
    static row_file_type lineage_stats_file;
    row_file_type* lineage_stats = nullptr;
    if (options->lineage_stats_file && start_row_file(&lineage_stats_file, options->lineage_stats_file,
                                                      write_lineage_stats_header)) {
        lineage_stats = &lineage_stats_file;
    }
    // A null lineage_stats here means that its file could not be started. The directory is then
    // not attempted, and both failures share one clean-up of the files opened so far.
    if ((options->lineage_stats_file && lineage_stats == nullptr) ||
        (options->snapshot_dir && !make_directory(options->snapshot_dir))) {
        if (csv) {
            close_row_file(csv);
        }
        if (traits) {
            close_row_file(traits);
        }
        if (lineage_stats) {
            close_row_file(lineage_stats);
        }
        terminate();
        return EXIT_FILE_FAILED;
    }

    // The bar is drawn only on a terminal, which keeps its control characters out of a log.
    const bool show_bar = !options->quiet && isatty(STDERR_FILENO);
    // Redrawing is limited for long runs: 30000 ticks give a step of 150. Short runs redraw at
    // every tick, and the minimum of 1 keeps the remainder in the loop from dividing by zero.
    const uint32_t progress_step = options->ticks >= 200 ? options->ticks / 200 : 1;
    bool ok = true;
    uint32_t frame_number = 0;
    // Started after the pond is set up, so that the newcomers and kills of a stress fill are not
    // counted as births and deaths of the run.
    start_population_census();

    bool died_out = false;
    uint32_t ticks_run = 0;
    if (resumed) {
        const population_census_type counts = {progress.births, progress.deaths};
        continue_population_census(&counts);
        died_out = progress.died_out;
        ticks_run = progress.ticks_run;
    }
    // The next saves keep how far the run has come.
    auto note_progress = [&]() {
        // Call this right before a save, which takes the record last kept. The captures are
        // references, so each call sees the current tick count, row file lengths and died_out; the
        // command stays as it was set at the start.
        const population_census_type counts = population_census();
        progress.ticks_run = ticks_run;
        progress.births = counts.births;
        progress.deaths = counts.deaths;
        progress.csv_bytes = csv ? static_cast<uint64_t>(csv->length) : 0;
        progress.traits_bytes = traits ? static_cast<uint64_t>(traits->length) : 0;
        progress.died_out = died_out;
        keep_run_progress(&progress);
    };
    int swimbots_before = get_swimmer_count();
    const auto started = std::chrono::steady_clock::now();
    // The stop flag is tested only between ticks, so a tick and its rows are finished first.
    // options->ticks is the total for the whole run: one resumed at 2000 of 3000 ticks runs 1000
    // more, and one that had finished runs none.
    while (ticks_run < options->ticks && stop_signal == 0) {
        compute();
        update_population_census();
        ticks_run++;
        // An empty text means that both ways of stepping agreed so far.
        if (options->check_lanes && body_step_first_difference()[0] != '\0') {
            // Either a field the lanes computed otherwise, or a body that waited on
            // a bound its one-at-a-time step went beyond.
            std::fprintf(stderr, "tidemarl-sim: the lanes part from the one-at-a-time tick in tick %u, %s; "
                         "the run ends here\n", control_time(), body_step_first_difference());
            ok = false;
            break;
        }
        statistics_sample_type sample;
        // The test uses the pond's own tick and not ticks_run, so the rows of a loaded pond stay
        // on multiples of sample_every wherever it started. The sample is filled by the third
        // condition and must not be read before it.
        if ((csv || traits || lineage_stats) && statistics_sample_was_just_taken() && get_latest_statistics_sample(&sample) &&
            sample.tick % options->sample_every == 0) {
            row_file_type* failed = nullptr;
            if (csv && !write_csv_row(csv, &sample)) {
                failed = csv;
            } else if (traits && !write_traits_row(traits, sample.tick)) {
                failed = traits;
            }
            if (failed) {
                std::fprintf(stderr, "tidemarl-sim: could not write to '%s' at tick %u: %s; the run ends here\n",
                             failed->name, control_time(), std::strerror(failed->error));
                ok = false;
                break;
            }
            if (lineage_stats && !write_lineage_stats_row(lineage_stats, sample.tick)) {
                std::fprintf(stderr, "tidemarl-sim: could not write to '%s' at tick %u: %s; the run ends here\n",
                             lineage_stats->name, control_time(), std::strerror(lineage_stats->error));
                ok = false;
                break;
            }
        }
        // Announces only the change from living to empty, so a pond that was empty from the start
        // says nothing. died_out is part of the checkpoint, which keeps a resumed run from
        // announcing it twice.
        if (!died_out && swimbots_before > 0 && get_swimmer_count() == 0) {
            died_out = true;
            if (!options->quiet) {
                if (show_bar) {
                    std::fputs("\r\033[K", stderr);
                }
                std::printf("tick %u: the last swimbot died; the pond is empty\n", control_time());
            }
        }
        swimbots_before = get_swimmer_count();
        if (options->report_every && !options->quiet && ticks_run % options->report_every == 0) {
            // The unfinished bar is wiped first, or the report would be printed on the same
            // terminal line.
            if (show_bar) {
                std::fputs("\r\033[K", stderr);
            }
            print_report_line();
            // Flushing at each report makes it appear at once in a pipe or file, and a reader that
            // has gone away is noticed at this tick rather than at the end.
            if (std::fflush(stdout) != 0) {
                std::fprintf(stderr, "tidemarl-sim: could not write to standard output at tick %u; the run ends here\n",
                             control_time());
                ok = false;
                break;
            }
        }
        if (options->snapshot_every && ticks_run % options->snapshot_every == 0) {
            if (!write_time_lapse_frame(&window, options, ++frame_number)) {
                ok = false;
                break;
            }
        }
        // Comes after this tick's rows, so the lengths noted belong to the same moment as the
        // pond. The last tick is left to the save after the loop: with a checkpoint every 1000 of
        // 3000 ticks, this one acts at 1000 and 2000.
        if (options->checkpoint_every && ticks_run % options->checkpoint_every == 0 && ticks_run < options->ticks) {
            note_progress();
            if (!save_pond_to_file(options->save_file)) {
                std::fprintf(stderr, "tidemarl-sim: could not save the checkpoint '%s' at tick %u: %s; the run ends here\n",
                             options->save_file, control_time(), pool_file_save_failure());
                ok = false;
                break;
            }
        }
        if (show_bar && (ticks_run % progress_step == 0 || ticks_run == options->ticks)) {
            show_progress(ticks_run, options->ticks);
        }
    }
    // Covers everything done inside the loop, including rows, time-lapse frames and checkpoints,
    // but not the setup or the closing steps.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (show_bar) {
        std::fputs("\r\033[K", stderr);
    }

    // The close comes before the test of ok, so the file is closed in every case, and a message
    // appears only if no earlier failure was reported.
    if (csv && !close_row_file(csv) && ok) {
        std::fprintf(stderr, "tidemarl-sim: could not finish writing '%s'\n", options->csv_file);
        ok = false;
    }
    if (traits && !close_row_file(traits) && ok) {
        std::fprintf(stderr, "tidemarl-sim: could not finish writing '%s'\n", options->traits_file);
        ok = false;
    }
    if (lineage_stats && !close_row_file(lineage_stats) && ok) {
        std::fprintf(stderr, "tidemarl-sim: could not finish writing '%s'\n", options->lineage_stats_file);
        ok = false;
    }
    // Clearing ok skips the pictures, the description and the phylogeny, and makes the exit code a
    // failure.
    if (stop_signal != 0) {
        std::fprintf(stderr, "tidemarl-sim: stopped by signal %d after tick %u%s\n", static_cast<int>(stop_signal),
                     control_time(), options->save_file ? "; the pond is saved" : "");
        ok = false;
    }
    if (ok && options->snapshot_file) {
        apply_picture_view(options);
        show_graphics(&window);
        ok = write_back_buffer_png(options->snapshot_file);
    }
    if (ok && options->bench_frames) {
        bench_frames(&window, options);
    }
    // Slot 0 is a real slot, hence the test against -1 rather than for a nonzero number.
    if (ok && options->describe_slot >= 0 && !print_swimmer_description(stdout, options->describe_slot)) {
        std::fprintf(stderr, "tidemarl-sim: slot %d holds no living swimbot\n", options->describe_slot);
        ok = false;
    }
    // The pond is saved even after a failed write, so the run is not lost.
    if (options->checkpoint_every) {
        note_progress();
    }
    if (options->save_file && !save_pond_to_file(options->save_file)) {
        std::fprintf(stderr, "tidemarl-sim: could not save the pond to '%s': %s\n", options->save_file,
                     pool_file_save_failure());
        ok = false;
    }
    // Flushed even when something failed earlier, and before the export below, which reads the
    // database.
    if (options->lineage_file && !lineage_flush()) {
        ok = false;
    }
    // Null stands for the database already open; main() passes a name when there is none.
    if (ok && options->phylogeny_file && !lineage_export_phylogeny(nullptr, options->phylogeny_file)) {
        ok = false;
    }
    if (options->lineage_file && !options->quiet) {
        // The next id is one more than the last one given out, so 501 means 500 recorded.
        std::printf("lineage: %llu swimbots recorded, database %lld bytes\n",
                    static_cast<unsigned long long>(lineage_next_id() - 1), lineage_database_bytes());
    }
    if (ok && options->plot_file) {
        apply_picture_view(options);
        ok = write_population_plot(&window, options->plot_file);
    }
    if (!options->quiet) {
        print_summary(ticks_run);
    }
    last_ticks_per_second = seconds > 0.0 ? ticks_run / seconds : 0.0;
    last_swimbot_count = get_swimmer_count();
    if (options->bench) {
        const double per_second = last_ticks_per_second;
        const double microseconds = ticks_run ? seconds * 1e6 / ticks_run : 0.0;
        std::printf("bench: %u ticks in %.3f s: %.1f ticks per second, %.1f microseconds per tick "
                    "(%d swimbots at the end)\n",
                    ticks_run, seconds, per_second, microseconds, get_swimmer_count());
    }
    // Comes last because the summary, the plot and the figures above still read the pond.
    terminate();
    return ok ? EXIT_DONE : EXIT_FILE_FAILED;
}

// Runs one benchmark case in a child process, so every run starts from a
// fresh program as a standalone run does; its figure comes back through a pipe.
bool run_in_child(const sim_options_type* options, double* figure, int* swimbots)
{
    int channel[2];
    if (pipe(channel) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return false;
    }
    if (child == 0) {
        close(channel[0]);
        const bool ok = run(options) == EXIT_DONE;
        // Both values travel as doubles in one small write, which the pipe takes whole without
        // waiting for the parent. A swimbot count is exact in a double.
        const double result[2] = {options->bench_frames ? last_ms_per_frame : last_ticks_per_second,
                                  static_cast<double>(last_swimbot_count)};
        const bool sent = ok && write(channel[1], result, sizeof result) == static_cast<ssize_t>(sizeof result);
        // _exit skips the flush of standard output. The child inherited a copy of whatever the
        // parent had buffered, such as the heading, and a normal exit would print it a second
        // time.
        _exit(sent ? EXIT_DONE : EXIT_FILE_FAILED);
    }
    // The parent must give up its own write end. Otherwise the read below would wait forever on a
    // child that ended without sending anything, since the pipe would not report its end.
    close(channel[1]);
    double result[2];
    const bool got = read(channel[0], result, sizeof result) == static_cast<ssize_t>(sizeof result);
    close(channel[0]);
    int status = 0;
    // Waits even if nothing arrived, so that no finished child is left behind uncollected.
    waitpid(child, &status, 0);
    // A result counts only if it came whole and the child ended normally with EXIT_DONE; one
    // killed by a signal fails the WIFEXITED test. The caller's values are left alone on failure.
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != EXIT_DONE) {
        return false;
    }
    *figure = result[0];
    *swimbots = static_cast<int>(result[1]);
    return true;
}

// The standard benchmark: each case run three times, the median reported.
int run_bench_suite()
{
    struct bench_case_type {
        const char* what;
        int seed;
        uint32_t ticks;
        int stress;
        uint32_t frames;
        int width;
        int height;
        bool global_view;
    };
    // A case with zero frames reports ticks per second, and one with frames reports the drawing
    // time after a short run. The zero sizes are replaced by 600x500 below.
    const bench_case_type cases[] = {
        {"seed 1, 30000 ticks (200 to about 535 swimbots)", 1, 30000, 0, 0, 0, 0, false},
        {"stress pond of 200 swimbots, 3000 ticks", 1, 3000, 200, 0, 0, 0, false},
        {"stress pond of 500 swimbots, 3000 ticks", 1, 3000, 500, 0, 0, 0, false},
        {"stress pond of 999 swimbots, 3000 ticks", 1, 3000, 999, 0, 0, 0, false},
        {"frame of 999 swimbots, 600x500, close view", 1, 10, 999, 500, 600, 500, false},
        {"frame of 999 swimbots, 600x500, whole pool", 1, 10, 999, 500, 600, 500, true},
        {"frame of 999 swimbots, 1920x1080, close view", 1, 10, 999, 500, 1920, 1080, false},
        {"frame of 999 swimbots, 1920x1080, whole pool", 1, 10, 999, 500, 1920, 1080, true},
    };
    constexpr int REPEATS = 3;
    std::printf("Tidemarl benchmark (medians of %d runs; frames drawn after the run's ticks)\n", REPEATS);
    for (const bench_case_type& c : cases) {
        double figure[REPEATS];
        for (double& f : figure) {
            static sim_options_type options;
            // The options object is shared by all runs, so it is reset each time to keep settings
            // of one case out of the next.
            set_default_sim_options(&options);
            options.seed_given = true;
            options.seed = c.seed;
            options.ticks = c.ticks;
            options.stress = c.stress;
            options.bench_frames = c.frames;
            options.width = c.frames ? c.width : 600;
            options.height = c.frames ? c.height : 500;
            options.global_view = c.global_view;
            // Keeps the seed, summary and frame report of each child out of the table.
            options.quiet = true;
            if (!run_in_child(&options, &f, &last_swimbot_count)) {
                std::fprintf(stderr, "tidemarl-sim: a benchmark run failed\n");
                return EXIT_FILE_FAILED;
            }
        }
        // Of three sorted figures the middle one is index 1: 9.1, 8.7 and 12.0 give 9.1. The
        // swimbot count printed beside it is that of the third run.
        std::sort(figure, figure + REPEATS);
        if (c.frames) {
            std::printf("  %-48s %9.3f ms per frame\n", c.what, figure[REPEATS / 2]);
        } else {
            std::printf("  %-48s %9.0f ticks per second (%d swimbots at the end)\n", c.what, figure[REPEATS / 2],
                        last_swimbot_count);
        }
        // Shows each result as soon as it is known and leaves the buffer empty before the next
        // fork.
        std::fflush(stdout);
    }
    return EXIT_DONE;
}

}  // namespace

int main(int argc, char** argv)
{
    static sim_options_type options;
    char error[512];
    if (!parse_sim_options(argc, argv, &options, error, sizeof error)) {
        std::fprintf(stderr, "tidemarl-sim: %s\n", error);
        return EXIT_BAD_ARGUMENTS;
    }
    // A file that grows past the size limit fails its write, as a full disk
    // does, instead of ending the program.
    signal(SIGXFSZ, SIG_IGN);
    // The handlers are set for every mode. Those without a tick loop finish their work, and the
    // signal takes effect at the end of main().
    catch_stop_signals();
    int status = EXIT_DONE;
    switch (options.mode) {
    case SIM_MODE_HELP:
        print_sim_help();
        break;
    case SIM_MODE_BENCH_SUITE:
        status = run_bench_suite();
        break;
    case SIM_MODE_INFO:
        status = print_file_info(options.info_file);
        break;
    case SIM_MODE_EXPORT_PHYLOGENY:
        status = lineage_export_phylogeny(options.phylogeny_from, options.phylogeny_file) ? EXIT_DONE : EXIT_FILE_FAILED;
        break;
    case SIM_MODE_FONT_SHEET:
        status = write_font_sheet(options.font_sheet_file, options.width, options.height) ? EXIT_DONE
                                                                                           : EXIT_FILE_FAILED;
        break;
    case SIM_MODE_RUN:
    default:
        status = run(&options);
        break;
    }
    // What was printed must have arrived (a closed pipe, a full disk).
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "tidemarl-sim: could not write to standard output\n");
        // A more specific failure code from the mode itself is kept.
        if (status == EXIT_DONE) {
            status = EXIT_FILE_FAILED;
        }
    }
    // Must follow the flush above, because a signal's default action ends the program without
    // writing buffered output. A shell then reports 128 plus the signal number, 130 for SIGINT.
    if (stop_signal != 0) {
        // The caller sees the run end by its signal, as a shell loop expects.
        signal(stop_signal, SIG_DFL);
        raise(stop_signal);
    }
    return status;
}
