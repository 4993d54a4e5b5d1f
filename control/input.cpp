// Input and command dispatch: which button, key or pond press does what, and
// in which order the modules are told.
#include <cstdio>

#include "Wexo_Graphics/Wexo_file_io.h"
#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "Wexo_Graphics/Wexo_mouse.h"
#include "comforts/file_names.h"
#include "comforts/key_overlay.h"
#include "comforts/notice.h"
#include "comforts/pool_slots.h"
#include "comforts/time_bar.h"
#include "comforts/tooltips.h"
#include "companion/companion.h"
#include "control/control.h"
#include "control/control_internal.h"
#include "control/keys.h"
#include "control/time_control.h"
#include "display/show_families.h"
#include "display/show_swimbot.h"
#include "environment/food.h"
#include "environment/pond.h"
#include "interface/interface.h"
#include "lineage/lineage.h"
#include "observation/microscope.h"
#include "observation/stats.h"
#include "persistence/save_load.h"
#include "swimbots/swimmers.h"

using namespace control_state;

namespace {

// Both opening views in start_fresh_pond ask for this size, whichever kind of pond is started.
constexpr double FRESH_POND_VIEW_SIZE = 513.0;
constexpr float WHOLE_POOL_MAGNIFICATION = 8000.0f;
// One notch of the wheel scales the view's side by this: six notches go from
// the closest view to the whole pond (a side 40 times as long).
constexpr float WHEEL_ZOOM_FACTOR = 1.9f;

// Both members stay null until set_window_commands is called, so key_fullscreen and key_picture
// test for null before they call through.
window_commands_type window_commands = {nullptr, nullptr};
// The last press went to the key list or the time bar, and so does its release.
bool press_taken_by_comforts = false;

// Opening a screen goes through turn_off_all_interface_screens, which also switches the microscope
// screen off. Commands that close a screen therefore call this to bring it back.
void microscope_on() { switch_microscope_screen(1); }

// Moving or zooming the view drops a held swimbot, not a food bit or wall end.
void translate_view(int dx, int dy)
{
    // The arguments are unit directions: 1 is right or up and -1 is left or down, so y grows
    // upward here while mouse_y grows downward. The held move buttons and the arrow keys share
    // this path.
    translate_microscope(dx, dy);
    release_grabbed_swimmer();
}

// -1 zooms in and 1 zooms out, for the held zoom buttons and for key_zoom alike.
void zoom_view(int direction)
{
    zoom_microscope(direction);
    release_grabbed_swimmer();
}

void show_whole_pond()
{
    set_global_view_of_microscope(0);
    set_microscope_magnification(WHOLE_POOL_MAGNIFICATION);
    // At once: a zoom still gliding would carry the view off the whole pond.
    stop_microscope_glide();
    // Tracking goes off as well, so the view is not left following a swimbot away from the whole
    // pond.
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
}

// The check boxes only change the setting held by the interface; this hands that setting to the
// swimbots. The Love screen's OK button and the L key both end here.
void apply_mate_screen_choice()
{
    set_attraction_criterion(mate_attraction_setting_from_interface());
    switch_mate_screen(0);
    microscope_on();
}

// A press on a living ancestor in the swimbot screen's row selects it, as
// picking it up in the pond does; the screen then shows it.
void press_on_ancestor()
{
    int width = 0;
    int height = 0;
    get_graphics_window_size(&width, &height);
    // The size is divided by below, so a window without area ends the lookup here.
    if (width <= 0 || height <= 0) return;
    // Window pixels become fractions of the window with y turned upward. In an 800 by 600 window a
    // press at (200, 150) gives x = 200 / 800 = 0.25 and y = (600 - 150) / 600 = 0.75.
    const float x = static_cast<float>(mouse_x) / static_cast<float>(width);
    const float y = static_cast<float>(height - mouse_y) / static_cast<float>(height);
    const int s = swimbot_screen_living_ancestor_at(&get_interface()->swimbot_screen, interface_text_scale(), x, y);
    if (select_swimmer(s)) switch_swimbot_button(1, mouse_x, mouse_y);
}

// The order of the tries decides what a press takes: an interface panel first, then a swimbot, a
// food bit, and last a wall end. The first that succeeds ends the search, so a swimbot lying over
// food is the one picked up.
void press_on_pond()
{
    if (mouse_cursor_inside_of_interface_panel(mouse_x, mouse_y)) {
        press_on_ancestor();
        return;
    }
    if (grab_swimmer(mouse_x, mouse_y)) {
        switch_swimbot_button(1, mouse_x, mouse_y);
        touch_pond_water(mouse_x, mouse_y, true);
        return;
    }
    // From here on no swimbot was grabbed, so the swimbot button goes off before food and wall
    // ends are tried.
    switch_swimbot_button(0, mouse_x, mouse_y);
    // The result is stored even when the grab fails, which clears a flag left over from an earlier
    // press. When it succeeds the wall flag keeps its old value, which does no harm because drag
    // asks about food first.
    grabbing_food = grab_food(mouse_x, mouse_y);
    if (grabbing_food) {
        touch_pond_water(mouse_x, mouse_y, true);
        return;
    }
    grabbing_pond_obstacle = grab_pond_obstacle(mouse_x, mouse_y);
    // Grabbing nothing marks the water with an outward ring.
    touch_pond_water(mouse_x, mouse_y, grabbing_pond_obstacle);
}

// File numbers count from 1: the button BUTTON_SAVE_FILE_1 + 2 gives 2 + 1 = 3.
int file_number_of_button(int button, int first_button) { return button - first_button + 1; }

// What acts as soon as the button goes down. The file and mate buttons only record a choice here;
// it is carried out when OK is released, by process_file_choices or apply_mate_screen_choice.
// NO_BUTTON means that the press met no control, so it goes to the pond.
void run_press_command(int button)
{
    switch (button) {
    case BUTTON_SAVE_FILE_1:
    case BUTTON_SAVE_FILE_1 + 1:
    case BUTTON_SAVE_FILE_1 + 2:
    case BUTTON_SAVE_FILE_1 + 3:
        set_interface_file_IO_action(FileActionSave, file_number_of_button(button, BUTTON_SAVE_FILE_1));
        break;
    case BUTTON_LOAD_FILE_1:
    case BUTTON_LOAD_FILE_1 + 1:
    case BUTTON_LOAD_FILE_1 + 2:
    case BUTTON_LOAD_FILE_1 + 3:
        set_interface_file_IO_action(FileActionLoad, file_number_of_button(button, BUTTON_LOAD_FILE_1));
        break;
    case BUTTON_SIMILAR_COLOR:
    case BUTTON_OPPOSITE_COLOR:
    case BUTTON_BIG:
    case BUTTON_HYPER:
    case BUTTON_LONG:
    case BUTTON_STRAIGHT:
    case BUTTON_SMALL:
    case BUTTON_STILL:
    case BUTTON_SHORT:
    case BUTTON_CROOKED:
        set_mate_attraction_setting_in_interface(mate_criterion_of_check_box(static_cast<uint16_t>(button)));
        break;
    case NO_BUTTON: press_on_pond(); break;
    default: break;
    }
}

// Continues whatever the press began, and pushes the view when nothing was grabbed. Over an
// interface panel nothing moves, but nothing is let go either, so the drag resumes once the
// pointer leaves the panel.
void drag()
{
    if (mouse_cursor_inside_of_interface_panel(mouse_x, mouse_y)) {
        return;
    }
    // The swimbot must be asked first, because the two grabbing flags outlive a release. After a
    // food bit is dragged and then a swimbot is pressed, grabbing_food is still true, and testing
    // it first would send the drag to the food.
    if (move_grabbed_swimmer(mouse_x, mouse_y)) {
        return;
    }
    if (grabbing_food) {
        move_grabbed_food(mouse_x, mouse_y);
    } else if (grabbing_pond_obstacle) {
        move_grabbed_pond_obstacle(mouse_x, mouse_y);
    } else {
        push_microscope_view(mouse_x, mouse_y);
    }
}

// Runs once for each call of compute_mouse_triggered_events that finds the button held, so a move
// or zoom button repeats for as long as it is down.
void run_held_command(int button)
{
    switch (button) {
    case BUTTON_MOVE_LEFT: translate_view(-1, 0); break;
    case BUTTON_MOVE_RIGHT: translate_view(1, 0); break;
    case BUTTON_MOVE_UP: translate_view(0, 1); break;
    case BUTTON_MOVE_DOWN: translate_view(0, -1); break;
    case BUTTON_ZOOM_IN: zoom_view(-1); break;
    case BUTTON_ZOOM_OUT: zoom_view(1); break;
    // A control without a held action counts as a drag, so a drag that passes over such a button
    // is not cut off by the button itself.
    default: drag(); break;
    }
}

void track_from_view_screen(MicroscopeAutotrackingStyle style)
{
    set_global_view_of_microscope(0);
    switch_view_screen(0);
    set_microscope_autotracking_style(style);
    microscope_on();
}

// The mini-dramas may not exist right now; then the message screen says so.
void track_group_from_view_screen(MicroscopeAutotrackingStyle style, const char* what)
{
    set_global_view_of_microscope(0);
    switch_view_screen(0);
    // A result of 0 means that there was nothing of this kind to follow. The message screen then
    // opens with what as its subject, and the microscope screen comes on in either case.
    if (set_microscope_autotracking_style(style) == 0) {
        set_interface_message_subject(what);
        switch_message_screen(1);
    }
    microscope_on();
}

void start_fresh_and_say_so(SwimmerInitialization kind)
{
    start_fresh_pond_keeping_the_old(kind);
    char previous[64];
    // An open file screen means that keeping the old pond failed and the screen is saying so,
    // since start_fresh_pond closes it otherwise. The notice must not claim a kept pond then, nor
    // when the folder holds no previous one.
    if (!get_interface()->file_screen.on_off_switch && newest_previous_pond_name(previous, sizeof previous)) {
        say_notice("A new pond: the old one is kept (Pool, Bring Back)");
    }
}

// What acts when the button comes up. Commands that open a screen first close all the others, so
// that one shows at a time; commands that close one turn the microscope screen back on.
void run_release_command(int button)
{
    switch (button) {
    case BUTTON_VIEW:
        turn_off_all_interface_screens();
        switch_view_screen(1);
        break;
    case BUTTON_VIEW_SELECTED:
        set_global_view_of_microscope(0);
        set_microscope_autotracking_style(MicroscopeAutotrackingStyleSelected);
        switch_view_screen(0);
        microscope_on();
        break;
    case BUTTON_AUTOTRACKING:
        set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
        set_global_view_of_microscope(0);
        switch_view_screen(0);
        microscope_on();
        break;
    case BUTTON_VIEW_WHOLE_POOL:
        show_whole_pond();
        switch_view_screen(0);
        microscope_on();
        break;
    case BUTTON_GLOBAL_VIEW:
        set_global_view_of_microscope(1);
        set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
        switch_view_screen(0);
        microscope_on();
        break;
    case BUTTON_VIEW_CANCEL:
        switch_view_screen(0);
        microscope_on();
        break;
    case BUTTON_STATS:
        turn_off_all_interface_screens();
        switch_stats_screen(1);
        break;
    case BUTTON_STATS_CANCEL:
        switch_stats_screen(0);
        microscope_on();
        break;
    case BUTTON_MOST_LOVED: track_from_view_screen(MicroscopeAutotrackingStyleMostLoved); break;
    case BUTTON_BEST_LOVER: track_from_view_screen(MicroscopeAutotrackingStyleBestLover); break;
    case BUTTON_BIGGEST_EATER: track_from_view_screen(MicroscopeAutotrackingStyleMostHungry); break;
    case BUTTON_MUTUAL_LOVE:
        track_group_from_view_screen(MicroscopeAutotrackingStyleMutualLove, "mutual love");
        break;
    case BUTTON_LOVE_TRIANGLE:
        track_group_from_view_screen(MicroscopeAutotrackingStyleLoveTriangle, "love triangle");
        break;
    case BUTTON_COMPETITION:
        track_group_from_view_screen(MicroscopeAutotrackingStyleResources, "food competition");
        break;
    case BUTTON_POOL:
        turn_off_all_interface_screens();
        switch_file_screen(1);
        break;
    // A misclick must not lose the pond: it is kept before it is replaced.
    case BUTTON_PRIMORDIAL_POOL: start_fresh_and_say_so(SWIMMER_INITIALIZATION_RANDOM); break;
    case BUTTON_FRANKENSTEIN_ZOO: start_fresh_and_say_so(SWIMMER_INITIALIZATION_DESIGNER); break;
    case BUTTON_HUMANOIDS: start_fresh_and_say_so(SWIMMER_INITIALIZATION_HUMANOID); break;
    case BUTTON_BRING_BACK: bring_back_the_previous_pond(); break;
    case BUTTON_FILE_CANCEL:
        switch_file_screen(0);
        microscope_on();
        break;
    case BUTTON_FILE_OK:
        // The microscope screen comes on whatever the outcome was. After a refused load or a
        // failed save the file screen is still open beside it, showing the reason.
        process_file_choices();
        microscope_on();
        break;
    case BUTTON_LOVE:
        turn_off_all_interface_screens();
        switch_mate_screen(1);
        break;
    case BUTTON_MATE_OK: apply_mate_screen_choice(); break;
    case BUTTON_INFO:
        turn_off_all_interface_screens();
        switch_help_screen(1);
        break;
    case BUTTON_VIEW_INTRO:
        switch_help_screen(0);
        switch_title(1);
        microscope_on();
        break;
    case BUTTON_HELP_CANCEL:
        switch_help_screen(0);
        microscope_on();
        break;
    case BUTTON_LAST_PAGE: rewind_help_screen(); break;
    case BUTTON_NEXT_PAGE: forward_help_screen(); break;
    // Nothing else needs restoring, because track_group_from_view_screen has already turned the
    // microscope screen on.
    case BUTTON_MESSAGE_OK: switch_message_screen(0); break;
    case BUTTON_SWIMBOT:
        turn_off_all_interface_screens();
        switch_swimbot_screen(1);
        break;
    case BUTTON_SWIMBOT_CANCEL:
        switch_swimbot_screen(0);
        microscope_on();
        break;
    default: break;
    }
}

void release()
{
    // All three are let go: a release ends every kind of grab.
    const bool held_swimmer = release_grabbed_swimmer();
    // Each result is stored before the test below. Calling the three inside the condition would
    // stop at the first true one and leave the others held.
    const bool held_food = release_grabbed_food();
    const bool held_obstacle = release_grabbed_pond_obstacle();
    if (held_swimmer || held_food || held_obstacle) {
        touch_pond_water(mouse_x, mouse_y, false);
    }
}

// The position lives in two places, control_state and the Wexo mouse module. Entry points that
// receive a position set it through here so that the two agree.
void set_mouse(int x, int y)
{
    mouse_x = x;
    mouse_y = y;
    Wexo_set_mouse_position(x, y);
}

// Closing has to come first: in the other order the screen just opened would be closed again with
// the rest.
void open_screen_alone(void (*open)(int))
{
    turn_off_all_interface_screens();
    open(1);
}

void key_help(uint16_t)
{
    hide_key_overlay();
    open_screen_alone(switch_help_screen);
}
// F1 is the help over everything, with the title hidden; "?" lists the keys.
void key_f1_help(uint16_t)
{
    hide_key_overlay();
    switch_title(0);
    open_screen_alone(switch_help_screen);
}
void key_pool(uint16_t)
{
    hide_key_overlay();
    open_screen_alone(switch_file_screen);
}
void key_stats(uint16_t)
{
    hide_key_overlay();
    open_screen_alone(switch_stats_screen);
}
// Does not open the Love screen. It applies the setting the interface holds at that moment,
// whether the screen is open or not.
void key_love(uint16_t) { apply_mate_screen_choice(); }
// One handler serves four keys: the two plus keys give -1, and the two minus keys fall through to
// 1.
void key_zoom(uint16_t key) { zoom_view(key == KEY_KEYPAD_PLUS || key == KEY_PLUS_EQUALS ? -1 : 1); }
void key_whole_pond(uint16_t) { show_whole_pond(); }
void key_families(uint16_t)
{
    // The state is read again for the notice, after the switch, so the words describe the
    // colouring now in force.
    set_family_colouring(!family_colouring());
    say_notice(family_colouring() ? "Swimbots in their families' colours" : "Swimbots in their own colours");
}
void key_turn_page(uint16_t key)
{
    // The pages turn only while the help is open, so the page keys cannot move it unseen.
    if (!help_screen_on()) return;
    if (key == KEY_PAGE_UP) {
        rewind_help_screen();
    } else {
        forward_help_screen();
    }
}
void key_escape(uint16_t)
{
    hide_key_overlay();
    // With nothing left to close, Escape brings the view controls back.
    if (!any_interface_screen_open() && !get_interface()->microscope_screen.on_off_switch) {
        switch_microscope_screen(1);
    } else {
        // This closes the microscope screen too. With the statistics open, the first Escape leaves
        // nothing open and the second brings the view controls back; with only the view controls
        // showing, Escape hides them.
        turn_off_all_interface_screens();
    }
}
// The time bar comes up to show what a speed key did.
void key_pause(uint16_t)
{
    toggle_pause();
    wake_time_bar();
}
void key_faster(uint16_t)
{
    run_faster();
    wake_time_bar();
}
void key_slower(uint16_t)
{
    run_slower();
    wake_time_bar();
}
void key_overlay(uint16_t)
{
    switch_title(0);
    toggle_key_overlay();
}
void key_fullscreen(uint16_t)
{
    if (window_commands.toggle_fullscreen != nullptr) window_commands.toggle_fullscreen();
}

// Into the pond's folder, under a name no file has yet.
void key_picture(uint16_t)
{
    if (window_commands.write_picture == nullptr) return;
    char name[48];
    char said[NOTICE_SIZE];
    if (!first_free_file_name(WINDOW_PICTURE_STEM, ".png", name, sizeof name)) {
        say_notice("Could not find a free name for a picture");
    } else if (window_commands.write_picture(name)) {
        std::snprintf(said, sizeof said, "Picture saved as %s", name);
        say_notice(said);
    } else {
        std::snprintf(said, sizeof said, "Could not save the picture %s", name);
        say_notice(said);
    }
}

// One table serves both the dispatch in press_key and the list of keys that key_commands hands
// out, so a new key needs only a row here. Slots not named in a row are zero. A row without keys
// is there for the list alone, and a null handler means that press_key does nothing for it.
const key_command_type key_table[] = {
    {{KEY_SPACE}, "Space", "pause, or run again", key_pause},
    {{KEY_PERIOD}, ". (period)", "run faster", key_faster},
    {{KEY_COMMA}, ", (comma)", "run slower", key_slower},
    {{KEY_PLUS_EQUALS, KEY_KEYPAD_PLUS}, "+ or =", "zoom in", key_zoom},
    {{KEY_MINUS, KEY_KEYPAD_MINUS}, "-", "zoom out", key_zoom},
    {{KEY_W}, "W", "view the whole pond", key_whole_pond},
    {{KEY_F}, "F", "colour swimbots by family", key_families},
    // The arrows move the view through their own entry points, which the
    // host calls right after press_key (press_host_key).
    {{KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN}, "Arrow keys", "move the view", nullptr},
    {{KEY_P}, "P", "Pool: save, load, start fresh", key_pool},
    {{KEY_L}, "L", "apply the Love screen's choice", key_love},
    {{KEY_S}, "S", "statistics", key_stats},
    {{KEY_F1}, "F1", "the help, hiding the title", key_f1_help},
    {{KEY_I}, "I", "the help, page by page", key_help},
    {{KEY_PAGE_UP, KEY_PAGE_DOWN}, "Page Up, Page Down", "turn the help's pages", key_turn_page},
    {{KEY_ESCAPE}, "Esc", "close all, again: view controls", key_escape},
    {{KEY_QUESTION}, "?", "this list of keys", key_overlay},
    {{KEY_F11}, "F11", "fullscreen on or off", key_fullscreen},
    {{KEY_F12}, "F12", "save a picture of the window", key_picture},
    {{}, "Mouse wheel", "zoom about the pointer", nullptr},
    {{}, "Drag the water", "move the view", nullptr},
    {{}, "Drag a swimbot, food, wall", "move it", nullptr},
    {{}, "Click a swimbot", "pick it: Swimbot shows it", nullptr},
    {{}, "Rest on a control", "say what it does", nullptr},
    {{}, "Mouse at the lower edge", "the time bar", nullptr},
};

}  // namespace

// The table has static storage, so the pointer stays valid for the whole run and the caller frees
// nothing.
const key_command_type* key_commands(int* count)
{
    *count = static_cast<int>(sizeof key_table / sizeof key_table[0]);
    return key_table;
}

// Leaves no interface screen on, the microscope and message screens included, so a caller must
// open one or call microscope_on afterwards. The title is not among them; key_f1_help and
// key_overlay hide it themselves.
void turn_off_all_interface_screens()
{
    switch_mate_screen(0);
    switch_view_screen(0);
    switch_file_screen(0);
    switch_stats_screen(0);
    switch_help_screen(0);
    switch_swimbot_screen(0);
    switch_microscope_screen(0);
    switch_message_screen(0);
}

void compute_mouse_triggered_events()
{
    // The button state and the control under the pointer are read once and used for both the
    // tooltip and the command. The state has to move on from "just pressed" or "just released"
    // between calls, or the same command would run twice.
    const int status = Wexo_get_mouse_button_status();
    const int user_selection = compute_button_states(mouse_x, mouse_y, status);
    track_tooltip(user_selection, mouse_x, mouse_y, status);
    switch (status) {
    case WEXO_MOUSE_JUST_PRESSED:
        switch_title(0);
        run_press_command(user_selection);
        break;
    case WEXO_MOUSE_HELD:
        run_held_command(user_selection);
        break;
    case WEXO_MOUSE_JUST_RELEASED:
        // Letting go comes before the command, so nothing is still held when the command replaces
        // the pond.
        release();
        // A button acts when the mouse comes up over it, wherever the press began.
        run_release_command(user_selection);
        break;
    default:
        break;
    }
}

// The pond a fresh start replaced comes back, and the one in the window is
// kept in its place, so a second press undoes the first.
void bring_back_the_previous_pond()
{
    char name[64] = "";
    // Looked up before the restore, which changes which kept pond is the newest. The name is used
    // only to tell the user what was refused; when there is no previous pond, the restore's own
    // status reports that.
    newest_previous_pond_name(name, sizeof name);
    const FileLoadingStatus status = restore_newest_previous_pond();
    if (status != FileLoadingStatusOK) {
        set_interface_loading_subject(name, last_pool_file_version(),
                                      is_earlier_pool_file_version(last_pool_file_version()), nullptr);
        set_interface_file_loading_status(status);
        return;
    }
    switch_file_screen(0);
    switch_microscope_screen(1);
    // The view follows activity as after a fresh start, whereas load_pond_as_chosen leaves
    // tracking off.
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
    say_notice("The previous pond is back; Pool, Bring Back swaps again");
}

// Replaces the running pond without keeping it; start_fresh_pond_keeping_the_old is the entry that
// saves it first. The clock, pond and microscope are reset before the population is made, and the
// view is aimed last because both ways of aiming look for swimbots.
void start_fresh_pond(SwimmerInitialization kind)
{
    initialize_microscope_timer();
    Time = 0;
    initialize_pond();
    initialize_microscope();
    // These two settings must come before initialize_all_swimmers, or they would overwrite the
    // criterion that the new population sets.
    set_mate_attraction_setting_in_interface(SIMILAR_COLOR_ATTRACTION);
    set_attraction_criterion(SIMILAR_COLOR_ATTRACTION);
    // The new population sets the swimbots' own criterion (long) without
    // telling the interface.
    initialize_all_swimmers(kind);
    // The lineage is told how its founders were made. Every kind other than the designed and
    // humanoid ones is recorded as "random".
    lineage_found_pond(kind == SWIMMER_INITIALIZATION_DESIGNER   ? "designed"
                       : kind == SWIMMER_INITIALIZATION_HUMANOID ? "humanoid"
                                                                 : "random");
    initialize_food();
    initialize_statistics();
    switch_file_screen(0);
    switch_microscope_screen(1);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
    if (kind == SWIMMER_INITIALIZATION_HUMANOID) {
        aim_microscope_at_best_mate_pursuer(FRESH_POND_VIEW_SIZE);
    } else {
        aim_microscope_at_dense_area_of_swimmers(FRESH_POND_VIEW_SIZE);
    }
}

namespace {

// The file screen's Load, also for a file chosen elsewhere: a refusal stays on
// the file screen under the name shown, a success shows the pond.
FileLoadingStatus load_pond_as_chosen(const char* path, const char* shown_name)
{
    const FileLoadingStatus status = load_pool_file_telling_why(path);
    // Read after the load, since it describes the pool file tried last. The subject and version
    // are given to the screen before the status that refers to them.
    const int32_t version = last_pool_file_version();
    set_interface_loading_subject(shown_name, version, is_earlier_pool_file_version(version), nullptr);
    set_interface_file_loading_status(status);
    // A refusal changes no screen here, so the caller must have the file screen open for the
    // reason to be seen: the OK button is on it, and open_pond_file opens it first.
    if (status == FileLoadingStatusOK) {
        switch_file_screen(0);
        switch_microscope_screen(1);
        set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
    }
    return status;
}

}  // namespace

FileLoadingStatus open_pond_file(const char* path, const char* shown_name)
{
    // Opening the screen clears its status, so it opens first.
    switch_file_screen(1);
    return load_pond_as_chosen(path, shown_name);
}

void process_file_choices()
{
    int file_number = 0;
    const FileAction action = interface_file_IO_action(&file_number);
    const char* name = pool_file_name(file_number);
    // With no choice made, or a number that has no file name, OK does nothing and the file screen
    // stays open.
    if (action == FileActionNull || name == nullptr) {
        return;
    }
    if (action == FileActionSave) {
        if (save_pond_with_companion(Time, name)) {
            switch_file_screen(0);
            char said[NOTICE_SIZE];
            std::snprintf(said, sizeof said, "Saved as %s", name);
            say_notice(said);
        } else {
            // The old file is intact; the screen stays open and says so.
            set_interface_file_loading_status(FileLoadingStatusSaveFailed);
        }
        return;
    }
    if (action == FileActionLoad) {
        // A file chosen by its button is shown under the same name it is loaded from.
        load_pond_as_chosen(name, name);
    }
}

void move_mouse(int x, int y)
{
    // Only the position is recorded; a drag follows it at the next tick, through
    // compute_mouse_triggered_events.
    set_mouse(x, y);
    note_pointer_at(x, y);
}

void pointer_left_window()
{
    // The stored mouse position keeps its last value, so a button still held goes on acting from
    // there.
    forget_pointer();
    reset_tooltip();
}

void press_mouse_button(int left_or_right_button, int x, int y)
{
    (void)left_or_right_button;  // both buttons act alike
    set_mouse(x, y);
    // A press on the key list closes it; one on the time bar is the bar's.
    // Either way the pond and the screens never see it, nor its release.
    press_taken_by_comforts = key_overlay_shown() || time_bar_press(x, y);
    if (press_taken_by_comforts) {
        // Also reached when the time bar took the press; the key list is not showing then, as it
        // is asked first.
        hide_key_overlay();
        return;
    }
    // The state must change before the events are computed, so that the command runs at once and
    // does not wait for the next tick.
    Wexo_set_mouse_down();
    compute_mouse_triggered_events();
}

void release_mouse_button(int left_or_right_button, int x, int y)
{
    (void)left_or_right_button;
    set_mouse(x, y);
    // The matching press never reached Wexo_set_mouse_down, so the release is dropped too.
    // Clearing the flag lets the next press through.
    if (press_taken_by_comforts) {
        press_taken_by_comforts = false;
        return;
    }
    Wexo_set_mouse_up();
    compute_mouse_triggered_events();
}

void set_window_commands(const window_commands_type* commands)
{
    // The members are copied, so the caller's struct need not outlive the call.
    window_commands = commands != nullptr ? *commands : window_commands_type{nullptr, nullptr};
}

float wheel_zoom_factor() { return WHEEL_ZOOM_FACTOR; }

void turn_mouse_wheel(int notches, int x, int y)
{
    set_mouse(x, y);
    if (notches == 0 || key_overlay_shown()) return;
    // The wheel works on the pond, not through an open screen.
    if (mouse_cursor_inside_of_interface_panel(x, y)) return;
    float world_x = 0.0f;
    float world_y = 0.0f;
    // The pond point is taken while the view is still as the user sees it. Leaving the global view
    // below changes the view, and the same pixel would then map to another point.
    map_screen_coordinate_to_world_coordinate(x, y, &world_x, &world_y);
    // At most ten notches count in one call, in either direction, which bounds both the loop and
    // the factor.
    const int steps = notches > 0 ? (notches > 10 ? 10 : notches) : (notches < -10 ? -10 : notches);
    float factor = 1.0f;
    // The factor scales the view's side, so zooming in needs the inverse. Two notches away from
    // the user give 1.9 * 1.9 = 3.61 and then 1 / 3.61, about 0.28; two notches toward the user
    // leave 3.61, a wider view.
    for (int i = 0; i < (steps > 0 ? steps : -steps); i++) factor *= WHEEL_ZOOM_FACTOR;
    if (steps > 0) factor = 1.0f / factor;
    // Leaving the global view halves a large view, so only when it is on.
    if (global_view_of_microscope()) set_global_view_of_microscope(0);
    zoom_microscope_about(factor, {world_x, world_y});
    release_grabbed_swimmer();
}

void press_left_arrow_key() { translate_view(-1, 0); }
void press_right_arrow_key() { translate_view(1, 0); }
void press_up_arrow_key() { translate_view(0, 1); }
void press_down_arrow_key() { translate_view(0, -1); }

void press_host_key(uint16_t key)
{
    // The arrow row of key_table has no handler, so press_key does not move the view and the
    // switch below moves it exactly once.
    press_key(key);
    switch (key) {
    case KEY_LEFT: press_left_arrow_key(); break;
    case KEY_UP: press_up_arrow_key(); break;
    case KEY_RIGHT: press_right_arrow_key(); break;
    case KEY_DOWN: press_down_arrow_key(); break;
    default: break;
    }
}

const key_command_type* key_command_of(uint16_t key)
{
    // Zero marks an unused slot in a row. Without this test key 0 would match the first row with a
    // spare slot, which is Space, and pause the pond.
    if (key == 0) return nullptr;
    int count = 0;
    const key_command_type* table = key_commands(&count);
    for (int i = 0; i < count; i++) {
        for (uint16_t k : table[i].keys) {
            if (k == key) return &table[i];
        }
    }
    return nullptr;
}

void press_key(uint16_t key)
{
    Wexo_print_int(key);
    Wexo_print_text(" key pressed");
    Wexo_new_line();
    const key_command_type* command = key_command_of(key);
    // Keys that are not in the table, and those listed without a handler such as the arrows, are
    // printed above and otherwise ignored.
    if (command != nullptr && command->run != nullptr) command->run(key);
}
