// The comforts of the desktop program without a window: the still paused
// view, the watched fast pond, the label's steady figure, the mate screen's
// labels that tick like their boxes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Wexo_Graphics/Wexo_buttons.h"
#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "Wexo_Graphics/Wexo_mouse.h"
#include "Wexo_Graphics/Wexo_randomizer.h"
#include "comforts/notice.h"
#include "control/control.h"
#include "control/control_internal.h"
#include "control/keys.h"
#include "control/time_control.h"
#include "display/show_time_label.h"
#include "interface/interface.h"
#include "observation/microscope.h"
#include "swimbots/swimmers.h"

namespace {

namespace fs = std::filesystem;

constexpr int WIDTH = 600;
constexpr int HEIGHT = 500;
constexpr int SETTLE_TICKS = 40;

uint32_t turns(int n)
{
    uint32_t last_wait = 0;
    for (int i = 0; i < n; i++) last_wait = advance_pond();
    return last_wait;
}

microscope_type view()
{
    microscope_type m;
    get_microscope_data_for_saving_file(&m);
    return m;
}

// Kills every living swimbot but the first `keep`.
void leave_swimbots(int keep)
{
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        if (swimmer_record(s)->alive && keep-- <= 0) kill_swimmer(s);
    }
}

class ComfortsTest : public ::testing::Test {
protected:
    window_type window{WIDTH, HEIGHT, nullptr, nullptr};
    fs::path old_directory;
    fs::path directory;

    void SetUp() override
    {
        old_directory = fs::current_path();
        char name[] = "/tmp/tidemarl_comforts_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        directory = name;
        fs::current_path(directory);
        Wexo_restart_random_stream();
        turn_off_all_interface_screens();
        const control_options_type options = {70, false, false};
        initialize_with_options(&window, &options);
        resize_screen(&window);
        clear_notice();
    }

    void TearDown() override
    {
        terminate();
        fs::current_path(old_directory);
        fs::remove_all(directory);
    }
};

TEST_F(ComfortsTest, PausedViewComesToRestAndStillObeysTheUser)
{
    // The view tracks the swimbots' activity from afar: a long glide ahead.
    microscope_type m = view();
    m.autotracking_style = MicroscopeAutotrackingStyleActivity;
    m.center = {m.center.x + 3000.0f, m.center.y};
    m.size = 3000.0f;
    set_microscope_data(&m);
    press_key(KEY_SPACE);
    ASSERT_TRUE(pond_paused());
    // 30 turns are a second of frames at the pacing's limit.
    turns(30);
    const microscope_type rested = view();
    EXPECT_EQ(turns(1), PAUSED_IDLE_MILLISECONDS) << "the paused window still draws for a gliding view";
    turns(60);
    EXPECT_EQ(view().center.x, rested.center.x);
    EXPECT_EQ(view().size, rested.size);

    press_key(KEY_PLUS_EQUALS);
    turns(5);
    EXPECT_LT(view().size, rested.size) << "a zoom while paused";
    press_host_key(KEY_RIGHT);
    turns(5);
    EXPECT_GT(view().center.x, rested.center.x) << "an arrow while paused";
}

TEST_F(ComfortsTest, FastPondThatDwindlesGoesBackToNormalAndSaysWhy)
{
    struct case_type {
        pond_speed_type speed;
        bool paused;
        int swimbots;
        pond_speed_type after;
        const char* notice;  // a part of it; "" for none
    };
    const case_type cases[] = {
        {POND_SPEED_8, false, 3, POND_SPEED_NORMAL, "Only 3 swimbots left"},
        {POND_SPEED_2, false, 1, POND_SPEED_NORMAL, "Only 1 swimbot left"},
        {POND_SPEED_MAX, false, 0, POND_SPEED_NORMAL, "died out"},
        {POND_SPEED_32, false, 5, POND_SPEED_32, ""},
        {POND_SPEED_NORMAL, false, 2, POND_SPEED_NORMAL, ""},
        {POND_SPEED_HALF, false, 2, POND_SPEED_HALF, ""},
        {POND_SPEED_8, true, 2, POND_SPEED_8, ""},
    };
    for (const case_type& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + " with " + std::to_string(c.swimbots));
        start_fresh_pond(SWIMMER_INITIALIZATION_RANDOM);
        reset_time_control();
        clear_notice();
        leave_swimbots(c.swimbots);
        set_pond_speed(c.speed);
        if (c.paused) toggle_pause();
        turns(2);
        EXPECT_EQ(pond_speed(), c.after);
        const std::string notice = current_notice();
        if (c.notice[0] == '\0') {
            EXPECT_EQ(notice, "");
        } else {
            EXPECT_NE(notice.find(c.notice), std::string::npos) << notice;
            EXPECT_NE(notice.find("normal speed"), std::string::npos) << notice;
        }
    }
}

// The plate's left edge: the first column of the top row of the label's
// plate that has the plate's colour.
int label_plate_left(const char* text)
{
    color(27);
    clear();
    show_time_label(text);
    const uint16_t plate = get_color_pixel(28);
    const uint16_t* pixels = get_back_buffer_pixels();
    const int row = 8;  // inside the plate, above its text
    for (int x = 0; x < WIDTH; x++) {
        if (pixels[row * WIDTH + x] == plate) return x;
    }
    return -1;
}

TEST_F(ComfortsTest, TheSpeedLabelKeepsItsWidthWhileItsFigureChanges)
{
    const int wide = label_plate_left("max, 23000 ticks/s");
    ASSERT_GT(wide, 0);
    EXPECT_EQ(label_plate_left("max, 500 ticks/s"), wide) << "a smaller figure narrows the plate";
    EXPECT_GT(label_plate_left("paused"), wide) << "another label starts afresh";
    EXPECT_GT(label_plate_left("max, 500 ticks/s"), wide);
}

// The window pixel at the middle of the label of a criterion, or past its end.
void label_pixel(uint16_t button, float along, int* x, int* y)
{
    const float left = mate_criterion_label_left(button);
    const float width = static_cast<float>(text_width_in_pixels(mate_criterion_label(button))) / WIDTH;
    const float fy = 0.5f * (Wexo_button_bottom(button) + Wexo_button_top(button));
    *x = static_cast<int>((left + along * width) * WIDTH);
    *y = static_cast<int>((1.0f - fy) * HEIGHT);
}

TEST_F(ComfortsTest, AClickOnACriterionsLabelTicksIt)
{
    press_key(KEY_ESCAPE);
    switch_mate_screen(1);
    turns(SETTLE_TICKS);
    const uint16_t criteria[] = {BUTTON_OPPOSITE_COLOR, BUTTON_SHORT, BUTTON_BIG, BUTTON_CROOKED};
    const Attraction_criterion expected[] = {OPPOSITE_COLOR_ATTRACTION, SHORT_ATTRACTION, BIG_ATTRACTION,
                                             CROOKED_ATTRACTION};
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE(mate_criterion_label(criteria[k]));
        int x = 0;
        int y = 0;
        label_pixel(criteria[k], 0.5f, &x, &y);
        press_mouse_button(0, x, y);
        release_mouse_button(0, x, y);
        EXPECT_EQ(mate_attraction_setting_from_interface(), expected[k]);
    }
    // Beyond the end of "Big" nothing is ticked.
    int x = 0;
    int y = 0;
    label_pixel(BUTTON_BIG, 1.5f, &x, &y);
    press_mouse_button(0, x, y);
    release_mouse_button(0, x, y);
    EXPECT_EQ(mate_attraction_setting_from_interface(), CROOKED_ATTRACTION);
}

}  // namespace
