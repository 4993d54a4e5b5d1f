// Pixel checks of the swimbot, pond and food drawing on a small back buffer:
// level of detail, culling, colours of young and exhausted swimbots, the
// proboscis, the global-view black-out, food sizes and the sparkles' draws.
#include <gtest/gtest.h>

#include <cstring>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "Wexo_Graphics/Wexo_randomizer.h"
#include "display/show_food.h"
#include "display/show_pond.h"
#include "display/show_swimmers.h"
#include "environment/pond.h"
#include "observation/microscope.h"

namespace {

constexpr int BACKGROUND = 27;
constexpr int BLACK = 0;
constexpr int WHITE = 1;
constexpr int GREEN = 3;
constexpr int GRAY = 18;
constexpr int FRAME = 20;
constexpr int RED = 8;
constexpr int BLUE = 12;

window_type window{200, 200, nullptr, nullptr};

void use_window(int width, int height) {
    window.client_width = width;
    window.client_height = height;
    static bool started = false;
    if (!started) {
        ginit(&window);
        started = true;
    }
    Wexo_set_up_back_buffer(&window);
    resize_viewport(&window);
    adjust_microscope_to_resize();
}

// Puts a square region of width w round (x, y) on screen.
void show_region(float x, float y, float w) {
    microscope_type m{};
    m.timer = 25;
    m.autotracking_style = MicroscopeAutotrackingStyleNull;
    m.size = w;
    m.center = {x, y};
    m.autotracking_focus = {x, y};
    m.left = x - w * 0.5f;
    m.right = x + w * 0.5f;
    m.bottom = y - w * 0.5f;
    m.top = y + w * 0.5f;
    set_microscope_data(&m);
}

void blank() {
    color(BACKGROUND);
    clear();
    linewidth(1);
}

uint16_t pixel(int x, int y) { return get_back_buffer_pixels()[y * get_back_buffer_width() + x]; }

bool is(int x, int y, int c) { return pixel(x, y) == get_color_pixel(c); }

int count(int c) {
    int n = 0;
    const int total = get_back_buffer_width() * get_back_buffer_height();
    for (int i = 0; i < total; i++) n += get_back_buffer_pixels()[i] == get_color_pixel(c);
    return n;
}

// Row of the first pixel of colour c in column x, or -1.
int row_in_column(int x, int c) {
    for (int y = 0; y < get_back_buffer_height(); y++)
        if (is(x, y, c)) return y;
    return -1;
}

int count_in_column(int x, int c) {
    int n = 0;
    for (int y = 0; y < get_back_buffer_height(); y++) n += is(x, y, c);
    return n;
}

// Pixel column of world x in a square window showing the region [left, left + w].
int column_of(float x, float left, float w) { return static_cast<int>((x - left) / w * get_back_buffer_height()); }

// A straight two-part swimbot lying along x from -20 to 20: red then blue.
swimmer_type straight_swimbot(float thickness) {
    swimmer_type s;
    std::memset(&s, 0, sizeof s);
    s.alive = 1;
    s.age = 2000;
    s.num_parts = 2;
    s.mouth = 2;
    s.genital = 1;
    s.energy = 50.0f;
    s.sum_lengths = 40.0f;
    s.position = {0, 0};
    s.part[0].end = {-20, 0};
    const int colors[3] = {0, RED, BLUE};
    for (int p = 1; p <= 2; p++) {
        s.part[p].root = p - 1;
        s.part[p].color = colors[p];
        s.part[p].length = 20.0f;
        s.part[p].thickness = thickness;
        s.part[p].end = {-20.0f + 20.0f * p, 0};
    }
    s.brain.state = RESTING;
    s.brain.focus_direction = {0, 1};
    s.brain.chosen_mate = -1;
    s.brain.chosen_food_bit = -1;
    return s;
}

class ShowWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        use_window(200, 200);
        initialize_pond();
        initialize_microscope();
        set_global_view_of_microscope(0);
        blank();
    }
};

TEST_F(ShowWorldTest, LevelOfDetailFollowsTheViewWidth) {
    // Pixels of the red part across its middle, and whether it is outlined.
    struct Case {
        float view;
        int red_min, red_max;
        bool outlined;
    };
    const Case cases[] = {
        {200, 6, 10, true},   // outlined octagon, 5 units each side at 1 pixel a unit
        {599, 1, 4, true},    // still the very close view
        {600, 9, 9, false},   // close view: 5 x 1000 / 600 = 8.3 wide, nine one-pixel lines
        {1000, 5, 5, false},  // as many pixels as the thickness
        {1999, 3, 3, false},
        {2000, 1, 1, false},  // far view: a hairline
    };
    swimmer_type s = straight_swimbot(5.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        blank();
        show_region(0, 0, c.view);
        display_swimmer_graphics(&s);
        int x = column_of(-10, -c.view * 0.5f, c.view);
        int red = count_in_column(x, RED);
        EXPECT_GE(red, c.red_min);
        EXPECT_LE(red, c.red_max);
        EXPECT_EQ(count(BLACK) > 0, c.outlined);
    }
}

TEST_F(ShowWorldTest, CullingWidensTheRegionByTheSwimbotsLength) {
    // Position offsets from the region's sides (region 200 wide, length 40).
    struct Case {
        float x, y;
        bool drawn;
    };
    const Case cases[] = {
        {139, 0, true}, {140, 0, false}, {-139, 0, true}, {-140, 0, false},
        {0, 139, true}, {0, 140, false}, {0, -139, true}, {0, -140, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        blank();
        show_region(0, 0, 200);
        // The test reads the position only; the parts stay in view.
        swimmer_type s = straight_swimbot(3.0f);
        s.position = {c.x, c.y};
        display_swimmer_graphics(&s);
        EXPECT_EQ(count(RED) > 0, c.drawn);
    }
}

TEST_F(ShowWorldTest, YoungAndExhaustedSwimbotsAreWhiteOrGray) {
    struct Case {
        const char* name;
        uint32_t age;
        float energy, thickness, view;
        int fill, outline;  // outline -1: none
    };
    const Case cases[] = {
        {"newborn", 100, 50, 3, 200, WHITE, WHITE},
        {"young", 400, 50, 3, 200, WHITE, BLACK},
        {"age 500 is coloured", 500, 50, 3, 200, RED, BLACK},
        {"young beats exhausted up close", 100, 0.5f, 3, 200, WHITE, WHITE},
        {"exhausted up close", 600, 0.5f, 3, 200, GRAY, BLACK},
        {"exhausted at 1.0, close view", 600, 1.0f, 3, 1000, GRAY, -1},
        {"exhausted, far view", 600, 1.0f, 3, 3000, GRAY, -1},
        {"young in the far view keeps its colours", 100, 50, 3, 3000, RED, -1},
        {"just above exhausted", 600, 1.01f, 3, 3000, RED, -1},
        {"thin part: no outline", 2000, 50, 1.0f, 200, RED, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        blank();
        show_region(0, 0, c.view);
        swimmer_type s = straight_swimbot(c.thickness);
        s.age = c.age;
        s.energy = c.energy;
        display_swimmer_graphics(&s);
        int x = column_of(-10, -c.view * 0.5f, c.view);
        EXPECT_GT(count_in_column(x, c.fill), 0);
        if (c.fill != RED) {
            EXPECT_EQ(count(RED), 0);
        }
        if (c.outline >= 0) {
            EXPECT_GT(count_in_column(x, c.outline), 0);
        }
        if (c.outline != BLACK) {
            EXPECT_EQ(count(BLACK), 0);
        }
    }
}

TEST_F(ShowWorldTest, ProboscisShowsWhatTheSwimbotIsAfter) {
    struct Case {
        const char* name;
        swimmer_brain_state state;
        uint32_t age;
        float view;
        bool black, green, white, predator;
    };
    const Case cases[] = {
        {"feeding", PURSUING_FOOD, 600, 200, true, true, false, false},
        {"none until older than 500", PURSUING_FOOD, 500, 200, false, false, false, false},
        {"close view, a dot at the tip", PURSUING_FOOD, 600, 1000, true, true, false, false},
        {"none in the far view", PURSUING_FOOD, 2000, 3000, false, false, false, false},
        {"looking for food", LOOKING_FOR_FOOD, 600, 200, true, false, false, false},
        {"resting", RESTING, 2000, 200, false, false, false, false},
        {"young mate pursuer", PURSUING_MATE, 900, 200, true, false, false, false},
        {"mature mate pursuer", PURSUING_MATE, 1100, 200, true, false, true, false},
        {"chasing prey", PURSUING_PREY, 1100, 200, false, false, true, false},
        {"fleeing", FLEEING_PREDATOR, 1100, 200, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        blank();
        show_region(0, 0, c.view);
        // Thin parts are not outlined, so black can come only from the proboscis.
        swimmer_type s = straight_swimbot(1.0f);
        s.age = c.age;
        s.brain.state = c.state;
        s.brain.ideal_predator_color = 24;
        display_swimmer_graphics(&s);
        EXPECT_EQ(count(BLACK) > 0, c.black);
        EXPECT_EQ(count(GREEN) > 0, c.green);
        EXPECT_EQ(count(WHITE) > 0, c.white);
        EXPECT_EQ(count(24) > 0, c.predator);
    }
    // At 1000 or more units across, the food pursuer's mark is one pixel.
    blank();
    show_region(0, 0, 1000);
    swimmer_type s = straight_swimbot(1.0f);
    s.brain.state = PURSUING_FOOD;
    display_swimmer_graphics(&s);
    EXPECT_EQ(count(GREEN), 1);
}

TEST_F(ShowWorldTest, DamagedIndicesInARecordAreNotFollowed) {
    show_region(0, 0, 200);
    swimmer_type s = straight_swimbot(3.0f);
    s.num_parts = 5000;
    s.mouth = -7;
    s.genital = 99;
    s.part[2].root = 1 << 20;
    s.brain.state = FLEEING_PREDATOR;
    s.brain.ideal_predator_color = 999;
    display_swimmer_graphics(&s);
    s.brain.state = PURSUING_MATE;
    display_swimmer_graphics(&s);
    EXPECT_GT(count(RED), 0);
}

pond_type quiet_pond() {
    pond_type p;
    std::memset(&p, 0, sizeof p);
    p.edge = {8000, 8000, -4000, -4000, 4000, 4000};
    p.cursor_dab.clock = 7;
    p.obstacle.end1 = {-3000, 3000};
    p.obstacle.end2 = {-2900, 3000};
    p.obstacle.grab_radius_ratio = 0.08;
    return p;
}

TEST_F(ShowWorldTest, GlobalViewFramesTheRegionAndBlacksOutBesideThePond) {
    use_window(200, 100);
    blank();
    show_region(0, 0, 1000);
    pond_type pond = quiet_pond();
    initialize_display_pond(&pond);

    display_pond_graphics(&pond);
    EXPECT_EQ(count(BLACK), 0);
    EXPECT_EQ(count(FRAME), 0);

    set_global_view_of_microscope(1);
    compute_microscope();
    blank();
    display_pond_graphics(&pond);
    // The pond fills the left 100 x 100 square; everything right of it is black.
    for (int y = 0; y < 100; y++)
        for (int x = 100; x < 200; x++) ASSERT_TRUE(is(x, y, BLACK)) << x << "," << y;
    EXPECT_EQ(count(BLACK), 100 * 100);
    // The region's left side at pond x -500 is pixel 43.75: a frame two pixels wide.
    EXPECT_TRUE(is(42, 50, FRAME));
    EXPECT_TRUE(is(43, 50, FRAME));
    EXPECT_FALSE(is(44, 50, FRAME));
    set_global_view_of_microscope(0);
}

TEST_F(ShowWorldTest, CursorDabGrowsOrShrinksOverSevenTicks) {
    use_window(200, 200);
    show_region(0, 0, 1000);  // largest radius 30 units, 6 pixels
    struct Case {
        bool in;
        int clock;
        int expect;  // colour of the ring, -1 for none
    };
    const Case cases[] = {
        {false, 0, -1}, {false, 3, 31}, {false, 4, 29}, {false, 6, 29}, {false, 7, -1},
        {true, 0, 29},  {true, 4, 31},  {true, 6, 31},  {true, 7, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in << " clock " << c.clock);
        blank();
        pond_type pond = quiet_pond();
        initialize_display_pond(&pond);  // sparkles are invisible in their first frame
        pond.cursor_dab.in = c.in;
        pond.cursor_dab.clock = static_cast<uint16_t>(c.clock);
        pond.cursor_dab.position = {100, 0};
        display_pond_graphics(&pond);
        int rings = count(29) + count(31);
        if (c.expect < 0) {
            EXPECT_EQ(rings, 0);
        } else {
            EXPECT_GT(count(c.expect), 0);
            EXPECT_EQ(count(c.expect), rings);
        }
    }
    // Let go: the last ring is 6/7 of the largest radius; its top is on row 100 - 5.1.
    blank();
    pond_type pond = quiet_pond();
    initialize_display_pond(&pond);
    pond.cursor_dab.clock = 6;
    display_pond_graphics(&pond);
    EXPECT_TRUE(is(100, 94, 29));
}

TEST_F(ShowWorldTest, WallHandlesMarkTheHeldEnd) {
    show_region(0, 0, 1000);
    pond_type pond = quiet_pond();
    initialize_display_pond(&pond);
    pond.obstacle.end1 = {-300, 0};
    pond.obstacle.end2 = {300, 0};
    pond.obstacle.grabbed_status = 1;
    display_pond_graphics(&pond);
    // Handles 0.08^2 x 1000 = 6.4 units: a white disc on end1, an outline on end2.
    int end1_x = column_of(-300, -500, 1000), end2_x = column_of(300, -500, 1000);
    int wall_row = row_in_column(column_of(0, -500, 1000), 31);
    ASSERT_GE(wall_row, 99);
    ASSERT_LE(wall_row, 100);
    EXPECT_TRUE(is(end1_x, wall_row, WHITE));
    EXPECT_FALSE(is(end2_x, wall_row, WHITE));
    // The outline round end2 reaches 1.28 pixels above the wall, no further.
    EXPECT_EQ(row_in_column(end2_x, FRAME), wall_row - 1);
}

TEST_F(ShowWorldTest, SparklesDrawTwiceFromTheStreamEachTimeOneMoves) {
    show_region(0, 0, 1000);
    pond_type pond = quiet_pond();
    initialize_display_pond(&pond);
    Wexo_restart_random_stream();
    // Sparkle i first moves in frame 51 - i, so 51 frames move all 50 once.
    for (int frame = 0; frame < 51; frame++) display_pond_graphics(&pond);
    float next = Wexo_random();
    Wexo_restart_random_stream();
    for (int i = 0; i < 100; i++) Wexo_random();
    EXPECT_EQ(next, Wexo_random());
    EXPECT_GT(count(29), 0);
}

food_type food;

void one_food_bit(float x, float y, FOOD_COLOR c, double radius) {
    std::memset(&food, 0, sizeof food);
    food.num_bits = 1;
    food.grabbed_food_bit = 0xFFFFFFFFu;
    food.bit[0].alive = 1;
    food.bit[0].position = {x, y};
    food.bit[0].color = c;
    food.bit[0].radius = radius;
}

TEST_F(ShowWorldTest, FoodIsAPixelABlockOrADiscByViewWidth) {
    struct Case {
        float view;
        int pixels_min, pixels_max;
    };
    const Case cases[] = {{801, 1, 1}, {800, 4, 4}, {501, 4, 4}, {500, 20, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        blank();
        show_region(0, 0, c.view);
        one_food_bit(0, 0, FOOD_COLOR_ORANGE, 10.0);
        display_food_graphics(&food);
        EXPECT_GE(count(9), c.pixels_min);
        EXPECT_LE(count(9), c.pixels_max);
    }
}

TEST_F(ShowWorldTest, FoodPositionsTruncateTowardZeroBeforeCulling) {
    use_window(1000, 1000);
    show_region(0, 0, 1000);  // one pixel a unit, left edge at -500
    struct Case {
        float x;
        FOOD_COLOR c;
        int colour;
        int column;  // -1: culled
    };
    const Case cases[] = {
        {-10.9f, FOOD_COLOR_ORANGE, 9, 490},  // toward zero, not down to -11
        {10.9f, FOOD_COLOR_YELLOW, 10, 510},
        {-499.5f, FOOD_COLOR_GREEN, 11, 1},
        {-500.5f, FOOD_COLOR_GREEN, 11, -1},  // truncates onto the left side: not inside
        {499.9f, FOOD_COLOR_ORANGE, 9, 999},
        {500.0f, FOOD_COLOR_ORANGE, 9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        blank();
        one_food_bit(c.x, 0.0f, c.c, 2.0);
        display_food_graphics(&food);  // 1000 across: single pixels
        if (c.column < 0) {
            EXPECT_EQ(count(c.colour), 0);
        } else {
            EXPECT_EQ(count(c.colour), 1);
            EXPECT_EQ(count_in_column(c.column, c.colour), 1);
        }
    }
}

TEST_F(ShowWorldTest, HeldFoodBitGetsARingAndAStaleHoldIsIgnored) {
    show_region(0, 0, 500);
    struct Case {
        uint32_t held;
        bool ring;
    };
    const Case cases[] = {{0, true}, {0xFFFFFFFFu, false}, {1, false}, {5000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        blank();
        one_food_bit(0, 0, FOOD_COLOR_GREEN, 4.0);
        food.grabbed_food_bit = c.held;
        display_food_graphics(&food);
        EXPECT_EQ(count(31) > 0, c.ring);
    }
    // A damaged count never walks past the array.
    blank();
    one_food_bit(0, 0, FOOD_COLOR_GREEN, 4.0);
    food.num_bits = MAX_FOOD_BITS + 100;
    display_food_graphics(&food);
    food.num_bits = -3;
    display_food_graphics(&food);
    EXPECT_GT(count(11), 0);
}

}  // namespace
