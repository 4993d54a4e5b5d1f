// The button toolkit: defaults, hit testing, placement and drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Wexo_Graphics/Wexo_buttons.h"
#include "Wexo_Graphics/Wexo_graphics_library.h"

namespace {

constexpr int W = 200;
constexpr int H = 100;
// Index 27 is none of the indices the tests draw or look for (1, 7, 8, 11, 15, 18, 19, 20), so an
// untouched pixel can be told from a drawn one as long as the palette gives it a pixel value of
// its own.
constexpr int BACKGROUND = 27;

window_type the_window{W, H, nullptr, nullptr};

// World units are pixels with y pointing up: world (x, y) is pixel (x, H - y).
void set_up_drawing()
{
    ginit(&the_window);
    Wexo_set_up_back_buffer(&the_window);
    resize_viewport(&the_window);
    while (get_current_view_level() > 0) popmatrix();
    // The matrix stack has to be down at level 0 before this, or a transform left by earlier
    // drawing would still apply. pixel_at_world uses x and y unscaled, so it depends on this
    // projection.
    ortho2(0, H, 0, H);
    color(BACKGROUND);
    clear();
}

// The buffer's rows run from the top down while world y points up, hence the flip: y = 40 is read
// from row 100 - 1 - 40 = 59. There is no bounds check, so x must stay in 0..199 and y in 0..99.
uint16_t pixel_at_world(int x, int y)
{
    return get_back_buffer_pixels()[(H - 1 - y) * get_back_buffer_width() + x];
}

// Compares stored 16-bit pixel values, not palette indices: two indices that map to the same pixel
// value would be counted together.
int count_pixels_of(int color_index)
{
    int n = 0;
    const uint16_t want = get_color_pixel(color_index);
    for (int i = 0; i < get_back_buffer_width() * get_back_buffer_height(); i++) {
        if (get_back_buffer_pixels()[i] == want) n++;
    }
    return n;
}

bool only_background()
{
    return count_pixels_of(BACKGROUND) == get_back_buffer_width() * get_back_buffer_height();
}

// The index must be below the current button count, which the placement call asserts in debug
// builds. Tests that initialize the buttons again must therefore set a count before calling this.
void make_button(uint16_t i, float left, float bottom, float width, float height)
{
    Wexo_set_button_width_and_height(i, width, height);
    Wexo_set_button_left_bottom(i, left, bottom);
}

// Button state outlives a single test, so each one starts from fresh defaults with slots 0 to 9 in
// use. Tests that draw in a loop repeat the initialization for every case.
class Buttons : public ::testing::Test {
protected:
    void SetUp() override
    {
        Wexo_initialize_buttons();
        Wexo_set_number_of_buttons(10);
    }
};

TEST_F(Buttons, InitializationSetsTheDefaultsOfEverySlot)
{
    // Changes the last slot and the label size first, so that the defaults found below must come
    // from the second initialization and not from the one in SetUp.
    Wexo_set_button_to_enabled(99);
    Wexo_set_button_color(99, 3);
    Wexo_set_button_font_size(0, 0.5f);
    Wexo_initialize_buttons();
    EXPECT_EQ(Wexo_get_number_of_buttons(), 0);
    EXPECT_FLOAT_EQ(Wexo_get_button_font_size(), 10.0f);
    for (uint16_t i : {0, 57, 99}) {
        const Wexo_button_type* b = Wexo_get_button(i);
        EXPECT_EQ(b->enabled, 0);
        EXPECT_EQ(b->color_ramp, 0);
        EXPECT_EQ(b->color_index, 18);
        EXPECT_EQ(b->font_color_index, 21);
        EXPECT_EQ(b->color_index2, 1);
        EXPECT_EQ(b->state, BUTTON_NULL_STATE);
        EXPECT_EQ(b->style, BUTTON_NORMAL_STYLE);
        EXPECT_EQ(b->left + b->right + b->bottom + b->top + b->width + b->height, 0.0f);
        EXPECT_STREQ(b->name, "BUTTON");
    }
}

TEST_F(Buttons, HitTestIsStrictOnAllFourEdges)
{
    make_button(0, 10, 20, 30, 10);  // x 10..40, y 20..30
    struct probe_type {
        float x, y;
        int over;
    };
    // Points exactly on an edge miss: x = 10 is outside while 10.01 is inside. Two buttons that
    // share an edge therefore cannot both be under the cursor.
    const probe_type probes[] = {
        {25, 25, 1},     {10.01f, 20.01f, 1}, {39.99f, 29.99f, 1},
        {10, 25, 0},     {40, 25, 0},         {25, 20, 0},         {25, 30, 0},
        {9.99f, 25, 0},  {25, 30.01f, 0},
    };
    for (const probe_type& p : probes) {
        EXPECT_EQ(Wexo_cursor_over_button(0, p.x, p.y), p.over) << p.x << ", " << p.y;
    }
    // Neither being disabled nor invisible changes the geometric test.
    Wexo_set_button_style(0, BUTTON_INVISIBLE_STYLE);
    EXPECT_EQ(Wexo_button_enabled(0), 0);
    EXPECT_EQ(Wexo_cursor_over_button(0, 25, 25), 1);
}

TEST_F(Buttons, RelativePlacementLeavesExactlyTheSpacing)
{
    // Button 0 spans x 100..140 and y 50..60. The others get their sizes before being placed,
    // because a button put to the left needs its width: with spacing 3, button 1 ends at 97 and
    // starts at 82. Sideways placement lines up the bottoms, and placement below lines up the left
    // edges.
    make_button(0, 100, 50, 40, 10);
    Wexo_set_button_width_and_height(1, 15, 25);
    Wexo_set_button_width_and_height(2, 70, 5);
    Wexo_set_button_width_and_height(3, 30, 30);

    Wexo_put_this_button_to_the_left_of_that_button(1, 0, 3);
    EXPECT_FLOAT_EQ(Wexo_button_left(0) - Wexo_button_right(1), 3);
    EXPECT_FLOAT_EQ(Wexo_button_bottom(1), Wexo_button_bottom(0));
    EXPECT_FLOAT_EQ(Wexo_button_top(1), 75);

    Wexo_put_this_button_below_that_button(2, 0, 4);
    EXPECT_FLOAT_EQ(Wexo_button_bottom(0) - Wexo_button_top(2), 4);
    EXPECT_FLOAT_EQ(Wexo_button_left(2), Wexo_button_left(0));
    EXPECT_FLOAT_EQ(Wexo_button_right(2), 170);

    Wexo_put_this_button_to_the_right_of_that_button(3, 0, 5);
    EXPECT_FLOAT_EQ(Wexo_button_left(3) - Wexo_button_right(0), 5);
    EXPECT_FLOAT_EQ(Wexo_button_bottom(3), 50);
    EXPECT_FLOAT_EQ(Wexo_button_top(3), 80);

    const vector_2D_type c = Wexo_button_center(3);
    EXPECT_FLOAT_EQ(c.x, 160);
    EXPECT_FLOAT_EQ(c.y, 65);
}

TEST_F(Buttons, ResizingMovesOnlyRightAndTopAndDoesNotDragDependents)
{
    make_button(0, 10, 10, 20, 10);
    Wexo_set_button_width_and_height(1, 20, 10);
    Wexo_put_this_button_to_the_right_of_that_button(1, 0, 2);
    // Button 1 was placed at 30 + 2 = 32. Button 0 now reaches from 10 to 60 and overlaps it,
    // since placement is computed once and not remembered: after a resize the caller must place
    // the neighbours again.
    Wexo_set_button_width_and_height(0, 50, 30);
    EXPECT_FLOAT_EQ(Wexo_button_left(0), 10);
    EXPECT_FLOAT_EQ(Wexo_button_bottom(0), 10);
    EXPECT_FLOAT_EQ(Wexo_button_right(0), 60);
    EXPECT_FLOAT_EQ(Wexo_button_top(0), 40);
    EXPECT_FLOAT_EQ(Wexo_button_left(1), 32);
}

TEST_F(Buttons, LabelsAreCutTo63CharactersAndTheLabelSizeIsShared)
{
    const std::string long_name(80, 'x');
    Wexo_set_button_name(4, long_name.c_str());
    EXPECT_EQ(std::strlen(Wexo_get_button(4)->name), 63u);
    Wexo_set_button_name(4, "OK");
    EXPECT_STREQ(Wexo_get_button(4)->name, "OK");

    // The setter takes a slot but the getter does not: a size set through slot 7 is the size for
    // all labels.
    Wexo_set_button_font_size(7, 0.25f);
    EXPECT_FLOAT_EQ(Wexo_get_button_font_size(), 0.25f);
}

#ifndef NDEBUG
// The checks are asserts, so this test exists only in builds that keep them. With a count of 10,
// index 10 is the first one refused. The patterns match the text of the asserted expressions, so
// renaming those variables breaks the test.
TEST_F(Buttons, IndicesBeyondTheCountAreProgrammingErrors)
{
    EXPECT_DEATH(Wexo_set_button_name(10, "x"), "button_index < number_of_buttons");
    EXPECT_DEATH(Wexo_set_button_left_bottom(12, 0, 0), "button_index < number_of_buttons");
    EXPECT_DEATH(Wexo_set_number_of_buttons(101), "number_of_buttons <= MAX_BUTTONS");
}
#endif

TEST_F(Buttons, DefaultGreyLightsUnderTheCursorButNotWhilePressed)
{
    struct case_type {
        int color_index;
        button_state state;
        int expected_fill;
    };
    // Only the default index 18 moves up to 19 under the cursor; pressing puts it back to 18, and
    // 15 keeps its fill in both states.
    const case_type cases[] = {
        {18, BUTTON_NULL_STATE, 18},
        {18, BUTTON_CURSOR_OVER, 19},
        {18, BUTTON_CURSOR_PRESSING, 18},
        {15, BUTTON_CURSOR_OVER, 15},
        {15, BUTTON_CURSOR_PRESSING, 15},
    };
    for (const case_type& c : cases) {
        set_up_drawing();
        Wexo_initialize_buttons();
        Wexo_set_number_of_buttons(1);
        make_button(0, 20, 20, 100, 40);
        Wexo_set_button_name(0, "");
        Wexo_set_button_color(0, c.color_index);
        Wexo_set_button_state(0, c.state);
        Wexo_set_button_to_enabled(0);
        Wexo_show_buttons();
        EXPECT_EQ(pixel_at_world(70, 40), get_color_pixel(c.expected_fill))
            << "colour " << c.color_index << " state " << int(c.state);
    }
}

TEST_F(Buttons, OnlyEnabledVisibleButtonsAreDrawnAndLaterOnesCoverEarlierOnes)
{
    set_up_drawing();
    Wexo_set_number_of_buttons(3);
    // Buttons 0 and 1 overlap in x 60..120, y 30..60. Button 2 surrounds both, so if the invisible
    // style were drawn it would show in the first check, while the other two are still disabled.
    make_button(0, 20, 20, 100, 40);
    make_button(1, 60, 30, 100, 40);
    make_button(2, 10, 10, 150, 80);
    Wexo_set_button_color(0, 8);
    Wexo_set_button_color(1, 11);
    Wexo_set_button_style(2, BUTTON_INVISIBLE_STYLE);
    Wexo_set_button_to_enabled(2);
    Wexo_show_buttons();
    EXPECT_TRUE(only_background());

    Wexo_set_button_to_enabled(0);
    Wexo_set_button_to_enabled(1);
    Wexo_show_buttons();
    EXPECT_EQ(pixel_at_world(40, 40), get_color_pixel(8));
    EXPECT_EQ(pixel_at_world(90, 50), get_color_pixel(11));  // the overlap
}

TEST_F(Buttons, ArrowsTurnWhiteUnderTheCursorAndWhileHeld)
{
    const button_style arrows[] = {BUTTON_UP_ARROW_STYLE, BUTTON_DOWN_ARROW_STYLE, BUTTON_LEFT_ARROW_STYLE,
                                   BUTTON_RIGHT_ARROW_STYLE, BUTTON_IN_ARROW_STYLE, BUTTON_OUT_ARROW_STYLE};
    const button_state states[] = {BUTTON_NULL_STATE, BUTTON_CURSOR_OVER, BUTTON_CURSOR_PRESSING};
    for (button_style style : arrows) {
        for (button_state state : states) {
            set_up_drawing();
            Wexo_initialize_buttons();
            Wexo_set_number_of_buttons(1);
            make_button(0, 60, 30, 40, 40);
            Wexo_set_button_style(0, style);
            Wexo_set_button_state(0, state);
            Wexo_set_button_to_enabled(0);
            Wexo_show_buttons();
            // The two counts are checked in both directions: index 1 must appear exactly when the
            // cursor is over or pressing, and index 20 exactly when it is not. Counting over the
            // whole buffer avoids a probe point for each arrow shape.
            const bool white = state != BUTTON_NULL_STATE;
            EXPECT_EQ(count_pixels_of(1) > 0, white) << int(style) << " " << int(state);
            EXPECT_EQ(count_pixels_of(20) > 0, !white) << int(style) << " " << int(state);
            // Arrows draw no box: the middle of a plus or minus is the stroke,
            // elsewhere the background shows through.
            EXPECT_EQ(pixel_at_world(62, 68), get_color_pixel(BACKGROUND));
        }
    }
}

TEST_F(Buttons, InsetAndEmptyStylesDrawFramesWithoutFillOrLabel)
{
    for (button_style style : {BUTTON_INSET_STYLE, BUTTON_EMPTY_STYLE}) {
        set_up_drawing();
        Wexo_initialize_buttons();
        Wexo_set_number_of_buttons(1);
        make_button(0, 20, 20, 100, 40);
        // The label gets a colour different from the frame's 20, so that finding no pixel of index
        // 7 shows that the text was left out.
        Wexo_set_button_font_color(0, 7);
        Wexo_set_button_name(0, "LABEL");
        Wexo_set_button_style(0, style);
        Wexo_set_button_to_enabled(0);
        Wexo_show_buttons();
        EXPECT_EQ(pixel_at_world(70, 40), get_color_pixel(BACKGROUND)) << int(style);
        EXPECT_GT(count_pixels_of(20), 0) << int(style);  // the light edge
        EXPECT_EQ(count_pixels_of(7), 0) << int(style);   // no label
    }
}

}  // namespace
