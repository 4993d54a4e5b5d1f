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

void read_slot(const char* name, pool_slot_type* slot) {
    pool_file_info_type info;
    read_pool_file_info(name, &info);
    *slot = {};
    slot->status = info.status;
    slot->time = info.time;
    slot->swimmers = info.num_swimmers;
    slot->criterion = info.criterion;
    struct stat file;
    if (::stat(name, &file) == 0) slot->saved = file.st_mtime;
}

const char* criterion_words(int32_t criterion) {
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
    for (int k = 0; k < SLOTS; k++) read_slot(pool_file_name(k + 1), &slots[k]);
    char name[64];
    if (newest_previous_pond_name(name, sizeof name)) {
        read_slot(name, &previous);
    } else {
        previous = {};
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
    const bool just_opened = !f.opening_animation_complete && f.opening_animation == 0.0;
    if (open && (!file_screen_was_open || just_opened)) read_pool_slots();
    file_screen_was_open = open;
}

const pool_slot_type* pool_slot(int file_number) {
    if (file_number < 1 || file_number > SLOTS) return nullptr;
    return &slots[file_number - 1];
}

const pool_slot_type* previous_pond_slot() { return &previous; }

void describe_pool_slot(const pool_slot_type* slot, char* first, char* second, size_t size) {
    if (size == 0) return;
    second[0] = '\0';
    switch (slot->status) {
    case FileLoadingStatusOK: break;
    case FileLoadingStatusCantFindFile: std::snprintf(first, size, "empty"); return;
    case FileLoadingStatusWrongVersion: std::snprintf(first, size, "another version"); return;
    default: std::snprintf(first, size, "damaged"); return;
    }
    const uint32_t t = slot->time;
    char clock[16];
    if (t >= 1000000) {
        std::snprintf(clock, sizeof clock, "%u,%03u,%03u", t / 1000000, t / 1000 % 1000, t % 1000);
    } else if (t >= 1000) {
        std::snprintf(clock, sizeof clock, "%u,%03u", t / 1000, t % 1000);
    } else {
        std::snprintf(clock, sizeof clock, "%u", t);
    }
    std::snprintf(first, size, "tick %s, %d swimbot%s", clock, slot->swimmers, slot->swimmers == 1 ? "" : "s");
    char when[32] = "";
    tm local;
    const time_t saved = slot->saved;
    if (saved != 0 && localtime_r(&saved, &local) != nullptr) std::strftime(when, sizeof when, ", %b %d %H:%M", &local);
    std::snprintf(second, size, "%s%s", criterion_words(slot->criterion), when);
}

void show_pool_slot_details() {
    const float scale = get_text_scale();
    set_text_scale(scale * DETAIL_TEXT_SHARE);
    color(PANEL_TEXT_COLOR);
    char first[64];
    char second[64];
    // Two lines in the height of the box, beside it.
    const float gap = text_frame_dx(0.3f * (Wexo_button_top(BUTTON_LOAD_FILE_1) - Wexo_button_bottom(BUTTON_LOAD_FILE_1)));
    for (int k = 0; k < SLOTS; k++) {
        const uint16_t box = static_cast<uint16_t>(BUTTON_LOAD_FILE_1 + k);
        describe_pool_slot(&slots[k], first, second, sizeof first);
        const float x = Wexo_button_right(box) + gap;
        const float middle = 0.5f * (Wexo_button_bottom(box) + Wexo_button_top(box));
        if (second[0] == '\0') {
            text_at(x, Wexo_button_bottom(box) + 0.25f * (Wexo_button_top(box) - Wexo_button_bottom(box)), first);
        } else {
            text_at(x, middle + 0.1f * (Wexo_button_top(box) - middle), first);
            text_at(x, Wexo_button_bottom(box) - 0.4f * (middle - Wexo_button_bottom(box)), second);
        }
    }
    if (previous.status == FileLoadingStatusOK && Wexo_button_enabled(BUTTON_BRING_BACK)) {
        describe_pool_slot(&previous, first, second, sizeof first);
        const float x = Wexo_button_left(BUTTON_BRING_BACK);
        const float h = Wexo_button_top(BUTTON_BRING_BACK) - Wexo_button_bottom(BUTTON_BRING_BACK);
        text_at(x, Wexo_button_bottom(BUTTON_BRING_BACK) - 0.8f * h, first);
        text_at(x, Wexo_button_bottom(BUTTON_BRING_BACK) - 1.5f * h, second);
    }
    set_text_scale(scale);
}
