// Colouring by family: the biggest living lines get colours of their own and
// the rest one colour, a child takes its pursued parent's line, nothing is
// coloured while the option is off, and drawing with it on leaves the run as
// it was.
#include <gtest/gtest.h>

#include <set>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "Wexo_Graphics/Wexo_randomizer.h"
#include "control/control.h"
#include "control/control_internal.h"
#include "display/show_families.h"
#include "lineage/lineage.h"
#include "support/pond_fixture.h"
#include "swimbots/swimmers.h"

namespace {

window_type window{600, 500, nullptr, nullptr};

void start(uint32_t seed_clock) {
    Wexo_restart_random_stream();
    control_options_type options = default_control_options();
    options.seed_clock = seed_clock;
    options.use_recovery_file = false;
    options.pace_frames = false;
    initialize_with_options(&window, &options);
    resize_screen(&window);
}

class Families : public ::testing::Test {
protected:
    void TearDown() override {
        set_family_colouring(false);
        terminate();
    }
};

void mate(int pursuer, int pursued, int child) {
    const_cast<swimmer_type&>(*swimmer_record(pursuer)).brain.chosen_mate = pursued;
    try_to_mate(pursuer);
    ASSERT_NE(lineage_of_slot(child), nullptr) << "no child in slot " << child;
}

// Ten founders in slots 0-9; founder 3's line grows to three (two children
// with 3 as the pursued), founder 5's to two: nine lines for eight colours.
TEST_F(Families, TheBiggestLinesHaveColoursOfTheirOwn) {
    start(2710);
    ASSERT_TRUE(lineage_open(nullptr, false));
    empty_test_pond(LONG_ATTRACTION);
    for (int s = 0; s < 10; s++) place_test_swimmer(s, 2.0f * float(s), 0.0f, 100.0f);
    lineage_found_pond("test");
    mate(0, 3, 10);
    mate(1, 3, 11);
    mate(3, 5, 12);
    kill_swimmer(9, LineageDeathEnergy);  // its line dies out

    rank_family_lines();
    for (int s = 0; s < 13; s++) EXPECT_EQ(family_color_of_slot(s), -1) << "coloured while off, slot " << s;

    set_family_colouring(true);
    rank_family_lines();
    // Children are in their pursued parent's colour.
    EXPECT_EQ(family_color_of_slot(10), family_color_of_slot(3));
    EXPECT_EQ(family_color_of_slot(11), family_color_of_slot(3));
    EXPECT_EQ(family_color_of_slot(12), family_color_of_slot(5));
    // The two big lines and the six oldest of the lines of one have colours
    // of their own; founder 8's line, the youngest, shares the rest's.
    std::set<int> own;
    for (int s : {3, 5, 0, 1, 2, 4, 6, 7}) {
        const int c = family_color_of_slot(s);
        EXPECT_NE(c, OTHER_FAMILY_COLOR) << "slot " << s;
        EXPECT_GE(c, 0) << "slot " << s;
        own.insert(c);
    }
    EXPECT_EQ(own.size(), 8u);
    EXPECT_EQ(family_color_of_slot(8), OTHER_FAMILY_COLOR);
    EXPECT_EQ(family_color_of_slot(9), -1);  // empty slot
    EXPECT_EQ(family_color_of_slot(-1), -1);
    EXPECT_EQ(family_color_of_slot(MAX_SWIMMERS), -1);

    // Founder 8's line overtakes the single lines and takes a colour of its own.
    mate(0, 8, 9);
    mate(1, 8, 13);
    rank_family_lines();
    EXPECT_NE(family_color_of_slot(8), OTHER_FAMILY_COLOR);
    EXPECT_EQ(family_color_of_slot(7), OTHER_FAMILY_COLOR);

    lineage_close();
    rank_family_lines();
    EXPECT_EQ(family_color_of_slot(3), -1);
}

TEST_F(Families, DrawingInFamilyColoursLeavesTheRunAsItWas) {
    vector_2D_type position[2][MAX_SWIMMERS];
    float next_draw[2];
    int in_other_color[2];
    for (int on = 0; on < 2; on++) {
        start(70);
        ASSERT_TRUE(lineage_open(nullptr, false));
        lineage_found_pond("random");
        set_family_colouring(on != 0);
        for (int i = 0; i < 60; i++) {
            compute();
            show_graphics(&window);
        }
        for (int s = 0; s < MAX_SWIMMERS; s++) position[on][s] = swimmer_record(s)->position;
        // Of 200 founders' lines all but eight share one colour: its pixels
        // in the last frame, in the window's right half, clear of the legend.
        const uint16_t others = get_color_pixel(OTHER_FAMILY_COLOR);
        const uint16_t* pixels = get_back_buffer_pixels();
        const int width = get_back_buffer_width();
        in_other_color[on] = 0;
        for (int i = 0; i < width * get_back_buffer_height(); i++)
            in_other_color[on] += i % width > width / 2 && pixels[i] == others;
        next_draw[on] = Wexo_random();
        lineage_close();
        terminate();
    }
    start(70);
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        ASSERT_EQ(position[0][s].x, position[1][s].x) << "slot " << s;
        ASSERT_EQ(position[0][s].y, position[1][s].y) << "slot " << s;
    }
    EXPECT_EQ(next_draw[0], next_draw[1]);
    EXPECT_GT(in_other_color[1], in_other_color[0] + 100);
}

}  // namespace
