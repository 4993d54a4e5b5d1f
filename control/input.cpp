// Input and command dispatch: which button, key or pond press does what, and
// in which order the modules are told.
#include <cstdio>

#include "Wexo_Graphics/Wexo_file_io.h"
#include "Wexo_Graphics/Wexo_mouse.h"
#include "companion/companion.h"
#include "control/control.h"
#include "control/control_internal.h"
#include "control/keys.h"
#include "control/time_control.h"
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

constexpr double FRESH_POND_VIEW_SIZE = 513.0;
constexpr float WHOLE_POOL_MAGNIFICATION = 8000.0f;

void microscope_on() { switch_microscope_screen(1); }

// Moving or zooming the view drops a held swimbot, not a food bit or wall end.
void translate_view(int dx, int dy)
{
    translate_microscope(dx, dy);
    release_grabbed_swimmer();
}

void zoom_view(int direction)
{
    zoom_microscope(direction);
    release_grabbed_swimmer();
}

void apply_mate_screen_choice()
{
    set_attraction_criterion(mate_attraction_setting_from_interface());
    switch_mate_screen(0);
    microscope_on();
}

void press_on_pond()
{
    if (mouse_cursor_inside_of_interface_panel(mouse_x, mouse_y)) {
        return;
    }
    if (grab_swimmer(mouse_x, mouse_y)) {
        switch_swimbot_button(1, mouse_x, mouse_y);
        touch_pond_water(mouse_x, mouse_y, true);
        return;
    }
    switch_swimbot_button(0, mouse_x, mouse_y);
    grabbing_food = grab_food(mouse_x, mouse_y);
    if (grabbing_food) {
        touch_pond_water(mouse_x, mouse_y, true);
        return;
    }
    grabbing_pond_obstacle = grab_pond_obstacle(mouse_x, mouse_y);
    // Grabbing nothing marks the water with an outward ring.
    touch_pond_water(mouse_x, mouse_y, grabbing_pond_obstacle);
}

int file_number_of_button(int button, int first_button) { return button - first_button + 1; }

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
    case BUTTON_SIMILAR_COLOR: set_mate_attraction_setting_in_interface(SIMILAR_COLOR_ATTRACTION); break;
    case BUTTON_OPPOSITE_COLOR: set_mate_attraction_setting_in_interface(OPPOSITE_COLOR_ATTRACTION); break;
    case BUTTON_BIG: set_mate_attraction_setting_in_interface(BIG_ATTRACTION); break;
    case BUTTON_HYPER: set_mate_attraction_setting_in_interface(HYPER_ATTRACTION); break;
    case BUTTON_LONG: set_mate_attraction_setting_in_interface(LONG_ATTRACTION); break;
    case BUTTON_STRAIGHT: set_mate_attraction_setting_in_interface(STRAIGHT_ATTRACTION); break;
    case BUTTON_SMALL: set_mate_attraction_setting_in_interface(SMALL_ATTRACTION); break;
    case BUTTON_STILL: set_mate_attraction_setting_in_interface(STILL_ATTRACTION); break;
    case BUTTON_SHORT: set_mate_attraction_setting_in_interface(SHORT_ATTRACTION); break;
    case BUTTON_CROOKED: set_mate_attraction_setting_in_interface(CROOKED_ATTRACTION); break;
    case NO_BUTTON: press_on_pond(); break;
    default: break;
    }
}

void drag()
{
    if (mouse_cursor_inside_of_interface_panel(mouse_x, mouse_y)) {
        return;
    }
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

void run_held_command(int button)
{
    switch (button) {
    case BUTTON_MOVE_LEFT: translate_view(-1, 0); break;
    case BUTTON_MOVE_RIGHT: translate_view(1, 0); break;
    case BUTTON_MOVE_UP: translate_view(0, 1); break;
    case BUTTON_MOVE_DOWN: translate_view(0, -1); break;
    case BUTTON_ZOOM_IN: zoom_view(-1); break;
    case BUTTON_ZOOM_OUT: zoom_view(1); break;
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
    if (set_microscope_autotracking_style(style) == 0) {
        set_interface_message_subject(what);
        switch_message_screen(1);
    }
    microscope_on();
}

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
        set_global_view_of_microscope(0);
        set_microscope_magnification(WHOLE_POOL_MAGNIFICATION);
        set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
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
    case BUTTON_PRIMORDIAL_POOL:
        start_fresh_pond_keeping_the_old(SWIMMER_INITIALIZATION_RANDOM);
        break;
    case BUTTON_FRANKENSTEIN_ZOO:
        start_fresh_pond_keeping_the_old(SWIMMER_INITIALIZATION_DESIGNER);
        break;
    case BUTTON_HUMANOIDS:
        start_fresh_pond_keeping_the_old(SWIMMER_INITIALIZATION_HUMANOID);
        break;
    case BUTTON_FILE_CANCEL:
        switch_file_screen(0);
        microscope_on();
        break;
    case BUTTON_FILE_OK:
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
    const bool held_food = release_grabbed_food();
    const bool held_obstacle = release_grabbed_pond_obstacle();
    if (held_swimmer || held_food || held_obstacle) {
        touch_pond_water(mouse_x, mouse_y, false);
    }
}

void set_mouse(int x, int y)
{
    mouse_x = x;
    mouse_y = y;
    Wexo_set_mouse_position(x, y);
}

}  // namespace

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
    const int status = Wexo_get_mouse_button_status();
    const int user_selection = compute_button_states(mouse_x, mouse_y, status);
    switch (status) {
    case WEXO_MOUSE_JUST_PRESSED:
        switch_title(0);
        run_press_command(user_selection);
        break;
    case WEXO_MOUSE_HELD:
        run_held_command(user_selection);
        break;
    case WEXO_MOUSE_JUST_RELEASED:
        release();
        // A button acts when the mouse comes up over it, wherever the press began.
        run_release_command(user_selection);
        break;
    default:
        break;
    }
}

void start_fresh_pond(SwimmerInitialization kind)
{
    initialize_microscope_timer();
    Time = 0;
    initialize_pond();
    initialize_microscope();
    set_mate_attraction_setting_in_interface(SIMILAR_COLOR_ATTRACTION);
    set_attraction_criterion(SIMILAR_COLOR_ATTRACTION);
    // The new population sets the swimbots' own criterion (long) without
    // telling the interface.
    initialize_all_swimmers(kind);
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

void process_file_choices()
{
    int file_number = 0;
    const FileAction action = interface_file_IO_action(&file_number);
    const char* name = pool_file_name(file_number);
    if (action == FileActionNull || name == nullptr) {
        return;
    }
    if (action == FileActionSave) {
        if (save_pond_with_companion(Time, name)) {
            switch_file_screen(0);
        } else {
            // The old file is intact; the screen stays open and says so.
            set_interface_file_loading_status(FileLoadingStatusSaveFailed);
        }
        return;
    }
    if (action == FileActionLoad) {
        const FileLoadingStatus status = load_pool_file_telling_why(name);
        const int32_t version = last_pool_file_version();
        set_interface_loading_subject(name, version, is_earlier_pool_file_version(version), nullptr);
        set_interface_file_loading_status(status);
        if (status == FileLoadingStatusOK) {
            switch_file_screen(0);
            switch_microscope_screen(1);
            set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
        }
    }
}

void move_mouse(int x, int y) { set_mouse(x, y); }

void press_mouse_button(int left_or_right_button, int x, int y)
{
    (void)left_or_right_button;  // both buttons act alike
    set_mouse(x, y);
    Wexo_set_mouse_down();
    compute_mouse_triggered_events();
}

void release_mouse_button(int left_or_right_button, int x, int y)
{
    (void)left_or_right_button;
    set_mouse(x, y);
    Wexo_set_mouse_up();
    compute_mouse_triggered_events();
}

void press_left_arrow_key() { translate_view(-1, 0); }
void press_right_arrow_key() { translate_view(1, 0); }
void press_up_arrow_key() { translate_view(0, 1); }
void press_down_arrow_key() { translate_view(0, -1); }

void press_host_key(uint16_t key)
{
    press_key(key);
    switch (key) {
    case KEY_LEFT: press_left_arrow_key(); break;
    case KEY_UP: press_up_arrow_key(); break;
    case KEY_RIGHT: press_right_arrow_key(); break;
    case KEY_DOWN: press_down_arrow_key(); break;
    default: break;
    }
}

void press_key(uint16_t key)
{
    Wexo_print_int(key);
    Wexo_print_text(" key pressed");
    Wexo_new_line();
    switch (key) {
    case KEY_F1:
        turn_off_all_interface_screens();
        switch_title(0);
        switch_help_screen(1);
        break;
    case KEY_KEYPAD_PLUS:
    case KEY_PLUS_EQUALS:
        zoom_view(-1);
        break;
    case KEY_KEYPAD_MINUS:
    case KEY_MINUS:
        zoom_view(1);
        break;
    case KEY_P:
        turn_off_all_interface_screens();
        switch_file_screen(1);
        break;
    case KEY_L:
        apply_mate_screen_choice();
        break;
    case KEY_S:
        turn_off_all_interface_screens();
        switch_stats_screen(1);
        break;
    case KEY_I:
        turn_off_all_interface_screens();
        switch_help_screen(1);
        break;
    case KEY_PAGE_UP:
        if (help_screen_on()) {
            rewind_help_screen();
        }
        break;
    case KEY_PAGE_DOWN:
        if (help_screen_on()) {
            forward_help_screen();
        }
        break;
    case KEY_ESCAPE:
        // With nothing left to close, Escape brings the view controls back.
        if (!any_interface_screen_open() && !get_interface()->microscope_screen.on_off_switch) {
            switch_microscope_screen(1);
        } else {
            turn_off_all_interface_screens();
        }
        break;
    case KEY_SPACE:
        toggle_pause();
        break;
    case KEY_PERIOD:
        run_faster();
        break;
    case KEY_COMMA:
        run_slower();
        break;
    // The arrows move the view through their own entry points, which the
    // host calls right after this one (press_host_key).
    case KEY_LEFT:
    case KEY_UP:
    case KEY_RIGHT:
    case KEY_DOWN:
    default:
        break;
    }
}
