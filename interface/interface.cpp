/*
 * Lays out the menu buttons and pop-up screens, opens, animates and closes them, and finds the
 * button or label under the cursor. One record, the_interface, holds the state of the screens;
 * their buttons live in the Wexo library and are enabled and disabled in step with it. A switch
 * function starts a screen growing, compute_interface advances it one step per call and turns its
 * buttons on at the last step, and show_interface draws the result. A size change rebuilds the
 * whole layout and then reopens what was open. initialize_interface has to run before the rest,
 * since it sets up the buttons and reads the window size.
 */
#include "interface/interface.h"

#include <algorithm>
#include <cmath>
#include <cassert>
#include <cstdio>

#include "Wexo_Graphics/Wexo_buttons.h"
#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "display/show_interface.h"
#include "display/text_colors.h"
#include "swimbots/swimmers.h"

namespace {

interface_type interface_at_start_up()
{
    // The empty braces zero every switch, so all screens start closed; the lines below set fields
    // by name where the start value should be plain to see.
    interface_type i{};
    i.mate_screen.attraction = SIMILAR_COLOR_ATTRACTION;
    i.help_screen.page = 1;
    i.file_screen.loading_status = FileLoadingStatusNull;
    i.file_screen.file_action = FileActionNull;
    // No swimbot has been described yet. refresh_swimbot_screen_facts tests this index before it
    // uses the facts, and 0 could be taken for a real slot.
    i.swimbot_screen.facts.index = -1;
    return i;
}

// Changed only by the functions here. Other code gets a const pointer from get_interface, or a
// copy of the stats screen.
interface_type the_interface = interface_at_start_up();

float mapped_mouse_cursor_x_ = 0.0f;
float mapped_mouse_cursor_y_ = 0.0f;
// Window size in pixels as set_interface_geometry last read it. Zero or less means there is no
// area, and then cursor mapping and drawing both give up early.
int32_t window_width_ = 0;
int32_t window_height_ = 0;
// The default client size: the size the window first reports after it has
// been opened. Text is drawn at its design size there and scales with the
// window from it. 0 until then.
int32_t default_width_ = 0;
int32_t default_height_ = 0;
// Window pixels per design pixel of the font, found by compute_text_scale and passed on to the
// text drawing.
float text_scale_ = 1.0f;
loading_subject_type loading_subject_ = {};
const char* message_subject_ = "";
// Kept outside the_interface, so initialize_interface does not clear it: a pond that can be
// brought back stays available when the interface starts afresh.
bool previous_pond_available_ = false;
// Frame distances laid out for the default size, times these, grow with the
// text instead of with the window's width and height.
float text_frame_x_ = 1.0f;
float text_frame_y_ = 1.0f;
// Window pixels per page pixel on high-density screens. It converts the opening size into page
// pixels, and the smallest readable text scale into window pixels.
float pixel_ratio_ = 1.0f;
// True while the narrow layout is in force; it selects the wider help screen and moves the load
// column.
bool narrow_ = false;

// The screens are laid out for a window this many of the font's design pixels
// wide; one narrower than NARROW_WIDTH (a phone's, whose opening size is its
// own) takes the narrow layout: smaller text, though never below
// READABLE_TEXT_SCALE page pixels per design pixel (capitals 7 pixels tall),
// and distances beside text counted in design pixels.
constexpr float LAYOUT_WIDTH = 600.0f;
constexpr float NARROW_WIDTH = 500.0f;
constexpr float READABLE_TEXT_SCALE = 0.78f;

// Text grows with the smaller of the two window ratios, so it never outgrows either side. For a
// default of 600 by 500 and a window of 1200 by 500 the ratios are 2 and 1. If the limits allow it
// the scale is 1, and text_frame_x_ becomes 0.5: a distance of 0.1, now 120 pixels instead of 60,
// is cut back to 0.05 and again spans 60 pixels.
void compute_text_scale()
{
    // Neutral values, which stay in force until both the opening size and the current size are
    // known; the ratios below would otherwise divide by zero.
    text_scale_ = 1.0f;
    text_frame_x_ = 1.0f;
    text_frame_y_ = 1.0f;
    narrow_ = false;
    if (default_width_ > 0 && default_height_ > 0 && window_width_ > 0 && window_height_ > 0) {
        const float x_ratio = static_cast<float>(window_width_) / static_cast<float>(default_width_);
        const float y_ratio = static_cast<float>(window_height_) / static_cast<float>(default_height_);
        text_scale_ = std::clamp(std::min(x_ratio, y_ratio), MIN_TEXT_SCALE, MAX_TEXT_SCALE);
        text_frame_x_ = text_scale_ / x_ratio;
        text_frame_y_ = text_scale_ / y_ratio;
        // The threshold grows with the text scale, so a high-density window is judged by its page
        // pixels. 780 pixels at scale 2 count as narrow, since they are under 1000.
        narrow_ = static_cast<float>(window_width_) < NARROW_WIDTH * text_scale_;
        if (narrow_) {
            // For a window opened 390 pixels wide at pixel ratio 1, fit is 0.65, the readable
            // limit lifts it to 0.78, and text_frame_x_ becomes 0.78 * 600 / 390 = 1.2. Distances
            // beside text therefore widen here, where the text no longer shrinks as far as the
            // window does.
            const float fit = static_cast<float>(window_width_) / LAYOUT_WIDTH;
            text_scale_ = std::min(text_scale_, std::max(fit, readable_text_scale()));
            text_frame_x_ = text_scale_ * LAYOUT_WIDTH / static_cast<float>(window_width_);
            text_frame_y_ = text_scale_ / y_ratio;
        }
    }
    // Reached on every path, so the text drawing never keeps the scale of an earlier size.
    set_text_scale(text_scale_);
}

// Layout units: one button's width and height, and the one label size.
constexpr float BUTTON_WIDTH = 0.14f;
constexpr float BUTTON_HEIGHT = 0.03f;
constexpr float BUTTON_LABEL_SIZE = 0.015f;
// A growing screen or flying button ends on the first step past 1: six steps reach 0.9, and the
// seventh reaches 1.05.
constexpr double OPENING_STEP = 0.15;

// The rectangle of a fully open screen, in fractions of the window with the origin at the bottom
// left, the same frame map_cursor produces.
struct final_rectangle_type {
    float left, bottom, right, top;
};

constexpr final_rectangle_type FILE_SCREEN_RECT = {0.1f, 0.1f, 0.9f, 0.9f};
constexpr final_rectangle_type STATS_SCREEN_RECT = {0.1f, 0.1f, 0.9f, 0.9f};
constexpr final_rectangle_type HELP_SCREEN_RECT = {0.15f, 0.1f, 0.85f, 0.9f};
constexpr final_rectangle_type NARROW_HELP_SCREEN_RECT = {0.02f, 0.1f, 0.98f, 0.9f};
constexpr final_rectangle_type VIEW_SCREEN_RECT = {0.2f, 0.1f, 0.8f, 0.9f};
constexpr final_rectangle_type MATE_SCREEN_RECT = {0.1f, 0.2f, 0.9f, 0.8f};
constexpr final_rectangle_type MESSAGE_SCREEN_RECT = {0.3f, 0.4f, 0.7f, 0.6f};
constexpr final_rectangle_type SWIMBOT_SCREEN_RECT = {0.1f, 0.2f, 0.9f, 0.8f};

// Depends on narrow_, so compute_text_scale has to run before the help screen is laid out. Layout
// and opening animation both ask here, so they agree on the final rectangle.
const final_rectangle_type& help_screen_rect() { return narrow_ ? NARROW_HELP_SCREEN_RECT : HELP_SCREEN_RECT; }

bool valid_criterion(Attraction_criterion c)
{
    // The range test holds only while all the criteria lie between these two in the enum.
    return c >= SIMILAR_COLOR_ATTRACTION && c <= CROOKED_ATTRACTION;
}

// Both ends are included, and the buttons between them must be numbered without gaps that belong
// to another screen.
void enable_range(uint16_t first, uint16_t last)
{
    for (uint16_t i = first; i <= last; i++) Wexo_set_button_to_enabled(i);
}

void disable_range(uint16_t first, uint16_t last)
{
    for (uint16_t i = first; i <= last; i++) Wexo_set_button_to_disabled(i);
}

// Maps window pixels into the interface frame. False while the window has no
// area, when nothing can be under the cursor.
bool map_cursor(int x, int y, float* fx, float* fy)
{
    // Pixel rows count downwards while the frame counts upwards, so y is flipped. In a 600 by 500
    // window the pixel (150, 125) maps to (0.25, 0.75). When this returns false the outputs are
    // left untouched.
    if (window_width_ <= 0 || window_height_ <= 0) return false;
    *fx = static_cast<float>(x) / static_cast<float>(window_width_);
    *fy = static_cast<float>(window_height_ - y) / static_cast<float>(window_height_);
    return true;
}

// A template because the screens are separate types that merely share the field names used here;
// the same goes for the other helpers that take a Screen.
template <typename Screen>
void set_rectangle(Screen* s, const final_rectangle_type& r)
{
    s->left = r.left;
    s->bottom = r.bottom;
    s->right = r.right;
    s->top = r.top;
}

template <typename Screen>
bool cursor_inside(const Screen& s, float x, float y)
{
    // The edges themselves count as outside. A screen that is still growing is tested at its
    // present size, not its final one.
    return s.on_off_switch == 1 && s.left < x && x < s.right && s.bottom < y && y < s.top;
}

// Rewinds the progress only. The caller also sets the switch, as advance_opening_animation passes
// over a closed screen.
template <typename Screen>
void start_opening_animation(Screen* s)
{
    s->opening_animation = 0.0;
    s->opening_animation_complete = 0;
}

// Marks the animation complete although the screen is closed, so nothing moves until a switch
// function starts it again.
template <typename Screen>
void reset_animated_screen(Screen* s, const final_rectangle_type& r)
{
    s->opening_animation = 0.0;
    s->opening_animation_complete = 1;
    s->on_off_switch = 0;
    set_rectangle(s, r);
}

// A null name leaves the button's present name as it is.
void size_button(uint16_t index, float width, float height, const char* name)
{
    Wexo_set_button_width_and_height(index, width, height);
    if (name) Wexo_set_button_name(index, name);
}

// Each screen's initializer closes the screen and disables its buttons, so no
// button is left without its panel; the layout then reopens what was open.
void initialize_view_screen(float w, float h)
{
    view_screen_type& s = the_interface.view_screen;
    reset_animated_screen(&s, VIEW_SCREEN_RECT);

    size_button(BUTTON_VIEW_WHOLE_POOL, 2.5f * w, h, "View the Whole Pool");
    // The first button is placed from the screen's corner, and the ones after it are placed
    // relative to a button already in position. The order of these calls therefore matters: moving
    // one above its reference would use that button's old place.
    Wexo_set_button_left_bottom(BUTTON_VIEW_WHOLE_POOL, s.left + 0.2f * w, s.top - w);
    size_button(BUTTON_GLOBAL_VIEW, 4.0f * w, h, "Global View of Microscope");
    Wexo_put_this_button_below_that_button(BUTTON_GLOBAL_VIEW, BUTTON_VIEW_WHOLE_POOL, 0.4f * h);
    size_button(BUTTON_AUTOTRACKING, 2.0f * w, h, "Autotracking");
    Wexo_put_this_button_below_that_button(BUTTON_AUTOTRACKING, BUTTON_GLOBAL_VIEW, 0.4f * h);
    size_button(BUTTON_VIEW_SELECTED, 3.5f * w, h, "View Selected Swimbot");
    Wexo_put_this_button_below_that_button(BUTTON_VIEW_SELECTED, BUTTON_AUTOTRACKING, 0.4f * h);
    size_button(BUTTON_VIEW_CANCEL, w, h, "Cancel");
    Wexo_set_button_left_bottom(BUTTON_VIEW_CANCEL, s.left + 0.2f * w, s.bottom + 0.2f * w);

    static const char* const drama_names[6] = {"Most Loved",  "Best Lover",    "Biggest Eater",
                                               "Mutual Love", "Love Triangle", "Competition"};
    // The six buttons must be numbered in a row from BUTTON_MOST_LOVED, in the order of
    // drama_names and of MINI_DRAMA_LABEL_COLORS, because k picks from all three.
    for (uint16_t k = 0; k < 6; k++) {
        const uint16_t b = static_cast<uint16_t>(BUTTON_MOST_LOVED + k);
        size_button(b, 2.1f * w, h, drama_names[k]);
        Wexo_set_button_color(b, DARK_BUTTON_COLOR);
        Wexo_set_button_font_color(b, MINI_DRAMA_LABEL_COLORS[k]);
        if (k == 0) {
            Wexo_set_button_left_bottom(b, s.left + 0.6f * w, s.top - 3.2f * w);
        } else {
            Wexo_put_this_button_below_that_button(b, static_cast<uint16_t>(b - 1), 0.4f * h);
        }
    }
    // These two ranges match those in enable_buttons_of_open_view_screen. A button added to this
    // screen has to fall within them, or it stays live while the screen is closed.
    disable_range(BUTTON_VIEW_SELECTED, BUTTON_VIEW_CANCEL);
    disable_range(BUTTON_MOST_LOVED, BUTTON_COMPETITION);
}

void initialize_help_screen(float w, float h)
{
    help_screen_type& s = the_interface.help_screen;
    s.opening_animation = 0.0;
    s.opening_animation_complete = 1;
    s.on_off_switch = 0;
    // The rectangle comes first because every button below is placed from its edges.
    set_rectangle(&s, help_screen_rect());

    size_button(BUTTON_VIEW_INTRO, 1.7f * w, h, "View Intro");
    // The left edge is the screen's right edge less the button's width and a margin. With the
    // right edge at 0.85 that is 0.85 - 0.238 - 0.028 = 0.584, so the button ends at 0.822.
    Wexo_set_button_left_bottom(BUTTON_VIEW_INTRO, s.right - 1.7f * w - 0.2f * w, s.top - 0.4f * w);
    size_button(BUTTON_HELP_CANCEL, w, h, "Cancel");
    Wexo_set_button_left_bottom(BUTTON_HELP_CANCEL, s.left + 0.2f * w, s.bottom + 0.2f * w);
    size_button(BUTTON_NEXT_PAGE, 1.5f * w, h, "Next Page");
    Wexo_set_button_left_bottom(BUTTON_NEXT_PAGE, s.right - 1.5f * w - 0.2f * w, s.bottom + 0.2f * w);
    size_button(BUTTON_LAST_PAGE, 1.5f * w, h, "Last Page");
    // Next Page has to be in place already, since this position is measured from it.
    Wexo_put_this_button_to_the_left_of_that_button(BUTTON_LAST_PAGE, BUTTON_NEXT_PAGE, 0.2f * w);
    disable_range(BUTTON_VIEW_INTRO, BUTTON_NEXT_PAGE);
}

// Keeps its rectangle.
void initialize_stats_screen(float w, float h)
{
    stats_screen_type& s = the_interface.stats_screen;
    // Cleared with the screen; if it was fully open before a resize,
    // enable_buttons_of_open_stats_screen sets it again.
    s.showing_stats = 0;
    s.opening_animation = 0.0;
    s.opening_animation_complete = 1;
    s.on_off_switch = 0;
    size_button(BUTTON_STATS_CANCEL, w, h, "Cancel");
    // The corner it has at start-up, whatever the screen's rectangle: after a
    // resize it must not land inside the graph.
    Wexo_set_button_left_bottom(BUTTON_STATS_CANCEL, 4.0f * h, 4.0f * h);
    Wexo_set_button_to_disabled(BUTTON_STATS_CANCEL);
}

void initialize_swimbot_screen(float w, float h)
{
    swimbot_screen_type& s = the_interface.swimbot_screen;
    reset_animated_screen(&s, SWIMBOT_SCREEN_RECT);
    size_button(BUTTON_SWIMBOT_CANCEL, w, h, "CANCEL");
    Wexo_set_button_left_bottom(BUTTON_SWIMBOT_CANCEL, s.left + h, s.bottom + 0.7f * h);
    Wexo_set_button_to_disabled(BUTTON_SWIMBOT_CANCEL);
}

void initialize_file_screen(float w, float h)
{
    file_screen_type& s = the_interface.file_screen;
    s.opening_animation = 0.0;
    s.opening_animation_complete = 1;
    s.on_off_switch = 0;
    set_rectangle(&s, FILE_SCREEN_RECT);

    // Start-fresh buttons: empty frames around the wavy labels drawn over them.
    for (uint16_t b = BUTTON_PRIMORDIAL_POOL; b <= BUTTON_HUMANOIDS; b++) {
        // At the standard button size the frames are 0.42 wide, or 0.28 for the last one, and
        // 0.045 high.
        Wexo_set_button_width_and_height(b, (b == BUTTON_HUMANOIDS ? 2.0f : 3.0f) * w, 1.5f * h);
        Wexo_set_button_style(b, BUTTON_EMPTY_STYLE);
    }
    Wexo_set_button_left_bottom(BUTTON_PRIMORDIAL_POOL, s.left + 3.0f * h, s.top - 5.0f * h);
    Wexo_put_this_button_below_that_button(BUTTON_FRANKENSTEIN_ZOO, BUTTON_PRIMORDIAL_POOL, 0.5f * h);
    Wexo_put_this_button_below_that_button(BUTTON_HUMANOIDS, BUTTON_FRANKENSTEIN_ZOO, 0.5f * h);

    // Check boxes: save files 1..4 in one column, load files 1..4 beside it.
    // They stand beside the file names drawn on the screen, at a distance
    // and of a width that grow with the names' text.
    static const char* const file_names[4] = {"pool1.tdm", "pool2.tdm", "pool3.tdm", "pool4.tdm"};
    const float W = s.right - s.left;
    for (uint16_t k = 0; k < 4; k++) {
        const uint16_t save = static_cast<uint16_t>(BUTTON_SAVE_FILE_1 + k);
        const uint16_t load = static_cast<uint16_t>(BUTTON_LOAD_FILE_1 + k);
        // These buttons only catch the mouse: their style is invisible, and the width is scaled
        // like the text so that the area keeps up with the names beside it.
        size_button(save, text_frame_dx(1.4f * h), h, file_names[k]);
        size_button(load, text_frame_dx(1.4f * h), h, file_names[k]);
        Wexo_set_button_style(save, BUTTON_INVISIBLE_STYLE);
        Wexo_set_button_style(load, BUTTON_INVISIBLE_STYLE);
        if (k == 0) {
            const float save_left = s.left + 10.0f * h;
            const float load_left = save_left + 1.4f * h + 8.0f * h;
            // Only the distance from the column of names to the box is scaled. That column starts
            // at 0.22 and the box at 0.4, so with a text_frame_x_ of 0.5 the gap of 0.18 halves
            // and the box moves to 0.31.
            Wexo_set_button_left_bottom(save, text_frame_x(file_screen_column_left(s, 0), save_left), s.top - 14.5f * h);
            // Moved with its column when a narrow window moves that.
            const float load_column = s.left + 0.5f * W;
            // Zero in the normal layout. In a narrow one with a text_frame_x_ of 1.2, the column
            // moves from 0.5 to 0.22 + 0.28 * 1.2 = 0.556, and the boxes move along by the same
            // 0.056.
            const float shift = file_screen_column_left(s, 1) - load_column;
            Wexo_set_button_left_bottom(load, text_frame_x(load_column, load_left) + shift, s.top - 14.5f * h);
        } else {
            // Each later row hangs below the one before it, so the row numbers have to be
            // consecutive and the loop has to run upwards.
            Wexo_put_this_button_below_that_button(save, static_cast<uint16_t>(save - 1), 0.5f * h);
            Wexo_put_this_button_below_that_button(load, static_cast<uint16_t>(load - 1), 0.5f * h);
        }
    }
    size_button(BUTTON_FILE_CANCEL, w, h, "Cancel");
    Wexo_set_button_left_bottom(BUTTON_FILE_CANCEL, s.left + 1.4f * h, s.bottom + 0.9f * h);
    size_button(BUTTON_FILE_OK, w, h, "OK");
    Wexo_set_button_left_bottom(BUTTON_FILE_OK, s.left + 4.0f * h, s.bottom + 5.0f * h);
    // Right of the start-fresh buttons, in the start-fresh frame's right end.
    const float bring_back_width = text_frame_dx(1.3f * w);
    size_button(BUTTON_BRING_BACK, bring_back_width, h, "Bring Back");
    // Measured back from the right edge, so a wider label grows to the left. The start-fresh frame
    // is 1.5h high and this button h, so raising it by 0.25h centres it on that row; the frame
    // must therefore be placed first.
    Wexo_set_button_left_bottom(BUTTON_BRING_BACK, s.right - 0.1f * W - 0.3f * h - bring_back_width,
                                Wexo_button_bottom(BUTTON_FRANKENSTEIN_ZOO) + 0.25f * h);
    disable_range(BUTTON_PRIMORDIAL_POOL, BUTTON_FILE_OK);
    // Handled apart from the range above because this button also depends on
    // previous_pond_available_, even while the screen is open.
    Wexo_set_button_to_disabled(BUTTON_BRING_BACK);
}

void initialize_mate_screen(float w, float h)
{
    mate_screen_type& s = the_interface.mate_screen;
    s.opening_animation = 0.0;
    s.opening_animation_complete = 1;
    s.on_off_switch = 0;
    // This also runs on a resize, where reopen_screens puts the user's choice back afterwards.
    s.attraction = SIMILAR_COLOR_ATTRACTION;
    set_rectangle(&s, MATE_SCREEN_RECT);

    static const char* const names[10] = {"Similar Color", "Opposite Color", "Big",   "Hyper", "Long",
                                          "Straight",      "Small",          "Still", "Short", "Crooked"};
    // The names array follows the button numbers from BUTTON_SIMILAR_COLOR to BUTTON_CROOKED, so a
    // new criterion needs its entry at the matching place.
    for (uint16_t b = BUTTON_SIMILAR_COLOR; b <= BUTTON_CROOKED; b++) {
        size_button(b, text_frame_dx(1.4f * h), h, names[b - BUTTON_SIMILAR_COLOR]);
        Wexo_set_button_style(b, BUTTON_INVISIBLE_STYLE);
    }
    // Two columns that pair opposite criteria row by row.
    Wexo_set_button_left_bottom(BUTTON_SIMILAR_COLOR, s.left + h, s.top - 7.0f * h);
    // The left column is chained downwards and each right-hand box hangs on its left neighbour,
    // which must be placed first. The rows pair Similar with Opposite, Big with Small, Hyper with
    // Still, Long with Short and Straight with Crooked.
    Wexo_put_this_button_to_the_right_of_that_button(BUTTON_OPPOSITE_COLOR, BUTTON_SIMILAR_COLOR, 11.0f * h);
    Wexo_put_this_button_below_that_button(BUTTON_BIG, BUTTON_SIMILAR_COLOR, 0.7f * h);
    Wexo_put_this_button_below_that_button(BUTTON_HYPER, BUTTON_BIG, 0.7f * h);
    Wexo_put_this_button_below_that_button(BUTTON_LONG, BUTTON_HYPER, 0.7f * h);
    Wexo_put_this_button_below_that_button(BUTTON_STRAIGHT, BUTTON_LONG, 0.7f * h);
    Wexo_put_this_button_to_the_right_of_that_button(BUTTON_SMALL, BUTTON_BIG, 11.0f * h);
    Wexo_put_this_button_to_the_right_of_that_button(BUTTON_STILL, BUTTON_HYPER, 11.0f * h);
    Wexo_put_this_button_to_the_right_of_that_button(BUTTON_SHORT, BUTTON_LONG, 11.0f * h);
    Wexo_put_this_button_to_the_right_of_that_button(BUTTON_CROOKED, BUTTON_STRAIGHT, 11.0f * h);

    size_button(BUTTON_MATE_OK, w, h, "OK");
    Wexo_set_button_left_bottom(BUTTON_MATE_OK, s.right - w - h, s.bottom + h);
    disable_range(BUTTON_SIMILAR_COLOR, BUTTON_MATE_OK);
}

// This panel has a fixed size and no opening animation. It spans 0.85 to 0.97 across and 0.03 to
// 0.24 up, and its buttons are enabled at once instead of after a growth.
void initialize_microscope_screen(float, float h)
{
    microscope_screen_type& s = the_interface.microscope_screen;
    s.on_off_switch = 0;
    s.left = 1.0f - h - 0.12f;
    s.bottom = h;
    s.right = 1.0f - h;
    s.top = h + 0.21f;

    enable_range(BUTTON_VIEW, BUTTON_ZOOM_OUT);
    size_button(BUTTON_VIEW, 0.12f, 0.21f * 0.15f, "View");
    Wexo_set_button_left_bottom(BUTTON_VIEW, s.left, s.bottom);

    // One arrow takes a third of the panel's width, about 0.04, which gives a grid of three
    // columns.
    const float a = 0.12f * 0.3333f;
    struct arrow_layout_type {
        uint16_t button;
        button_style style;
        float dx, dy;  // in arrow sizes from the left and the top
    };
    static const arrow_layout_type arrows[6] = {
        {BUTTON_MOVE_LEFT, BUTTON_LEFT_ARROW_STYLE, 0.0f, 2.0f},
        {BUTTON_MOVE_RIGHT, BUTTON_RIGHT_ARROW_STYLE, 2.0f, 2.0f},
        {BUTTON_MOVE_DOWN, BUTTON_DOWN_ARROW_STYLE, 1.0f, 3.0f},
        {BUTTON_MOVE_UP, BUTTON_UP_ARROW_STYLE, 1.0f, 1.0f},
        {BUTTON_ZOOM_IN, BUTTON_IN_ARROW_STYLE, 0.0f, 4.0f},
        {BUTTON_ZOOM_OUT, BUTTON_OUT_ARROW_STYLE, 2.0f, 4.0f},
    };
    for (const arrow_layout_type& arrow : arrows) {
        size_button(arrow.button, a, a, "");
        Wexo_set_button_style(arrow.button, arrow.style);
        // dy counts down to the arrow's bottom edge. The up arrow at (1, 1) has its left at about
        // 0.89 and its bottom at about 0.20; the zoom arrows end near 0.08, above the View button,
        // whose top is at about 0.06.
        Wexo_set_button_left_bottom(arrow.button, s.left + arrow.dx * a, s.top - arrow.dy * a);
    }
}

void initialize_message_screen(float w, float h)
{
    message_screen_type& s = the_interface.message_screen;
    reset_animated_screen(&s, MESSAGE_SCREEN_RECT);
    size_button(BUTTON_MESSAGE_OK, w, h, "OK");
    Wexo_set_button_left_bottom(BUTTON_MESSAGE_OK, s.left + h, s.bottom + h);
    Wexo_set_button_to_disabled(BUTTON_MESSAGE_OK);
}

void reopen_screens(const interface_type& before);

// At start-up every screen begins closed; on a resize the open ones stay open.
void set_interface_geometry(bool keep_open_screens)
{
    // Copied before the initializers below close every screen; reopen_screens works from this
    // copy.
    const interface_type before = the_interface;
    get_graphics_window_size(&window_width_, &window_height_);
    // Taken once, at the first size change that reports a real area, and not during
    // initialization. An opening width of 1200 pixels at pixel ratio 2 gives a default of 600, so
    // the width ratio starts at 2.
    if (keep_open_screens && default_width_ == 0 && window_width_ > 0 && window_height_ > 0) {
        // On a high-density screen the opening size in the page's own pixels,
        // so text starts at its usual size there.
        default_width_ = std::max(1, static_cast<int32_t>(std::lround(window_width_ / pixel_ratio_)));
        default_height_ = std::max(1, static_cast<int32_t>(std::lround(window_height_ / pixel_ratio_)));
    }
    // Has to come before the screens are laid out, because they use the text_frame factors and
    // narrow_.
    compute_text_scale();

    const float w = BUTTON_WIDTH;
    const float h = BUTTON_HEIGHT;
    // Gives every button the common size and colour first. The initializers then override single
    // ones, so running this loop later would undo them.
    for (uint16_t i = 0; i <= BUTTON_SWIMBOT_CANCEL; i++) {
        Wexo_set_button_width_and_height(i, w, h);
        Wexo_set_button_font_size(i, BUTTON_LABEL_SIZE);
        Wexo_set_button_font_color(i, BUTTON_LABEL_COLOR);
    }

    initialize_view_screen(w, h);
    initialize_help_screen(w, h);
    initialize_stats_screen(w, h);
    initialize_swimbot_screen(w, h);
    initialize_file_screen(w, h);
    initialize_mate_screen(w, h);
    initialize_microscope_screen(w, h);
    initialize_message_screen(w, h);

    // The Swimbot button is left out: whether it is enabled depends on the selection and on its
    // flight, which other functions look after.
    Wexo_set_button_to_enabled(BUTTON_POOL);
    Wexo_set_button_to_enabled(BUTTON_INFO);
    Wexo_set_button_to_enabled(BUTTON_STATS);
    Wexo_set_button_to_enabled(BUTTON_LOVE);
    Wexo_set_button_name(BUTTON_POOL, "Pool");
    Wexo_set_button_name(BUTTON_INFO, "Info");
    Wexo_set_button_name(BUTTON_STATS, "Stats");
    Wexo_set_button_name(BUTTON_LOVE, "Love");
    Wexo_set_button_name(BUTTON_SWIMBOT, "Swimbot");
    Wexo_set_button_width_and_height(BUTTON_SWIMBOT, 1.2f * w, h);

    // The menu row is chained from left to right as Pool, Love, Stats, Info, Swimbot. Only Pool
    // has a position of its own.
    Wexo_set_button_left_bottom(BUTTON_POOL, 0.5f * h, 1.0f - 1.5f * h);
    Wexo_put_this_button_to_the_right_of_that_button(BUTTON_LOVE, BUTTON_POOL, 0.5f * h);
    Wexo_put_this_button_to_the_right_of_that_button(BUTTON_STATS, BUTTON_LOVE, 0.5f * h);
    Wexo_put_this_button_to_the_right_of_that_button(BUTTON_INFO, BUTTON_STATS, 0.5f * h);
    Wexo_put_this_button_to_the_right_of_that_button(BUTTON_SWIMBOT, BUTTON_INFO, 0.5f * h);

    // Comes last, since the initializers have just disabled the buttons that an open screen needs,
    // and the menu buttons enabled above must go off again where their screen is open.
    if (keep_open_screens) reopen_screens(before);
}

// Shared by the last step of the opening animation and by a resize, so both leave the same buttons
// on. The other functions of this kind serve the same two callers.
void enable_buttons_of_open_file_screen()
{
    enable_range(BUTTON_PRIMORDIAL_POOL, BUTTON_FILE_OK);
    if (previous_pond_available_) Wexo_set_button_to_enabled(BUTTON_BRING_BACK);
}

void enable_buttons_of_open_view_screen()
{
    enable_range(BUTTON_VIEW_SELECTED, BUTTON_VIEW_CANCEL);
    enable_range(BUTTON_MOST_LOVED, BUTTON_COMPETITION);
}

void enable_buttons_of_open_mate_screen() { enable_range(BUTTON_SIMILAR_COLOR, BUTTON_MATE_OK); }

void enable_buttons_of_open_stats_screen()
{
    Wexo_set_button_to_enabled(BUTTON_STATS_CANCEL);
    // Set only once the screen is fully open, so interface_showing_stats stays 0 while it grows.
    the_interface.stats_screen.showing_stats = 1;
}

void show_help_page_buttons();

void enable_buttons_of_open_help_screen()
{
    Wexo_set_button_to_enabled(BUTTON_VIEW_INTRO);
    Wexo_set_button_to_enabled(BUTTON_HELP_CANCEL);
    show_help_page_buttons();
}

// A screen that was open before the layout was recomputed stays open: fully
// open screens get their buttons back, growing ones start growing again.
template <typename Screen>
void reopen(Screen* s, const Screen& before, uint16_t menu_button, void (*enable_buttons)())
{
    // The initializer has already closed this screen, so a screen that was closed needs nothing
    // more.
    if (before.on_off_switch == 0) return;
    s->on_off_switch = before.on_off_switch;
    // MAX_BUTTONS stands for no menu button; the message screen passes it.
    if (menu_button < MAX_BUTTONS) Wexo_set_button_to_disabled(menu_button);
    if (before.opening_animation_complete) {
        // The rectangle needs no work here: the initializer has already set it, or for the stats
        // screen has left it as it was.
        s->opening_animation = 1.0;
        enable_buttons();
    } else {
        start_opening_animation(s);
    }
}

// Fields the initializers do not touch, such as the help page and the chosen file action, carry
// over in the_interface itself. What they reset is restored from the copy.
void reopen_screens(const interface_type& before)
{
    interface_type& t = the_interface;
    // The mate screen's choice survives a resize, open or not: the L key
    // applies it, and it must not turn into "Similar color" behind the user.
    t.mate_screen.attraction = before.mate_screen.attraction;
    reopen(&t.file_screen, before.file_screen, BUTTON_POOL, enable_buttons_of_open_file_screen);
    reopen(&t.help_screen, before.help_screen, BUTTON_INFO, enable_buttons_of_open_help_screen);
    reopen(&t.view_screen, before.view_screen, BUTTON_VIEW, enable_buttons_of_open_view_screen);
    reopen(&t.mate_screen, before.mate_screen, BUTTON_LOVE, enable_buttons_of_open_mate_screen);
    reopen(&t.stats_screen, before.stats_screen, BUTTON_STATS, enable_buttons_of_open_stats_screen);
    reopen(&t.swimbot_screen, before.swimbot_screen, BUTTON_SWIMBOT,
           [] { Wexo_set_button_to_enabled(BUTTON_SWIMBOT_CANCEL); });
    reopen(&t.message_screen, before.message_screen, MAX_BUTTONS,
           [] { Wexo_set_button_to_enabled(BUTTON_MESSAGE_OK); });
}

// One step of a screen's growth out of its source button; true on the step
// that completes it.
template <typename Screen>
bool advance_opening_animation(Screen* s, const final_rectangle_type& r, uint16_t source_button)
{
    // A screen closed while still growing stays closed: its buttons must not
    // appear over the pond.
    if (s->opening_animation_complete != 0 || s->on_off_switch == 0) return false;
    // Each edge moves in a straight line from the source button's centre to its final place. For
    // the file screen, growing from a centre at 0.085, the first step puts the left edge at 0.015
    // + 0.072 = 0.087 and the right edge at 0.135 + 0.072 = 0.207.
    const double a = s->opening_animation + OPENING_STEP;
    s->opening_animation = a;
    const double b = 1.0 - a;
    const vector_2D_type c = Wexo_button_center(source_button);
    s->left = static_cast<float>(a * r.left + b * c.x);
    s->bottom = static_cast<float>(a * r.bottom + b * c.y);
    s->right = static_cast<float>(a * r.right + b * c.x);
    s->top = static_cast<float>(a * r.top + b * c.y);
    // The last step overshoots to about 1.05, so the rectangle just computed is slightly too
    // large; the lines below replace it with the exact one.
    if (!(a > 1.0)) return false;
    s->opening_animation = 1.0;
    s->opening_animation_complete = 1;
    set_rectangle(s, r);
    return true;
}

// The screen follows the selection. When the selected swimbot dies the
// selection ends; the screen keeps it as it died: its slot's record is left
// as it was until a birth reuses it, and a reuse in the very tick of the
// death leaves the last tick's facts, one tick younger.
void refresh_swimbot_screen_facts()
{
    swimbot_screen_type& s = the_interface.swimbot_screen;
    // Static, so it outlives the call, but it is read only after describe_swimmer has returned
    // true in the same call.
    static swimmer_facts_type facts;
    const int selected = selected_swimmer_index();
    if (valid_swimmer_index(selected) && describe_swimmer(selected, &facts) && facts.alive) {
        // After a death the same index may belong to a newborn that reused the slot, so the index
        // alone does not prove it is the same swimbot.
        const bool same = s.facts.index == selected && !s.swimmer_died;
        // Keeps the largest extent seen for one swimbot. Extents of 30, 42 and 35 leave it at 42,
        // and a newly selected one of 20 starts again at 20.
        s.widest_extent = same && s.widest_extent > facts.extent ? s.widest_extent : facts.extent;
        s.facts = facts;
        s.swimmer_died = 0;
        return;
    }
    // Either the death has been recorded already and the facts stay frozen, or no swimbot has been
    // described since the screen opened.
    if (s.swimmer_died || !valid_swimmer_index(s.facts.index)) return;
    s.swimmer_died = 1;
    if (describe_swimmer(s.facts.index, &facts) && !facts.alive) {
        s.facts = facts;
    } else {
        // The slot no longer describes the dead swimbot, so its last known facts are kept and
        // completed by hand.
        s.facts.age += 1;
        s.facts.alive = 0;
    }
}

// One step of the button's flight from the cursor into the menu row.
void advance_swimbot_button()
{
    swimbot_button_type& b = the_interface.swimbot_button;
    if (!b.on_off_switch) return;
    // The button goes with the selection: a death or a new pond ends both.
    if (!valid_swimmer_index(selected_swimmer_index())) {
        // Also disables the menu button, so no second step is needed here.
        switch_swimbot_button(0, 0, 0);
        return;
    }
    if (b.animation_complete) return;
    // Opposite edges start from the same cursor point and head for their own targets, so the
    // button grows as it flies. An edge bound for 0.6 from a start at 0.4 stands at 0.09 + 0.34 =
    // 0.43 after the first step.
    const double a = b.animation + OPENING_STEP;
    b.animation = a;
    const double r = 1.0 - a;
    b.left = static_cast<float>(a * Wexo_button_left(BUTTON_SWIMBOT) + r * b.from_x);
    b.bottom = static_cast<float>(a * Wexo_button_bottom(BUTTON_SWIMBOT) + r * b.from_y);
    b.right = static_cast<float>(a * Wexo_button_right(BUTTON_SWIMBOT) + r * b.from_x);
    b.top = static_cast<float>(a * Wexo_button_top(BUTTON_SWIMBOT) + r * b.from_y);
    if (!(a > 1.0)) return;
    b.animation = 1.0;
    b.animation_complete = 1;
    // The final step overshoots, as for the screens, so the exact place is read from the button.
    b.left = Wexo_button_left(BUTTON_SWIMBOT);
    b.bottom = Wexo_button_bottom(BUTTON_SWIMBOT);
    b.right = Wexo_button_right(BUTTON_SWIMBOT);
    b.top = Wexo_button_top(BUTTON_SWIMBOT);
    // While the screen is open its menu button stays away, as the others do.
    if (!the_interface.swimbot_screen.on_off_switch) Wexo_set_button_to_enabled(BUTTON_SWIMBOT);
}

void show_help_page_buttons()
{
    // Sets both buttons from the page alone, whatever their state was, which is why it suits a
    // screen that has just opened or been laid out again.
    const int page = the_interface.help_screen.page;
    if (page > 1) Wexo_set_button_to_enabled(BUTTON_LAST_PAGE);
    else Wexo_set_button_to_disabled(BUTTON_LAST_PAGE);
    if (page < NUMBER_OF_HELP_PAGES) Wexo_set_button_to_enabled(BUTTON_NEXT_PAGE);
    else Wexo_set_button_to_disabled(BUTTON_NEXT_PAGE);
}

}  // namespace

void initialize_interface()
{
    // Everything as in a freshly started program but the title.
    const int32_t showing_title = the_interface.showing_title;
    // Drops every open screen, file choice and mate setting in one assignment; showing_title is
    // saved before it and put back after it.
    the_interface = interface_at_start_up();
    the_interface.showing_title = showing_title;

    file_screen_type& f = the_interface.file_screen;
    f.file_action = FileActionNull;
    f.file_number = 0;
    f.loading_status = FileLoadingStatusNull;
    the_interface.help_screen.on_off_switch = 0;
    the_interface.help_screen.page = 1;
    the_interface.view_screen.on_off_switch = 0;
    the_interface.message_screen.on_off_switch = 0;

    // Forgets the old opening size, so the next size change with a real area sets a new default
    // and text is drawn at scale 1 until then.
    default_width_ = 0;
    default_height_ = 0;
    // The button library has to be ready before the layout, which sizes, names and places the
    // buttons.
    Wexo_initialize_buttons();
    Wexo_set_number_of_buttons(INTERFACE_NUMBER_OF_BUTTONS);
    set_interface_geometry(false);
    mapped_mouse_cursor_x_ = 0.0f;
    mapped_mouse_cursor_y_ = 0.0f;
}

// To be called after the window's size has changed. The first such call with a real area also
// fixes the default size that all later text scales are measured from.
void notify_interface_size_change() { set_interface_geometry(true); }

float interface_text_scale() { return text_scale_; }

// In window pixels, so it grows with the density: 0.78 at pixel ratio 1 and 1.56 at ratio 2.
float readable_text_scale() { return READABLE_TEXT_SCALE * pixel_ratio_; }

bool interface_narrow() { return narrow_; }

// Column 0 holds the save files, and any other number means the load files. On the full-size
// screen they start at 0.22 and 0.5; only a narrow window moves the second, in proportion to its
// distance from the first.
float file_screen_column_left(const file_screen_type& s, int column)
{
    const float W = s.right - s.left;
    const float save = s.left + 0.15f * W;
    if (column == 0) return save;
    const float load = s.left + 0.5f * W;
    return narrow_ ? text_frame_x(save, load) : load;
}

// A ratio outside 0.25 to 8, or one that is not a number, counts as 1. It takes effect at the next
// layout, so it has to be set before the first size change for the default size to be right.
void set_interface_pixel_ratio(float ratio) { pixel_ratio_ = ratio >= 0.25f && ratio <= 8.0f ? ratio : 1.0f; }

float text_frame_dx(float dx) { return dx * text_frame_x_; }

float text_frame_dy(float dy) { return dy * text_frame_y_; }

// Scales the distance from anchor to x and leaves the anchor in place. Written as x plus a
// correction so that a factor of 1 returns x exactly, with no rounding from going through the
// anchor. From 0.2 to 0.4 with a factor of 0.5 gives 0.3.
float text_frame_x(float anchor, float x) {
    const float d = x - anchor;
    return x + (text_frame_dx(d) - d);
}

float text_frame_y(float anchor, float y) {
    const float d = y - anchor;
    return y + (text_frame_dy(d) - d);
}

namespace {

template <typename Screen>
bool button_overlaps_open_screen(uint16_t b, const Screen& s)
{
    // Rectangles that merely touch do not overlap. The screen's present edges are used, so a
    // growing screen covers a button only once it reaches it.
    return s.on_off_switch && Wexo_button_left(b) < s.right && s.left < Wexo_button_right(b) &&
           Wexo_button_bottom(b) < s.top && s.bottom < Wexo_button_top(b);
}

}  // namespace

// The message screen is left out: it only passes over them while it grows
// out of the View button.
bool view_controls_under_open_screen()
{
    // One covered control is enough to hide the whole group. The microscope panel is not tested,
    // because these controls stand on it.
    const interface_type& t = the_interface;
    for (uint16_t b = BUTTON_VIEW; b <= BUTTON_ZOOM_OUT; b++) {
        if (button_overlaps_open_screen(b, t.file_screen) || button_overlaps_open_screen(b, t.stats_screen) ||
            button_overlaps_open_screen(b, t.help_screen) || button_overlaps_open_screen(b, t.view_screen) ||
            button_overlaps_open_screen(b, t.mate_screen) || button_overlaps_open_screen(b, t.swimbot_screen)) {
            return true;
        }
    }
    return false;
}

// The single comparison holds only while no other button is numbered at or below BUTTON_ZOOM_OUT;
// compute_button_states relies on the same numbering.
bool interface_button_hidden(uint16_t b) { return b <= BUTTON_ZOOM_OUT && view_controls_under_open_screen(); }

const char* mate_criterion_label(uint16_t button)
{
    // These drawn labels, not the buttons' stored names, are what the user reads.
    static const char* const labels[10] = {"Similar color", "Opposite color", "Big",   "Hyper", "Long",
                                           "Straight",      "Small",          "Still", "Short", "Crooked"};
    // Any button that is not a criterion box gives an empty label instead of an index outside the
    // array.
    if (button < BUTTON_SIMILAR_COLOR || button > BUTTON_CROOKED) return "";
    return labels[button - BUTTON_SIMILAR_COLOR];
}

// Pairs button and criterion by name, so the two enums need not share an order. A button that is
// not a criterion box yields the value 0, so callers should pass only those boxes.
Attraction_criterion mate_criterion_of_check_box(uint16_t button)
{
    switch (button) {
    case BUTTON_SIMILAR_COLOR: return SIMILAR_COLOR_ATTRACTION;
    case BUTTON_OPPOSITE_COLOR: return OPPOSITE_COLOR_ATTRACTION;
    case BUTTON_BIG: return BIG_ATTRACTION;
    case BUTTON_HYPER: return HYPER_ATTRACTION;
    case BUTTON_LONG: return LONG_ATTRACTION;
    case BUTTON_STRAIGHT: return STRAIGHT_ATTRACTION;
    case BUTTON_SMALL: return SMALL_ATTRACTION;
    case BUTTON_STILL: return STILL_ATTRACTION;
    case BUTTON_SHORT: return SHORT_ATTRACTION;
    case BUTTON_CROOKED: return CROOKED_ATTRACTION;
    default: return static_cast<Attraction_criterion>(0);
    }
}

float mate_criterion_label_left(uint16_t button)
{
    const mate_screen_type& s = the_interface.mate_screen;
    const float left = Wexo_button_left(button);
    // On the full-size screen the label starts 0.056 from the box's left edge, and the box is
    // 0.042 wide. Both are scaled by the same factor, so the gap between them keeps its
    // proportion.
    return text_frame_x(left, left + 0.07f * (s.right - s.left));
}

namespace {

// The criterion whose label, right of its box, lies under the point, or NO_BUTTON.
int mate_label_under(float x, float y)
{
    const mate_screen_type& s = the_interface.mate_screen;
    // Labels answer only once the screen is fully open. The width test also guards the division by
    // the window's width below.
    if (!s.on_off_switch || !s.opening_animation_complete || window_width_ <= 0) return NO_BUTTON;
    for (uint16_t b = BUTTON_SIMILAR_COLOR; b <= BUTTON_CROOKED; b++) {
        if (!Wexo_button_enabled(b)) continue;
        // The text's width is measured in pixels and turned into a fraction of the window: 90
        // pixels in a window of 600 make 0.15.
        const float text_width = static_cast<float>(text_width_in_pixels(mate_criterion_label(b))) /
                                 static_cast<float>(window_width_);
        // The area starts at the box's right edge, not at the label's first letter, so the gap
        // between them responds as well.
        if (Wexo_button_right(b) <= x && x < mate_criterion_label_left(b) + text_width &&
            Wexo_button_bottom(b) < y && y < Wexo_button_top(b)) {
            return b;
        }
    }
    return NO_BUTTON;
}

}  // namespace

// Returns the number of the button under the cursor, or NO_BUTTON, and updates the drawn state of
// each enabled button on the way. With no window area nothing is hit, and the enabled buttons go
// back to their neutral state.
int compute_button_states(int cursor_x, int cursor_y, int mouse_status)
{
    float x = 0.0f;
    float y = 0.0f;
    const bool mapped = map_cursor(cursor_x, cursor_y, &x, &y);
    if (mapped) {
        mapped_mouse_cursor_x_ = x;
        mapped_mouse_cursor_y_ = y;
    }
    int selection = NO_BUTTON;
    const bool view_controls_hidden = view_controls_under_open_screen();
    for (uint16_t i = 0; i < INTERFACE_NUMBER_OF_BUTTONS; i++) {
        if (!Wexo_button_enabled(i)) continue;
        // The loop does not stop at a hit, so where enabled buttons overlap the highest number is
        // returned. View controls under an open screen do not respond, in step with
        // show_interface, which does not draw them.
        if (mapped && Wexo_cursor_over_button(i, x, y) && !(view_controls_hidden && i <= BUTTON_ZOOM_OUT)) {
            selection = i;
            Wexo_set_button_state(i, mouse_status == 2 ? BUTTON_CURSOR_PRESSING : BUTTON_CURSOR_OVER);
        } else {
            Wexo_set_button_state(i, BUTTON_NULL_STATE);
        }
    }
    // A button takes precedence over a label. A click on a label returns the number of its box,
    // though the box's drawn state does not change.
    if (mapped && selection == NO_BUTTON) selection = mate_label_under(x, y);
    return selection;
}

// One step of all animations, meant to be called regularly. Each advance returns true only on the
// step that completes the growth, so a screen's buttons are enabled once and not on each call.
void compute_interface()
{
    interface_type& t = the_interface;
    if (advance_opening_animation(&t.file_screen, FILE_SCREEN_RECT, BUTTON_POOL)) {
        enable_buttons_of_open_file_screen();
    }
    if (advance_opening_animation(&t.help_screen, help_screen_rect(), BUTTON_INFO)) {
        enable_buttons_of_open_help_screen();
    }
    if (advance_opening_animation(&t.view_screen, VIEW_SCREEN_RECT, BUTTON_VIEW)) {
        enable_buttons_of_open_view_screen();
    }
    if (advance_opening_animation(&t.mate_screen, MATE_SCREEN_RECT, BUTTON_LOVE)) {
        enable_buttons_of_open_mate_screen();
    }
    if (advance_opening_animation(&t.stats_screen, STATS_SCREEN_RECT, BUTTON_STATS)) {
        enable_buttons_of_open_stats_screen();
    }
    if (advance_opening_animation(&t.swimbot_screen, SWIMBOT_SCREEN_RECT, BUTTON_SWIMBOT)) {
        Wexo_set_button_to_enabled(BUTTON_SWIMBOT_CANCEL);
    }
    if (advance_opening_animation(&t.message_screen, MESSAGE_SCREEN_RECT, BUTTON_VIEW)) {
        Wexo_set_button_to_enabled(BUTTON_MESSAGE_OK);
    }
    // Runs after the screens have moved on. The facts are then read again on each call while the
    // swimbot screen is open, so it follows a new selection or a death.
    advance_swimbot_button();
    if (t.swimbot_screen.on_off_switch) refresh_swimbot_screen_facts();
}

bool interface_screen_opening()
{
    const interface_type& t = the_interface;
    // A closed screen does not count even if its animation was cut short, because
    // compute_interface will not move it again.
    const auto opening = [](const auto& screen) { return screen.on_off_switch && !screen.opening_animation_complete; };
    const swimbot_button_type& b = t.swimbot_button;
    return opening(t.file_screen) || opening(t.help_screen) || opening(t.view_screen) ||
           opening(t.mate_screen) || opening(t.stats_screen) || opening(t.message_screen) ||
           opening(t.swimbot_screen) || (b.on_off_switch && !b.animation_complete);
}

void set_interface_loading_subject(const char* file_name, int32_t version, bool earlier_version,
                                   const char* kept_as)
{
    // Clears the whole record first, so the failure text of an earlier save does not linger. The
    // strings passed in must therefore not point into this record, as they would be emptied before
    // being copied.
    loading_subject_ = {};
    std::snprintf(loading_subject_.file_name, sizeof loading_subject_.file_name, "%s", file_name ? file_name : "");
    loading_subject_.version = version;
    loading_subject_.earlier_version = earlier_version;
    // Only a null kept_as means that this was no recovery at start-up; an empty string still
    // counts as one.
    loading_subject_.recovery_at_start_up = kept_as != nullptr;
    // Text too long for the buffer is cut short but still ends in a zero, and a null pointer
    // becomes an empty text.
    std::snprintf(loading_subject_.kept_as, sizeof loading_subject_.kept_as, "%s", kept_as ? kept_as : "");
}

void set_interface_save_failure(const char* file_name, const char* failure)
{
    // Has to come before the failure is copied, because it clears that field as well.
    set_interface_loading_subject(file_name, 0, false, nullptr);
    std::snprintf(loading_subject_.failure, sizeof loading_subject_.failure, "%s", failure ? failure : "");
}

// Points to the live record, so its contents change with the next loading or saving subject.
const loading_subject_type* interface_loading_subject() { return &loading_subject_; }

// Keeps the pointer, not the text: the string must stay alive and unchanged until another one is
// set. A null pointer becomes an empty text.
void set_interface_message_subject(const char* what) { message_subject_ = what ? what : ""; }

const char* interface_message_subject() { return message_subject_; }

// Screens still growing count too. The microscope panel does not, though
// mouse_cursor_inside_of_interface_panel does include it.
bool any_interface_screen_open()
{
    const interface_type& t = the_interface;
    return t.file_screen.on_off_switch || t.help_screen.on_off_switch || t.view_screen.on_off_switch ||
           t.mate_screen.on_off_switch || t.stats_screen.on_off_switch || t.message_screen.on_off_switch ||
           t.swimbot_screen.on_off_switch;
}

void switch_title(int on) { the_interface.showing_title = on; }

void switch_microscope_screen(int on)
{
    the_interface.microscope_screen.on_off_switch = on;
    if (on) {
        enable_range(BUTTON_VIEW, BUTTON_ZOOM_OUT);
    } else {
        disable_range(BUTTON_MOVE_LEFT, BUTTON_ZOOM_OUT);
        Wexo_set_button_to_disabled(BUTTON_VIEW);
    }
}

// Its own buttons come on only when the growth is complete. Unlike the screens opened from the
// menu row, closing this one does not enable its source button; switch_microscope_screen(1) does
// that.
void switch_view_screen(int on)
{
    view_screen_type& s = the_interface.view_screen;
    s.on_off_switch = on;
    if (on) {
        Wexo_set_button_to_disabled(BUTTON_VIEW);
        start_opening_animation(&s);
    } else {
        Wexo_set_button_to_disabled(BUTTON_VIEW_SELECTED);
        Wexo_set_button_to_disabled(BUTTON_VIEW_WHOLE_POOL);
        Wexo_set_button_to_disabled(BUTTON_GLOBAL_VIEW);
        Wexo_set_button_to_disabled(BUTTON_AUTOTRACKING);
        disable_range(BUTTON_MOST_LOVED, BUTTON_COMPETITION);
        Wexo_set_button_to_disabled(BUTTON_VIEW_CANCEL);
    }
}

void switch_file_screen(int on)
{
    file_screen_type& s = the_interface.file_screen;
    s.on_off_switch = on;
    // Cleared both ways, so the result of an earlier load never shows on a newly opened screen.
    s.loading_status = FileLoadingStatusNull;
    if (on) {
        Wexo_set_button_to_disabled(BUTTON_POOL);
        start_opening_animation(&s);
    } else {
        Wexo_set_button_to_enabled(BUTTON_POOL);
        // Closing also drops a choice that was not carried out, so it cannot be acted on when the
        // screen is next opened.
        s.file_action = FileActionNull;
        s.file_number = -1;
        disable_range(BUTTON_PRIMORDIAL_POOL, BUTTON_FILE_OK);
        Wexo_set_button_to_disabled(BUTTON_BRING_BACK);
    }
}

void switch_stats_screen(int on)
{
    stats_screen_type& s = the_interface.stats_screen;
    s.on_off_switch = on;
    if (on) {
        Wexo_set_button_to_disabled(BUTTON_STATS);
        start_opening_animation(&s);
    } else {
        Wexo_set_button_to_enabled(BUTTON_STATS);
        Wexo_set_button_to_disabled(BUTTON_STATS_CANCEL);
        // Takes effect at once, even when the screen is closed before it was fully open.
        s.showing_stats = 0;
    }
}

void switch_help_screen(int on)
{
    help_screen_type& s = the_interface.help_screen;
    s.on_off_switch = on;
    if (on) {
        // Each opening begins at the first page. A resize does not pass through here, so it keeps
        // the page.
        s.page = 1;
        Wexo_set_button_to_disabled(BUTTON_LAST_PAGE);
        Wexo_set_button_to_disabled(BUTTON_INFO);
        start_opening_animation(&s);
    } else {
        Wexo_set_button_to_enabled(BUTTON_INFO);
        disable_range(BUTTON_VIEW_INTRO, BUTTON_NEXT_PAGE);
    }
}

void switch_mate_screen(int on)
{
    mate_screen_type& s = the_interface.mate_screen;
    s.on_off_switch = on;
    if (on) {
        Wexo_set_button_to_disabled(BUTTON_LOVE);
        start_opening_animation(&s);
        // Opening ticks the criterion in force, which replaces an earlier tick that was never
        // applied.
        const Attraction_criterion in_force = attraction_criterion();
        // The screen only ever ticks one of the ten criteria.
        if (valid_criterion(in_force)) s.attraction = in_force;
    } else {
        Wexo_set_button_to_enabled(BUTTON_LOVE);
        disable_range(BUTTON_SIMILAR_COLOR, BUTTON_MATE_OK);
    }
}

// The message screen has no menu button to switch off; it grows out of the View button but leaves
// that one alone.
void switch_message_screen(int on)
{
    message_screen_type& s = the_interface.message_screen;
    s.on_off_switch = on;
    if (on) {
        start_opening_animation(&s);
    } else {
        Wexo_set_button_to_disabled(BUTTON_MESSAGE_OK);
    }
}

// Turning it off only hides the button, and the coordinates are ignored. Turning it on starts a
// new flight from the cursor, and the menu button stays disabled until advance_swimbot_button sees
// it land.
void switch_swimbot_button(int on, int mouse_x, int mouse_y)
{
    swimbot_button_type& b = the_interface.swimbot_button;
    b.on_off_switch = on;
    Wexo_set_button_to_disabled(BUTTON_SWIMBOT);
    if (!on) return;
    float x = 0.0f;
    float y = 0.0f;
    // Without a window area there is no cursor position, so the flight starts at the button's own
    // place.
    if (!map_cursor(mouse_x, mouse_y, &x, &y)) {
        x = Wexo_button_left(BUTTON_SWIMBOT);
        y = Wexo_button_bottom(BUTTON_SWIMBOT);
    }
    b.from_x = x;
    b.from_y = y;
    // The button starts as a single point and gains its size on the way.
    b.left = b.right = x;
    b.bottom = b.top = y;
    b.animation = 0.0;
    b.animation_complete = 0;
    // With its screen open the button has no place to fly to: the screen
    // simply shows the new swimbot, and the button waits for it to close.
    if (the_interface.swimbot_screen.on_off_switch) {
        // Marked as landed but not enabled; switch_swimbot_screen(0) enables the menu button when
        // the screen closes.
        b.animation = 1.0;
        b.animation_complete = 1;
    }
}

void switch_swimbot_screen(int on)
{
    swimbot_screen_type& s = the_interface.swimbot_screen;
    s.on_off_switch = on;
    if (on) {
        Wexo_set_button_to_disabled(BUTTON_SWIMBOT);
        start_opening_animation(&s);
        s.swimmer_died = 0;
        // Makes the next refresh treat the selection as new, so widest_extent starts again. The
        // refresh follows at once so that the first drawing already has facts to show; with
        // nothing selected the index stays -1.
        s.facts.index = -1;
        refresh_swimbot_screen_facts();
    } else {
        Wexo_set_button_to_disabled(BUTTON_SWIMBOT_CANCEL);
        const swimbot_button_type& b = the_interface.swimbot_button;
        // A button still in flight is skipped here, since advance_swimbot_button enables it on
        // landing.
        if (b.on_off_switch && b.animation_complete) Wexo_set_button_to_enabled(BUTTON_SWIMBOT);
    }
}

bool help_screen_on() { return the_interface.help_screen.on_off_switch == 1; }

// While the screen is still growing its buttons are shown at completion,
// from the page reached by then.
void forward_help_screen()
{
    help_screen_type& s = the_interface.help_screen;
    // Stops at the last page instead of wrapping round to the first.
    if (s.page < NUMBER_OF_HELP_PAGES) s.page++;
    if (s.page > NUMBER_OF_HELP_PAGES) s.page = NUMBER_OF_HELP_PAGES;
    if (!s.opening_animation_complete) return;
    // Only the pages where a button changes need attention: going forward, page 2 is the first
    // with a page before it, and the final page is the first with none after it.
    // rewind_help_screen mirrors this.
    if (s.page == 2) Wexo_set_button_to_enabled(BUTTON_LAST_PAGE);
    if (s.page == NUMBER_OF_HELP_PAGES) Wexo_set_button_to_disabled(BUTTON_NEXT_PAGE);
}

void rewind_help_screen()
{
    help_screen_type& s = the_interface.help_screen;
    if (s.page > 1) s.page--;
    if (s.page < 1) s.page = 1;
    if (!s.opening_animation_complete) return;
    // One step back from the final page is the only place where Next Page has to come back on.
    if (s.page == NUMBER_OF_HELP_PAGES - 1) Wexo_set_button_to_enabled(BUTTON_NEXT_PAGE);
    if (s.page == 1) Wexo_set_button_to_disabled(BUTTON_LAST_PAGE);
}

int mouse_cursor_inside_of_interface_panel(int mouse_x, int mouse_y)
{
    float x = 0.0f;
    float y = 0.0f;
    // With no window area the cursor counts as outside every panel.
    if (!map_cursor(mouse_x, mouse_y, &x, &y)) return 0;
    const interface_type& t = the_interface;
    // The message screen is small and sits over the others; it is not a wall.
    const bool inside = cursor_inside(t.file_screen, x, y) || cursor_inside(t.stats_screen, x, y) ||
                        cursor_inside(t.microscope_screen, x, y) || cursor_inside(t.help_screen, x, y) ||
                        cursor_inside(t.view_screen, x, y) || cursor_inside(t.mate_screen, x, y) ||
                        cursor_inside(t.swimbot_screen, x, y);
    return inside ? 1 : 0;
}

void set_interface_previous_pond(bool available)
{
    // Remembered even when the button cannot be shown yet; enable_buttons_of_open_file_screen
    // looks at it once the screen has grown.
    previous_pond_available_ = available;
    const file_screen_type& s = the_interface.file_screen;
    if (available && s.on_off_switch && s.opening_animation_complete) {
        Wexo_set_button_to_enabled(BUTTON_BRING_BACK);
    } else {
        Wexo_set_button_to_disabled(BUTTON_BRING_BACK);
    }
}

bool interface_previous_pond() { return previous_pond_available_; }

void set_interface_file_IO_action(FileAction action, int file_number)
{
    file_screen_type& s = the_interface.file_screen;
    s.file_action = action;
    s.file_number = file_number;
    // A new choice clears the result of the previous attempt.
    s.loading_status = FileLoadingStatusNull;
}

FileAction interface_file_IO_action(int* file_number)
{
    *file_number = the_interface.file_screen.file_number;
    // The number written to file_number, which must not be null, means something only together
    // with this action: it is 0 after initialization and -1 after the screen has been closed.
    return the_interface.file_screen.file_action;
}

void set_interface_file_loading_status(FileLoadingStatus status)
{
    the_interface.file_screen.loading_status = status;
}

Attraction_criterion mate_attraction_setting_from_interface()
{
    const Attraction_criterion c = the_interface.mate_screen.attraction;
    // Every assignment to this field uses a fixed valid criterion or checks it first, so this
    // states a rule the code already keeps.
    assert(valid_criterion(c) &&
           "attraction is SIMILAR_COLOR, BIG, HYPER, LONG, STRAIGHT, OPPOSITE_COLOR, SMALL, STILL, SHORT or CROOKED");
    return c;
}

void set_mate_attraction_setting_in_interface(Attraction_criterion criterion)
{
    assert(valid_criterion(criterion) &&
           "attraction is SIMILAR_COLOR, BIG, HYPER, LONG, STRAIGHT, OPPOSITE_COLOR, SMALL, STILL, SHORT or CROOKED");
    // Where asserts are compiled out, an invalid criterion is ignored and the earlier choice
    // stays.
    if (valid_criterion(criterion)) the_interface.mate_screen.attraction = criterion;
}

int interface_showing_stats() { return the_interface.stats_screen.showing_stats; }

void get_interface_stats_screen(stats_screen_type* out) { *out = the_interface.stats_screen; }

void show_interface()
{
    // Also guards the aspect ratio below against a division by zero.
    if (window_width_ <= 0 || window_height_ <= 0) return;
    pushmatrix();
    const float aspect_ratio = static_cast<float>(window_width_) / static_cast<float>(window_height_);
    ortho2(0.0, 1.0 / aspect_ratio, 0.0, 1.0);
    // Drawn in this order so that screens cover the empty-pond message and buttons lie over their
    // screens.
    if (get_swimmer_count() == 0) display_empty_pond_message();
    display_interface_graphics(&the_interface);
    // The function passed in names the buttons to leave out, so view controls under an open screen
    // are not drawn over it.
    Wexo_show_buttons_except(interface_button_hidden);
    popmatrix();
}

// The address stays the same for the whole run, but the contents follow every later change; copy
// what has to be kept.
const interface_type* get_interface() { return &the_interface; }
