#include "display/show_interface.h"

#include "Wexo_Graphics/Wexo_buttons.h"
#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "display/show_help.h"
#include "display/show_swimbot.h"
#include "interface/interface.h"
#include "interface/about.h"

namespace {

// The font's own size; text does not scale with the window yet.
constexpr float SWIMBOT_SCREEN_TEXT_SCALE = 1.0f;
constexpr float PANEL_BEVEL = 0.005f;  // interface units, whatever the panel's size

void polyline3(float x1, float y1, float x2, float y2, float x3, float y3)
{
    move2(x1, y1);
    draw2(x2, y2);
    draw2(x3, y3);
}

void text_at(float x, float y, const char* text)
{
    cmov2(x, y);
    charstr(text);
}

// Shadow first, then the mark itself shifted up and to the right.
void draw_shadowed_check_mark(float shadow_x, float shadow_y, float mark_x, float mark_y, float size)
{
    color(18);
    draw_check_mark(shadow_x, shadow_y, size);
    color(16);
    draw_check_mark(mark_x, mark_y, size);
}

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
    default: return MAX_BUTTONS;
    }
}

void inset_around_button(uint16_t b)
{
    show_panel_inset(Wexo_button_left(b), Wexo_button_bottom(b), Wexo_button_right(b), Wexo_button_top(b));
}

// One character at a time, so each rides its own crest of the wave.
void wavy_label_on_button(uint16_t b, const char* label, int label_color, float W)
{
    color(label_color);
    const float x0 = Wexo_button_left(b) + 0.023f * W;
    const float y = Wexo_button_bottom(b) + 0.02f * W;
    // The letters keep their spacing beside one another at any size.
    const float spacing = text_frame_dx(0.025f * W);
    for (int k = 0; label[k] != '\0'; k++) {
        const char one[2] = {label[k], '\0'};
        cmov2(x0 + static_cast<float>(k) * spacing, y);
        wavy_charstr(one, 2.0f, 0.01f);
    }
}

void three_lines(float ok_right, float ok_bottom, float W, const char* a, const char* b, const char* c)
{
    color(7);
    char_size(0.015);
    const float x = ok_right + 0.05f * W;
    text_at(x, ok_bottom + 0.04f * W, a);
    text_at(x, ok_bottom, b);
    text_at(x, ok_bottom - 0.04f * W, c);
}

void show_loading_message(FileLoadingStatus status, float W)
{
    const float ok_right = Wexo_button_right(BUTTON_FILE_OK);
    const float ok_bottom = Wexo_button_bottom(BUTTON_FILE_OK);
    const char* single_line = nullptr;
    switch (status) {
    case FileLoadingStatusCantFindFile: single_line = "Sorry, I can't find that file!"; break;
    case FileLoadingStatusDamaged: single_line = "Sorry, that file is damaged!"; break;
    case FileLoadingStatusSaveFailed: single_line = "Sorry, I couldn't save that file!"; break;
    case FileLoadingStatusCantRead: single_line = "Sorry, I can't read that file!"; break;
    case FileLoadingStatusWrongVersion:
        three_lines(ok_right, ok_bottom, W, "I cannot load that file.", "It may have been created with",
                    "an older version of Tidemarl");
        return;
    case FileLoadingStatusFolderInUse:
        three_lines(ok_right, ok_bottom, W, "Another Tidemarl is using this", "folder: this pond will not be",
                    "kept when you quit.");
        return;
    case FileLoadingStatusFolderReadOnly:
        three_lines(ok_right, ok_bottom, W, "This folder is read-only: this", "pond will not be kept when",
                    "you quit.");
        return;
    default: return;
    }
    color(1);
    char_size(0.02);
    text_at(ok_right + 0.04f * W, ok_bottom + 0.02f * W, single_line);
}

}  // namespace

void show_panel(int panel_color, float L, float B, float R, float T)
{
    color(panel_color);
    rectf(L, B, R, T);
    linewidth(3);
    color(18);
    polyline3(L, T, L, B, R, B);
    color(20);
    polyline3(L + PANEL_BEVEL, T, R - PANEL_BEVEL, T, R - PANEL_BEVEL, B);
    linewidth(1);
    color(16);
    polyline3(L - PANEL_BEVEL, T - PANEL_BEVEL, L - PANEL_BEVEL, B - PANEL_BEVEL, R - PANEL_BEVEL, B - PANEL_BEVEL);
    color(22);
    pnt2(R - PANEL_BEVEL, T - PANEL_BEVEL);
}

// The panel's bevel colours swapped: a sunken look.
void show_panel_inset(float L, float B, float R, float T)
{
    linewidth(3);
    color(20);
    polyline3(L, T, L, B, R, B);
    color(18);
    polyline3(L + PANEL_BEVEL, T, R - PANEL_BEVEL, T, R - PANEL_BEVEL, B);
    linewidth(1);
}

// One stroke that swells and thins like a brush.
void draw_check_mark(float x, float y, float s)
{
    move2(x - 0.7f * s, y + s);
    linewidth(2);
    draw2(x - 0.3f * s, y + 0.5f * s);
    linewidth(4);
    draw2(x, y);
    draw2(x + s, y + s);
    linewidth(3);
    draw2(x + 2.0f * s, y + 2.0f * s);
    linewidth(1);
    draw2(x + 3.0f * s, y + 2.4f * s);
}

void display_message_screen(const interface_type* t)
{
    const message_screen_type& s = t->message_screen;
    show_panel(19, s.left, s.bottom, s.right, s.top);
    if (!s.opening_animation_complete) return;
    const float W = s.right - s.left;
    color(1);
    char_size(0.015);
    text_at(s.left + 0.1f * W, s.top - 0.1f * W, "CAN'T FIND NOW");
    text_at(s.left + 0.1f * W, s.top - 0.2f * W, "TRY AGAIN LATER");
}

void display_view_screen(const interface_type* t)
{
    const view_screen_type& s = t->view_screen;
    show_panel(19, s.left, s.bottom, s.right, s.top);
    if (!s.opening_animation_complete) return;
    const float W = s.right - s.left;
    color(1);
    text_at(s.left + 0.05f * W, s.top - 0.07f * W, "Microscope Settings");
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

    color(1);
    char_size(0.02f * W);
    text_at(s.left + 0.05f * W, s.top - 0.07f * W, "Criteria for Attractiveness");
    text_at(s.left + 0.05f * W, s.top - 0.119f * W, "(how swimbots choose mates)");

    for (uint16_t b = BUTTON_SIMILAR_COLOR; b <= BUTTON_CROOKED; b++) inset_around_button(b);

    const uint16_t ticked = check_box_of_criterion(s.attraction);
    if (ticked < MAX_BUTTONS) {
        const float bl = Wexo_button_left(ticked);
        const float bb = Wexo_button_bottom(ticked);
        draw_shadowed_check_mark(bl + text_frame_dx(0.01f * W), bb, bl + text_frame_dx(0.02f * W), bb + 0.01f * W,
                                 text_frame_dx(0.015f * W));
    }

    // These drawn labels, not the buttons' stored names, are what the user reads.
    static const char* const labels[10] = {"Similar color", "Opposite color", "Big",   "Hyper", "Long",
                                           "Straight",      "Small",          "Still", "Short", "Crooked"};
    color(0);
    for (uint16_t b = BUTTON_SIMILAR_COLOR; b <= BUTTON_CROOKED; b++) {
        const float left = Wexo_button_left(b);
        text_at(text_frame_x(left, left + 0.07f * W), Wexo_button_bottom(b) + 0.01f * W,
                labels[b - BUTTON_SIMILAR_COLOR]);
    }
}

void display_file_screen(const interface_type* t)
{
    const file_screen_type& s = t->file_screen;
    const float W = s.right - s.left;
    show_panel(19, s.left, s.bottom, s.right, s.top);
    // The two frames grow with the panel.
    show_panel_inset(s.left + 0.1f * W, s.top - 0.37f * W, s.right - 0.1f * W, s.top - 0.07f * W);
    show_panel_inset(s.left + 0.1f * W, s.bottom + 0.13f * W, s.right - 0.1f * W, s.top - 0.4f * W);
    if (!s.opening_animation_complete) return;

    color(1);
    text_at(s.left + 0.14f * W, s.top - 0.12f * W, "Start Fresh.....");
    text_at(s.left + 0.14f * W, s.top - 0.46f * W, "Save pool as...");
    text_at(s.left + 0.5f * W, s.top - 0.46f * W, "Load pool file...");

    static const char* const file_names[4] = {"pool_1.tdm", "pool_2.tdm", "pool_3.tdm", "pool_4.tdm"};
    color(0);
    char_size(0.015);
    for (int k = 0; k < 4; k++) {
        const float y = s.top - 0.54f * W - static_cast<float>(k) * 0.055f * W;
        text_at(s.left + 0.15f * W, y, file_names[k]);
        text_at(s.left + 0.5f * W, y, file_names[k]);
    }

    wavy_label_on_button(BUTTON_PRIMORDIAL_POOL, "Primordial Pool", 37, W);
    wavy_label_on_button(BUTTON_FRANKENSTEIN_ZOO, "Frankenstein Zoo", 34, W);
    wavy_label_on_button(BUTTON_HUMANOIDS, "Humanoids!", 25, W);

    for (uint16_t b = BUTTON_SAVE_FILE_1; b < BUTTON_SAVE_FILE_1 + 8; b++) inset_around_button(b);

    if (s.file_number >= 1 && s.file_number <= 4 &&
        (s.file_action == FileActionSave || s.file_action == FileActionLoad)) {
        const uint16_t first = s.file_action == FileActionSave ? BUTTON_SAVE_FILE_1 : BUTTON_LOAD_FILE_1;
        const uint16_t box = static_cast<uint16_t>(first + s.file_number - 1);
        const float bl = Wexo_button_left(box);
        const float bb = Wexo_button_bottom(box);
        draw_shadowed_check_mark(bl + text_frame_dx(0.015f * W), bb, bl + text_frame_dx(0.025f * W), bb + 0.01f * W,
                                 text_frame_dx(0.015f * W));
    }

    show_loading_message(s.loading_status, W);
    linewidth(1);
}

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
    display_swimbot_screen_contents(&s, SWIMBOT_SCREEN_TEXT_SCALE);
}

void display_help_screen(const interface_type* t)
{
    const help_screen_type& s = t->help_screen;
    show_panel(20, s.left, s.bottom, s.right, s.top);
}

void display_title(const interface_type*)
{
    struct title_line_type {
        const char* text;
        int wavy_color;
    };
    // Three groups of three lines with a blank step between the groups.
    static const title_line_type lines[9] = {
        {"where beauty and motion evolve", 20},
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
    float y = 0.84f;
    for (int i = 0; i < 9; i++) {
        if (i == 3 || i == 6) y -= step;
        y -= step;
        text_at(x, y, lines[i].text);
    }
    y = 0.94f - 0.1f * 0.9f;
    for (int i = 0; i < 9; i++) {
        if (i == 3 || i == 6) y -= step;
        y -= step;
        color(lines[i].wavy_color);
        cmov2(x, y);
        wavy_charstr(lines[i].text, 5.0f, 0.003f);
    }
    y -= step;
    static const char word[] = "BIODIVERSITY";
    for (int k = 0; word[k] != '\0'; k++) {
        const char one[2] = {word[k], '\0'};
        color(8 + k % 6);
        cmov2(x + static_cast<float>(k) * text_frame_dx(0.02f), y);
        wavy_charstr(one, 5.0f, 0.003f);
    }
}

void display_empty_pond_message()
{
    // Light grey on the pond's blue-grey water, well above 4.5:1.
    color(21);
    text_at(0.12f, 0.56f, "Every swimbot in this pond has died.");
    text_at(0.12f, 0.52f, "Open Pool (or press P) and start fresh:");
    text_at(0.12f, 0.48f, "Primordial Pool, Frankenstein Zoo or Humanoids!");
}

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
        display_help_screen(t);
        show_help_text(t);
    }
    if (t->message_screen.on_off_switch) display_message_screen(t);
    display_swimbot_button_flight(&t->swimbot_button);
}
