// The swimbot screen: the Swimbot button's arrival when a swimbot is picked
// up, opening and closing the screen, following the selection and the death
// of the selected swimbot, a resize, and the screen's drawing read back from
// the back buffer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Wexo_Graphics/Wexo_buttons.h"
#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "Wexo_Graphics/Wexo_mouse.h"
#include "Wexo_Graphics/Wexo_randomizer.h"
#include "control/control.h"
#include "control/control_internal.h"
#include "control/keys.h"
#include "display/show_interface.h"
#include "display/show_swimbot.h"
#include "display/text_colors.h"
#include "interface/interface.h"
#include "lineage/lineage.h"
#include "lineage/lineage_query.h"
#include "observation/microscope.h"
#include "support/pond_fixture.h"
#include "swimbots/swimmers.h"

namespace {

constexpr int WIDTH = 600;
constexpr int HEIGHT = 500;
constexpr int OPENING_TICKS = 7;

window_type window{WIDTH, HEIGHT, nullptr, nullptr};

const interface_type* ui() { return get_interface(); }

void ticks(int n)
{
    for (int i = 0; i < n; i++) compute();
}

void start(int seed = 7)
{
    Wexo_restart_random_stream();
    turn_off_all_interface_screens();
    const control_options_type options = {static_cast<uint32_t>(seed * 10), false, false};
    window = {WIDTH, HEIGHT, nullptr, nullptr};
    initialize_with_options(&window, &options);
    resize_screen(&window);
}

void hold_view_at(vector_2D_type c)
{
    microscope_type m;
    get_microscope_data_for_saving_file(&m);
    m.autotracking_style = MicroscopeAutotrackingStyleNull;
    m.center = c;
    m.size = 400.0f;
    m.velocity = {0.0f, 0.0f};
    m.zoom_velocity = 0.0f;
    m.left = c.x - 200.0f;
    m.right = c.x + 200.0f;
    m.bottom = c.y - 200.0f;
    m.top = c.y + 200.0f;
    set_microscope_data(&m);
}

// A still view 400 units across with the pond point p under window pixel
// (px, py): the mapping is linear, so one shift of the centre puts it there.
void put_pond_point_at_pixel(vector_2D_type p, int px, int py)
{
    hold_view_at(p);
    float x = 0.0f;
    float y = 0.0f;
    map_screen_coordinate_to_world_coordinate(px, py, &x, &y);
    hold_view_at({p.x + (p.x - x), p.y + (p.y - y)});
}

// Picks swimbot s up where the view shows it, at (px, py), and lets go.
void pick_up(int s, int px, int py)
{
    put_pond_point_at_pixel(swimmer_record(s)->center_of_mass, px, py);
    press_mouse_button(0, px, py);
    release_mouse_button(0, px, py);
    ASSERT_EQ(selected_swimmer_index(), s);
}

void click_button(uint16_t b)
{
    const vector_2D_type c = Wexo_button_center(b);
    const int x = static_cast<int>(c.x * WIDTH);
    const int y = static_cast<int>((1.0f - c.y) * HEIGHT);
    ASSERT_EQ(compute_button_states(x, y, WEXO_MOUSE_UP), b);
    press_mouse_button(0, x, y);
    release_mouse_button(0, x, y);
}

// Opens the screen on swimbot s through the button, as a user does.
void open_screen_on(int s)
{
    pick_up(s, 300, 35);
    ticks(OPENING_TICKS);
    click_button(BUTTON_SWIMBOT);
    ticks(OPENING_TICKS);
    ASSERT_TRUE(ui()->swimbot_screen.opening_animation_complete);
}

// The lowest living slot above `after`.
int living_slot(int after = -1)
{
    for (int s = after + 1; s < MAX_SWIMMERS; s++) {
        if (swimmer_record(s)->alive) return s;
    }
    return -1;
}

// The child of a mating the test arranges: pursuer courts pursued.
int mate(int pursuer, int pursued)
{
    const_cast<swimmer_type&>(*swimmer_record(pursuer)).brain.chosen_mate = pursued;
    const int before = get_swimmer_count();
    try_to_mate(pursuer);
    EXPECT_EQ(get_swimmer_count(), before + 1);
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const lineage_slot_type* l = lineage_of_slot(s);
        if (l != nullptr && l->id + 1 == lineage_next_id()) return s;
    }
    ADD_FAILURE() << "no child";
    return -1;
}

// Grandparents g1..g4, parents p = g1 x g2 and q = g3 x g4, child = p x q.
struct family_type {
    int g[4];
    int p, q, child;
};

family_type make_family()
{
    family_type f{};
    f.g[0] = living_slot();
    for (int k = 1; k < 4; k++) f.g[k] = living_slot(f.g[k - 1]);
    f.p = mate(f.g[0], f.g[1]);
    f.q = mate(f.g[2], f.g[3]);
    f.child = mate(f.p, f.q);
    return f;
}

// The patches of water in the swimbot screen's row of ancestors, left to
// right, in the window's back buffer (the screen at its usual place).
struct patch_type {
    int x0, x1;
    bool dead;
};

std::vector<patch_type> ancestor_patches(int width, int height, float scale)
{
    const uint16_t water = get_color_pixel(WATER_COLOR);
    const uint16_t dead_water = get_color_pixel(28);
    const uint16_t* pixels = get_back_buffer_pixels();
    const int top = static_cast<int>(0.2f * height + 259.0f * scale);
    const int bottom = static_cast<int>(0.2f * height + 286.0f * scale);
    std::vector<patch_type> patches;
    int last = -2;
    for (int x = static_cast<int>(0.1f * width + 110.0f * scale); x < static_cast<int>(0.9f * width); x++) {
        int live = 0, dead = 0;
        for (int y = top; y < bottom; y++) {
            live += pixels[y * width + x] == water;
            dead += pixels[y * width + x] == dead_water;
        }
        if (live + dead == 0) continue;
        // The inset's edge lines cross a patch near its sides; patches stand farther apart.
        if (x > last + 4) patches.push_back({x, x, dead > live});
        patches.back().x1 = x;
        last = x;
    }
    return patches;
}

class SwimbotScreen : public ::testing::Test {
protected:
    std::string database;
    void SetUp() override
    {
        char name[] = "/tmp/swimbot_screen_test_XXXXXX";
        database = std::string(mkdtemp(name));
    }
    // A seeded pond whose lineage is kept in a database, as on the desktop.
    void start_with_lineage(int seed = 7)
    {
        start(seed);
        ASSERT_TRUE(lineage_open((database + "/lineage.sqlite").c_str(), false));
        lineage_found_pond("test");
    }
    void TearDown() override
    {
        terminate();
        lineage_close();
        std::filesystem::remove_all(database);
    }
};

TEST_F(SwimbotScreen, PickingUpASwimbotFliesTheButtonInFromTheCursor)
{
    start();
    ticks(2);
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_SWIMBOT));
    pick_up(living_slot(), 300, 250);
    const swimbot_button_type& b = ui()->swimbot_button;
    const float cursor_x = 300.0f / WIDTH;
    const float cursor_y = 250.0f / HEIGHT;
    for (int tick = 1; tick <= OPENING_TICKS; tick++) {
        ASSERT_FALSE(Wexo_button_enabled(BUTTON_SWIMBOT)) << "tick " << tick;
        compute();
        // Weight a on the button's own rectangle, 1 - a on the cursor.
        const double a = tick < OPENING_TICKS ? 0.15 * tick : 1.0;
        EXPECT_NEAR(b.left, a * Wexo_button_left(BUTTON_SWIMBOT) + (1 - a) * cursor_x, 1e-5) << "tick " << tick;
        EXPECT_NEAR(b.top, a * Wexo_button_top(BUTTON_SWIMBOT) + (1 - a) * cursor_y, 1e-5) << "tick " << tick;
    }
    EXPECT_TRUE(Wexo_button_enabled(BUTTON_SWIMBOT));
    EXPECT_TRUE(b.animation_complete);

    // A press on empty water grabs nothing and takes the button away.
    put_pond_point_at_pixel({3900.0f, 3900.0f}, 300, 250);
    press_mouse_button(0, 300, 250);
    release_mouse_button(0, 300, 250);
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_SWIMBOT));
    ticks(OPENING_TICKS);
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_SWIMBOT));
}

TEST_F(SwimbotScreen, TheButtonOpensTheScreenAndCancelBringsTheViewControlsBack)
{
    start();
    ticks(2);
    const int s = living_slot();
    press_key(KEY_S);  // another screen, which the button closes
    ticks(OPENING_TICKS);
    pick_up(s, 300, 35);
    ticks(OPENING_TICKS);
    click_button(BUTTON_SWIMBOT);
    EXPECT_FALSE(ui()->stats_screen.on_off_switch);
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_VIEW));
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_SWIMBOT));
    const swimbot_screen_type& screen = ui()->swimbot_screen;
    EXPECT_TRUE(screen.on_off_switch);
    EXPECT_EQ(screen.facts.index, s);
    // It grows out of the Swimbot button; CANCEL comes at completion.
    const vector_2D_type c = Wexo_button_center(BUTTON_SWIMBOT);
    compute();
    EXPECT_NEAR(screen.top, 0.15 * 0.8 + 0.85 * c.y, 1e-5);
    ticks(OPENING_TICKS - 2);
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_SWIMBOT_CANCEL));
    compute();
    EXPECT_TRUE(Wexo_button_enabled(BUTTON_SWIMBOT_CANCEL));
    EXPECT_FLOAT_EQ(screen.left, 0.1f);
    EXPECT_FLOAT_EQ(screen.bottom, 0.2f);
    EXPECT_FLOAT_EQ(screen.right, 0.9f);
    EXPECT_FLOAT_EQ(screen.top, 0.8f);

    click_button(BUTTON_SWIMBOT_CANCEL);
    EXPECT_FALSE(screen.on_off_switch);
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_SWIMBOT_CANCEL));
    EXPECT_TRUE(Wexo_button_enabled(BUTTON_VIEW));
    EXPECT_TRUE(Wexo_button_enabled(BUTTON_SWIMBOT));

    // Escape closes it like any screen.
    click_button(BUTTON_SWIMBOT);
    press_key(KEY_ESCAPE);
    EXPECT_FALSE(screen.on_off_switch);
}

TEST_F(SwimbotScreen, ItFollowsTheSelectionAndShowsTheSelectedOneAsItDied)
{
    start();
    ticks(2);
    const int first = living_slot();
    const int second = living_slot(first);
    open_screen_on(first);
    const swimbot_screen_type& screen = ui()->swimbot_screen;
    // As of the last tick's start: the tick then aged it.
    EXPECT_EQ(screen.facts.age, swimmer_record(first)->age - 1);

    // Another swimbot picked up above the screen becomes the one shown.
    pick_up(second, 300, 35);
    EXPECT_TRUE(ui()->swimbot_button.animation_complete) << "the button flies to a place it cannot be";
    compute();
    EXPECT_EQ(screen.facts.index, second);
    EXPECT_EQ(screen.facts.age, swimmer_record(second)->age - 1);
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_SWIMBOT));

    const swimmer_type before = *swimmer_record(second);
    kill_swimmer(second);
    compute();
    EXPECT_TRUE(screen.on_off_switch);
    EXPECT_TRUE(screen.swimmer_died);
    EXPECT_EQ(screen.facts.index, second);
    EXPECT_EQ(screen.facts.age, before.age);
    // Its body as it died, not as the tick before.
    EXPECT_EQ(screen.facts.body.position.x, before.position.x);
    EXPECT_EQ(screen.facts.body.position.y, before.position.y);
    EXPECT_FALSE(ui()->swimbot_button.on_off_switch);

    // A birth that reuses the slot does not change what the screen shows.
    a_swimmer_is_born(second, 0.0f, 0.0f, 0.0f, 50.0f);
    set_swimmer_count(get_swimmer_count() + 1);
    ticks(3);
    EXPECT_TRUE(screen.swimmer_died);
    EXPECT_EQ(screen.facts.age, before.age);

    // Closed and the button gone: there is nothing selected to open it on.
    click_button(BUTTON_SWIMBOT_CANCEL);
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_SWIMBOT));
}

// The picture's scale is fitted to the widest pose seen, so it holds still
// while the body strokes, and starts afresh for the next swimbot.
TEST_F(SwimbotScreen, ThePictureKeepsToTheWidestPoseOfTheSwimbotShown)
{
    start();
    ticks(2);
    const int first = living_slot();
    const int second = living_slot(first);
    open_screen_on(first);
    const swimbot_screen_type& screen = ui()->swimbot_screen;
    float widest = screen.widest_extent;
    ASSERT_GE(widest, screen.facts.extent);
    for (int i = 0; i < 200; i++) {
        compute();
        widest = std::max(widest, screen.facts.extent);
        ASSERT_EQ(screen.widest_extent, widest) << "tick " << i;
    }
    pick_up(second, 300, 35);
    compute();
    EXPECT_EQ(screen.facts.index, second);
    EXPECT_EQ(screen.widest_extent, screen.facts.extent);
    // Picked up while the screen was open, it is there to reopen it.
    click_button(BUTTON_SWIMBOT_CANCEL);
    EXPECT_TRUE(Wexo_button_enabled(BUTTON_SWIMBOT));
}

TEST_F(SwimbotScreen, ADeathInTheTickOfARebirthKeepsTheLastFactsOneTickOlder)
{
    start();
    ticks(2);
    const int s = living_slot();
    open_screen_on(s);
    const swimbot_screen_type& screen = ui()->swimbot_screen;
    const uint32_t age = screen.facts.age;
    kill_swimmer(s);
    a_swimmer_is_born(s, 0.0f, 0.0f, 0.0f, 50.0f);
    set_swimmer_count(get_swimmer_count() + 1);
    compute();
    EXPECT_TRUE(screen.swimmer_died);
    EXPECT_EQ(screen.facts.age, age + 1);
    EXPECT_NE(swimmer_record(s)->age, screen.facts.age);
}

TEST_F(SwimbotScreen, AResizeKeepsTheScreenOpenWithWhatItShows)
{
    for (const bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "dead" : "alive");
        start();
        ticks(2);
        const int s = living_slot();
        open_screen_on(s);
        if (dead) {
            kill_swimmer(s);
            compute();
        }
        window = {800, 300, nullptr, nullptr};
        resize_screen(&window);
        compute();
        const swimbot_screen_type& screen = ui()->swimbot_screen;
        EXPECT_TRUE(screen.on_off_switch);
        EXPECT_TRUE(screen.opening_animation_complete);
        EXPECT_TRUE(Wexo_button_enabled(BUTTON_SWIMBOT_CANCEL));
        EXPECT_FALSE(Wexo_button_enabled(BUTTON_SWIMBOT));
        EXPECT_EQ(screen.facts.index, s);
        EXPECT_EQ(screen.swimmer_died != 0, dead);
        show_graphics(&window);
        terminate();
    }
    start();  // for TearDown
}

// The same pond, with and without the screen open on the swimbot picked up,
// draws the same random numbers and takes the same course.
TEST_F(SwimbotScreen, DrawingTheScreenLeavesTheRunAsItWas)
{
    vector_2D_type position[2][MAX_SWIMMERS];
    float next_draw[2];
    for (int open = 0; open < 2; open++) {
        start();
        ticks(2);
        pick_up(living_slot(), 300, 35);
        ticks(OPENING_TICKS);
        if (open) click_button(BUTTON_SWIMBOT);
        for (int i = 0; i < 60; i++) {
            compute();
            show_graphics(&window);
        }
        for (int s = 0; s < MAX_SWIMMERS; s++) position[open][s] = swimmer_record(s)->position;
        next_draw[open] = Wexo_random();
        terminate();
    }
    start();
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        ASSERT_EQ(position[0][s].x, position[1][s].x) << "slot " << s;
        ASSERT_EQ(position[0][s].y, position[1][s].y) << "slot " << s;
    }
    EXPECT_EQ(next_draw[0], next_draw[1]);
}

// The row shows the parents, then the grandparents; a press on a living one
// selects it and the screen shows it, a press on a dead one changes nothing.
TEST_F(SwimbotScreen, ClickingALivingAncestorSelectsItAndADeadOneIsLeftAlone)
{
    start_with_lineage();
    ticks(2);
    const family_type f = make_family();
    kill_swimmer(f.g[3]);
    open_screen_on(f.child);
    show_graphics(&window);
    const std::vector<patch_type> patches = ancestor_patches(WIDTH, HEIGHT, 1.0f);
    ASSERT_EQ(patches.size(), 6u);
    for (int k = 0; k < 6; k++) EXPECT_EQ(patches[size_t(k)].dead, k == 5) << "patch " << k;
    const auto press_patch = [&](const patch_type& patch) {
        const int x = (patch.x0 + patch.x1) / 2;
        const int y = static_cast<int>(0.2f * HEIGHT + 270.0f);
        press_mouse_button(0, x, y);
        release_mouse_button(0, x, y);
        compute();
    };
    const swimbot_screen_type& screen = ui()->swimbot_screen;
    // The dead grandparent: nothing is selected, the child is still shown.
    press_patch(patches[5]);
    EXPECT_EQ(selected_swimmer_index(), f.child);
    EXPECT_EQ(screen.facts.index, f.child);
    // A living grandparent (the pursued parent's pursuer), then a parent.
    press_patch(patches[4]);
    EXPECT_EQ(selected_swimmer_index(), f.g[2]);
    EXPECT_EQ(screen.facts.index, f.g[2]);
    EXPECT_TRUE(screen.on_off_switch);
    // A founder has no ancestors to show, nor to press.
    show_graphics(&window);
    EXPECT_TRUE(ancestor_patches(WIDTH, HEIGHT, 1.0f).empty());
    press_patch(patches[0]);
    EXPECT_EQ(selected_swimmer_index(), f.g[2]);

    pick_up(f.child, 300, 35);
    compute();
    press_patch(patches[1]);
    EXPECT_EQ(selected_swimmer_index(), f.q);
    EXPECT_EQ(screen.facts.index, f.q);
    // Closed, the button is there to open it again on the one now selected.
    click_button(BUTTON_SWIMBOT_CANCEL);
    EXPECT_TRUE(Wexo_button_enabled(BUTTON_SWIMBOT));
}

// Drawing the row for many frames, its bodies built from genes, leaves the
// run as it is without the screen.
TEST_F(SwimbotScreen, DrawingTheAncestorsLeavesTheRunAsItWas)
{
    vector_2D_type position[2][MAX_SWIMMERS];
    float next_draw[2];
    for (int open = 0; open < 2; open++) {
        start_with_lineage();
        ticks(2);
        const family_type f = make_family();
        kill_swimmer(f.g[0]);
        pick_up(f.child, 300, 35);
        ticks(OPENING_TICKS);
        if (open) click_button(BUTTON_SWIMBOT);
        for (int i = 0; i < 300; i++) {
            compute();
            show_graphics(&window);
            if (open && i == 299) {
                ASSERT_EQ(ancestor_patches(WIDTH, HEIGHT, 1.0f).size(), 6u);
            }
        }
        for (int s = 0; s < MAX_SWIMMERS; s++) position[open][s] = swimmer_record(s)->position;
        next_draw[open] = Wexo_random();
        terminate();
        lineage_close();
    }
    start();
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        ASSERT_EQ(position[0][s].x, position[1][s].x) << "slot " << s;
        ASSERT_EQ(position[0][s].y, position[1][s].y) << "slot " << s;
    }
    EXPECT_EQ(next_draw[0], next_draw[1]);
}

// ---- The drawing, on a hand-made record ----

using pixel_set = std::set<std::pair<int, int>>;

class SwimbotScreenDrawing : public ::testing::Test {
protected:
    swimbot_screen_type screen{};

    void SetUp() override
    {
        window = {WIDTH, HEIGHT, nullptr, nullptr};
        ginit(&window);
        Wexo_set_up_back_buffer(&window);
        resize_viewport(&window);
        screen.on_off_switch = 1;
        screen.opening_animation_complete = 1;
        screen.left = 0.1f;
        screen.bottom = 0.2f;
        screen.right = 0.9f;
        screen.top = 0.8f;
        swimmer_facts_type& f = screen.facts;
        f.index = 12;
        f.alive = 1;
        f.age = 5000;
        f.energy = 60.0f;
        f.num_parts = 4;
        f.brain_state = LOOKING_FOR_MATE;
        f.dominant_color = 12;
        for (int g = 0; g < NUM_GENES; g++) f.gene[g] = 100;
        swimmer_type& b = f.body;
        b.num_parts = 4;
        b.age = 5000;
        b.energy = 0.5f;  // exhausted: the body is drawn grey, not in part colours
        b.sum_lengths = 40.0f;
        for (int p = 0; p <= MAX_SWIMMER_PARTS; p++) {
            b.part[p].root = p > 0 ? p - 1 : 0;
            b.part[p].color = p <= 4 ? 7 + p : 13;  // 8..11 expressed, violet latent
            b.part[p].length = 10.0f;
            b.part[p].thickness = 2.0f;
            b.part[p].end = {1000.0f + 10.0f * p, 500.0f};
        }
    }

    void draw()
    {
        color(27);
        clear();
        pushmatrix();
        ortho2(0.0, 1.0 / (static_cast<float>(WIDTH) / HEIGHT), 0.0, 1.0);
        show_panel(19, screen.left, screen.bottom, screen.right, screen.top);
        display_swimbot_screen_contents(&screen, 1.0f);
        popmatrix();
    }

    pixel_set pixels_of(int color_index) const
    {
        pixel_set s;
        const uint16_t want = get_color_pixel(color_index);
        const uint16_t* pixels = get_back_buffer_pixels();
        for (int y = 0; y < HEIGHT; y++) {
            for (int x = 0; x < WIDTH; x++) {
                if (pixels[y * WIDTH + x] == want) s.insert({x, y});
            }
        }
        return s;
    }

    // The pixels that differ from a copy of the buffer.
    pixel_set changed_since(const std::vector<uint16_t>& before) const
    {
        pixel_set s;
        const uint16_t* pixels = get_back_buffer_pixels();
        for (int i = 0; i < WIDTH * HEIGHT; i++) {
            if (pixels[i] != before[i]) s.insert({i % WIDTH, i / WIDTH});
        }
        return s;
    }

    std::vector<uint16_t> buffer() const
    {
        return std::vector<uint16_t>(get_back_buffer_pixels(), get_back_buffer_pixels() + WIDTH * HEIGHT);
    }

    // The bounding box of the cell that shows gene g: the pixels that turn
    // from black to white when the gene goes from 0 to 255.
    void cell_of_gene(int g, int* x0, int* x1)
    {
        screen.facts.gene[g] = 0;
        draw();
        const std::vector<uint16_t> dark = buffer();
        screen.facts.gene[g] = 255;
        draw();
        const pixel_set cell = changed_since(dark);
        screen.facts.gene[g] = 100;
        ASSERT_FALSE(cell.empty()) << "gene " << g;
        *x0 = WIDTH;
        *x1 = -1;
        for (const auto& [x, y] : cell) {
            ASSERT_EQ(get_back_buffer_pixels()[y * WIDTH + x], get_color_pixel(gene_cell_color(255)));
            ASSERT_EQ(dark[y * WIDTH + x], get_color_pixel(gene_cell_color(0)));
            if (x < *x0) *x0 = x;
            if (x > *x1) *x1 = x;
        }
    }
};

TEST_F(SwimbotScreenDrawing, EveryGeneIsACellOfItsBrightnessWithTheGroupsApart)
{
    EXPECT_EQ(gene_cell_color(0), 44);
    EXPECT_EQ(gene_cell_color(255), 255);
    EXPECT_LT(gene_cell_color(100), gene_cell_color(101));

    int left[NUM_GENES];
    int right[NUM_GENES];
    for (int g = 0; g < NUM_GENES; g++) cell_of_gene(g, &left[g], &right[g]);
    // Within a group cells stand a pixel apart or share a column; between
    // groups the gap is wider.
    const auto gap = [&](int g) { return left[g + 1] - right[g]; };
    for (int g = 0; g + 1 < NUM_GENES; g++) {
        if (left[g + 1] <= right[g]) continue;  // the same column
        const bool boundary = gene_group(g) != gene_group(g + 1);
        EXPECT_EQ(gap(g) > 3, boundary) << "between genes " << g << " and " << g + 1;
    }
    EXPECT_GT(gap(GENE_GLOBAL_COUNT - 1), 3);
    EXPECT_GT(gap(GENE_UNEXPRESSED_FIRST - 1), 3);
}

TEST_F(SwimbotScreenDrawing, OnlyTheExpressedPartsAreMarkedInTheirColours)
{
    draw();
    for (int c = 8; c <= 12; c++) EXPECT_FALSE(pixels_of(c).empty()) << "colour " << c;
    EXPECT_TRUE(pixels_of(13).empty()) << "a latent part is marked";
    screen.facts.num_parts = 5;
    draw();
    EXPECT_FALSE(pixels_of(13).empty());
}

TEST_F(SwimbotScreenDrawing, TheBodyStaysInItsBoxAndMovesAsItMoves)
{
    // The longest body there is, stretched straight, in violet, not exhausted.
    swimmer_type& b = screen.facts.body;
    screen.facts.num_parts = b.num_parts = MAX_SWIMMER_PARTS;
    screen.facts.dominant_color = 8;
    b.energy = 60.0f;
    b.sum_lengths = MAX_SWIMMER_PARTS * MAX_SWIMMER_PART_LENGTH;
    for (int p = 0; p <= MAX_SWIMMER_PARTS; p++) {
        b.part[p].color = 13;
        b.part[p].length = MAX_SWIMMER_PART_LENGTH;
        b.part[p].thickness = MAX_SWIMMER_PART_THICKNESS;
        b.part[p].end = {-2000.0f + MAX_SWIMMER_PART_LENGTH * p, 300.0f};
    }
    // Genome marks are violet too; look only above them.
    const auto body_pixels = [&] {
        pixel_set s;
        for (const auto& [x, y] : pixels_of(13)) {
            if (y < static_cast<int>((1.0f - 0.8f) * HEIGHT) + 190) s.insert({x, y});
        }
        return s;
    };
    draw();
    const pixel_set straight = body_pixels();
    ASSERT_GT(straight.size(), 100u);
    int x0 = WIDTH, x1 = 0, y0 = HEIGHT, y1 = 0;
    for (const auto& [x, y] : straight) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    // The box: 160 pixels square, 12 in from the panel's left, 30 below its top.
    const int box_left = static_cast<int>(0.1f * WIDTH) + 12;
    const int box_top = static_cast<int>(0.2f * HEIGHT) + 30;
    EXPECT_GE(x0, box_left);
    EXPECT_LE(x1, box_left + 160);
    EXPECT_GE(y0, box_top);
    EXPECT_LE(y1, box_top + 160);
    EXPECT_GT(x1 - x0, 100) << "the body is drawn too small to read";

    // Bent at its middle, it is drawn bent.
    for (int p = 6; p <= MAX_SWIMMER_PARTS; p++) b.part[p].end = {b.part[5].end.x, 300.0f + 25.0f * (p - 5)};
    draw();
    EXPECT_NE(body_pixels(), straight);
}

TEST_F(SwimbotScreenDrawing, ADeadSwimbotIsSaidToHaveDied)
{
    // Text in the title row right of the title, which is short of half the panel.
    const auto text_beside_title = [&] {
        int n = 0;
        for (const auto& [x, y] : pixels_of(PANEL_TEXT_COLOR)) {
            n += y < static_cast<int>(0.2f * HEIGHT) + 25 && x > static_cast<int>(0.5f * WIDTH);
        }
        return n;
    };
    draw();
    EXPECT_EQ(text_beside_title(), 0);
    screen.swimmer_died = 1;
    draw();
    EXPECT_GT(text_beside_title(), 20);
}

// With a lineage kept, two lines below the facts say when the swimbot was
// born and of whom, and the title line how many of its descendants live;
// without one, or once it died, they are not there.
TEST_F(SwimbotScreenDrawing, TheLineageLinesShowOnlyForALivingSwimbotOfAKeptLineage)
{
    // Text right of the body's box and below the facts' eighth line, above the genome.
    const auto lineage_ink = [&] {
        int n = 0;
        for (const auto& [x, y] : pixels_of(PANEL_TEXT_COLOR)) {
            n += x > static_cast<int>(0.1f * WIDTH) + 188 && y > static_cast<int>(0.2f * HEIGHT) + 162 &&
                 y < static_cast<int>(0.2f * HEIGHT) + 190;
        }
        return n;
    };
    // The living descendants' count, at the right of the title line.
    const auto count_ink = [&] {
        int n = 0;
        for (const auto& [x, y] : pixels_of(PANEL_TEXT_COLOR)) {
            n += x > static_cast<int>(0.1f * WIDTH) + 250 && y > static_cast<int>(0.2f * HEIGHT) + 6 &&
                 y < static_cast<int>(0.2f * HEIGHT) + 24;
        }
        return n;
    };
    empty_test_pond(LONG_ATTRACTION);
    place_test_swimmer(screen.facts.index, 0.0f, 0.0f, 100.0f);
    lineage_close();
    draw();
    EXPECT_EQ(lineage_ink(), 0);
    EXPECT_EQ(count_ink(), 0);
    ASSERT_TRUE(lineage_open(nullptr, false));
    lineage_found_pond("test");
    draw();
    EXPECT_GT(lineage_ink(), 40);
    EXPECT_GT(count_ink(), 40);
    screen.swimmer_died = 1;
    draw();
    EXPECT_EQ(lineage_ink(), 0);
    lineage_close();
}

// The row on a hand-made record: the bodies stay in their patches, a
// founder has none, and a lineage kept in memory shows a dead parent by its
// id alone, with nothing known beyond it.
TEST_F(SwimbotScreenDrawing, TheAncestorRowShowsWhatIsKnownInsideItsCells)
{
    for (const bool database : {true, false}) {
        SCOPED_TRACE(database ? "database" : "memory");
        char name[] = "/tmp/swimbot_screen_row_XXXXXX";
        const std::string folder = mkdtemp(name);
        ASSERT_TRUE(lineage_open(database ? (folder + "/l.sqlite").c_str() : nullptr, false));
        empty_test_pond(LONG_ATTRACTION);
        for (int s = 0; s < 4; s++) place_test_swimmer(s, 3.0f * float(s), 0.0f, 100.0f);
        lineage_found_pond("test");
        screen.facts.index = 0;
        draw();
        EXPECT_TRUE(ancestor_patches(WIDTH, HEIGHT, 1.0f).empty()) << "a founder's row";

        const int p = mate(0, 1);
        const int q = mate(2, 3);
        screen.facts.index = mate(p, q);
        kill_swimmer(p);
        draw();
        const std::vector<patch_type> patches = ancestor_patches(WIDTH, HEIGHT, 1.0f);
        ASSERT_EQ(patches.size(), database ? 6u : 4u);
        EXPECT_TRUE(patches[0].dead);
        EXPECT_FALSE(patches[1].dead);
        // Part colours below the genome's marks lie in the patches.
        const int row_top = static_cast<int>(0.2f * HEIGHT) + 258;
        const int row_bottom = static_cast<int>(0.2f * HEIGHT) + 288;
        int inside = 0;
        int in_first = 0;
        for (int c = 8; c <= 13; c++) {
            for (const auto& [x, y] : pixels_of(c)) {
                if (y < row_top - 3) continue;
                const auto in = [&, x = x](const patch_type& patch) { return x >= patch.x0 && x <= patch.x1; };
                EXPECT_TRUE(y < row_bottom && std::any_of(patches.begin(), patches.end(), in)) << x << "," << y;
                inside++;
                in_first += in(patches[0]);
            }
        }
        EXPECT_GT(inside, 100) << "no bodies in the row";
        // The dead parent is grey with a database, not drawn without one.
        const pixel_set grey = pixels_of(18);
        const int grey_in_first = static_cast<int>(std::count_if(grey.begin(), grey.end(), [&](const auto& xy) {
            return xy.first > patches[0].x0 + 4 && xy.first < patches[0].x1 - 4 && xy.second > row_top + 2 &&
                   xy.second < row_top + 26;
        }));
        EXPECT_EQ(in_first, 0);
        EXPECT_EQ(grey_in_first > 20, database);
        lineage_close();
        std::filesystem::remove_all(folder);
    }
}

}  // namespace
