#include <gtest/gtest.h>

#include <cmath>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "Wexo_Graphics/Wexo_randomizer.h"
#include "display/show_food.h"
#include "environment/food.h"
#include "environment/pond.h"

namespace {

constexpr uint32_t NONE_HELD = 0xFFFFFFFFu;

void set_pond_level(float level) {
    add_to_pond_energy_level(level - pond_energy_level());
}

// Puts the wall's ends where a test wants them.
void wall_at(vector_2D_type end1, vector_2D_type end2) {
    pond_type p;
    get_pond_data_for_saving_file(&p);
    p.obstacle.end1 = end1;
    p.obstacle.end2 = end2;
    const float dx = end2.x - end1.x;
    const float dy = end2.y - end1.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    p.obstacle.normal_perpendicular = length > 0 ? vector_2D_type{dy / length, -dx / length} : vector_2D_type{0, 0};
    p.obstacle.length = length;
    set_pond_data(&p);
}

// Replaces the food with the given bits, as a loaded pool file would.
void lay_food(std::initializer_list<vector_2D_type> positions) {
    for (int i = 0; i < MAX_FOOD_BITS; i++) {
        food_bit_type dead = {};
        set_food_data(i, &dead);
    }
    int n = 0;
    for (const vector_2D_type& position : positions) {
        food_bit_type bit = {};
        bit.alive = 1;
        bit.radius = 1.0;
        bit.color = static_cast<FOOD_COLOR>(n % NUM_FOOD_COLORS);
        bit.angle = n;
        bit.position = position;
        set_food_data(n++, &bit);
    }
    set_food_bit_count(n);
}

void run_food(int ticks) {
    for (int i = 0; i < ticks; i++) {
        compute_food();
    }
}

void expect_compact(const char* where) {
    const food_type* food = food_record();
    for (int i = 0; i < MAX_FOOD_BITS; i++) {
        ASSERT_EQ(food->bit[i].alive != 0, i < food->num_bits) << where << ": slot " << i;
    }
}

class FoodTest : public ::testing::Test {
protected:
    void SetUp() override {
        Wexo_restart_random_stream();
        initialize_pond();
        initialize_food_pond_world();
        set_pond_level(0.0f);
        initialize_food();  // an empty pond, and the hold released
    }
};

TEST_F(FoodTest, InitialFillTurnsThePondIntoBits) {
    struct fill_case {
        float pond;
        int bits;
        float left;
    };
    const fill_case cases[] = {
        {60000.0f, 1200, 0.0f},
        {60010.0f, 1201, -40.0f},
        {50.0f, 0, 50.0f},
        {50.5f, 2, -49.5f},
        {200000.0f, 2000, 100000.0f},  // capacity
    };
    for (const fill_case& c : cases) {
        set_pond_level(c.pond);
        initialize_food();
        EXPECT_EQ(number_of_food_bits(), c.bits) << c.pond;
        EXPECT_EQ(num_food_bits(), c.bits) << c.pond;
        EXPECT_EQ(pond_energy_level(), c.left) << c.pond;
        expect_compact("fill");
    }

    set_pond_level(60000.0f);
    initialize_food();
    const food_type* food = food_record();
    int per_color[NUM_FOOD_COLORS] = {};
    for (int i = 0; i < food->num_bits; i++) {
        const food_bit_type& bit = food->bit[i];
        const double r = std::hypot(bit.position.x, bit.position.y);
        ASSERT_LE(r, 1600.01) << i;
        ASSERT_EQ(bit.parent, -1);
        ASSERT_EQ(bit.bud, 1);
        ASSERT_EQ(bit.radius, 1.0);
        ASSERT_GE(bit.angle, -180.0);
        ASSERT_LT(bit.angle, 180.0);
        ASSERT_GE(bit.color, FOOD_COLOR_ORANGE);
        ASSERT_LE(bit.color, FOOD_COLOR_GREEN);
        per_color[bit.color]++;
    }
    for (int count : per_color) {
        EXPECT_NEAR(count, 400, 70);
    }
    EXPECT_EQ(food->clock, 0);
    EXPECT_EQ(food->grabbed_food_bit, NONE_HELD);
}

TEST_F(FoodTest, BuddingEveryTwentyOneTicksWhileThePondCanPay) {
    lay_food({{100.0f, 100.0f}, {-200.0f, 300.0f}});
    set_pond_level(50.5f);
    run_food(20);
    EXPECT_EQ(number_of_food_bits(), 2);
    run_food(1);
    EXPECT_EQ(number_of_food_bits(), 3);
    EXPECT_EQ(pond_energy_level(), 0.5f);
    const food_type* food = food_record();
    const food_bit_type& bud = food->bit[2];
    ASSERT_TRUE(bud.parent == 0 || bud.parent == 1);
    const food_bit_type& parent = food->bit[bud.parent];
    EXPECT_EQ(bud.color, parent.color);
    EXPECT_EQ(bud.angle, parent.angle);
    EXPECT_EQ(bud.alive, 1);
    EXPECT_EQ(bud.bud, 1);
    EXPECT_LE(std::fabs(bud.position.x - parent.position.x), 1500.0f);
    EXPECT_LE(std::fabs(bud.position.y - parent.position.y), 1500.0f);

    // At exactly 50 the pond buds nothing.
    set_pond_level(50.0f);
    run_food(21 * 3);
    EXPECT_EQ(number_of_food_bits(), 3);
    EXPECT_EQ(pond_energy_level(), 50.0f);

    // A full array buds nothing either, and the pond keeps its energy.
    set_pond_level(200000.0f);
    initialize_food();
    set_pond_level(1000.0f);
    run_food(21 * 3);
    EXPECT_EQ(number_of_food_bits(), MAX_FOOD_BITS);
    EXPECT_EQ(pond_energy_level(), 1000.0f);
}

// The first values of the stream are those of the classic generator, so the
// offsets of the first buds are known: (-972.6, -573.8) from the start, and
// (1343.8, -984.6) after three draws.
TEST_F(FoodTest, BudsFoldBackOffTheEdges) {
    set_pond_level(1000.0f);
    lay_food({{-3500.0f, -3900.0f}});
    Wexo_restart_random_stream();
    run_food(21);
    ASSERT_EQ(number_of_food_bits(), 2);
    EXPECT_EQ(food_bit_position(1).x, -3528.0f);  // overshoot 472.6 -> 472 inside
    EXPECT_EQ(food_bit_position(1).y, -3527.0f);

    lay_food({{3500.0f, -3800.0f}});
    Wexo_restart_random_stream();
    for (int i = 0; i < 3; i++) {
        Wexo_random();
    }
    run_food(21);
    ASSERT_EQ(number_of_food_bits(), 2);
    EXPECT_EQ(food_bit_position(1).x, 3157.0f);  // 843.8 past the right edge
    EXPECT_EQ(food_bit_position(1).y, -3216.0f);
}

TEST_F(FoodTest, BudThatWouldCrossTheWallLandsMirrored) {
    wall_at({0.0f, -4000.0f}, {0.0f, 4000.0f});
    set_pond_level(1000.0f);
    lay_food({{-10.0f, 0.0f}});
    Wexo_restart_random_stream();
    run_food(21);  // offset (-972.6, -573.8) stays on the parent's side
    ASSERT_EQ(number_of_food_bits(), 2);
    EXPECT_FLOAT_EQ(food_bit_position(1).x, -10.0f - 972.6462f);
    EXPECT_FLOAT_EQ(food_bit_position(1).y, -573.78802f);

    lay_food({{-10.0f, 0.0f}});
    Wexo_restart_random_stream();
    for (int i = 0; i < 3; i++) {
        Wexo_random();
    }
    run_food(21);  // offset (1343.8, -984.6) would cross: mirrored through the parent
    ASSERT_EQ(number_of_food_bits(), 2);
    EXPECT_FLOAT_EQ(food_bit_position(1).x, -10.0f - 1343.8454f);
    EXPECT_FLOAT_EQ(food_bit_position(1).y, 984.64404f);

    // However long it buds, food never gets past a wall longer than the pond is
    // high (one that merely spans it can be passed round outside its ends).
    wall_at({0.0f, -10000.0f}, {0.0f, 10000.0f});
    set_pond_level(20000.0f);
    run_food(21 * 300);
    for (int i = 0; i < number_of_food_bits(); i++) {
        ASSERT_LT(food_bit_position(i).x, 0.0f) << i;
    }
}

TEST_F(FoodTest, EatenOutPondSeedsAFreshBit) {
    ASSERT_EQ(number_of_food_bits(), 0);
    set_pond_level(1000.0f);
    run_food(21);
    ASSERT_EQ(number_of_food_bits(), 1);
    const food_bit_type& seed = food_record()->bit[0];
    EXPECT_EQ(seed.parent, -1);
    EXPECT_EQ(seed.alive, 1);
    EXPECT_LE(std::hypot(seed.position.x, seed.position.y), 1600.01);
    EXPECT_EQ(pond_energy_level(), 950.0f);
    run_food(21);
    EXPECT_EQ(number_of_food_bits(), 2);
    EXPECT_EQ(food_record()->bit[1].parent, 0);
}

TEST_F(FoodTest, SearchFindsTheNearestVisibleBitWithinReach) {
    wall_at({50.0f, -100.0f}, {50.0f, 100.0f});
    const vector_2D_type origin = {0.0f, 0.0f};
    struct search_case {
        std::initializer_list<vector_2D_type> bits;
        int expected;
        const char* what;
    };
    const search_case cases[] = {
        {{{0, 30}, {30, 0}, {0, -30}}, 0, "equal distances: lowest index"},
        {{{0, -300}, {0, 300}}, 0, "equal distances far apart: still the lowest index"},
        {{{100, 0}, {0, 300}}, 1, "the closer bit is behind the wall"},
        {{{100, 0}}, -1, "only a bit behind the wall"},
        {{{-2829, 0}, {0, -2828}}, 1, "2829 is out of reach, 2828 in"},
        {{}, -1, "no food"},
    };
    for (const search_case& c : cases) {
        lay_food(c.bits);
        vector_2D_type found = {-1.0f, -1.0f};
        const int index = nearest_non_obscured_food_bit(&origin, &found);
        EXPECT_EQ(index, c.expected) << c.what;
        if (index >= 0) {
            EXPECT_EQ(found.x, food_bit_position(index).x) << c.what;
            EXPECT_EQ(found.y, food_bit_position(index).y) << c.what;
        } else {
            EXPECT_EQ(found.x, -1.0f) << c.what;  // left alone
        }
    }
}

// The plain scan in index order with a strict comparison: what the search
// must return, however it finds it.
int nearest_by_plain_scan(const vector_2D_type& position, vector_2D_type* found) {
    const food_type* food = food_record();
    double best = 8000000.0;
    int result = -1;
    for (int i = 0; i < food->num_bits; i++) {
        const vector_2D_type& bit = food->bit[i].position;
        const double dx = static_cast<double>(position.x) - bit.x;
        const double dy = static_cast<double>(position.y) - bit.y;
        const double d = dx * dx + dy * dy;
        if (food->bit[i].alive && d < best && !obscured_by_pond_obstacle(&position, &bit)) {
            best = d;
            result = i;
            *found = bit;
        }
    }
    return result;
}

float random_between(float low, float high) {
    return low + (high - low) * Wexo_random();
}

TEST_F(FoodTest, SearchEndsOnTheBitThePlainScanWould) {
    // Clusters (with shared places, so ties), sparse ponds, bits beyond the
    // pond, searchers everywhere, and changes between searches.
    for (int pond = 0; pond < 40; pond++) {
        const float wall_x = random_between(-3000.0f, 3000.0f);
        wall_at({wall_x, random_between(-4000.0f, 0.0f)}, {wall_x + random_between(-500.0f, 500.0f), 3000.0f});
        const int n = pond % 4 == 0 ? 20 : 1500;
        for (int i = 0; i < n; i++) {
            food_bit_type bit = {};
            bit.alive = 1;
            if (i % 7 == 3) {
                bit.position = food_bit_position(i - 1);  // the same place as another bit
            } else if (i % 50 == 0) {
                bit.position = {random_between(-6500.0f, 6500.0f), random_between(4000.0f, 6500.0f)};
            } else {
                bit.position = {random_between(-4000.0f, 4000.0f), random_between(-4000.0f, 4000.0f)};
            }
            set_food_data(i, &bit);
        }
        set_food_bit_count(n);
        for (int search = 0; search < 200; search++) {
            vector_2D_type position = {random_between(-4300.0f, 4300.0f), random_between(-4300.0f, 4300.0f)};
            if (search % 10 == 0) position = food_bit_position(search % n);  // right on a bit
            if (search % 25 == 0) position.y = random_between(4900.0f, 5100.0f);  // the margin's edge
            vector_2D_type want = {-1.0f, -1.0f};
            vector_2D_type got = {-1.0f, -1.0f};
            const int expected = nearest_by_plain_scan(position, &want);
            ASSERT_EQ(nearest_non_obscured_food_bit(&position, &got), expected)
                << "pond " << pond << " at " << position.x << ", " << position.y;
            ASSERT_EQ(got.x, want.x);
            ASSERT_EQ(got.y, want.y);
            if (search % 20 == 0) kill_food_bit(static_cast<int>(Wexo_random() * number_of_food_bits()));
            if (search % 20 == 10) {
                food_bit_type moved = {};
                moved.alive = 1;
                moved.position = {random_between(-4000.0f, 4000.0f), random_between(-4000.0f, 4000.0f)};
                set_food_data(static_cast<int>(Wexo_random() * number_of_food_bits()), &moved);
            }
        }
    }
}

TEST_F(FoodTest, EatingKeepsTheArrayCompact) {
    lay_food({{0, 0}});
    set_pond_level(1000.0f);
    run_food(21 * 3);  // three buds, each with a parent
    ASSERT_EQ(number_of_food_bits(), 4);
    const vector_2D_type last = food_bit_position(3);

    kill_food_bit(1);
    EXPECT_EQ(number_of_food_bits(), 3);
    EXPECT_EQ(food_bit_position(1).x, last.x);  // the last bit moved into the hole
    EXPECT_EQ(food_bit_position(1).y, last.y);
    EXPECT_EQ(food_record()->bit[3].parent, -1);
    expect_compact("after a kill");

    // Stale indices change nothing.
    const int stale[] = {-1, 3, 1999, 5000};
    for (int index : stale) {
        kill_food_bit(index);
        EXPECT_EQ(number_of_food_bits(), 3) << index;
    }
    EXPECT_FALSE(food_bit_is_alive(3));
    EXPECT_FALSE(food_bit_is_alive(-1));
    EXPECT_FALSE(food_bit_is_alive(MAX_FOOD_BITS));
    EXPECT_TRUE(food_bit_is_alive(2));

    kill_food_bit(2);  // the last bit itself
    kill_food_bit(0);
    kill_food_bit(0);
    EXPECT_EQ(number_of_food_bits(), 0);
    expect_compact("emptied");
}

TEST_F(FoodTest, SavedFieldsRoundTripButNotBudOrParent) {
    food_bit_type in = {};
    in.bud = 1;
    in.parent = 7;
    in.angle = 12.5;
    in.radius = 1.0;
    in.color = FOOD_COLOR_GREEN;
    in.position = {-3.0f, 4.0f};
    in.alive = 1;
    set_food_data(0, &in);
    set_food_bit_count(1);
    food_bit_type out = {};
    get_food_data_for_saving_file(0, &out);
    EXPECT_EQ(out.alive, 1);
    EXPECT_EQ(out.color, FOOD_COLOR_GREEN);
    EXPECT_EQ(out.radius, 1.0);
    EXPECT_EQ(out.angle, 12.5);
    EXPECT_EQ(out.position.x, -3.0f);
    EXPECT_EQ(out.position.y, 4.0f);
    EXPECT_EQ(out.bud, 0);
    EXPECT_EQ(out.parent, 0);
    EXPECT_NE(food_record()->bit[0].parent, 7);

    set_food_bit_count(5000);  // never beyond the array
    EXPECT_EQ(number_of_food_bits(), MAX_FOOD_BITS);
    set_food_bit_count(-3);
    EXPECT_EQ(number_of_food_bits(), 0);
}

// Grabbing goes through the level-0 mapping, set here as the microscope would.
class FoodMouseTest : public FoodTest {
protected:
    void SetUp() override {
        FoodTest::SetUp();
        set_window_size(800, 800);
        zoom_to(1000.0f);
    }

    static void zoom_to(float width) { ortho2(-width * 0.5, width * 0.5, -width * 0.5, width * 0.5); }

    static vector_2D_type food_point(int x, int y) {
        vector_2D_type m;
        map_mouse_cursor_to_food_space(x, y, &m.x, &m.y);
        return m;
    }
};

TEST_F(FoodMouseTest, GrabReachIsTenUnitsAtEveryZoom) {
    const float widths[] = {300.0f, 1000.0f, 8000.0f};
    for (float width : widths) {
        zoom_to(width);
        const vector_2D_type m = food_point(400, 300);
        lay_food({{m.x + 10.01f, m.y}, {m.x, m.y - 10.5f}});
        EXPECT_FALSE(grab_food(400, 300)) << width;
        // Two bits at the same spot within reach: the lower index is taken.
        lay_food({{m.x + 9.99f, m.y}, {m.x + 6.0f, m.y + 6.0f}, {m.x + 6.0f, m.y + 6.0f}});
        EXPECT_TRUE(grab_food(400, 300)) << width;
        EXPECT_EQ(food_record()->grabbed_food_bit, 1u) << width;
        EXPECT_TRUE(release_grabbed_food());
        EXPECT_FALSE(release_grabbed_food());
    }
}

TEST_F(FoodMouseTest, HeldBitFollowsTheMouseAndSurvivesCompaction) {
    const vector_2D_type m = food_point(400, 400);
    lay_food({{0, 300}, {0, 310}, {m.x, m.y}});
    EXPECT_EQ(move_grabbed_food(100, 100), 0);
    ASSERT_TRUE(grab_food(400, 400));
    ASSERT_EQ(food_record()->grabbed_food_bit, 2u);

    // Dragged out of the pond: no reflection while held.
    zoom_to(20000.0f);
    const vector_2D_type far = food_point(0, 0);
    ASSERT_LT(far.x, -4000.0f);
    EXPECT_EQ(move_grabbed_food(0, 0), 1);
    EXPECT_EQ(food_bit_position(2).x, far.x);
    EXPECT_EQ(food_bit_position(2).y, far.y);

    // A swimbot eats another bit: the held last bit moves and stays held.
    kill_food_bit(0);
    EXPECT_EQ(food_record()->grabbed_food_bit, 0u);
    EXPECT_EQ(food_bit_position(0).x, far.x);
    EXPECT_EQ(move_grabbed_food(10, 10), 1);
    EXPECT_EQ(food_bit_position(0).x, food_point(10, 10).x);

    // Eating the held bit ends the hold.
    kill_food_bit(0);
    EXPECT_EQ(food_record()->grabbed_food_bit, NONE_HELD);
    EXPECT_FALSE(release_grabbed_food());
    EXPECT_EQ(move_grabbed_food(10, 10), 0);
}

// Nothing swims beyond the edges, so a bit let go out there would hold its
// energy for good: it drops at the edge, and a save made while it is still
// held out there already puts it there.
TEST_F(FoodMouseTest, BitLetGoBeyondTheEdgesDropsAtTheEdge) {
    const vector_2D_type m = food_point(400, 400);
    lay_food({{m.x, m.y}});
    ASSERT_TRUE(grab_food(400, 400));
    zoom_to(20000.0f);
    const vector_2D_type far = food_point(0, 799);
    ASSERT_LT(far.x, -4000.0f);
    ASSERT_LT(far.y, -4000.0f);
    EXPECT_EQ(move_grabbed_food(0, 799), 1);
    food_bit_type saved{};
    get_food_data_for_saving_file(0, &saved);
    EXPECT_EQ(saved.position.x, -4000.0f);
    EXPECT_EQ(saved.position.y, -4000.0f);
    EXPECT_EQ(food_bit_position(0).x, far.x);  // held: exactly at the mouse
    EXPECT_TRUE(release_grabbed_food());
    EXPECT_EQ(food_bit_position(0).x, -4000.0f);
    EXPECT_EQ(food_bit_position(0).y, -4000.0f);
}

// The search's grid follows a bit that is dragged and one that is let go
// beyond the edges: each time the nearer bit sits in a cell the search
// reaches only if the grid knows where the bit went.
TEST_F(FoodMouseTest, SearchFindsTheBitWhereItWasDraggedAndWhereItDropped) {
    const vector_2D_type m = food_point(400, 400);
    const vector_2D_type target = food_point(100, 700);
    const vector_2D_type searcher = {target.x + 2.0f, target.y};
    lay_food({{m.x, m.y}, {target.x + 12.0f, target.y}});
    vector_2D_type found;
    ASSERT_EQ(nearest_non_obscured_food_bit(&searcher, &found), 1);  // builds the grid
    ASSERT_TRUE(grab_food(400, 400));
    ASSERT_EQ(move_grabbed_food(100, 700), 1);
    EXPECT_EQ(nearest_non_obscured_food_bit(&searcher, &found), 0) << "the dragged bit";
    EXPECT_EQ(found.x, target.x);

    // Held in the grid's margin beyond the pond's corner, then let go there.
    food_bit_type other = food_record()->bit[1];
    other.position = {-3994.0f, -3999.0f};
    set_food_data(1, &other);
    zoom_to(9000.0f);
    ASSERT_EQ(move_grabbed_food(0, 799), 1);
    ASSERT_LT(food_bit_position(0).x, -4250.0f);
    ASSERT_LT(food_bit_position(0).y, -4250.0f);
    const vector_2D_type corner = {-3999.0f, -3999.0f};
    ASSERT_EQ(nearest_non_obscured_food_bit(&corner, &found), 1);  // the grid holds the bit where it is held
    ASSERT_TRUE(release_grabbed_food());
    EXPECT_EQ(nearest_non_obscured_food_bit(&corner, &found), 0) << "the bit let go";
    EXPECT_EQ(found.x, -4000.0f);
    EXPECT_EQ(found.y, -4000.0f);
}

TEST_F(FoodMouseTest, PondLoadedAtStartUpHoldsNoBit) {
    const vector_2D_type m = food_point(400, 400);
    lay_food({{m.x, m.y}});
    ASSERT_TRUE(grab_food(400, 400));
    // Start-up with a recovery file: the food's world is set up, then the
    // stored bits arrive, and no initial fill runs.
    initialize_food_pond_world();
    lay_food({{m.x, m.y}, {m.x + 50.0f, m.y}});
    EXPECT_EQ(food_record()->grabbed_food_bit, NONE_HELD);
    EXPECT_EQ(move_grabbed_food(0, 0), 0);
    EXPECT_EQ(food_bit_position(0).x, m.x);
}

}  // namespace
