/*
 * Keeps summaries of the four pond files and of the newest previous pond, and draws them as small
 * text by the file screen's buttons. compute_pool_slots reads the files again when that screen
 * opens; the describing and drawing functions work from the kept summaries and do not touch the
 * disk. A file that changes while the screen stays open therefore shows its old details until the
 * next read.
 */
#include "comforts/pool_slots.h"

#include <sys/stat.h>

#include <cstdio>

#include "Wexo_Graphics/Wexo_buttons.h"
#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "control/control.h"
#include "display/text_colors.h"
#include "interface/interface.h"
#include "persistence/save_load.h"

namespace {

constexpr int SLOTS = 4;
pool_slot_type slots[SLOTS] = {};
pool_slot_type previous = {};
bool file_screen_was_open = false;
// The details are smaller than the names they stand under.
constexpr float DETAIL_TEXT_SHARE = 0.75f;
// Text is not shrunk below this share, even if it then overruns its room.
constexpr float SMALLEST_DETAIL_SHARE = 0.55f;

void read_slot(const char* name, pool_slot_type* slot) {
    pool_file_info_type info;
    read_pool_file_info(name, &info);
    *slot = {};
    slot->status = info.status;
    slot->time = info.time;
    slot->swimmers = info.num_swimmers;
    slot->criterion = info.criterion;
    struct stat file;
    // When stat fails saved stays 0 from the reset above, and describe_pool_slot then leaves the
    // date out.
    if (::stat(name, &file) == 0) slot->saved = file.st_mtime;
}

const char* criterion_words(int32_t criterion) {
    // Walks the check boxes by number, so the criteria's boxes must stay consecutive from
    // BUTTON_SIMILAR_COLOR to BUTTON_CROOKED. The first match wins.
    for (uint16_t b = BUTTON_SIMILAR_COLOR; b <= BUTTON_CROOKED; b++) {
        if (mate_criterion_of_check_box(b) == criterion) return mate_criterion_label(b);
    }
    return "no criterion";
}

void text_at(float x, float y, const char* text) {
    cmov2(x, y);
    charstr(text);
}

} // namespace

void read_pool_slots() {
    // File numbers start at 1, the array at 0.
    for (int k = 0; k < SLOTS; k++) read_slot(pool_file_name(k + 1), &slots[k]);
    char name[64];
    if (newest_previous_pond_name(name, sizeof name)) {
        read_slot(name, &previous);
    } else {
        previous = {};
        // Set by hand so that a missing previous pond reads as "empty" and the interface is told
        // there is none to bring back.
        previous.status = FileLoadingStatusCantFindFile;
    }
    set_interface_previous_pond(previous.status == FileLoadingStatusOK);
}

// Before the interface's animations advance: a screen that opened since the
// last turn has not begun to grow yet, even one closed and opened again
// in between.
void compute_pool_slots() {
    const file_screen_type& f = get_interface()->file_screen;
    const bool open = f.on_off_switch != 0;
    // Needed when the screen closes and reopens between two calls: file_screen_was_open is then
    // still true, and only the animation standing at 0.0 shows that it is new.
    const bool just_opened = !f.opening_animation_complete && f.opening_animation == 0.0;
    if (open && (!file_screen_was_open || just_opened)) read_pool_slots();
    file_screen_was_open = open;
}

// Takes 1 to 4; other numbers, such as 0 or 5, give null.
const pool_slot_type* pool_slot(int file_number) {
    if (file_number < 1 || file_number > SLOTS) return nullptr;
    return &slots[file_number - 1];
}

const pool_slot_type* previous_pond_slot() { return &previous; }

namespace {

// "empty", "damaged" or "another version" into first, for a slot that holds no pond; false then.
bool describe_missing_pond(const pool_slot_type* slot, char* first, char* second, size_t size) {
    // Written before the status is looked at, so callers must rule out a size of 0 first. It also
    // leaves a slot without a pond with a single line.
    second[0] = '\0';
    switch (slot->status) {
    case FileLoadingStatusOK: return true;
    case FileLoadingStatusCantFindFile: std::snprintf(first, size, "empty"); return false;
    case FileLoadingStatusWrongVersion: std::snprintf(first, size, "another version"); return false;
    // Every status not named above counts as damaged.
    default: std::snprintf(first, size, "damaged"); return false;
    }
}

void tick_words(uint32_t t, char* text, size_t size) {
    if (t >= 1000000) {
        // The padding keeps inner zeros: 1005 gives "tick 1,005" and 1234567 gives "tick
        // 1,234,567". The first group is not split, so the largest value reads "tick
        // 4294,967,295", 17 characters, which fits the callers' buffers.
        std::snprintf(text, size, "tick %u,%03u,%03u", t / 1000000, t / 1000 % 1000, t % 1000);
    } else if (t >= 1000) {
        std::snprintf(text, size, "tick %u,%03u", t / 1000, t % 1000);
    } else {
        std::snprintf(text, size, "tick %u", t);
    }
}

void swimbot_words(int32_t n, char* text, size_t size) {
    std::snprintf(text, size, "%d swimbot%s", n, n == 1 ? "" : "s");
}

} // namespace

void describe_pool_slot(const pool_slot_type* slot, char* first, char* second, size_t size) {
    if (size == 0 || !describe_missing_pond(slot, first, second, size)) return;
    char tick[24];
    char swimbots[24];
    tick_words(slot->time, tick, sizeof tick);
    swimbot_words(slot->swimmers, swimbots, sizeof swimbots);
    std::snprintf(first, size, "%s, %s", tick, swimbots);
    char when[32] = "";
    tm local;
    const time_t saved = slot->saved;
    // The text brings its own comma, as in ", Mar 05 14:30", so without a saved time the second
    // line is just the criterion.
    if (saved != 0 && localtime_r(&saved, &local) != nullptr) std::strftime(when, sizeof when, ", %b %d %H:%M", &local);
    std::snprintf(second, size, "%s%s", criterion_words(slot->criterion), when);
}

// The short form gives the tick and the swimbots a line each and leaves out the criterion and the
// date.
void describe_pool_slot_briefly(const pool_slot_type* slot, char* first, char* second, size_t size) {
    if (size == 0 || !describe_missing_pond(slot, first, second, size)) return;
    tick_words(slot->time, first, size);
    swimbot_words(slot->swimmers, second, size);
}

namespace {

// The scale at which the widest of the lines fits between x and the file
// screen's right edge, at most the details' own share of the text scale.
float fitting_scale(float scale, float x, const char* const* lines, int count) {
    int width = 0;
    int height = 0;
    get_graphics_window_size(&width, &height);
    // The screen's edge and x are shares of the window's width, so the product is in pixels; 0.01
    // is kept free at the edge.
    const float room = (get_interface()->file_screen.right - 0.01f - x) * static_cast<float>(width);
    // Starting at 1 keeps the division below from dividing by zero when all lines are empty.
    float widest = 1.0f;
    for (int i = 0; i < count; i++) {
        const float w = static_cast<float>(text_width_in_pixels(lines[i])) / scale;
        if (w > widest) widest = w;
    }
    float fit = room / widest;
    // With scale 1, a fit of 0.9 comes down to 0.75, 0.6 stays, and 0.3 goes up to 0.55.
    if (fit > scale * DETAIL_TEXT_SHARE) fit = scale * DETAIL_TEXT_SHARE;
    if (fit < scale * SMALLEST_DETAIL_SHARE) fit = scale * SMALLEST_DETAIL_SHARE;
    return fit;
}

// Two lines in the height of a box, at x; one line low in it.
void two_lines_beside(float x, float bottom, float top, const char* first, const char* second) {
    // In a box from 0 to 10 a single line sits at 2.5; a pair sits at 5.5 and -2, so the second
    // line hangs below the box.
    if (second[0] == '\0') {
        text_at(x, bottom + 0.25f * (top - bottom), first);
        return;
    }
    text_at(x, bottom + 0.55f * (top - bottom), first);
    text_at(x, bottom - 0.2f * (top - bottom), second);
}

} // namespace

void show_pool_slot_details() {
    const float scale = get_text_scale();
    char first[SLOTS][64];
    char second[SLOTS][64];
    const char* lines[2 * SLOTS];
    for (int k = 0; k < SLOTS; k++) {
        describe_pool_slot_briefly(&slots[k], first[k], second[k], sizeof first[k]);
        lines[2 * k] = first[k];
        lines[2 * k + 1] = second[k];
    }
    const float gap = 0.3f * (Wexo_button_top(BUTTON_LOAD_FILE_1) - Wexo_button_bottom(BUTTON_LOAD_FILE_1));
    const float x = Wexo_button_right(BUTTON_LOAD_FILE_1) + text_frame_dx(gap);
    // One size for all four slots, so they read as one column.
    set_text_scale(fitting_scale(scale, x, lines, 2 * SLOTS));
    color(PANEL_TEXT_COLOR);
    for (int k = 0; k < SLOTS; k++) {
        // Counts up from the first load button, so the four load buttons need consecutive numbers
        // in slot order.
        const uint16_t box = static_cast<uint16_t>(BUTTON_LOAD_FILE_1 + k);
        two_lines_beside(x, Wexo_button_bottom(box), Wexo_button_top(box), first[k], second[k]);
    }
    // A previous pond that cannot be read, or whose button is disabled, gets no details.
    if (previous.status == FileLoadingStatusOK && Wexo_button_enabled(BUTTON_BRING_BACK)) {
        char one[64];
        char two[64];
        describe_pool_slot(&previous, one, two, sizeof one);
        const char* both[2] = {one, two};
        const float left = Wexo_button_left(BUTTON_BRING_BACK);
        set_text_scale(fitting_scale(scale, left, both, 2));
        const float h = Wexo_button_top(BUTTON_BRING_BACK) - Wexo_button_bottom(BUTTON_BRING_BACK);
        // The box handed over is as high as the button but lies under it: for a button from 10 to
        // 20 it runs from -2 to 8, putting the lines at 3.5 and -4.
        two_lines_beside(left, Wexo_button_bottom(BUTTON_BRING_BACK) - 1.2f * h, Wexo_button_bottom(BUTTON_BRING_BACK) - 0.2f * h,
                         one, two);
    }
    // Puts back the scale found on entry, so that text drawn later keeps its size.
    set_text_scale(scale);
}
