/*
 * Draws the interface's panels with their labels, ticks and messages, and the title lettering over
 * the pond. display_interface_graphics runs the frame: the title first, then each open screen in a
 * fixed order, so that later ones lie on top. Each screen paints its panel first, and text waits
 * until the opening animation is complete. Most positions are fractions of the panel's width or
 * are taken from the buttons' current edges, so labels move with both. Colour, line width and
 * character size are state kept by the graphics library, so what one function sets carries over
 * into the next.
 */
#include "display/show_interface.h"

#include <cstdio>

#include "Wexo_Graphics/Wexo_buttons.h"
#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "comforts/pool_slots.h"
#include "display/show_help.h"
#include "display/show_swimbot.h"
#include "display/text_colors.h"
#include "interface/interface.h"
#include "interface/about.h"

namespace {

constexpr float PANEL_BEVEL = 0.005f;  // interface units, whatever the panel's size

// Draws two joined segments through three points and leaves the path open. The panel edges below
// use it for their corner shapes, in the colour and width set by the caller.
void polyline3(float x1, float y1, float x2, float y2, float x3, float y3)
{
    move2(x1, y1);
    draw2(x2, y2);
    draw2(x3, y3);
}

// Sets neither colour nor character size; both must be in force before the call.
void text_at(float x, float y, const char* text)
{
    cmov2(x, y);
    charstr(text);
}

// Shadow first, then the mark itself shifted up and to the right. `size` is
// laid out for the default window; the mark keeps its shape and grows with
// the text at other sizes.
void draw_shadowed_check_mark(float shadow_x, float shadow_y, float mark_x, float mark_y, float size)
{
    // Width and height are converted separately, each by the text's own factor for that direction,
    // which is what keeps the mark's shape when the text is scaled.
    const float sx = text_frame_dx(size);
    const float sy = text_frame_dy(size);
    color(18);
    draw_check_mark_scaled(shadow_x, shadow_y, sx, sy);
    color(CHECK_MARK_COLOR);
    draw_check_mark_scaled(mark_x, mark_y, sx, sy);
}

// Gives the button whose box stands for a criterion. The pairs are written out, so the enum and
// the button ids need not share an order, but a new criterion needs its own case here to get a
// tick.
uint16_t check_box_of_criterion(Attraction_criterion c)
{
    switch (c) {
    case SIMILAR_COLOR_ATTRACTION: return BUTTON_SIMILAR_COLOR;
    case BIG_ATTRACTION: return BUTTON_BIG;
    case HYPER_ATTRACTION: return BUTTON_HYPER;
    case LONG_ATTRACTION: return BUTTON_LONG;
    case STRAIGHT_ATTRACTION: return BUTTON_STRAIGHT;
    case OPPOSITE_COLOR_ATTRACTION: return BUTTON_OPPOSITE_COLOR;
    case SMALL_ATTRACTION: return BUTTON_SMALL;
    case STILL_ATTRACTION: return BUTTON_STILL;
    case SHORT_ATTRACTION: return BUTTON_SHORT;
    case CROOKED_ATTRACTION: return BUTTON_CROOKED;
    // MAX_BUTTONS stands for "no box". Callers must test for it before asking for the button's
    // edges, as display_mate_screen does.
    default: return MAX_BUTTONS;
    }
}

// Reads the button's edges at every draw, so the frame follows a button that has moved or been
// resized.
void inset_around_button(uint16_t b)
{
    show_panel_inset(Wexo_button_left(b), Wexo_button_bottom(b), Wexo_button_right(b), Wexo_button_top(b));
}

// One character at a time, so each rides its own crest of the wave.
void wavy_label_on_button(uint16_t b, const char* label, int label_color, float W)
{
    // Only the colour is set here; the character size is the caller's.
    color(label_color);
    const float x0 = Wexo_button_left(b) + 0.023f * W;
    const float y = Wexo_button_bottom(b) + 0.02f * W;
    // The letters keep their spacing beside one another at any size.
    const float spacing = text_frame_dx(0.025f * W);
    // Each letter is placed from x0 by its index, so letter 3 sits 3 * spacing along.
    for (int k = 0; label[k] != '\0'; k++) {
        // wavy_charstr takes a string, so the single letter needs its own terminator.
        const char one[2] = {label[k], '\0'};
        cmov2(x0 + static_cast<float>(k) * spacing, y);
        wavy_charstr(one, 2.0f, 0.01f);
    }
}

// The first line sits at y and the others go downwards by step; a count of 0 draws nothing.
void text_lines_at(float x, float y, float step, const char* const* lines, int count)
{
    for (int i = 0; i < count; i++) text_at(x, y - static_cast<float>(i) * step, lines[i]);
}

// The recovery file of the last session was refused at start-up: why, where
// it is kept, and that the pond in the window is a new one. Beside the OK
// button, and under the save and load frame right of Cancel.
void show_refused_recovery_message(FileLoadingStatus status, const loading_subject_type& subject, float W)
{
    // Each ending completes "Your last pond could not" on the line above. The caller comes here
    // only for a damaged, an unreadable or a wrong-version file, so the last two endings both
    // belong to the wrong version and are told apart by earlier_version.
    const char* reason = status == FileLoadingStatusDamaged     ? "be read: it is damaged."
                         : status == FileLoadingStatusCantRead ? "be read: no access to it."
                         : subject.earlier_version              ? "be read: an older version."
                                                                : "be read: not a pool file.";
    const char* const beside_ok[3] = {"Your last pond could not", reason, "A new pond was started."};
    color(PANEL_TEXT_COLOR);
    char_size(0.015);
    // With a start of 0.04 W above the OK button's bottom and a step of 0.04 W, the three lines
    // fall at +0.04 W, 0 and -0.04 W, so the middle one is level with the button's bottom edge.
    text_lines_at(Wexo_button_right(BUTTON_FILE_OK) + 0.05f * W, Wexo_button_bottom(BUTTON_FILE_OK) + 0.04f * W,
                  0.04f * W, beside_ok, 3);
    // "Kept as " and the terminator take 9 characters, so the 16 extra leave room to spare;
    // snprintf cuts a longer text.
    char kept[LOADING_SUBJECT_NAME_SIZE + 16];
    std::snprintf(kept, sizeof kept, "Kept as %s", subject.kept_as);
    text_at(Wexo_button_right(BUTTON_FILE_CANCEL) + 0.02f * W, Wexo_button_bottom(BUTTON_FILE_CANCEL) + 0.005f * W,
            kept);
}

// The save at quit failed: what and why beside the OK button, and under the
// frame what the user can still do.
void show_quit_save_failure(const loading_subject_type& subject, float W)
{
    // The extra two characters make room for the colon here and, in the next buffer, for the full
    // stop.
    char file_line[LOADING_SUBJECT_NAME_SIZE + 2];
    std::snprintf(file_line, sizeof file_line, "%s:", subject.file_name);
    char reason[LOADING_SUBJECT_NAME_SIZE + 2];
    std::snprintf(reason, sizeof reason, "%s.", subject.failure);
    // Two of these pointers refer to the local buffers above, which is fine because the lines are
    // drawn before the function returns.
    const char* const beside_ok[3] = {"Your pond was not saved to", file_line, reason};
    color(PANEL_TEXT_COLOR);
    char_size(0.015);
    text_lines_at(Wexo_button_right(BUTTON_FILE_OK) + 0.05f * W, Wexo_button_bottom(BUTTON_FILE_OK) + 0.04f * W,
                  0.04f * W, beside_ok, 3);
    // Takes the same place as the "Kept as" line; show_loading_message returns after either one,
    // so the two never meet.
    text_at(Wexo_button_right(BUTTON_FILE_CANCEL) + 0.02f * W, Wexo_button_bottom(BUTTON_FILE_CANCEL) + 0.005f * W,
            "Save it to a pool file, or quit to lose it.");
}

// Picks one of four layouts for the file screen's status: the refused recovery file, the failed
// save at quit, one large line, or three small ones. The two special cases return early, and a
// status without a message draws nothing.
void show_loading_message(FileLoadingStatus status, float W)
{
    const float ok_right = Wexo_button_right(BUTTON_FILE_OK);
    const float ok_bottom = Wexo_button_bottom(BUTTON_FILE_OK);
    const loading_subject_type& subject = *interface_loading_subject();
    // These three statuses can come from the start-up recovery or from an ordinary load, so the
    // status alone does not settle the wording.
    const bool refused = status == FileLoadingStatusWrongVersion || status == FileLoadingStatusDamaged ||
                         status == FileLoadingStatusCantRead;
    // Has to come before the switch, which handles the same statuses with words for an ordinary
    // load, such as "the pond is unchanged". After a refused recovery the pond in the window is a
    // new one.
    if (refused && subject.recovery_at_start_up) {
        show_refused_recovery_message(status, subject, W);
        return;
    }
    if (status == FileLoadingStatusQuitSaveFailed) {
        show_quit_save_failure(subject, W);
        return;
    }
    // Also tells the two layouts apart below: non-null means one large line, null means the three
    // entries of lines.
    const char* single_line = nullptr;
    // Not initialised, so a case that leaves single_line null must fill all three entries, because
    // all three are drawn.
    char lines[3][LOADING_SUBJECT_NAME_SIZE + 32];
    switch (status) {
    case FileLoadingStatusCantFindFile: single_line = "Sorry, I can't find that file!"; break;
    case FileLoadingStatusSaveFailed: single_line = "Sorry, I couldn't save that file!"; break;
    case FileLoadingStatusCantRead: single_line = "Sorry, I can't read that file!"; break;
    case FileLoadingStatusFolderInUse:
        std::snprintf(lines[0], sizeof lines[0], "Another Tidemarl is using this");
        std::snprintf(lines[1], sizeof lines[1], "folder: this pond will not be");
        std::snprintf(lines[2], sizeof lines[2], "kept when you quit.");
        break;
    case FileLoadingStatusFolderReadOnly:
        std::snprintf(lines[0], sizeof lines[0], "This folder is read-only: this");
        std::snprintf(lines[1], sizeof lines[1], "pond will not be kept when");
        std::snprintf(lines[2], sizeof lines[2], "you quit.");
        break;
    // A damaged recovery file was dealt with above, so from here on the message is about some
    // other load.
    case FileLoadingStatusDamaged:
        std::snprintf(lines[0], sizeof lines[0], "%s is damaged:", subject.file_name);
        std::snprintf(lines[1], sizeof lines[1], "nothing was loaded, and");
        std::snprintf(lines[2], sizeof lines[2], "the pond is unchanged.");
        break;
    case FileLoadingStatusWrongVersion:
        // An older pool file and a file that is no pool file share one status; this flag separates
        // them, and only the second wording names the file.
        if (subject.earlier_version) {
            std::snprintf(lines[0], sizeof lines[0], "I cannot load that file.");
            std::snprintf(lines[1], sizeof lines[1], "It may have been created with");
            std::snprintf(lines[2], sizeof lines[2], "an older version of Tidemarl");
        } else {
            std::snprintf(lines[0], sizeof lines[0], "%s is not a", subject.file_name);
            std::snprintf(lines[1], sizeof lines[1], "Tidemarl pool file: the");
            std::snprintf(lines[2], sizeof lines[2], "pond is unchanged.");
        }
        break;
    // Leaves before the colour is set or any entry of lines is read.
    default: return;
    }
    color(PANEL_TEXT_COLOR);
    // The single line is larger and starts 0.04 W from the OK button, against 0.05 W for the three
    // small lines.
    if (single_line != nullptr) {
        char_size(0.02);
        text_at(ok_right + 0.04f * W, ok_bottom + 0.02f * W, single_line);
        return;
    }
    char_size(0.015);
    const char* const three[3] = {lines[0], lines[1], lines[2]};
    text_lines_at(ok_right + 0.05f * W, ok_bottom + 0.04f * W, 0.04f * W, three, 3);
}

}  // namespace

// Paints a filled panel with a raised edge. The fill comes first, since it would cover the edges
// otherwise. It ends with line width 1 and colour 22, so a caller must choose a colour before
// drawing text.
void show_panel(int panel_color, float L, float B, float R, float T)
{
    color(panel_color);
    rectf(L, B, R, T);
    linewidth(3);
    color(18);
    // Left and bottom edges lie on the rectangle itself; the top and right edges in the next
    // colour are drawn one bevel further in at their ends and on the right side.
    polyline3(L, T, L, B, R, B);
    color(20);
    polyline3(L + PANEL_BEVEL, T, R - PANEL_BEVEL, T, R - PANEL_BEVEL, B);
    linewidth(1);
    color(16);
    // A thin second line one bevel outside the left and bottom edges, so the panel reaches
    // slightly beyond the rectangle it is given.
    polyline3(L - PANEL_BEVEL, T - PANEL_BEVEL, L - PANEL_BEVEL, B - PANEL_BEVEL, R - PANEL_BEVEL, B - PANEL_BEVEL);
    color(22);
    pnt2(R - PANEL_BEVEL, T - PANEL_BEVEL);
}

// The panel's bevel colours swapped: a sunken look.
void show_panel_inset(float L, float B, float R, float T)
{
    // There is no fill, so whatever already lies inside the frame stays visible. Unlike show_panel
    // it also draws nothing outside the rectangle. Line width is put back to 1 at the end.
    linewidth(3);
    color(20);
    polyline3(L, T, L, B, R, B);
    color(18);
    polyline3(L + PANEL_BEVEL, T, R - PANEL_BEVEL, T, R - PANEL_BEVEL, B);
    linewidth(1);
}

// One stroke that swells and thins like a brush.
void draw_check_mark(float x, float y, float s) { draw_check_mark_scaled(x, y, s, s); }

// (x, y) is the mark's lowest point, not its corner. The stroke comes down from 0.7 sx to the
// left, turns there and rises to 3 sx right and 2.4 sy up, so the mark is 3.7 sx wide and 2.4 sy
// high.
void draw_check_mark_scaled(float x, float y, float sx, float sy)
{
    // Its widths grow with large text, so a big mark is no hairline.
    const float t = get_text_scale() > 1.0f ? get_text_scale() : 1.0f;
    // Each draw2 goes on from the end of the one before, so the width can change between segments
    // without breaking the stroke: 2, 4, 4, 3 and 1, each times t.
    move2(x - 0.7f * sx, y + sy);
    linewidth(2 * t);
    draw2(x - 0.3f * sx, y + 0.5f * sy);
    linewidth(4 * t);
    draw2(x, y);
    draw2(x + sx, y + sy);
    linewidth(3 * t);
    draw2(x + 2.0f * sx, y + 2.0f * sy);
    linewidth(1 * t);
    draw2(x + 3.0f * sx, y + 2.4f * sy);
    linewidth(1);
}

// Shows the small notice for a search that found nothing. Its text is placed from the left and top
// edges by fractions of the width, in the vertical direction too.
void display_message_screen(const interface_type* t)
{
    const message_screen_type& s = t->message_screen;
    // Painted before the animation test, so the panel itself is visible while it opens.
    show_panel(19, s.left, s.bottom, s.right, s.top);
    if (!s.opening_animation_complete) return;
    const float W = s.right - s.left;
    color(PANEL_TEXT_COLOR);
    char_size(0.015);
    // Says what was looked for: "No love triangle / right now."
    char what[48];
    // "No " and the terminator leave room for a subject of 44 characters; a longer one is cut.
    std::snprintf(what, sizeof what, "No %s", interface_message_subject());
    text_at(s.left + 0.1f * W, s.top - 0.1f * W, what);
    text_at(s.left + 0.1f * W, s.top - 0.2f * W, "right now. Try later.");
}

void display_view_screen(const interface_type* t)
{
    const view_screen_type& s = t->view_screen;
    show_panel(19, s.left, s.bottom, s.right, s.top);
    if (!s.opening_animation_complete) return;
    const float W = s.right - s.left;
    color(PANEL_HEADING_COLOR);
    text_at(s.left + 0.05f * W, s.top - 0.07f * W, "Microscope Settings");
    // These two lines are measured from the bottom, as is the top of the frame drawn last at 0.8
    // W, so they stay inside it even if the panel's height changes against its width. The heading
    // is measured from the top instead.
    text_at(s.left + 0.15f * W, s.bottom + 0.73f * W, "look for a");
    text_at(s.left + 0.15f * W, s.bottom + 0.67f * W, "mini-drama");
    show_panel_inset(s.left + 0.1f * W, s.bottom + 0.15f * W, s.right - 0.1f * W, s.bottom + 0.8f * W);
}

void display_mate_screen(const interface_type* t)
{
    const mate_screen_type& s = t->mate_screen;
    show_panel(19, s.left, s.bottom, s.right, s.top);
    if (!s.opening_animation_complete) return;
    const float W = s.right - s.left;

    color(PANEL_HEADING_COLOR);
    char_size(0.02f * W);
    text_at(s.left + 0.05f * W, s.top - 0.07f * W, "Criteria for Attractiveness");
    text_at(s.left + 0.05f * W, s.top - 0.119f * W, "(how swimbots choose mates)");

    // Counts through the ids, so the criterion buttons must be numbered without a gap from
    // BUTTON_SIMILAR_COLOR to BUTTON_CROOKED. The label loop below relies on the same run.
    for (uint16_t b = BUTTON_SIMILAR_COLOR; b <= BUTTON_CROOKED; b++) inset_around_button(b);

    const uint16_t ticked = check_box_of_criterion(s.attraction);
    // A criterion without a box leaves all boxes unticked.
    if (ticked < MAX_BUTTONS) {
        const float bl = Wexo_button_left(ticked);
        const float bb = Wexo_button_bottom(ticked);
        // The shadow starts 0.01 W inside the box's left edge, at its bottom; the mark goes
        // another 0.01 W right and 0.01 W up, both scaled with the text.
        draw_shadowed_check_mark(bl + text_frame_dx(0.01f * W), bb, bl + text_frame_dx(0.02f * W),
                                 bb + text_frame_dy(0.01f * W), 0.015f * W);
    }

    color(PANEL_TEXT_COLOR);
    for (uint16_t b = BUTTON_SIMILAR_COLOR; b <= BUTTON_CROOKED; b++) {
        text_at(mate_criterion_label_left(b), Wexo_button_bottom(b) + 0.01f * W, mate_criterion_label(b));
    }
}

// Writes entries 0 to 10, so out must have room for 11: three headings, then four names in the
// save column and four in the load column. It only computes positions and draws nothing.
void file_screen_labels(const file_screen_type& s, file_screen_label_type* out)
{
    const float W = s.right - s.left;
    out[0] = {s.left + 0.14f * W, s.top - 0.12f * W, PANEL_HEADING_COLOR, "Start Fresh....."};
    out[1] = {s.left + 0.14f * W, s.top - 0.46f * W, PANEL_HEADING_COLOR, "Save pool as..."};
    const float save_x = file_screen_column_left(s, 0);
    const float load_x = file_screen_column_left(s, 1);
    out[2] = {load_x, s.top - 0.46f * W, PANEL_HEADING_COLOR, "Load pool file..."};
    static const char* const file_names[4] = {"pool_1.tdm", "pool_2.tdm", "pool_3.tdm", "pool_4.tdm"};
    for (int k = 0; k < 4; k++) {
        // Rows go down by 0.055 W: the first is 0.54 W below the top and the fourth 0.54 + 3 *
        // 0.055 = 0.705 W.
        const float y = s.top - 0.54f * W - static_cast<float>(k) * 0.055f * W;
        // Both columns share the row's height. For k = 2, "pool_3.tdm" goes into entry 5 for
        // saving and entry 9 for loading.
        out[3 + k] = {save_x, y, PANEL_TEXT_COLOR, file_names[k]};
        out[7 + k] = {load_x, y, PANEL_TEXT_COLOR, file_names[k]};
    }
}

void display_file_screen(const interface_type* t)
{
    const file_screen_type& s = t->file_screen;
    const float W = s.right - s.left;
    show_panel(19, s.left, s.bottom, s.right, s.top);
    // The two frames grow with the panel.
    show_panel_inset(s.left + 0.1f * W, s.top - 0.37f * W, s.right - 0.1f * W, s.top - 0.07f * W);
    // This frame runs from near the panel's bottom to 0.4 W below its top, so it takes up any
    // extra height, while the upper one is always 0.3 W high.
    show_panel_inset(s.left + 0.1f * W, s.bottom + 0.13f * W, s.right - 0.1f * W, s.top - 0.4f * W);
    // Unlike the other screens, this one has already drawn its inner frames at this point; only
    // labels, ticks and messages wait.
    if (!s.opening_animation_complete) return;

    file_screen_label_type labels[FILE_SCREEN_LABELS];
    file_screen_labels(s, labels);
    char_size(0.015);
    for (const file_screen_label_type& label : labels) {
        color(label.color);
        text_at(label.x, label.y, label.text);
    }

    wavy_label_on_button(BUTTON_PRIMORDIAL_POOL, "Primordial Pool", PRIMORDIAL_POOL_COLOR, W);
    wavy_label_on_button(BUTTON_FRANKENSTEIN_ZOO, "Frankenstein Zoo", FRANKENSTEIN_ZOO_COLOR, W);
    wavy_label_on_button(BUTTON_HUMANOIDS, "Humanoids!", HUMANOIDS_COLOR, W);

    // Takes the four save boxes and the four load boxes as eight consecutive ids, so the load ids
    // must directly follow the save ids.
    for (uint16_t b = BUTTON_SAVE_FILE_1; b < BUTTON_SAVE_FILE_1 + 8; b++) inset_around_button(b);

    // Without this test a file number of 0 or 5, or another action, would lead to a box id outside
    // the intended four.
    if (s.file_number >= 1 && s.file_number <= 4 &&
        (s.file_action == FileActionSave || s.file_action == FileActionLoad)) {
        const uint16_t first = s.file_action == FileActionSave ? BUTTON_SAVE_FILE_1 : BUTTON_LOAD_FILE_1;
        // File numbers start at 1, hence the -1: saving to file 3 ticks BUTTON_SAVE_FILE_1 + 2.
        // The sum is an int, so it is cast back to the button type.
        const uint16_t box = static_cast<uint16_t>(first + s.file_number - 1);
        const float bl = Wexo_button_left(box);
        const float bb = Wexo_button_bottom(box);
        draw_shadowed_check_mark(bl + text_frame_dx(0.015f * W), bb, bl + text_frame_dx(0.025f * W),
                                 bb + text_frame_dy(0.01f * W), 0.015f * W);
    }

    show_pool_slot_details();
    show_loading_message(s.loading_status, W);
    linewidth(1);
}

// Paints only the panel; no part of the graph is drawn here.
void display_stats_screen(const interface_type* t)
{
    const stats_screen_type& s = t->stats_screen;
    show_panel(19, s.left, s.bottom, s.right, s.top);
}

void display_swimbot_screen(const interface_type* t)
{
    const swimbot_screen_type& s = t->swimbot_screen;
    show_panel(19, s.left, s.bottom, s.right, s.top);
    if (!s.opening_animation_complete) return;
    display_swimbot_screen_contents(&s, interface_text_scale());
}

// Paints only the panel; show_help_text must follow it to put the page on top.
void display_help_screen(const interface_type* t)
{
    const help_screen_type& s = t->help_screen;
    show_panel(20, s.left, s.bottom, s.right, s.top);
}

// Draws the nine lines twice, first as a still shadow and then as coloured, moving letters, and
// adds one last word letter by letter. Nothing in it depends on the interface's state, so the
// parameter has no name.
void display_title(const interface_type*)
{
    struct title_line_type {
        const char* text;
        int wavy_color;
    };
    // Three groups of three lines with a blank step between the groups.
    static const title_line_type lines[9] = {
        {"where beauty and motion evolve", WATER_TEXT_COLOR},
        {"TIDEMARL", 1},
        {"(Version 3)", 21},
        {"an artificial-life pond", 21},
        {"free to watch, save and share", 21},
        {TIDEMARL_WEB_ADDRESS, 21},
        {"preserve,", 21},
        {"celebrate,", 21},
        {"simulate", 21},
    };
    constexpr float x = 0.12f;
    constexpr float step = 0.1f * 0.4f;
    char_size(10);

    // A still black shadow, then the rippling lettering just above it.
    color(0);
    // y is lowered before each line is drawn, so the first shadow line lands at 0.80.
    float y = 0.84f;
    for (int i = 0; i < 9; i++) {
        // Adds the blank step before the second and third groups. The loop below must break at the
        // same indices, or the shadow would no longer match its lettering.
        if (i == 3 || i == 6) y -= step;
        y -= step;
        text_at(x, y, lines[i].text);
    }
    // Starts at 0.85, so the lettering lies 0.01 above its shadow. Its lines fall at 0.81, 0.77
    // and 0.73, then 0.65, 0.61 and 0.57, then 0.49, 0.45 and 0.41.
    y = 0.94f - 0.1f * 0.9f;
    for (int i = 0; i < 9; i++) {
        if (i == 3 || i == 6) y -= step;
        y -= step;
        color(lines[i].wavy_color);
        cmov2(x, y);
        wavy_charstr(lines[i].text, 5.0f, 0.003f);
    }
    // One step below the last line, at 0.37. This word gets no shadow.
    y -= step;
    static const char word[] = "BIODIVERSITY";
    for (int k = 0; word[k] != '\0'; k++) {
        const char one[2] = {word[k], '\0'};
        // Six colours repeat along the word, so its twelve letters run through them exactly twice.
        color(TITLE_LETTER_COLORS[k % 6]);
        cmov2(x + static_cast<float>(k) * text_frame_dx(0.02f), y);
        wavy_charstr(one, 5.0f, 0.003f);
    }
}

// Draws the hint straight on the water, without a panel, at fixed heights 0.04 apart. It does not
// test whether the pond is empty; that is up to the caller, which also supplies the character
// size.
void display_empty_pond_message()
{
    // Light grey on the pond's blue-grey water, well above 4.5:1.
    color(WATER_TEXT_COLOR);
    text_at(0.12f, 0.56f, "Every swimbot in this pond has died.");
    text_at(0.12f, 0.52f, "Open Pool (or press P) and start fresh:");
    text_at(0.12f, 0.48f, "Primordial Pool, Frankenstein Zoo or Humanoids!");
}

// Draws one frame of the interface. The screens are tested independently, so several can be open
// at once, and where they overlap the one drawn later covers the earlier one.
void display_interface_graphics(const interface_type* t)
{
    color(1);
    char_size(200.0);
    // The title lies beneath every open screen, which would be unreadable
    // under its lettering.
    if (t->showing_title) display_title(t);
    if (t->file_screen.on_off_switch) display_file_screen(t);
    if (t->view_screen.on_off_switch) display_view_screen(t);
    if (t->mate_screen.on_off_switch) display_mate_screen(t);
    if (t->stats_screen.on_off_switch) display_stats_screen(t);
    if (t->swimbot_screen.on_off_switch) display_swimbot_screen(t);
    if (t->help_screen.on_off_switch) {
        // The panel must come before the text, because its fill would paint over the page.
        display_help_screen(t);
        show_help_text(t);
    }
    // The last of the panels, so the notice is not hidden under another open screen.
    if (t->message_screen.on_off_switch) display_message_screen(t);
    // Runs in every frame, whether or not a screen is open, and comes last so that what it draws
    // lies above the panels.
    display_swimbot_button_flight(&t->swimbot_button);
}
