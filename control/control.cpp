// The driver: start-up, the tick, the frame and shut-down, in their fixed
// order. Every world module keeps its own state; this file only sequences.
#include "control/control.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "Wexo_Graphics/Wexo_file_io.h"
#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "Wexo_Graphics/Wexo_mouse.h"
#include "Wexo_Graphics/Wexo_randomizer.h"
#include "comforts/key_overlay.h"
#include "comforts/notice.h"
#include "comforts/pool_slots.h"
#include "comforts/time_bar.h"
#include "comforts/tooltips.h"
#include "companion/companion.h"
#include "control/control_internal.h"
#include "control/pacing.h"
#include "control/pond_folder.h"
#include "control/time_control.h"
#include "display/show_families.h"
#include "display/show_stats.h"
#include "display/show_time_label.h"
#include "environment/food.h"
#include "environment/pond.h"
#include "interface/interface.h"
#include "lineage/lineage.h"
#include "observation/microscope.h"
#include "observation/stats.h"
#include "persistence/save_load.h"
#include "research/checkpoint.h"
#include "swimbots/swimmers.h"

namespace control_state {

int32_t mouse_x = 0;
int32_t mouse_y = 0;
uint32_t Time = 0;
bool grabbing_food = false;
bool grabbing_pond_obstacle = false;

}  // namespace control_state

using namespace control_state;

namespace {

constexpr int BACKGROUND_COLOR = 27;
constexpr int ANNOTATION_COLOR = 30;
constexpr double ANNOTATION_RADIUS = 20.0;
constexpr double START_UP_VIEW_SIZE = 513.0;

bool use_recovery_file = true;
// The recovery file was there but refused; it is moved aside at exit.
bool recovery_file_refused = false;
bool keeps_the_folders_pond = false;
// Why the last recovery save failed.
char recovery_failure[160];

uint32_t local_wall_clock_milliseconds()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const time_t seconds = now.tv_sec;
    tm local;
    long offset = 0;
    if (localtime_r(&seconds, &local)) {
        offset = local.tm_gmtoff;
    }
    const int64_t milliseconds = (static_cast<int64_t>(seconds) + offset) * 1000 +
                                 now.tv_nsec / 1000000;
    return static_cast<uint32_t>(milliseconds);
}

// Opening the screen clears its status, so the status comes second.
void show_on_the_file_screen(FileLoadingStatus status)
{
    switch_file_screen(1);
    set_interface_file_loading_status(status);
}

// True when something is at path, readable or not.
bool something_is_at(const char* path)
{
    struct stat info;
    return ::lstat(path, &info) == 0;
}

void load_recovery_file_or_start_fresh()
{
    if (use_recovery_file) {
        keeps_the_folders_pond = take_folder_lock();
        clear_stale_temporaries();
        // A second copy in the folder keeps its lineage in memory only.
        lineage_open(keeps_the_folders_pond ? LINEAGE_WORKING_FILE_NAME : nullptr, false);
        lineage_prune_past_bytes(LINEAGE_WORKING_FILE_PRUNE_BYTES);
        // A file that is there but cannot be read may hold a good pond: it is
        // kept like a damaged one, never overwritten.
        const FileLoadingStatus status = load_pool_file_telling_why(RECOVERY_POOL_FILE_NAME);
        const bool refused = status == FileLoadingStatusWrongVersion || status == FileLoadingStatusDamaged ||
                             status == FileLoadingStatusCantRead;
        if (refused) {
            const int32_t version = last_pool_file_version();
            // Moved aside at once, so the screen can name where it went; a
            // guest leaves it where it is, as it writes nothing.
            char kept_as[LOADING_SUBJECT_NAME_SIZE];
            std::snprintf(kept_as, sizeof kept_as, "%s", RECOVERY_POOL_FILE_NAME);
            recovery_file_refused = !keeps_the_folders_pond || !set_aside_refused_recovery_file(kept_as, sizeof kept_as);
            set_interface_loading_subject(RECOVERY_POOL_FILE_NAME, version, is_earlier_pool_file_version(version),
                                          kept_as);
            show_on_the_file_screen(status);
        } else if (!keeps_the_folders_pond) {
            show_on_the_file_screen(FileLoadingStatusFolderInUse);
        } else if (::access(".", W_OK) != 0) {
            show_on_the_file_screen(FileLoadingStatusFolderReadOnly);
        }
        if (status == FileLoadingStatusOK) {
            return;
        }
    }
    Time = 0;
    initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
    lineage_found_pond("random");
    initialize_food();
}

void circle_at(vector_2D_type position)
{
    circ(position.x, position.y, ANNOTATION_RADIUS);
}

void show_swimmer_annotations()
{
    color(ANNOTATION_COLOR);

    int found = 0;
    const vector_2D_type selected = position_of_selected_swimmer(&found);
    if (found) {
        circle_at(selected);
    }

    swimmer_group_type group;
    get_swimmer_group(&group);
    if (group.num_swimmers != 0 && group.kind == SwimmerGroupKindMutualLove &&
        valid_swimmer_index(group.swimmer_ID[0]) && valid_swimmer_index(group.swimmer_ID[1])) {
        circle_at(position_of_swimmer(group.swimmer_ID[0]));
        circle_at(position_of_swimmer(group.swimmer_ID[1]));
    }

    switch (microscope_autotracking_style()) {
    case MicroscopeAutotrackingStyleMostHungry:
        circle_at(position_of_biggest_eater());
        break;
    case MicroscopeAutotrackingStyleBestLover:
        circle_at(position_of_best_mate_pursuer());
        break;
    case MicroscopeAutotrackingStyleMostLoved:
        circle_at(position_of_most_pursued());
        break;
    default:
        break;
    }
}

}  // namespace

FileLoadingStatus load_pool_file_telling_why(const char* name)
{
    const FileLoadingStatus status = load_pond_with_companion(&Time, name);
    if (status == FileLoadingStatusOK && companion_last_use() == CompanionRefused) {
        std::fprintf(stderr, "tidemarl: %s\n", companion_load_note());
    }
    if (status == FileLoadingStatusCantFindFile && something_is_at(name)) {
        return FileLoadingStatusCantRead;
    }
    return status;
}

control_options_type default_control_options()
{
    control_options_type options;
    options.seed_clock = local_wall_clock_milliseconds();
    options.use_recovery_file = true;
    options.pace_frames = true;
    return options;
}

uint32_t control_time() { return Time; }

FileLoadingStatus load_pond_from_file(const char* name)
{
    return load_pond_with_companion(&Time, name);
}

bool save_pond_to_file(const char* name) { return save_pond_with_companion(Time, name); }

void initialize(window_type* window)
{
    const control_options_type options = default_control_options();
    initialize_with_options(window, &options);
}

void initialize_with_options(window_type* window, const control_options_type* options)
{
    // Every pond saved keeps its exact-continuation record beside it.
    register_checkpoint_record();
    use_recovery_file = options->use_recovery_file;
    recovery_file_refused = false;
    set_pacing_enabled(options->pace_frames);
    grabbing_food = false;
    grabbing_pond_obstacle = false;

    Wexo_open_file("debug.txt");
    Wexo_initialize_randomizer(options->seed_clock);
    reset_pacing();
    reset_time_control();
    reset_time_bar();
    reset_tooltip();
    hide_key_overlay();
    clear_notice();
    ginit(window);
    initialize_interface();
    initialize_pond();
    initialize_swimmer_pond_world();
    initialize_food_pond_world();
    initialize_microscope();
    switch_title(1);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
    // No swimbot exists yet; the call still sets the size and draws from the
    // random stream, which later draws depend on.
    aim_microscope_at_dense_area_of_swimmers(START_UP_VIEW_SIZE);
    Wexo_initialize_mouse();
    initialize_statistics();
    load_recovery_file_or_start_fresh();
}

void resize_screen(window_type* window)
{
    Wexo_set_up_back_buffer(window);
    resize_viewport(window);
    adjust_microscope_to_resize();
    notify_interface_size_change();
}

void compute()
{
    compute_tick_without_pacing();
    keepFrameDurationBelowLimit(FRAME_TIME_LIMIT);
}

void compute_tick_without_pacing()
{
    Time += 1;
    Wexo_compute_mouse();
    compute_mouse_triggered_events();
    compute_pool_slots();
    compute_interface();
    compute_pond();
    compute_microscope();
    compute_all_swimmers();
    compute_food();
    compute_statistics(Time);
    lineage_after_tick();
}

// While paused the user still works the screens and the view; the pond, its
// swimbots, food and statistics stand still and Time does not move.
void compute_paused_step(bool view_tracks)
{
    Wexo_compute_mouse();
    compute_mouse_triggered_events();
    compute_pool_slots();
    compute_interface();
    compute_pond();
    if (view_tracks) {
        compute_microscope();
    } else {
        coast_microscope();
    }
}

void pace_frame() { keepFrameDurationBelowLimit(FRAME_TIME_LIMIT); }

void show_graphics(window_type* window)
{
    color(BACKGROUND_COLOR);
    clear();
    show_pond();
    show_food();
    // Under the swimbots, so the circles never hide them.
    show_swimmer_annotations();
    rank_family_lines();
    show_all_swimmers();
    display_family_legend();
    show_interface();
    show_statistics();
    // Only a pond that is paused or at another speed shows a label.
    char label[TIME_CONTROL_LABEL_SIZE];
    time_control_label(label, sizeof label);
    if (label[0] != '\0') show_time_label(label);
    show_time_bar();
    show_notice();
    show_tooltip();
    show_key_overlay();
    swapbuffers(window);
}

bool save_recovery_pond()
{
    if (!use_recovery_file || !keeps_the_folders_pond) {
        return true;
    }
    if (recovery_file_refused) {
        char kept_as[LOADING_SUBJECT_NAME_SIZE];
        if (!set_aside_refused_recovery_file(kept_as, sizeof kept_as)) {
            std::snprintf(recovery_failure, sizeof recovery_failure, "the old one could not be set aside");
            return false;
        }
        // Moved aside once: a later save must not move our own file over it.
        recovery_file_refused = false;
    }
    if (!save_pond_with_companion(Time, RECOVERY_POOL_FILE_NAME)) {
        std::snprintf(recovery_failure, sizeof recovery_failure, "%s", pool_file_save_failure());
        std::fprintf(stderr, "tidemarl: could not save the pond to '%s': %s\n", RECOVERY_POOL_FILE_NAME,
                     pool_file_save_failure());
        // Said on screen too, for a host that saves while it runs.
        show_on_the_file_screen(FileLoadingStatusSaveFailed);
        return false;
    }
    return true;
}

bool save_recovery_pond_at_quit()
{
    if (save_recovery_pond()) {
        return true;
    }
    set_interface_save_failure(RECOVERY_POOL_FILE_NAME, recovery_failure);
    show_on_the_file_screen(FileLoadingStatusQuitSaveFailed);
    return false;
}

void terminate_without_saving()
{
    lineage_close();
    release_folder_lock();
    keeps_the_folders_pond = false;
    Wexo_close_file();
    gexit();
}

void start_fresh_pond_keeping_the_old(SwimmerInitialization kind)
{
    // A guest was told at start that its pond is not kept; it writes nothing.
    const bool guest = use_recovery_file && !keeps_the_folders_pond;
    const bool kept = !use_recovery_file || guest || keep_previous_pond(Time);
    if (!kept) {
        std::fprintf(stderr, "tidemarl: could not keep the old pond: %s\n", pool_file_save_failure());
    }
    start_fresh_pond(kind);
    // The new pond runs; the file screen says that the old one was not kept.
    if (!kept) {
        show_on_the_file_screen(FileLoadingStatusSaveFailed);
    } else if (guest) {
        show_on_the_file_screen(FileLoadingStatusFolderInUse);
    }
}

void start_seeded_pond(uint32_t seed_clock, Attraction_criterion criterion)
{
    // The stream as at program start, then the seed's place in it.
    Wexo_restart_random_stream();
    Wexo_initialize_randomizer(seed_clock);
    start_fresh_pond_keeping_the_old(SWIMMER_INITIALIZATION_RANDOM);
    if (criterion != NO_ATTRACTION) {
        set_mate_attraction_setting_in_interface(criterion);
        set_attraction_criterion(criterion);
    }
}

bool newest_previous_pond_name(char* name, size_t capacity)
{
    const long newest = newest_previous_pond_number();
    if (newest == 0 || capacity == 0) {
        return false;
    }
    previous_pond_name(newest, name, capacity);
    return true;
}

FileLoadingStatus restore_newest_previous_pond()
{
    char name[64];
    if (!newest_previous_pond_name(name, sizeof name)) {
        return FileLoadingStatusCantFindFile;
    }
    // Checked before anything is written, so a refused file costs nothing.
    static pool_file_info_type info;
    if (!read_pool_file_info(name, &info)) {
        return info.status == FileLoadingStatusCantFindFile && something_is_at(name) ? FileLoadingStatusCantRead
                                                                                     : info.status;
    }
    const bool writes = use_recovery_file && keeps_the_folders_pond;
    if (writes && !keep_previous_pond(Time)) {
        return FileLoadingStatusSaveFailed;
    }
    const FileLoadingStatus status = load_pool_file_telling_why(name);
    if (status == FileLoadingStatusOK && writes && save_recovery_pond()) {
        remove_previous_pond(name);
    }
    return status;
}

void terminate()
{
    save_recovery_pond();
    terminate_without_saving();
}
