/*
 * Finds the control the pointer rests on and, after a long enough rest, draws one line about it.
 * track_tooltip has to be called every turn: it keeps the control, the place and the moment the
 * rest began. tooltip_text compares that moment with the clock, and show_tooltip draws the answer
 * beside the place kept. Interface buttons and time bar parts share one range of numbers, so
 * tooltip_of_button serves both.
 */
#include "comforts/tooltips.h"

#include <cstdio>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "Wexo_Graphics/Wexo_mouse.h"
#include "comforts/plate.h"
#include "comforts/pool_slots.h"
#include "comforts/time_bar.h"
#include "control/pacing.h"
#include "interface/interface.h"

namespace {

// The time bar's parts stand after the interface's buttons.
constexpr int FIRST_TIME_BAR_TIP = 1000;
// Below and right of the pointer's tip, in the font's design pixels.
constexpr float OFFSET_X = 12.0f;
constexpr float OFFSET_Y = 18.0f;

// The place and time below count only while this is not NO_BUTTON.
int resting_on = NO_BUTTON;
int rest_x = 0;
int rest_y = 0;
uint32_t rest_since = 0;
// Every call for a pool slot writes here again, so the returned pointer must not be kept across
// calls. The longest line, for a save, has 45 characters around a description of up to 63, which
// with the terminator makes 109.
char slot_text[112];

struct tip_type {
    int button;
    const char* text;
};

// Searched from the top, first match wins, so each number should stand here once. The Save and
// Load boxes are absent because tooltip_of_button builds their lines before it looks here.
const tip_type tips[] = {
    {BUTTON_VIEW, "Microscope settings: what the view follows"},
    {BUTTON_MOVE_LEFT, "Move the view left (or the left arrow key)"},
    {BUTTON_MOVE_RIGHT, "Move the view right (or the right arrow key)"},
    {BUTTON_MOVE_DOWN, "Move the view down (or the down arrow key)"},
    {BUTTON_MOVE_UP, "Move the view up (or the up arrow key)"},
    {BUTTON_ZOOM_IN, "Zoom in (or + or the mouse wheel)"},
    {BUTTON_ZOOM_OUT, "Zoom out (or - or the mouse wheel)"},
    {BUTTON_VIEW_SELECTED, "Follow the swimbot you picked up last"},
    {BUTTON_AUTOTRACKING, "Follow wherever most swimbots are busy"},
    {BUTTON_VIEW_WHOLE_POOL, "Show the whole pond (or W)"},
    {BUTTON_GLOBAL_VIEW, "Stretch the whole pond over the window"},
    {BUTTON_VIEW_CANCEL, "Close, leaving the view as it is"},
    {BUTTON_STATS, "Population graphs (or S)"},
    {BUTTON_STATS_CANCEL, "Close the graphs"},
    {BUTTON_MOST_LOVED, "Follow the swimbot most courted"},
    {BUTTON_BEST_LOVER, "Follow the most eager suitor"},
    {BUTTON_BIGGEST_EATER, "Follow the hungriest eater"},
    {BUTTON_MUTUAL_LOVE, "Find two swimbots courting each other"},
    {BUTTON_LOVE_TRIANGLE, "Find three swimbots in a love triangle"},
    {BUTTON_COMPETITION, "Find swimbots racing for food"},
    {BUTTON_POOL, "Save, load or start a new pond (or P)"},
    {BUTTON_PRIMORDIAL_POOL, "New pond of random swimbots (this one is kept)"},
    {BUTTON_FRANKENSTEIN_ZOO, "New pond of designed creatures (this one is kept)"},
    {BUTTON_HUMANOIDS, "New pond of one humanoid body (this one is kept)"},
    {BUTTON_FILE_CANCEL, "Close without saving or loading"},
    {BUTTON_FILE_OK, "Save or load the ticked file"},
    {BUTTON_BRING_BACK, "Bring back the pond a fresh start replaced"},
    {BUTTON_LOVE, "Choose what swimbots find attractive in a mate"},
    {BUTTON_SIMILAR_COLOR, "Swimbots court mates of their own colour"},
    {BUTTON_OPPOSITE_COLOR, "Swimbots court mates of the opposite colour"},
    {BUTTON_BIG, "Swimbots court the biggest mates"},
    {BUTTON_HYPER, "Swimbots court the most restless mates"},
    {BUTTON_LONG, "Swimbots court the longest mates"},
    {BUTTON_STRAIGHT, "Swimbots court the straightest mates"},
    {BUTTON_SMALL, "Swimbots court the smallest mates"},
    {BUTTON_STILL, "Swimbots court the stillest mates"},
    {BUTTON_SHORT, "Swimbots court the shortest mates"},
    {BUTTON_CROOKED, "Swimbots court the most crooked mates"},
    {BUTTON_MATE_OK, "Make the ticked choice the pond's (or L)"},
    {BUTTON_INFO, "The help, page by page (or I, F1), ?: every key"},
    {BUTTON_VIEW_INTRO, "Show the title again"},
    {BUTTON_HELP_CANCEL, "Close the help"},
    {BUTTON_LAST_PAGE, "The page before (or Page Up)"},
    {BUTTON_NEXT_PAGE, "The next page (or Page Down)"},
    {BUTTON_MESSAGE_OK, "Close this message"},
    {BUTTON_SWIMBOT, "All about the swimbot you picked up"},
    {BUTTON_SWIMBOT_CANCEL, "Close the swimbot's page"},
    {FIRST_TIME_BAR_TIP + TIME_BAR_PAUSE, "Pause, or run again (or Space)"},
    {FIRST_TIME_BAR_TIP + TIME_BAR_SLOWER, "Run slower (or the comma key)"},
    {FIRST_TIME_BAR_TIP + TIME_BAR_FASTER, "Run faster (or the period key)"},
    {FIRST_TIME_BAR_TIP + TIME_BAR_TEXT, "The speed and the pond's clock: click to pause"},
};

// The time bar lies over the pond, so its parts come first.
int control_under(int button, int x, int y) {
    // Only when fully up, since time_bar_part_at knows no other position. Between two parts the
    // button handed in still counts.
    if (time_bar_shown() == 1.0f) {
        const time_bar_part_type part = time_bar_part_at(x, y);
        if (part != TIME_BAR_NOTHING) return FIRST_TIME_BAR_TIP + part;
    }
    return button;
}

} // namespace

const char* tooltip_of_button(int button) {
    // A pool slot names its file.
    if (button >= BUTTON_SAVE_FILE_1 && button < BUTTON_SAVE_FILE_1 + 4) {
        // A save replaces what the file holds: the line says what that is.
        const int number = button - BUTTON_SAVE_FILE_1 + 1;
        char first[64];
        char second[64];
        // One size is passed for both buffers, so first and second must stay equally long.
        describe_pool_slot(pool_slot(number), first, second, sizeof first);
        // The second line is empty when the slot holds no readable pond; then there is nothing to
        // name as replaced.
        if (second[0] != '\0') {
            std::snprintf(slot_text, sizeof slot_text, "Tick, then OK: save as pool_%d.tdm (replaces %s)", number,
                          first);
        } else {
            std::snprintf(slot_text, sizeof slot_text, "Tick, then OK: save this pond as pool_%d.tdm", number);
        }
        return slot_text;
    }
    // The four Load buttons must be numbered in a row: BUTTON_LOAD_FILE_1 + 2 is slot 3.
    if (button >= BUTTON_LOAD_FILE_1 && button < BUTTON_LOAD_FILE_1 + 4) {
        // With what does not fit beside the box: the criterion and when it was saved.
        const int number = button - BUTTON_LOAD_FILE_1 + 1;
        const pool_slot_type* slot = pool_slot(number);
        char first[64];
        char second[64];
        describe_pool_slot(slot, first, second, sizeof first);
        // A readable slot adds its criterion and time of saving; any other puts its first line in
        // the brackets, such as "empty", to say why there is nothing to load.
        if (second[0] != '\0') {
            std::snprintf(slot_text, sizeof slot_text, "Tick, then OK: load pool_%d.tdm (%s)", number, second);
        } else {
            std::snprintf(slot_text, sizeof slot_text, "Tick, then OK: load pool_%d.tdm (%s)", number, first);
        }
        return slot_text;
    }
    for (const tip_type& tip : tips) {
        if (tip.button == button) return tip.text;
    }
    // Empty and not null, because callers look at the first character without a test.
    return "";
}

void track_tooltip(int button, int x, int y, int mouse_status) {
    if (!pointer_in_window()) {
        resting_on = NO_BUTTON;
        return;
    }
    // A mouse button held down counts as resting on nothing, so its release starts a new rest.
    const int control = mouse_status == WEXO_MOUSE_UP ? control_under(button, x, y) : NO_BUTTON;
    // One pixel of movement is enough to start over. So is a time bar that arrives fully up under
    // a still pointer, because the control there changes.
    if (control != resting_on || x != rest_x || y != rest_y) {
        resting_on = control;
        rest_x = x;
        rest_y = y;
        rest_since = pacing_clock_milliseconds();
    }
}

void reset_tooltip() { resting_on = NO_BUTTON; }

const char* tooltip_text() {
    // After 699 milliseconds there is still no line, at 700 there is.
    if (resting_on == NO_BUTTON || pacing_clock_milliseconds() - rest_since < TOOLTIP_REST_MILLISECONDS) return "";
    return tooltip_of_button(resting_on);
}

bool tooltip_waiting() {
    // The middle test leaves out controls that have no line; they would otherwise count as waiting
    // for as long as the pointer stays, and keep the window awake for nothing.
    return resting_on != NO_BUTTON && tooltip_of_button(resting_on)[0] != '\0' && tooltip_text()[0] == '\0';
}

void show_tooltip() {
    const char* text = tooltip_text();
    int width = 0;
    int height = 0;
    get_graphics_window_size(&width, &height);
    if (text[0] == '\0' || width <= 0 || height <= 0) return;
    const float s = get_text_scale();
    const float plate_width = text_width_in_pixels(text) + 2.0f * PLATE_PADDING * s;
    const float plate_tall = plate_height();
    // Kept inside the window: left of the pointer near the right edge, above
    // it near the lower edge.
    float left = rest_x + OFFSET_X * s;
    // With a window of 800, a plate of 200 and the pointer at 700, left would be 712 at text scale
    // 1; it becomes 600, so the plate ends at the window's edge.
    if (left + plate_width > width) left = width - plate_width;
    // Comes after the shift above, so a plate wider than the window loses its end and not its
    // beginning.
    if (left < 0.0f) left = 0.0f;
    // rest_y counts down from the window's top while the drawing counts up from its bottom, hence
    // the subtraction.
    float top = height - (rest_y + OFFSET_Y * s);
    // In a window 600 high, with rest_y 590, a plate of 20 and text scale 1, top would be -8. It
    // becomes 600 - 590 + 20 = 30, and the plate stands from 10 to 30, its lower edge level with
    // the pointer.
    if (top - plate_tall < 0.0f) top = height - rest_y + plate_tall;
    if (top > height) top = static_cast<float>(height);
    pushmatrix();
    ortho2(0.0, height, 0.0, height);
    show_text_plate(text, left, top - plate_tall, left + plate_width, top);
    popmatrix();
}
