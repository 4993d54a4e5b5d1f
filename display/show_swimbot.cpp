// The swimbot screen: a picture of the body at a fixed scale in its own
// colours, its facts in words, and its genome as a grid of cells.
#include "display/show_swimbot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Wexo_Graphics/Wexo_buttons.h"
#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "display/show_interface.h"
#include "display/show_swimmers.h"
#include "display/text_colors.h"
#include "interface/interface.h"
#include "lineage/lineage.h"
#include "lineage/lineage_query.h"
#include "swimbots/genetics.h"
#include "swimbots/swimmer_describe.h"
#include "swimbots/swimmers.h"

namespace {

constexpr int BLACK = 0;
// Labels are set off from their values as headings are from text.
constexpr int LABEL_COLOR = PANEL_HEADING_COLOR;
constexpr int BUTTON_GRAY = 18;
constexpr int LIGHT_GRAY = 20;
constexpr int FIRST_RAMP_GRAY = 44;
constexpr int LAST_RAMP_GRAY = 255;

// Layout, in pixels at text scale 1 (the font's glyphs are 9 pixels tall).
constexpr float PAD = 12.0f;
constexpr float TITLE_Y = 20.0f;
constexpr float DEATH_X = 210.0f;
constexpr float BOX_TOP = 30.0f;
constexpr float BOX = 160.0f;
constexpr float FACTS_X = PAD + BOX + 16.0f;
constexpr float VALUES_X = FACTS_X + 80.0f;
constexpr float FACTS_Y = 44.0f;
constexpr float LINE = 16.0f;
constexpr float SWATCH = 9.0f;
constexpr float GENOME_LABEL_Y = 200.0f;
constexpr float GENOME_TOP = 205.0f;
constexpr float CELL = 9.0f;
constexpr float CELL_STEP = 10.0f;
constexpr int CELLS_PER_COLUMN = 4;
constexpr float GROUP_GAP = 5.0f;
constexpr float MARK_GAP = 3.0f;
constexpr float MARK = 4.0f;
constexpr float LEGEND_GAP = 14.0f;
// With a lineage kept, its two lines follow the facts.
constexpr int LINEAGE_FIRST_LINE = 8;

// The row of ancestors under the genome, right of CANCEL: the two parents,
// then the four grandparents, each a patch of water with its body at rest
// over a line with its id and generation.
constexpr int ANCESTOR_DEPTH = 2;
constexpr int ROW_CELLS = 6;
constexpr float ROW_TOP = 258.0f;
constexpr float ROW_BOTTOM = 296.0f;
constexpr float ROW_LABEL = 11.0f;  // the label line under each patch
constexpr float ROW_LEFT_MIN = 120.0f;
constexpr float ROW_CANCEL_GAP = 10.0f;
constexpr float ROW_CELL_GAP = 4.0f;
constexpr float ROW_GROUP_GAP = 12.0f;  // between the parents and the grandparents
constexpr float ROW_CELL_MIN = 36.0f;
// The dead lie in darker water, their labels dimmer (and still legible).
constexpr int DEAD_WATER_COLOR = 28;
constexpr int DEAD_LABEL_COLOR = GRAPH_TIC_COLOR;

// Pixels per pond unit of the body's picture, unless the body is too long
// to fit in the box at that scale.
constexpr float BODY_SCALE = 4.0f;
// Beyond its part ends a body reaches out by its parts' bevelled ends and
// thickness on both sides, and by its proboscis on one.
constexpr float BODY_REACH = 2.0f * MAX_SWIMMER_PART_THICKNESS + 10.0f;
// The panel the layout is drawn for, in pixels; a smaller one shrinks it.
constexpr float LAYOUT_WIDTH = 480.0f;
constexpr float LAYOUT_HEIGHT = 300.0f;

// Maps the layout's pixels (from the panel's top-left corner, y down) into
// the interface frame.
struct layout_type {
    float left, top;        // the panel's corner, interface frame
    float unit_x, unit_y;   // one layout pixel, interface frame
    float scale;
    float width, height;  // the panel, layout pixels at this scale
    int window_width, window_height;
    float x(float px) const { return left + px * unit_x; }
    float y(float py) const { return top - py * unit_y; }
};

void text_at(const layout_type& l, float px, float py, const char* text)
{
    cmov2(l.x(px), l.y(py));
    charstr(text);
}

void box_at(const layout_type& l, float px, float py, float width, float height)
{
    rectf(l.x(px), l.y(py + height), l.x(px + width), l.y(py));
}

// A body-centred mapping with square pixels: the library scales both axes
// by the client height, so a view as wide as it is high keeps them square.
// The box is in layout pixels at this scale, centred on (cx, cy) of the pond;
// the body is drawn at pixels_per_unit.
void display_body_in(const layout_type& l, const swimmer_type& body, float cx, float cy, float pixels_per_unit,
                     float box_x, float box_y, float box_width, float box_height)
{
    if (!(pixels_per_unit > 0.0f) || l.window_height <= 0) return;
    // The box's centre in window pixels.
    const float centre_x = (l.x(box_x) + 0.5f * box_width * l.unit_x) * static_cast<float>(l.window_width);
    const float centre_y =
        static_cast<float>(l.window_height) * (1.0f - (l.y(box_y) - 0.5f * box_height * l.unit_y));
    const double side = static_cast<double>(l.window_height) / pixels_per_unit;
    const double left = cx - centre_x / pixels_per_unit;
    const double bottom = cy - (static_cast<float>(l.window_height) - centre_y) / pixels_per_unit;
    pushmatrix();
    ortho2(left, left + side, bottom, bottom + side);
    display_swimmer_up_close(&body);
    popmatrix();
}

void display_body(const layout_type& l, const swimmer_facts_type& facts, float widest)
{
    float cx = 0.0f;
    float cy = 0.0f;
    const float extent = part_ends_box(facts.body, facts.num_parts, &cx, &cy);
    const float box = BOX * l.scale;
    const float fit = (box - 4.0f) / ((widest > extent ? widest : extent) + BODY_REACH);
    display_body_in(l, facts.body, cx, cy, fit < BODY_SCALE * l.scale ? fit : BODY_SCALE * l.scale, PAD * l.scale,
                    BOX_TOP * l.scale, box, box);
}

// A body at rest, as large as its patch allows: it has no proboscis, so
// only its parts' thickness reaches beyond their ends.
void display_body_at_rest(const layout_type& l, const swimmer_type& body, float x, float y, float width,
                          float height)
{
    float x0 = body.part[0].end.x, x1 = x0, y0 = body.part[0].end.y, y1 = y0;
    for (int p = 1; p <= body.num_parts; p++) {
        x0 = std::min(x0, body.part[p].end.x);
        x1 = std::max(x1, body.part[p].end.x);
        y0 = std::min(y0, body.part[p].end.y);
        y1 = std::max(y1, body.part[p].end.y);
    }
    const float reach = 2.0f * MAX_SWIMMER_PART_THICKNESS;
    const float fit = std::min((width - 4.0f) / (x1 - x0 + reach), (height - 4.0f) / (y1 - y0 + reach));
    display_body_in(l, body, 0.5f * (x0 + x1), 0.5f * (y0 + y1), std::min(fit, BODY_SCALE * l.scale), x, y, width,
                    height);
}

void fact_line(const layout_type& l, int line, const char* label, const char* value)
{
    color(LABEL_COLOR);
    text_at(l, FACTS_X * l.scale, (FACTS_Y + line * LINE) * l.scale, label);
    color(PANEL_TEXT_COLOR);
    text_at(l, VALUES_X * l.scale, (FACTS_Y + line * LINE) * l.scale, value);
}

void display_facts(const layout_type& l, const swimbot_screen_type& s)
{
    const swimmer_facts_type& f = s.facts;
    char value[64];
    std::snprintf(value, sizeof value, "%u ticks", f.age);
    fact_line(l, 0, "age", value);
    std::snprintf(value, sizeof value, f.energy <= EXHAUSTED_ENERGY ? "%.1f, exhausted" : "%.1f",
                  static_cast<double>(f.energy));
    fact_line(l, 1, "energy", value);
    std::snprintf(value, sizeof value, "%d", f.num_parts);
    fact_line(l, 2, "parts", value);
    std::snprintf(value, sizeof value, f.num_food_bits_eaten == 1 ? "%d food bit" : "%d food bits",
                  f.num_food_bits_eaten);
    fact_line(l, 3, "ate", value);
    std::snprintf(value, sizeof value, "%d as pursuer", f.num_offspring_as_pursuer);
    fact_line(l, 4, "offspring", value);
    std::snprintf(value, sizeof value, "%d as pursued", f.num_offspring_as_pursued);
    fact_line(l, 5, "", value);
    fact_line(l, 6, "doing", s.swimmer_died ? "nothing now" : brain_state_words(f.brain_state));
    fact_line(l, 7, "colour", part_color_name(f.dominant_color));
    // A swatch of the dominant colour after its name.
    color(f.dominant_color >= RED_PART_COLOR && f.dominant_color <= VIOLET_PART_COLOR ? f.dominant_color : BLACK);
    const float x = (VALUES_X + 70.0f) * l.scale;
    const float y = (FACTS_Y + 7 * LINE - SWATCH) * l.scale;
    box_at(l, x, y, SWATCH * l.scale, SWATCH * l.scale);
}

// Each group of genes is a block of columns four cells high: the body-wide
// genes, the ten part blocks, the silent genes, with gaps between them; the
// blocks of the parts the body has are numbered in their colour and
// underlined.
float display_genome(const layout_type& l, const swimmer_facts_type& f)
{
    const float k = l.scale;
    float x = PAD;
    for (int group = 0; group < NUM_GENE_GROUPS; group++) {
        int first = 0;
        int count = 0;
        gene_group_span(group, &first, &count);
        const int columns = (count + CELLS_PER_COLUMN - 1) / CELLS_PER_COLUMN;
        for (int i = 0; i < count; i++) {
            color(gene_cell_color(f.gene[first + i]));
            const float cx = x + static_cast<float>(i / CELLS_PER_COLUMN) * CELL_STEP;
            const float cy = GENOME_TOP + static_cast<float>(i % CELLS_PER_COLUMN) * CELL_STEP;
            box_at(l, cx * k, cy * k, CELL * k, CELL * k);
        }
        const float width = static_cast<float>(columns) * CELL_STEP - (CELL_STEP - CELL);
        const bool part_block = group >= 1 && group <= MAX_SWIMMER_PARTS;
        if (part_block) {
            const bool expressed = group <= f.num_parts;
            const int part_color = f.body.part[group].color;
            const bool colored = part_color >= RED_PART_COLOR && part_color <= VIOLET_PART_COLOR;
            char number[4];
            std::snprintf(number, sizeof number, "%d", group);
            color(PANEL_TEXT_COLOR);
            text_at(l, x * k, (GENOME_LABEL_Y) * k, number);
            if (expressed) {
                color(colored ? part_color : PANEL_TEXT_COLOR);
                const float mark_y = GENOME_TOP + CELLS_PER_COLUMN * CELL_STEP + MARK_GAP;
                box_at(l, x * k, mark_y * k, width * k, MARK * k);
            }
        }
        x += width + GROUP_GAP;
    }
    return x;
}

void display_legend(const layout_type& l, float x)
{
    static const char* const lines[4] = {"genes, brighter", "is higher: body", "first, parts 1-10,", "silent last"};
    color(PANEL_TEXT_COLOR);
    for (int i = 0; i < 4; i++) {
        text_at(l, (x + LEGEND_GAP) * l.scale, (GENOME_LABEL_Y + i * LINE) * l.scale, lines[i]);
    }
}

// When the swimbot was born into its pond's lineage, its parents (the
// pursuer first) and how many of its descendants are alive. The count goes
// at the right of the title line, where a dead swimbot's age at death
// would be, so the parents' line stays short enough for a small window;
// where the title leaves no room it follows the parents.
void display_lineage(const layout_type& l, const lineage_slot_type& g, float title_right)
{
    char value[96];
    std::snprintf(value, sizeof value, "tick %u, generation %u", g.birth_tick, g.generation);
    fact_line(l, LINEAGE_FIRST_LINE, "born", value);
    char parents[48] = "none";
    if (g.pursuer != 0 || g.pursued != 0)
        std::snprintf(parents, sizeof parents, "%llu and %llu", static_cast<unsigned long long>(g.pursuer),
                      static_cast<unsigned long long>(g.pursued));
    const int living = lineage_living_descendants(g.id);
    char count[40];
    std::snprintf(count, sizeof count, living == 1 ? "%d descendant alive" : "%d descendants alive", living);
    const float count_x = l.width - PAD * l.scale - static_cast<float>(text_width_in_pixels(count));
    if (count_x >= title_right + PAD * l.scale) {
        color(PANEL_TEXT_COLOR);
        text_at(l, count_x, TITLE_Y * l.scale, count);
        fact_line(l, LINEAGE_FIRST_LINE + 1, "parents", parents);
    } else {
        std::snprintf(value, sizeof value, "%s, %s", parents, count);
        fact_line(l, LINEAGE_FIRST_LINE + 1, "parents", value);
    }
}

// The row's cells, in layout pixels at this scale; false when the row does
// not fit legibly (text below the readable size, cells too narrow for it).
struct cell_type {
    float x, y, width, height;
};

bool ancestor_cell(const layout_type& l, int k, cell_type* out)
{
    const float k_scale = l.scale;
    float left = ROW_LEFT_MIN * k_scale;
    const float cancel_right = (Wexo_button_right(BUTTON_SWIMBOT_CANCEL) - l.left) / l.unit_x;
    if (cancel_right + ROW_CANCEL_GAP * k_scale > left) left = cancel_right + ROW_CANCEL_GAP * k_scale;
    const float right = l.width - PAD * k_scale;
    const float gaps = (ROW_CELLS - 2) * ROW_CELL_GAP * k_scale + ROW_GROUP_GAP * k_scale;
    const float width = (right - left - gaps) / ROW_CELLS;
    if (!(width >= ROW_CELL_MIN * k_scale) || !(get_text_scale() >= readable_text_scale()) ||
        !(get_text_scale() <= 1.25f * k_scale) || k < 0 || k >= ROW_CELLS)
        return false;
    out->x = left + static_cast<float>(k) * (width + ROW_CELL_GAP * k_scale) +
             (k >= 2 ? ROW_GROUP_GAP * k_scale - ROW_CELL_GAP * k_scale : 0.0f);
    out->y = ROW_TOP * k_scale;
    out->width = width;
    out->height = (ROW_BOTTOM - ROW_TOP) * k_scale;
    return true;
}

// The ancestors of the swimbot the screen shows, while it lives and a lineage is kept.
int shown_ancestors(const swimbot_screen_type& s, lineage_ancestor_type* out)
{
    if (s.swimmer_died || !valid_swimmer_index(s.facts.index)) return 0;
    const lineage_slot_type* g = lineage_of_slot(s.facts.index);
    return g != nullptr ? lineage_ancestors(g->id, ANCESTOR_DEPTH, out, ROW_CELLS) : 0;
}

// The label under an ancestor: its id and generation, or the generation alone.
void ancestor_label(const lineage_ancestor_type& a, bool with_id, char* out, size_t size)
{
    const unsigned long long id = a.id;
    if (!a.known) {
        std::snprintf(out, size, "%llu", id);
    } else if (with_id) {
        std::snprintf(out, size, "%llu g%u", id, a.generation);
    } else {
        std::snprintf(out, size, "g%u", a.generation);
    }
}

// A label keeps clear of the next cell's by a gap as wide as the cells'.
bool label_fits(const layout_type& l, const cell_type& c, const char* label)
{
    return static_cast<float>(text_width_in_pixels(label)) + ROW_CELL_GAP * l.scale <= c.width;
}

void display_ancestor(const layout_type& l, const cell_type& c, const lineage_ancestor_type& a, bool with_id)
{
    const float patch = c.height - ROW_LABEL * l.scale;
    color(a.slot >= 0 ? WATER_COLOR : DEAD_WATER_COLOR);
    box_at(l, c.x, c.y, c.width, patch);
    if (a.known) {
        static dna_type dna;
        static swimmer_type body;
        std::memcpy(dna.gene, a.genes, NUM_GENES);
        build_body_at_rest(&dna, &body);
        // In its colours, without a proboscis; the dead in the grey of the exhausted.
        body.brain.state = RESTING;
        body.energy = a.slot >= 0 ? EXHAUSTED_ENERGY + 1.0f : 0.0f;
        display_body_at_rest(l, body, c.x, c.y, c.width, patch);
    }
    show_panel_inset(l.x(c.x), l.y(c.y + patch), l.x(c.x + c.width), l.y(c.y));
    char label[48];
    ancestor_label(a, with_id, label, sizeof label);
    if (!label_fits(l, c, label)) return;
    color(a.slot >= 0 ? PANEL_TEXT_COLOR : DEAD_LABEL_COLOR);
    text_at(l, c.x, c.y + c.height, label);
}

// Cells of ancestors nobody knows of (a founder's parents) stay empty. The
// labels carry the ids when every one of them fits its cell.
void display_ancestors(const layout_type& l, const swimbot_screen_type& s)
{
    lineage_ancestor_type ancestors[ROW_CELLS];
    const int count = shown_ancestors(s, ancestors);
    cell_type c;
    if (count == 0 || !ancestor_cell(l, 0, &c)) return;
    bool with_id = true;
    for (int k = 0; k < count; k++) {
        char label[48];
        ancestor_label(ancestors[k], true, label, sizeof label);
        if (ancestors[k].id != 0 && !label_fits(l, c, label)) with_id = false;
    }
    for (int k = 0; k < count; k++) {
        if (ancestors[k].id == 0 || !ancestor_cell(l, k, &c)) continue;
        display_ancestor(l, c, ancestors[k], with_id);
    }
}

// The layout of the screen's contents in this window; false when there is none.
bool make_layout(const swimbot_screen_type& s, float text_scale, layout_type* out)
{
    layout_type& l = *out;
    get_graphics_window_size(&l.window_width, &l.window_height);
    if (l.window_width <= 0 || l.window_height <= 0 || !(text_scale > 0.0f)) return false;
    l.left = s.left;
    l.top = s.top;
    // Text does not shrink, but the lines may draw closer in a small window.
    const float panel_width = (s.right - s.left) * static_cast<float>(l.window_width);
    const float panel_height = (s.top - s.bottom) * static_cast<float>(l.window_height);
    float fit = panel_width / LAYOUT_WIDTH < panel_height / LAYOUT_HEIGHT ? panel_width / LAYOUT_WIDTH
                                                                          : panel_height / LAYOUT_HEIGHT;
    text_scale = fit < text_scale ? fit : text_scale;
    if (!(text_scale > 0.0f)) return false;
    l.scale = text_scale;
    l.width = panel_width;
    l.height = panel_height;
    l.unit_x = 1.0f / static_cast<float>(l.window_width);
    l.unit_y = 1.0f / static_cast<float>(l.window_height);
    return true;
}

}  // namespace

int gene_cell_color(int gene_value)
{
    if (gene_value < 0) gene_value = 0;
    if (gene_value > 255) gene_value = 255;
    return FIRST_RAMP_GRAY + gene_value * (LAST_RAMP_GRAY - FIRST_RAMP_GRAY) / 255;
}

void display_swimbot_screen_contents(const swimbot_screen_type* s, float text_scale)
{
    layout_type l;
    if (!make_layout(*s, text_scale, &l)) return;
    text_scale = l.scale;
    linewidth(1);
    char_size(0.015);

    const swimmer_facts_type& f = s->facts;
    if (!valid_swimmer_index(f.index)) {
        color(PANEL_TEXT_COLOR);
        text_at(l, PAD * text_scale, TITLE_Y * text_scale, "No swimbot is selected.");
        return;
    }
    // A swimbot that died has left its slot, which may hold another by now.
    const lineage_slot_type* lineage = s->swimmer_died ? nullptr : lineage_of_slot(f.index);
    char text[64];
    if (lineage != nullptr) {
        std::snprintf(text, sizeof text, "Swimbot %llu in slot %d", static_cast<unsigned long long>(lineage->id),
                      f.index);
    } else {
        std::snprintf(text, sizeof text, "Swimbot in slot %d", f.index);
    }
    color(PANEL_HEADING_COLOR);
    text_at(l, PAD * text_scale, TITLE_Y * text_scale, text);
    const float title_right = PAD * text_scale + static_cast<float>(text_width_in_pixels(text));
    if (s->swimmer_died) {
        std::snprintf(text, sizeof text, "died at %u ticks old", f.age);
        color(PANEL_TEXT_COLOR);
        text_at(l, DEATH_X * text_scale, TITLE_Y * text_scale, text);
    }

    // The body on a patch of pond water, in a sunken frame.
    color(WATER_COLOR);
    box_at(l, PAD * text_scale, BOX_TOP * text_scale, BOX * text_scale, BOX * text_scale);
    display_body(l, f, s->widest_extent);
    show_panel_inset(l.x(PAD * text_scale), l.y((BOX_TOP + BOX) * text_scale), l.x((PAD + BOX) * text_scale),
                     l.y(BOX_TOP * text_scale));

    display_facts(l, *s);
    if (lineage != nullptr) display_lineage(l, *lineage, title_right);
    display_legend(l, display_genome(l, f));
    display_ancestors(l, *s);
    linewidth(1);
}

int swimbot_screen_living_ancestor_at(const swimbot_screen_type* s, float text_scale, float x, float y)
{
    layout_type l;
    if (!s->on_off_switch || !s->opening_animation_complete || !make_layout(*s, text_scale, &l)) return -1;
    if (!(x == x) || !(y == y)) return -1;
    const float px = (x - l.left) / l.unit_x;
    const float py = (l.top - y) / l.unit_y;
    lineage_ancestor_type ancestors[ROW_CELLS];
    const int count = shown_ancestors(*s, ancestors);
    for (int k = 0; k < count; k++) {
        cell_type c;
        if (ancestors[k].id == 0 || !ancestor_cell(l, k, &c)) continue;
        if (px >= c.x && px < c.x + c.width && py >= c.y && py < c.y + c.height) return ancestors[k].slot;
    }
    return -1;
}

void display_swimbot_button_flight(const swimbot_button_type* b)
{
    if (!b->on_off_switch || b->animation_complete) return;
    color(BUTTON_GRAY);
    rectf(b->left, b->bottom, b->right, b->top);
    color(LIGHT_GRAY);
    linewidth(1);
    rect(b->left, b->bottom, b->right, b->top);
}
