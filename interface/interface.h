// The user interface's state: which screens are open, their rectangles and
// opening animations, the pending choices of the pool file and mate screens,
// the help page, the title, and the layout of the button table. Everything is
// laid out and hit-tested in the interface frame: x 0..1 from the window's
// left to right edge, y 0..1 from bottom to top.
#pragma once

#include <cstdint>

#include "persistence/file_status.h"
#include "swimbots/swimmer_describe.h"
#include "swimbots/swimmer_record.h"

enum FileAction : int8_t {
    FileActionNull = -1,
    FileActionSave = 0,
    FileActionLoad = 1,
};

constexpr uint16_t INTERFACE_NUMBER_OF_BUTTONS = 57;
constexpr int NUMBER_OF_HELP_PAGES = 27;

// Button indices of the table. The dispatch maps them to commands.
enum : uint16_t {
    BUTTON_VIEW = 0,
    BUTTON_MOVE_LEFT = 1,
    BUTTON_MOVE_RIGHT = 2,
    BUTTON_MOVE_DOWN = 3,
    BUTTON_MOVE_UP = 4,
    BUTTON_ZOOM_IN = 5,
    BUTTON_ZOOM_OUT = 6,
    BUTTON_VIEW_SELECTED = 7,
    BUTTON_AUTOTRACKING = 8,
    BUTTON_VIEW_WHOLE_POOL = 9,
    BUTTON_GLOBAL_VIEW = 10,
    BUTTON_VIEW_CANCEL = 11,
    BUTTON_STATS = 12,
    BUTTON_STATS_CANCEL = 13,
    BUTTON_MOST_LOVED = 15,
    BUTTON_BEST_LOVER = 16,
    BUTTON_BIGGEST_EATER = 17,
    BUTTON_MUTUAL_LOVE = 18,
    BUTTON_LOVE_TRIANGLE = 19,
    BUTTON_COMPETITION = 20,
    BUTTON_POOL = 22,
    BUTTON_PRIMORDIAL_POOL = 23,
    BUTTON_FRANKENSTEIN_ZOO = 24,
    BUTTON_HUMANOIDS = 25,
    BUTTON_SAVE_FILE_1 = 26,   // 26..29: save to files 1..4
    BUTTON_LOAD_FILE_1 = 30,   // 30..33: load files 1..4
    BUTTON_FILE_CANCEL = 34,
    BUTTON_FILE_OK = 35,
    BUTTON_LOVE = 36,
    BUTTON_SIMILAR_COLOR = 37,
    BUTTON_OPPOSITE_COLOR = 38,
    BUTTON_BIG = 39,
    BUTTON_HYPER = 40,
    BUTTON_LONG = 41,
    BUTTON_STRAIGHT = 42,
    BUTTON_SMALL = 43,
    BUTTON_STILL = 44,
    BUTTON_SHORT = 45,
    BUTTON_CROOKED = 46,
    BUTTON_MATE_OK = 47,
    BUTTON_INFO = 48,
    BUTTON_VIEW_INTRO = 49,
    BUTTON_HELP_CANCEL = 50,
    BUTTON_LAST_PAGE = 51,
    BUTTON_NEXT_PAGE = 52,
    BUTTON_MESSAGE_OK = 53,
    BUTTON_SWIMBOT = 54,
    BUTTON_SWIMBOT_CANCEL = 55,
    BUTTON_BRING_BACK = 56,  // on the file screen, while there is a previous pond
};

// What compute_button_states reports when no enabled button is under the cursor.
constexpr int NO_BUTTON = -1;

// Rectangles are in the interface frame. opening_animation runs 0..1.
struct microscope_screen_type {
    int32_t on_off_switch;
    float left, bottom, right, top;
};

struct stats_screen_type {
    double opening_animation;
    int32_t opening_animation_complete;
    int32_t showing_stats;  // 1 once fully open; the graphs are drawn only then
    int32_t on_off_switch;
    float left, bottom, right, top;
};

struct help_screen_type {
    double opening_animation;
    int32_t opening_animation_complete;
    int32_t on_off_switch;
    int32_t page;  // 1..NUMBER_OF_HELP_PAGES
    float left, bottom, right, top;
};

struct view_screen_type {
    double opening_animation;
    int32_t opening_animation_complete;
    int32_t on_off_switch;
    float left, bottom, right, top;
};

using message_screen_type = view_screen_type;

// The swimbot screen shows the selected swimbot as of the last tick; once it
// has died, as it was when it died, until the screen is closed.
struct swimbot_screen_type {
    double opening_animation;
    int32_t opening_animation_complete;
    int32_t on_off_switch;
    float left, bottom, right, top;
    int32_t swimmer_died;
    swimmer_facts_type facts;  // facts.index -1: no swimbot to show
    // The widest the shown swimbot has been while shown: its picture's scale
    // is fitted to it, so that the scale stays put as the body strokes.
    float widest_extent;
};

// The Swimbot button's arrival: a rectangle growing from the cursor where a
// swimbot was picked up into the button's own rectangle.
struct swimbot_button_type {
    int32_t on_off_switch;
    double animation;  // 0..1
    int32_t animation_complete;
    float from_x, from_y;  // the cursor, interface frame
    float left, bottom, right, top;
};

struct file_screen_type {
    double opening_animation;
    int32_t opening_animation_complete;
    FileLoadingStatus loading_status;
    int32_t on_off_switch;
    int32_t file_number;  // 1..4 when a file is chosen
    FileAction file_action;
    float left, bottom, right, top;
};

struct mate_screen_type {
    double opening_animation;
    int32_t opening_animation_complete;
    Attraction_criterion attraction;  // the ticked criterion, 1..10
    int32_t on_off_switch;
    float left, bottom, right, top;
};

struct interface_type {
    int32_t showing_title;
    microscope_screen_type microscope_screen;
    stats_screen_type stats_screen;
    help_screen_type help_screen;
    view_screen_type view_screen;
    message_screen_type message_screen;
    file_screen_type file_screen;
    mate_screen_type mate_screen;
    swimbot_screen_type swimbot_screen;
    swimbot_button_type swimbot_button;
};

// What the file screen's message is about: the file that was refused, the
// version field it holds, and, for the recovery file refused at start-up,
// the name it is kept under while a new pond runs.
constexpr int LOADING_SUBJECT_NAME_SIZE = 64;
struct loading_subject_type {
    char file_name[LOADING_SUBJECT_NAME_SIZE];
    int32_t version;
    bool earlier_version;  // a version an older program wrote
    bool recovery_at_start_up;
    char kept_as[LOADING_SUBJECT_NAME_SIZE];
    // Why a save failed, in a few words, for the quit's failed save.
    char failure[LOADING_SUBJECT_NAME_SIZE];
};

// Start-up and layout.
void initialize_interface();
void notify_interface_size_change();

// Text is drawn at its design size at the default client size (the size the
// window has at its first resize) and scales by the smaller of the two axis
// ratios to it; 1 until then.
float interface_text_scale();
// The smallest text scale that stays legible on this screen (a fixed share of
// the page's pixels per design pixel): narrow windows shrink text to it, never below.
float readable_text_scale();
// Whether the window is too narrow, in the font's design pixels, for the
// screens' usual layout: then text shrinks and the help screen spans it.
bool interface_narrow();
// The left end of the file screen's file names (interface frame): the save
// column (0) or the load column (1), which on a narrow window keeps its
// distance to the save column as the text does.
float file_screen_column_left(const file_screen_type& s, int column);
// Window pixels per pixel of the page that shows them (a web page's
// devicePixelRatio; 1 on the desktop): the default size counts in the page's
// pixels, so text starts that many times larger, crisp at its usual size on
// a high-density screen. Set before the first size; a value outside 0.25 to
// 8 counts as 1.
void set_interface_pixel_ratio(float ratio);
// A horizontal or vertical distance in the interface frame, laid out for the
// default size, as it must be at the current size to keep its place beside
// text: it grows with the text rather than with the window's width or height.
// Both are the identity at the default size.
float text_frame_dx(float dx);
float text_frame_dy(float dy);
// A point laid out at x (or y) for the default size, moved so that its
// distance from the anchor scales with the text; exactly x at the default size.
float text_frame_x(float anchor, float x);
float text_frame_y(float anchor, float y);

// Maps the cursor (window pixels), sets every enabled button's state from the
// mouse status and returns the highest-index enabled button under the cursor,
// or -1. A criterion's label on the open mate screen counts as its box.
int compute_button_states(int cursor_x, int cursor_y, int mouse_status);
// Advances the opening animations; once per tick.
void compute_interface();
// The label drawn beside a criterion's check box on the mate screen, and the
// left end of its text in the interface frame.
const char* mate_criterion_label(uint16_t button);
// The criterion a check box of the mate screen ticks; 0 for any other button.
Attraction_criterion mate_criterion_of_check_box(uint16_t button);
float mate_criterion_label_left(uint16_t button);
// Whether a screen is still growing to its full size.
bool interface_screen_opening();
// The view controls (buttons 0 to 6) are neither drawn nor hit-tested while
// any of them would lie over an open screen's rectangle.
bool view_controls_under_open_screen();
// Whether an enabled button is left out of drawing and hit-testing now.
bool interface_button_hidden(uint16_t button);
// Set with the status of a refused file; kept_as is null but at start-up.
void set_interface_loading_subject(const char* file_name, int32_t version, bool earlier_version,
                                   const char* kept_as);
// Set with the status of a save that failed: the file and why.
void set_interface_save_failure(const char* file_name, const char* failure);
const loading_subject_type* interface_loading_subject();
// What the message screen could not find now ("love triangle").
void set_interface_message_subject(const char* what);
const char* interface_message_subject();

// Whether any screen but the view controls is open.
bool any_interface_screen_open();

void switch_title(int on);
void switch_microscope_screen(int on);
void switch_view_screen(int on);
void switch_file_screen(int on);
void switch_stats_screen(int on);
void switch_help_screen(int on);
void switch_mate_screen(int on);
void switch_message_screen(int on);
// On: the Swimbot button grows out of the cursor (window pixels) and is
// enabled once in place. Off: it disappears at once.
void switch_swimbot_button(int on, int mouse_x, int mouse_y);
// Opens (growing out of the Swimbot button) or closes the swimbot screen.
void switch_swimbot_screen(int on);

bool help_screen_on();
void forward_help_screen();
void rewind_help_screen();

// 1 when the cursor (window pixels) lies inside an open screen's rectangle.
int mouse_cursor_inside_of_interface_panel(int mouse_x, int mouse_y);

// Whether a pond replaced by a fresh start can be brought back: the file
// screen then shows its button.
void set_interface_previous_pond(bool available);
bool interface_previous_pond();

void set_interface_file_IO_action(FileAction action, int file_number);
FileAction interface_file_IO_action(int* file_number);
void set_interface_file_loading_status(FileLoadingStatus status);

// The criterion ticked on the mate screen; always one of the ten, 1..10.
Attraction_criterion mate_attraction_setting_from_interface();
void set_mate_attraction_setting_in_interface(Attraction_criterion criterion);

int interface_showing_stats();
void get_interface_stats_screen(stats_screen_type* out);

// Draws the open screens, the title and the enabled buttons over the pond.
void show_interface();

// Read-only view of the whole record, for drawing code and tests.
const interface_type* get_interface();
