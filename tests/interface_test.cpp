// The interface screens: layout, button states, opening animations, the file
// and mate choices, help paging, panel containment and resizing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Wexo_Graphics/Wexo_buttons.h"
#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "display/text_colors.h"
#include "interface/interface.h"
#include "swimbots/swimmers.h"

namespace {

// Aspect 2, so frame coordinates convert to whole pixels exactly.
constexpr int W = 1000;
constexpr int H = 500;

// The tests share this one window, and some of them change its size, so the fixture sets it back
// to W by H before each test.
window_type the_window{W, H, nullptr, nullptr};

// Frame coordinates run from 0 to 1 with y growing upwards, while pixel rows grow downwards. The
// casts drop any fraction. For example, the frame point (0.2, 0.14) becomes pixel (200, 430),
// because 500 - 0.14 * 500 = 430.
int px(float fx) { return static_cast<int>(fx * W); }
int py(float fy) { return static_cast<int>(H - fy * H); }

// Takes a frame point instead of pixels and returns the index of the button found there. The call
// also rewrites the states of the enabled buttons, so a test that reads a state afterwards sees
// the result of its latest call.
int button_at(float fx, float fy, int status = 0) { return compute_button_states(px(fx), py(fy), status); }

// Collects the enabled indices into a set, so that a test can compare the whole selection at once
// and notice a button that is on when it should not be.
std::set<int> enabled_buttons()
{
    std::set<int> s;
    for (uint16_t i = 0; i < INTERFACE_NUMBER_OF_BUTTONS; i++) {
        if (Wexo_button_enabled(i)) s.insert(i);
    }
    return s;
}

// Both ends are included, so range(2, 4) gives 2, 3 and 4.
std::set<int> range(int first, int last)
{
    std::set<int> s;
    for (int i = first; i <= last; i++) s.insert(i);
    return s;
}

// Each call of compute_interface moves a growing screen on by 0.15 of its opening. Six ticks reach
// 0.9, and the seventh completes it, which is why the tests below so often run exactly seven.
void ticks(int n)
{
    for (int i = 0; i < n; i++) compute_interface();
}

// Gives each test an interface in its start-up state in a W by H window. The graphics side learns
// the size first and the interface is initialised last. No window is opened, as the last two
// members of the_window stay null.
class Interface : public ::testing::Test {
protected:
    void SetUp() override
    {
        the_window = {W, H, nullptr, nullptr};
        ginit(&the_window);
        Wexo_set_up_back_buffer(&the_window);
        resize_viewport(&the_window);
        initialize_interface();
    }
};

// Checks the start-up frame of the buttons against fixed numbers, then which are enabled and how a
// few of them are labelled and drawn. The later tests build on these positions, so a deliberate
// change of layout has to be carried over to them too.
TEST_F(Interface, StartUpLayoutPlacesAndSizesEveryButton)
{
    struct expected_type {
        uint16_t button;
        float left, bottom, width, height;
    };
    // The width and the height of the small arrow buttons, a third of the 0.12 wide "View" button:
    // about 0.04 of the frame.
    const float s = 0.12f * 0.3333f;
    // The rows are keyed by button index, and some indices have none. A column is mostly given by
    // its two ends: 26 at 0.465 and 29 at 0.33 lie three steps of 0.045 apart.
    const expected_type table[] = {
        {0, 0.85f, 0.03f, 0.12f, 0.0315f}, {1, 0.85f, 0.16f, s, s},         {2, 0.93f, 0.16f, s, s},
        {3, 0.89f, 0.12f, s, s},           {4, 0.89f, 0.20f, s, s},         {5, 0.85f, 0.08f, s, s},
        {6, 0.93f, 0.08f, s, s},           {7, 0.228f, 0.634f, 0.49f, 0.03f}, {8, 0.228f, 0.676f, 0.28f, 0.03f},
        {9, 0.228f, 0.76f, 0.35f, 0.03f},  {10, 0.228f, 0.718f, 0.56f, 0.03f}, {11, 0.228f, 0.128f, 0.14f, 0.03f},
        {12, 0.325f, 0.955f, 0.14f, 0.03f}, {13, 0.12f, 0.12f, 0.14f, 0.03f}, {15, 0.284f, 0.452f, 0.294f, 0.03f},
        {16, 0.284f, 0.41f, 0.294f, 0.03f}, {20, 0.284f, 0.242f, 0.294f, 0.03f}, {22, 0.015f, 0.955f, 0.14f, 0.03f},
        {23, 0.19f, 0.75f, 0.42f, 0.045f}, {24, 0.19f, 0.69f, 0.42f, 0.045f}, {25, 0.19f, 0.63f, 0.28f, 0.045f},
        {26, 0.4f, 0.465f, 0.042f, 0.03f}, {29, 0.4f, 0.33f, 0.042f, 0.03f}, {30, 0.682f, 0.465f, 0.042f, 0.03f},
        {33, 0.682f, 0.33f, 0.042f, 0.03f}, {34, 0.142f, 0.127f, 0.14f, 0.03f}, {35, 0.22f, 0.25f, 0.14f, 0.03f},
        {36, 0.17f, 0.955f, 0.14f, 0.03f}, {37, 0.13f, 0.59f, 0.042f, 0.03f}, {38, 0.502f, 0.59f, 0.042f, 0.03f},
        {42, 0.13f, 0.386f, 0.042f, 0.03f}, {43, 0.502f, 0.539f, 0.042f, 0.03f}, {46, 0.502f, 0.386f, 0.042f, 0.03f},
        {47, 0.73f, 0.23f, 0.14f, 0.03f},  {48, 0.48f, 0.955f, 0.14f, 0.03f}, {49, 0.584f, 0.844f, 0.238f, 0.03f},
        {50, 0.178f, 0.128f, 0.14f, 0.03f}, {51, 0.374f, 0.128f, 0.21f, 0.03f}, {52, 0.612f, 0.128f, 0.21f, 0.03f},
        {53, 0.33f, 0.43f, 0.14f, 0.03f},  {54, 0.635f, 0.955f, 0.168f, 0.03f}, {55, 0.13f, 0.221f, 0.14f, 0.03f},
    };
    for (const expected_type& e : table) {
        const Wexo_button_type* b = Wexo_get_button(e.button);
        EXPECT_NEAR(b->left, e.left, 1e-4) << e.button;
        EXPECT_NEAR(b->bottom, e.bottom, 1e-4) << e.button;
        EXPECT_NEAR(b->width, e.width, 1e-5) << e.button;
        EXPECT_NEAR(b->height, e.height, 1e-5) << e.button;
    }
    EXPECT_EQ(Wexo_get_number_of_buttons(), 57);
    EXPECT_FLOAT_EQ(Wexo_get_button_font_size(), 0.015f);

    // At the start only the view controls and the four menu buttons are on: 12 opens the stats
    // screen, 22 the file screen, 36 the mate screen and 48 the help screen.
    std::set<int> expected = range(BUTTON_VIEW, BUTTON_ZOOM_OUT);
    expected.insert({12, 22, 36, 48});
    EXPECT_EQ(enabled_buttons(), expected);
    EXPECT_STREQ(Wexo_get_button(BUTTON_POOL)->name, "Pool");
    EXPECT_STREQ(Wexo_get_button(BUTTON_LOVE)->name, "Love");
    EXPECT_STREQ(Wexo_get_button(BUTTON_STATS)->name, "Stats");
    EXPECT_STREQ(Wexo_get_button(BUTTON_INFO)->name, "Info");
    EXPECT_EQ(Wexo_get_button(BUTTON_MOST_LOVED)->color_index, DARK_BUTTON_COLOR);
    EXPECT_EQ(Wexo_get_button(BUTTON_COMPETITION)->font_color_index, MINI_DRAMA_LABEL_COLORS[5]);
    EXPECT_EQ(Wexo_get_button(BUTTON_POOL)->font_color_index, BUTTON_LABEL_COLOR);
    EXPECT_EQ(Wexo_get_button(BUTTON_PRIMORDIAL_POOL)->style, BUTTON_EMPTY_STYLE);
    EXPECT_EQ(Wexo_get_button(BUTTON_LOAD_FILE_1)->style, BUTTON_INVISIBLE_STYLE);
    EXPECT_EQ(Wexo_get_button(BUTTON_MOVE_LEFT)->style, BUTTON_LEFT_ARROW_STYLE);
    EXPECT_EQ(Wexo_get_button(BUTTON_ZOOM_OUT)->style, BUTTON_OUT_ARROW_STYLE);
}

TEST_F(Interface, ButtonStatesFollowTheCursorAndTheHighestIndexWins)
{
    // Stats "Cancel" (13) and help "Cancel" (50) overlap when both screens are open.
    switch_stats_screen(1);
    // Both screens have to finish growing, since their buttons are enabled only at completion. The
    // assertion below stops the test if the overlap it depends on is not there.
    switch_help_screen(1);
    ticks(7);
    ASSERT_TRUE(Wexo_button_enabled(BUTTON_STATS_CANCEL) && Wexo_button_enabled(BUTTON_HELP_CANCEL));
    Wexo_set_button_state(54, BUTTON_CURSOR_OVER);  // disabled: keeps its state

    // Button 13 covers x 0.12 to 0.26 and y 0.12 to 0.15, button 50 covers x 0.178 to 0.318 and y
    // 0.128 to 0.158, so the point (0.2, 0.14) lies in both. Both take the pressing state, but
    // only the higher index is returned.
    EXPECT_EQ(button_at(0.2f, 0.14f, 2), BUTTON_HELP_CANCEL);
    EXPECT_EQ(Wexo_get_button(BUTTON_HELP_CANCEL)->state, BUTTON_CURSOR_PRESSING);
    EXPECT_EQ(Wexo_get_button(BUTTON_STATS_CANCEL)->state, BUTTON_CURSOR_PRESSING);
    // "Pool" is enabled but away from the cursor, so it is reset. The swimbot button, index 54, is
    // disabled and is passed over, so it still has the state set by hand above.
    EXPECT_EQ(Wexo_get_button(BUTTON_POOL)->state, BUTTON_NULL_STATE);
    EXPECT_EQ(Wexo_get_button(BUTTON_SWIMBOT)->state, BUTTON_CURSOR_OVER);

    // Only status 2 counts as pressing. With the other statuses the same point merely hovers, and
    // the pressing state left by the call above is replaced.
    for (int status : {0, 1, 3}) {
        EXPECT_EQ(button_at(0.2f, 0.14f, status), BUTTON_HELP_CANCEL);
        EXPECT_EQ(Wexo_get_button(BUTTON_HELP_CANCEL)->state, BUTTON_CURSOR_OVER) << status;
    }
    // A point on no enabled button gives -1, and the buttons hovered over before go back to the
    // null state.
    EXPECT_EQ(button_at(0.5f, 0.5f), -1);
    EXPECT_EQ(Wexo_get_button(BUTTON_HELP_CANCEL)->state, BUTTON_NULL_STATE);
}

TEST_F(Interface, TheCursorOnAButtonsEdgeSelectsNothing)
{
    // "Pool" spans x 0.015..0.155, y 0.955..0.985: pixel column 15 is its left edge.
    EXPECT_EQ(compute_button_states(15, py(0.97f), 0), -1);
    // The comparison is strict on both sides: columns 16 to 154 select the button, while 15 and
    // 155, which lie exactly on its edges, do not.
    EXPECT_EQ(compute_button_states(16, py(0.97f), 0), BUTTON_POOL);
    EXPECT_EQ(compute_button_states(155, py(0.97f), 0), -1);
    EXPECT_EQ(compute_button_states(154, py(0.97f), 0), BUTTON_POOL);
}

// One screen that opens with an animation: the button it grows out of, its frame when fully open,
// and the buttons that must come on at completion and not before.
struct screen_case_type {
    // Picks the matching struct in view_of and labels failures, so a new case needs a branch there
    // as well.
    const char* name;
    void (*switch_screen)(int);
    uint16_t source_button;
    float left, bottom, right, top;
    std::vector<int> buttons_at_completion;
};

const std::vector<screen_case_type>& animated_screens()
{
    // The help entry leaves out 51, the button for the previous page, because the screen opens on
    // page 1. The message screen stands last because the growth test looks at it once its loop has
    // ended.
    static const std::vector<screen_case_type> cases = {
        {"file", switch_file_screen, 22, 0.1f, 0.1f, 0.9f, 0.9f, {23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}},
        {"help", switch_help_screen, 48, 0.15f, 0.1f, 0.85f, 0.9f, {49, 50, 52}},
        {"view", switch_view_screen, 0, 0.2f, 0.1f, 0.8f, 0.9f, {7, 8, 9, 10, 11, 15, 16, 17, 18, 19, 20}},
        {"mate", switch_mate_screen, 36, 0.1f, 0.2f, 0.9f, 0.8f, {37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47}},
        {"stats", switch_stats_screen, 12, 0.1f, 0.1f, 0.9f, 0.9f, {13}},
        {"message", switch_message_screen, 0, 0.3f, 0.4f, 0.7f, 0.6f, {53}},
    };
    return cases;
}

// The fields that the animated screens have in common, copied out so that one loop can check
// screens whose structs differ in type.
struct screen_view_type {
    double opening_animation;
    int complete;
    float left, bottom, right, top;
};

// Copies the current values, so a view goes stale at the next tick and has to be fetched again.
screen_view_type view_of(const char* name)
{
    const interface_type* t = get_interface();
    const std::string n = name;
    if (n == "file") {
        const auto& s = t->file_screen;
        return {s.opening_animation, s.opening_animation_complete, s.left, s.bottom, s.right, s.top};
    }
    if (n == "help") {
        const auto& s = t->help_screen;
        return {s.opening_animation, s.opening_animation_complete, s.left, s.bottom, s.right, s.top};
    }
    if (n == "view") {
        const auto& s = t->view_screen;
        return {s.opening_animation, s.opening_animation_complete, s.left, s.bottom, s.right, s.top};
    }
    if (n == "mate") {
        const auto& s = t->mate_screen;
        return {s.opening_animation, s.opening_animation_complete, s.left, s.bottom, s.right, s.top};
    }
    if (n == "stats") {
        const auto& s = t->stats_screen;
        return {s.opening_animation, s.opening_animation_complete, s.left, s.bottom, s.right, s.top};
    }
    // Any name not matched above ends up here, so a misspelt name would read the message screen
    // instead of failing.
    const auto& s = t->message_screen;
    return {s.opening_animation, s.opening_animation_complete, s.left, s.bottom, s.right, s.top};
}

TEST_F(Interface, EveryScreenGrowsFromItsButtonAndEnablesItsButtonsOnTheSeventhTick)
{
    for (const screen_case_type& c : animated_screens()) {
        // Starting afresh for each case keeps the screen opened by the previous one from holding
        // buttons on or off.
        initialize_interface();
        // Taken before the screen is switched on, because this is the point the panel grows from.
        const vector_2D_type centre = Wexo_button_center(c.source_button);
        c.switch_screen(1);
        const uint16_t first_button = static_cast<uint16_t>(c.buttons_at_completion.front());
        const vector_2D_type inside_first = Wexo_button_center(first_button);

        ticks(1);
        screen_view_type v = view_of(c.name);
        // After one tick the panel is 15 percent of the way from the button's centre to its full
        // frame. For the file screen, which grows from "Pool" at (0.085, 0.97), the left edge is
        // 0.15 * 0.1 + 0.85 * 0.085 = 0.08725 and the top is 0.15 * 0.9 + 0.85 * 0.97 = 0.9595.
        EXPECT_FLOAT_EQ(v.left, static_cast<float>(0.15 * c.left + 0.85 * centre.x)) << c.name;
        EXPECT_FLOAT_EQ(v.top, static_cast<float>(0.15 * c.top + 0.85 * centre.y)) << c.name;

        // Six ticks in total, one short of completion. The progress is a sum of steps of 0.15, so
        // it is compared with a small tolerance.
        ticks(5);
        v = view_of(c.name);
        EXPECT_EQ(v.complete, 0) << c.name;
        EXPECT_NEAR(v.opening_animation, 0.9, 1e-12) << c.name;
        for (int b : c.buttons_at_completion) EXPECT_FALSE(Wexo_button_enabled(b)) << c.name << " " << b;
        // A cursor placed where the first button belongs must not select it while the panel is
        // still growing.
        EXPECT_NE(button_at(inside_first.x, inside_first.y), first_button) << c.name;

        // A seventh step of 0.15 would reach 1.05, so the progress is held at 1. From here on the
        // values are compared exactly: the finished frame must be the designed one, with no
        // rounding left over from the blend.
        ticks(1);
        v = view_of(c.name);
        EXPECT_EQ(v.complete, 1) << c.name;
        EXPECT_EQ(v.opening_animation, 1.0) << c.name;
        EXPECT_EQ(v.left, c.left) << c.name;
        EXPECT_EQ(v.bottom, c.bottom) << c.name;
        EXPECT_EQ(v.right, c.right) << c.name;
        EXPECT_EQ(v.top, c.top) << c.name;
        for (int b : c.buttons_at_completion) EXPECT_TRUE(Wexo_button_enabled(b)) << c.name << " " << b;
    }
    // The last case was the message screen, and reaching completion must not switch it off.
    EXPECT_EQ(get_interface()->message_screen.on_off_switch, 1);
}

// Closes each screen at 0.45 of its growth, then ticks well past the seventh tick to show that the
// abandoned opening does not complete later.
TEST_F(Interface, AScreenClosedWhileGrowingNeverShowsItsButtons)
{
    for (const screen_case_type& c : animated_screens()) {
        initialize_interface();
        const std::set<int> before = enabled_buttons();
        c.switch_screen(1);
        ticks(3);
        c.switch_screen(0);
        ticks(10);
        for (int b : c.buttons_at_completion) EXPECT_FALSE(Wexo_button_enabled(b)) << c.name << " " << b;
        const std::set<int> after = enabled_buttons();
        // A subset is asked for, not equality, because closing a screen need not bring back what
        // opening it turned off: "View" stays off after the view screen closes.
        EXPECT_TRUE(std::includes(before.begin(), before.end(), after.begin(), after.end())) << c.name;
    }
}

TEST_F(Interface, SwitchingScreensTogglesTheirMenuButtons)
{
    struct case_type {
        void (*switch_screen)(int);
        int menu_button;
    };
    const case_type cases[] = {
        {switch_file_screen, 22}, {switch_help_screen, 48}, {switch_mate_screen, 36}, {switch_stats_screen, 12}};
    for (const case_type& c : cases) {
        c.switch_screen(1);
        // The menu button goes off at once, before any tick, and comes back as soon as the screen
        // is closed.
        EXPECT_FALSE(Wexo_button_enabled(c.menu_button)) << c.menu_button;
        ticks(7);
        c.switch_screen(0);
        EXPECT_TRUE(Wexo_button_enabled(c.menu_button)) << c.menu_button;
    }
    std::set<int> start = range(BUTTON_VIEW, BUTTON_ZOOM_OUT);
    start.insert({12, 22, 36, 48});
    EXPECT_EQ(enabled_buttons(), start);

    // Closing the view screen leaves "View" off; the microscope screen brings it back.
    switch_view_screen(1);
    ticks(7);
    switch_view_screen(0);
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_VIEW));
    EXPECT_TRUE(Wexo_button_enabled(BUTTON_MOVE_LEFT));
    switch_microscope_screen(0);
    // Switching the microscope screen off takes the view controls away, and switching it on
    // restores the whole start-up set, "View" included.
    EXPECT_TRUE(enabled_buttons().count(3) == 0 && enabled_buttons().count(6) == 0);
    switch_microscope_screen(1);
    EXPECT_EQ(enabled_buttons(), start);

    EXPECT_FALSE(interface_showing_stats());
    switch_stats_screen(1);
    // Being switched on is not enough: the stats count as showing only once the panel has finished
    // growing.
    EXPECT_FALSE(interface_showing_stats());
    ticks(7);
    EXPECT_TRUE(interface_showing_stats());
    stats_screen_type copy{};
    get_interface_stats_screen(&copy);
    EXPECT_EQ(copy.left, 0.1f);
    EXPECT_EQ(copy.on_off_switch, 1);
    switch_stats_screen(0);
    EXPECT_FALSE(interface_showing_stats());

    // The Swimbot button is enabled only once it has flown into place (the
    // swimbot screen's tests follow it there); off takes it away at once.
    switch_swimbot_button(1, 0, 0);
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_SWIMBOT));
    switch_swimbot_button(0, 0, 0);
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_SWIMBOT));

    switch_title(1);
    EXPECT_EQ(get_interface()->showing_title, 1);
    switch_title(0);
    EXPECT_EQ(get_interface()->showing_title, 0);
}

TEST_F(Interface, HelpPagesRunFromTheFirstToTheLastWithTheirPageButtons)
{
    switch_help_screen(1);
    ticks(7);
    EXPECT_TRUE(help_screen_on());
    EXPECT_EQ(get_interface()->help_screen.page, 1);
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_LAST_PAGE));
    // At the first page going back does nothing. The page number does not wrap round or fall below
    // 1.
    rewind_help_screen();
    EXPECT_EQ(get_interface()->help_screen.page, 1);

    forward_help_screen();
    EXPECT_EQ(get_interface()->help_screen.page, 2);
    EXPECT_TRUE(Wexo_button_enabled(BUTTON_LAST_PAGE));
    // More steps than there are pages, so the page must stop at the last one, where the button for
    // the next page goes off.
    for (int i = 0; i < 30; i++) forward_help_screen();
    EXPECT_EQ(get_interface()->help_screen.page, NUMBER_OF_HELP_PAGES);
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_NEXT_PAGE));
    EXPECT_TRUE(Wexo_button_enabled(BUTTON_LAST_PAGE));

    rewind_help_screen();
    EXPECT_EQ(get_interface()->help_screen.page, NUMBER_OF_HELP_PAGES - 1);
    EXPECT_TRUE(Wexo_button_enabled(BUTTON_NEXT_PAGE));
    for (int i = 0; i < 30; i++) rewind_help_screen();
    EXPECT_EQ(get_interface()->help_screen.page, 1);
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_LAST_PAGE));

    // Reopening starts again at page 1; closing takes all four buttons away.
    for (int i = 0; i < 5; i++) forward_help_screen();
    switch_help_screen(0);
    EXPECT_FALSE(help_screen_on());
    for (int b = BUTTON_VIEW_INTRO; b <= BUTTON_NEXT_PAGE; b++) EXPECT_FALSE(Wexo_button_enabled(b)) << b;
    switch_help_screen(1);
    EXPECT_EQ(get_interface()->help_screen.page, 1);
}

// Paging works on the page number even before the panel is complete. The buttons shown at
// completion must then follow the current page, not the page the screen opened on.
TEST_F(Interface, PagingWhileTheHelpScreenGrowsShowsTheRightButtonsAtCompletion)
{
    switch_help_screen(1);
    ticks(2);
    for (int i = 0; i < 30; i++) forward_help_screen();
    // The page is past the first, yet its button stays off, because only two of the seven ticks
    // have run.
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_LAST_PAGE));
    ticks(5);
    EXPECT_EQ(get_interface()->help_screen.page, NUMBER_OF_HELP_PAGES);
    EXPECT_TRUE(Wexo_button_enabled(BUTTON_LAST_PAGE));
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_NEXT_PAGE));
}

TEST_F(Interface, TheFileChoiceIsRecordedAndClearedWithTheScreen)
{
    // Starts at a value the interface would not give, so the test sees that the number is written
    // even when no action has been chosen.
    int number = 99;
    EXPECT_EQ(interface_file_IO_action(&number), FileActionNull);
    EXPECT_EQ(number, 0);

    switch_file_screen(1);
    set_interface_file_loading_status(FileLoadingStatusWrongVersion);
    // Choosing an action clears the message left by an earlier load, so an old failure does not
    // stand beside a new choice.
    set_interface_file_IO_action(FileActionLoad, 3);
    EXPECT_EQ(interface_file_IO_action(&number), FileActionLoad);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(get_interface()->file_screen.loading_status, FileLoadingStatusNull);

    set_interface_file_loading_status(FileLoadingStatusCantFindFile);
    EXPECT_EQ(get_interface()->file_screen.loading_status, FileLoadingStatusCantFindFile);
    // Closing drops both the choice and the status. The number now reads -1, unlike the 0 read
    // before any choice was made.
    switch_file_screen(0);
    EXPECT_EQ(interface_file_IO_action(&number), FileActionNull);
    EXPECT_EQ(number, -1);
    EXPECT_EQ(get_interface()->file_screen.loading_status, FileLoadingStatusNull);

    // A status set while the screen is closed does not survive its opening, so whoever wants a
    // message shown has to open the screen first and set the status afterwards.
    set_interface_file_loading_status(FileLoadingStatusSaveFailed);
    switch_file_screen(1);
    EXPECT_EQ(get_interface()->file_screen.loading_status, FileLoadingStatusNull);
}

TEST_F(Interface, TheMateScreenTicksTheCriterionInForceWhenItOpens)
{
    set_attraction_criterion(SHORT_ATTRACTION);  // the swimbots tell the interface
    EXPECT_EQ(mate_attraction_setting_from_interface(), SHORT_ATTRACTION);

    // A resize keeps the tick, so the L key applies what is in force.
    notify_interface_size_change();
    EXPECT_EQ(mate_attraction_setting_from_interface(), SHORT_ATTRACTION);
    switch_mate_screen(1);
    EXPECT_EQ(mate_attraction_setting_from_interface(), SHORT_ATTRACTION);

    // Ticking changes only the interface's setting, not the swimbots'.
    set_mate_attraction_setting_in_interface(BIG_ATTRACTION);
    EXPECT_EQ(mate_attraction_setting_from_interface(), BIG_ATTRACTION);
    EXPECT_EQ(attraction_criterion(), SHORT_ATTRACTION);
    // Closing without applying drops the tick: on reopening, the screen reads the criterion in
    // force again, which is still SHORT_ATTRACTION.
    switch_mate_screen(0);
    switch_mate_screen(1);
    EXPECT_EQ(mate_attraction_setting_from_interface(), SHORT_ATTRACTION);
}

#ifndef NDEBUG
// The check is an assertion, which a build with NDEBUG leaves out, so the test exists only without
// it. Each death runs in a child process, and the text given must match what that process prints
// as it fails.
TEST_F(Interface, ACriterionOutsideTheTenIsAProgrammingError)
{
    EXPECT_DEATH(set_mate_attraction_setting_in_interface(NO_ATTRACTION), "SIMILAR_COLOR");
    EXPECT_DEATH(set_mate_attraction_setting_in_interface(NUM_ATTRACTIONS), "CROOKED");
}
#endif

TEST_F(Interface, OnlyOpenScreensHoldTheCursorAndTheMessageScreenNever)
{
    const float x = 0.5f;
    const float y = 0.5f;
    EXPECT_EQ(mouse_cursor_inside_of_interface_panel(px(x), py(y)), 0);
    // The open message panel covers x 0.3 to 0.7 and y 0.4 to 0.6, so it does lie under this
    // point, and still the answer is 0.
    switch_message_screen(1);
    ticks(7);
    EXPECT_EQ(mouse_cursor_inside_of_interface_panel(px(x), py(y)), 0);

    // The microscope's buttons show at start-up, but its screen is not yet on.
    EXPECT_EQ(mouse_cursor_inside_of_interface_panel(px(0.9f), py(0.1f)), 0);
    switch_microscope_screen(1);
    EXPECT_EQ(mouse_cursor_inside_of_interface_panel(px(0.9f), py(0.1f)), 1);
    // Its left edge (x 0.85) is outside.
    EXPECT_EQ(mouse_cursor_inside_of_interface_panel(850, py(0.1f)), 0);
    EXPECT_EQ(mouse_cursor_inside_of_interface_panel(851, py(0.1f)), 1);

    // A growing screen holds only the area it covers so far.
    switch_file_screen(1);
    // After one tick the file panel reaches only from about (0.087, 0.84) to (0.207, 0.96), so the
    // point (0.15, 0.15) is still below it. The six further ticks bring the panel down over it.
    ticks(1);
    EXPECT_EQ(mouse_cursor_inside_of_interface_panel(px(0.15f), py(0.15f)), 0);
    ticks(6);
    EXPECT_EQ(mouse_cursor_inside_of_interface_panel(px(0.15f), py(0.15f)), 1);
    switch_file_screen(0);
    EXPECT_EQ(mouse_cursor_inside_of_interface_panel(px(0.15f), py(0.15f)), 0);
}

// Resizes with one screen complete and another half grown, since the two are treated differently:
// the complete one stays complete with its button enabled, the growing one begins again.
TEST_F(Interface, AResizeKeepsOpenScreensOpenAndTheStatsCancelInItsCorner)
{
    // Neither opening nor a resize moves it off (0.12, 0.12), below the graph.
    switch_stats_screen(1);
    ticks(7);
    EXPECT_NEAR(Wexo_button_left(BUTTON_STATS_CANCEL), 0.12f, 1e-6);
    switch_mate_screen(1);  // still growing
    ticks(2);
    // Set after the opening, because opening the mate screen would replace it with the criterion
    // in force.
    set_mate_attraction_setting_in_interface(CROOKED_ATTRACTION);

    notify_interface_size_change();
    EXPECT_NEAR(Wexo_button_left(BUTTON_STATS_CANCEL), 0.12f, 1e-6);
    EXPECT_NEAR(Wexo_button_bottom(BUTTON_STATS_CANCEL), 0.12f, 1e-6);
    EXPECT_EQ(get_interface()->stats_screen.on_off_switch, 1);
    EXPECT_TRUE(interface_showing_stats());
    EXPECT_TRUE(Wexo_button_enabled(BUTTON_STATS_CANCEL));
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_STATS));

    // The growing mate screen starts over and keeps the unapplied tick.
    EXPECT_EQ(get_interface()->mate_screen.on_off_switch, 1);
    EXPECT_EQ(get_interface()->mate_screen.opening_animation_complete, 0);
    EXPECT_EQ(mate_attraction_setting_from_interface(), CROOKED_ATTRACTION);
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_MATE_OK));
    // A full seven ticks, as the growth has begun again from nothing.
    ticks(7);
    EXPECT_TRUE(Wexo_button_enabled(BUTTON_MATE_OK));
}

TEST_F(Interface, AResizeUsesTheNewWindowSizeForTheCursor)
{
    // The back buffer and the viewport take the new size before the interface is told, the same
    // order as in SetUp.
    the_window = {400, 800, nullptr, nullptr};
    Wexo_set_up_back_buffer(&the_window);
    resize_viewport(&the_window);
    notify_interface_size_change();
    // "Pool" centre (0.085, 0.97) in a 400 by 800 window.
    EXPECT_EQ(compute_button_states(34, 24, 0), BUTTON_POOL);
    // This is where the centre would fall if width and height were swapped: 0.085 * 800 = 68 and
    // 400 - 0.97 * 400 = 12. In the real window it lies at x 0.17, to the right of "Pool", which
    // ends at 0.155.
    EXPECT_EQ(compute_button_states(34 * 2, 24 / 2, 0), -1);
}

// After a failed load the file screen stays open with the view controls on:
// those that would lie over the panel are neither drawn nor pressed.
TEST_F(Interface, ViewControlsUnderAnOpenScreenAreLeftOut)
{
    switch_microscope_screen(1);
    const vector_2D_type left_arrow = Wexo_button_center(BUTTON_MOVE_LEFT);
    // Shows that the arrow can be pressed with no panel open, so the later miss is due to the file
    // screen.
    EXPECT_EQ(button_at(left_arrow.x, left_arrow.y), BUTTON_MOVE_LEFT);
    EXPECT_FALSE(interface_button_hidden(BUTTON_MOVE_LEFT));
    switch_file_screen(1);
    ticks(7);
    // Turns the view controls on again over the open panel, which is the state the test is about.
    switch_microscope_screen(1);
    EXPECT_TRUE(view_controls_under_open_screen());
    EXPECT_EQ(button_at(left_arrow.x, left_arrow.y), NO_BUTTON);
    // The controls are hidden as a group: button 2 starts at x 0.93, outside the file panel's
    // right edge at 0.9, and is left out with the others.
    for (uint16_t b = BUTTON_VIEW; b <= BUTTON_ZOOM_OUT; b++) EXPECT_TRUE(interface_button_hidden(b)) << b;
    EXPECT_FALSE(interface_button_hidden(BUTTON_FILE_OK));
    // The message screen never covers them, not even while it grows.
    switch_file_screen(0);
    switch_message_screen(1);
    EXPECT_FALSE(view_controls_under_open_screen());
    EXPECT_EQ(button_at(left_arrow.x, left_arrow.y), BUTTON_MOVE_LEFT);
}

// Changes the size without initialising the interface again, so open screens, ticks and the size
// the text is measured from carry over.
void resize_to(int width, int height)
{
    the_window = {width, height, nullptr, nullptr};
    Wexo_set_up_back_buffer(&the_window);
    resize_viewport(&the_window);
    notify_interface_size_change();
}

// The window's first size is the default: text is as designed there and
// scales by the smaller axis ratio from it; frame distances beside text follow.
TEST_F(Interface, TextScalesWithTheWindowFromItsFirstSize)
{
    // The factors frame_x and frame_y are the text scale divided by the window's growth along that
    // axis, which keeps a frame distance in step with the text when the window changes shape.
    struct size_case {
        int width, height;
        float scale, frame_x, frame_y;
    };
    // At 2W by 3H the axis ratios are 2 and 3, so text doubles. A horizontal distance keeps its
    // share of the frame, 2 / 2, and a vertical one shrinks to 2 / 3. The last row returns to the
    // first size to show that the sizes in between have not replaced it as the measure.
    const size_case cases[] = {
        {W, H, 1.0f, 1.0f, 1.0f},
        {2 * W, 3 * H, 2.0f, 1.0f, 2.0f / 3.0f},
        {400, 300, 0.4f, 1.0f, 0.4f / 0.6f},
        {0, 0, 0.4f, 1.0f, 0.4f / 0.6f},  // minimised: the last size holds
        {W, H, 1.0f, 1.0f, 1.0f},
    };
    for (const size_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        resize_to(c.width, c.height);
        EXPECT_FLOAT_EQ(interface_text_scale(), c.scale);
        EXPECT_FLOAT_EQ(get_text_scale(), c.scale);
        EXPECT_FLOAT_EQ(text_frame_dx(0.5f), 0.5f * c.frame_x);
        EXPECT_FLOAT_EQ(text_frame_dy(0.5f), 0.5f * c.frame_y);
    }
}

// On a high-density screen the first size counts in the page's pixels: a
// window of three screen pixels a page pixel starts with text three times as
// large and frames as at the default size. A ratio from nowhere counts as 1.
TEST_F(Interface, APixelRatioMakesTheFirstSizeCountInPagePixels)
{
    struct ratio_case {
        float ratio, scale;
    };
    // The window is three times W by H in screen pixels. A ratio of 3 or 1.5 becomes the text
    // scale directly, while zero, a value that is not a number and an absurdly large one fall back
    // to 1.
    const ratio_case cases[] = {
        {3.0f, 3.0f}, {1.5f, 1.5f}, {0.0f, 1.0f}, {std::nanf(""), 1.0f}, {1e30f, 1.0f},
    };
    for (const ratio_case& c : cases) {
        SCOPED_TRACE(c.ratio);
        // The ratio has to be set before the interface is initialised, and the resize has to come
        // after, so that 3W by 3H counts as the first size in each case.
        set_interface_pixel_ratio(c.ratio);
        initialize_interface();
        resize_to(3 * W, 3 * H);
        EXPECT_FLOAT_EQ(interface_text_scale(), c.scale);
        EXPECT_FLOAT_EQ(text_frame_dx(0.5f), 0.5f);
        EXPECT_FLOAT_EQ(text_frame_dy(0.5f), 0.5f);
    }
    // The ratio outlives this test and SetUp does not set it, so it is put back for the tests that
    // follow.
    set_interface_pixel_ratio(1.0f);
}

// Check boxes keep their width and their distance to the names drawn beside
// them in proportion to the text, not to the window's width.
TEST_F(Interface, CheckBoxesKeepTheirPlaceBesideTheirNames)
{
    // Makes W by H the size that text is measured from, so the doubling below is relative to it.
    resize_to(W, H);
    const float file_left = 0.1f;
    // Returns the width and the left edge in pixels, because in frame units a box that keeps its
    // size would seem to shrink as the window widens.
    auto box_pixels = [](uint16_t b, int width) {
        return std::make_pair((Wexo_button_right(b) - Wexo_button_left(b)) * width, Wexo_button_left(b) * width);
    };
    const auto [box_width, box_left] = box_pixels(BUTTON_SAVE_FILE_1, W);
    // The names begin 15 percent across a panel 0.8 wide: (0.1 + 0.12) * 1000 = 220 pixels.
    const float name_left = (file_left + 0.15f * 0.8f) * W;
    const auto [mate_width, mate_left] = box_pixels(BUTTON_BIG, W);
    resize_to(3 * W, 2 * H);  // text twice as large, the window three times as wide
    const auto [wide_box_width, wide_box_left] = box_pixels(BUTTON_SAVE_FILE_1, 3 * W);
    // The name's start keeps its share of the window, so it moves to 0.22 * 3000 = 660 pixels.
    // Only the gap from there to the box follows the text and doubles.
    const float wide_name_left = (file_left + 0.15f * 0.8f) * 3 * W;
    EXPECT_NEAR(wide_box_width, 2 * box_width, 0.01f);
    EXPECT_NEAR(wide_box_left - wide_name_left, 2 * (box_left - name_left), 0.01f);
    EXPECT_NEAR(box_pixels(BUTTON_BIG, 3 * W).first, 2 * mate_width, 0.01f);
    // The left edge moves with the window's width, by a factor of 3, while the box itself only
    // doubles with the text.
    EXPECT_NEAR(box_pixels(BUTTON_BIG, 3 * W).second, 3 * mate_left, 0.01f) << "the column stays where it was";
}

}  // namespace
