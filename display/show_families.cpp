/*
 * Groups swimbots by founder line, gives the biggest lines their own colours and draws the
 * matching legend. A ranking pass counts members per line and fills a short table sorted by size.
 * The slot colour lookup and the legend both read that table, so they agree as long as the ranking
 * runs before either in a frame. All state is static in this file, and the on flag gates the three
 * steps.
 */
#include "display/show_families.h"

#include <cstdio>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "comforts/plate.h"
#include "display/text_colors.h"
#include "lineage/lineage.h"
#include "swimbots/swimmer_record.h"

namespace {

// Bright colours that stand apart on the water and from each other.
constexpr int PALETTE[FAMILY_COLORS] = {2, 7, 3, 5, 6, 23, 37, 31};
// Founder numbers run below this (the lineage's founder bit set).
constexpr int MAX_LINES = 16 * 64;
constexpr float MARGIN = 6.0f;
constexpr float SWATCH = 9.0f;

bool on = false;
int members[MAX_LINES];
unsigned long long founder_of_line[MAX_LINES];
struct ranked_type {
    int line, members;
    unsigned long long founder;  // the line founder's id
};
ranked_type ranked[FAMILY_COLORS];
int num_ranked = 0;
int others = 0;
// Position in ranked, or -1 for a line without a colour of its own; rebuilt by each ranking done
// while the colouring is on.
int rank_of_line[MAX_LINES];

// Returns -1 for a slot without lineage or with a founder number past the tables, so callers can
// index by any result that is not negative.
int line_of(int s) {
    const lineage_slot_type* l = lineage_of_slot(s);
    if (l == nullptr || l->founder_number >= uint32_t(MAX_LINES)) return -1;
    return int(l->founder_number);
}

}  // namespace

void set_family_colouring(bool colouring) { on = colouring; }
bool family_colouring() { return on; }

void rank_family_lines() {
    num_ranked = 0;
    others = 0;
    if (!on) return;
    for (int i = 0; i < MAX_LINES; i++) members[i] = 0, rank_of_line[i] = -1;
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const int line = line_of(s);
        if (line < 0) continue;
        members[line]++;
        // Entries of lines with no members keep old ids, which are never read because the ranking
        // skips a count of 0.
        founder_of_line[line] = lineage_of_slot(s)->line_founder;
    }
    // The biggest lines first; of equal ones, the older founder.
    int total = 0;
    for (int line = 0; line < MAX_LINES; line++) {
        const int m = members[line];
        if (m == 0) continue;
        total += m;
        int at = 0;
        if (num_ranked < FAMILY_COLORS) {
            at = num_ranked++;
        } else if (m > ranked[FAMILY_COLORS - 1].members) {
            at = FAMILY_COLORS - 1;
        } else {
            continue;
        }
        // Insertion from the back: with counts 9, 5, 5 and m = 7, both fives move down and the
        // result is 9, 7, 5, 5. The strict comparison leaves equal counts in order of line number.
        // In a full table the last entry is overwritten.
        for (; at > 0 && ranked[at - 1].members < m; at--) ranked[at] = ranked[at - 1];
        ranked[at] = {line, m, founder_of_line[line]};
    }
    for (int r = 0; r < num_ranked; r++) {
        rank_of_line[ranked[r].line] = r;
        total -= ranked[r].members;
    }
    others = total;
}

int family_color_of_slot(int s) {
    if (!on || !valid_swimmer_index(s)) return -1;
    const int line = line_of(s);
    if (line < 0) return -1;
    // The check against num_ranked matters after a ranking made while off, which empties the table
    // but leaves old ranks here.
    const int rank = rank_of_line[line];
    return rank >= 0 && rank < num_ranked ? PALETTE[rank] : OTHER_FAMILY_COLOR;
}

void display_family_legend() {
    int width = 0;
    int height = 0;
    get_graphics_window_size(&width, &height);
    if (!on || width <= 0 || height <= 0) return;
    // Room for the heading, every ranked line and the row for the others.
    char lines[FAMILY_COLORS + 2][48];
    int colors[FAMILY_COLORS + 2];
    int n = 0;
    std::snprintf(lines[n], sizeof lines[n], lineage_is_open() ? "Families: founder lines" : "Families: no lineage");
    colors[n++] = -1;
    for (int r = 0; r < num_ranked; r++) {
        std::snprintf(lines[n], sizeof lines[n], "founder %llu: %d alive", ranked[r].founder, ranked[r].members);
        colors[n++] = PALETTE[r];
    }
    if (others > 0) {
        std::snprintf(lines[n], sizeof lines[n], "other lines: %d alive", others);
        colors[n++] = OTHER_FAMILY_COLOR;
    }
    const float k = get_text_scale();
    float widest = 0.0f;
    for (int i = 0; i < n; i++) {
        const float w = float(text_width_in_pixels(lines[i]));
        if (w > widest) widest = w;
    }
    const float line_height = plate_height();
    const float swatch = (SWATCH + 3.0f * PLATE_PADDING) * k;  // the swatch and a gap after it
    pushmatrix();
    // One unit per pixel, y up: the library scales x by the client height.
    ortho2(0.0, height, 0.0, height);
    const float left = MARGIN * k;
    const float bottom = MARGIN * k + 3.0f * line_height;  // clear of the notice and the time bar
    const float right = left + swatch + widest + 2.0f * PLATE_PADDING * k;
    show_plate(left, bottom, right, bottom + n * line_height);
    for (int i = 0; i < n; i++) {
        // The heading goes on top: with n = 3 the rows start 2, 1 and 0 line heights above bottom.
        const float y = bottom + (n - 1 - i) * line_height;
        if (colors[i] >= 0) {
            color(colors[i]);
            const float x = left + PLATE_PADDING * k;
            const float y0 = y + PLATE_DESCENT * k;
            rectf(x, y0, x + SWATCH * k, y0 + SWATCH * k);
        }
        show_plate_text(lines[i], left + (colors[i] >= 0 ? swatch : 0.0f), y, TIME_LABEL_COLOR);
    }
    popmatrix();
}
