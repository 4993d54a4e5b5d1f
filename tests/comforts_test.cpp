// The comforts of the desktop program without a window: the still paused
// view, the watched fast pond, the label's steady figure, the mate screen's
// labels that tick like their boxes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Wexo_Graphics/Wexo_buttons.h"
#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "Wexo_Graphics/Wexo_mouse.h"
#include "Wexo_Graphics/Wexo_randomizer.h"
#include "comforts/file_names.h"
#include "comforts/key_overlay.h"
#include "comforts/notice.h"
#include "comforts/pool_slots.h"
#include "comforts/time_bar.h"
#include "comforts/tooltips.h"
#include "control/control.h"
#include "control/control_internal.h"
#include "control/keys.h"
#include "control/pacing.h"
#include "control/time_control.h"
#include "display/show_time_label.h"
#include "interface/interface.h"
#include "environment/pond.h"
#include "observation/microscope.h"
#include "swimbots/swimmers.h"

namespace {

namespace fs = std::filesystem;

// Pixel positions written as plain numbers in the tests below assume this size; 300, 250, for
// instance, is the middle of the window.
constexpr int WIDTH = 600;
constexpr int HEIGHT = 500;
// Turns given to a screen after it is switched on, before the tests press, point at or check what
// it shows.
constexpr int SETTLE_TICKS = 40;

// Runs n turns of the pond and hands back only the last turn's wait, so turns(1) is the way to ask
// what the program would sleep right now. With n at 0 the result is 0.
uint32_t turns(int n)
{
    uint32_t last_wait = 0;
    for (int i = 0; i < n; i++) last_wait = advance_pond();
    return last_wait;
}

// Returns a copy, so a view taken before some turns can be compared with one taken after them.
microscope_type view()
{
    microscope_type m;
    get_microscope_data_for_saving_file(&m);
    return m;
}

// Kills every living swimbot but the first `keep`.
void leave_swimbots(int keep)
{
    // The order of the test matters: keep counts down only for living swimbots, because && stops
    // at a dead one. With keep at 3 the first three living ones see 3, 2 and 1 and are spared, the
    // fourth sees 0 and is killed. With keep at 0 all of them go.
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        if (swimmer_record(s)->alive && keep-- <= 0) kill_swimmer(s);
    }
}

// Gives a test a freshly initialized pond inside a temporary folder of its own. The tests name
// their files without a path, so the current directory decides where those files land.
class ComfortsTest : public ::testing::Test {
protected:
    // A member rather than a local of SetUp, because the program is given its address and it has
    // to outlive the test body up to terminate().
    window_type window{WIDTH, HEIGHT, nullptr, nullptr};
    fs::path old_directory;
    fs::path directory;

    void SetUp() override
    {
        old_directory = fs::current_path();
        // mkdtemp writes the folder's real name over the X's, so this must be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/tidemarl_comforts_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        directory = name;
        // Comes before the initialization, so that file names used from then on are resolved in
        // the temporary folder.
        fs::current_path(directory);
        // The random stream is shared by the whole process. Restarting it before the pond is made
        // keeps a test from depending on the draws of the tests that ran before it.
        Wexo_restart_random_stream();
        turn_off_all_interface_screens();
        // The second flag is off here. BringBackTest switches it on, since its offer needs the
        // folder's pond kept.
        const control_options_type options = {70, false, false};
        initialize_with_options(&window, &options);
        resize_screen(&window);
        // The notice outlives a test, and some tests expect an empty one at their start.
        clear_notice();
    }

    void TearDown() override
    {
        // The program ends while the temporary folder is still the current one; only then does the
        // test step out of the folder and delete it.
        terminate();
        fs::current_path(old_directory);
        fs::remove_all(directory);
    }
};

TEST_F(ComfortsTest, PausedViewComesToRestAndStillObeysTheUser)
{
    // The view tracks the swimbots' activity from afar: a long glide ahead.
    microscope_type m = view();
    // Tracking has to be on: a view without a target would rest at once and prove nothing about
    // the glide being brought to an end.
    m.autotracking_style = MicroscopeAutotrackingStyleActivity;
    m.center = {m.center.x + 3000.0f, m.center.y};
    m.size = 3000.0f;
    set_microscope_data(&m);
    press_key(KEY_SPACE);
    ASSERT_TRUE(pond_paused());
    // 30 turns are a second of frames at the pacing's limit.
    turns(30);
    // Taken after the allowed second of frames; the rest of the test measures against this view.
    const microscope_type rested = view();
    // The long idle wait is the sign that nothing moves any more, since a view still gliding would
    // ask for its next frame sooner.
    EXPECT_EQ(turns(1), PAUSED_IDLE_MILLISECONDS) << "the paused window still draws for a gliding view";
    turns(60);
    // Compared for exact equality on purpose: the view must stand still for the 60 turns, not
    // merely creep.
    EXPECT_EQ(view().center.x, rested.center.x);
    EXPECT_EQ(view().size, rested.size);

    press_key(KEY_PLUS_EQUALS);
    turns(5);
    // Size is the extent of pond in view, so zooming in makes it smaller.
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
    // The rows place the limit between 3 and 5 swimbots: at 8 times speed 3 are too few, while at
    // 32 times 5 are enough. The last three rows have few swimbots but must be left alone, because
    // the pond is at normal speed, slower than normal, or paused.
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
        // The cases share one running program. Without a new pond, a reset speed and an empty
        // notice, the kills and the message of one row would leak into the next.
        start_fresh_pond(SWIMMER_INITIALIZATION_RANDOM);
        reset_time_control();
        clear_notice();
        leave_swimbots(c.swimbots);
        set_pond_speed(c.speed);
        if (c.paused) toggle_pause();
        turns(2);
        EXPECT_EQ(pond_speed(), c.after);
        const std::string notice = current_notice();
        // An empty expected text means that no notice at all may appear. It needs its own branch,
        // because find("") succeeds in any string.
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
    // The background is painted in colour 27 so that the first pixel of colour 28, met from the
    // left, must belong to the plate.
    color(27);
    clear();
    show_time_label(text);
    const uint16_t plate = get_color_pixel(28);
    // The index below takes the buffer as rows of exactly WIDTH pixels, with no padding between
    // them.
    const uint16_t* pixels = get_back_buffer_pixels();
    const int row = 8;  // inside the plate, above its text
    for (int x = 0; x < WIDTH; x++) {
        if (pixels[row * WIDTH + x] == plate) return x;
    }
    // No plate in that row. The caller asserts a result above 0, so this fails the test instead of
    // passing as a position.
    return -1;
}

TEST_F(ComfortsTest, TheSpeedLabelKeepsItsWidthWhileItsFigureChanges)
{
    // The order of the four calls is the test. The label remembers its widest figure: the first
    // call sets the width and the second, shorter one keeps it. "paused" is a different label and
    // drops that memory, so the same 500 ticks/s then gets a narrower plate, whose left edge lies
    // further right.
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
    // Button positions are fractions of the window while the text is measured in pixels, hence the
    // division. An along of 0.5 is the label's middle, and 1.5 is half a label's width past its
    // end.
    const float width = static_cast<float>(text_width_in_pixels(mate_criterion_label(button))) / WIDTH;
    // Heights count up from the window's bottom but pixels count down from its top, so the height
    // is flipped. A label at 0.25 of the height lands at 0.75 * 500 = row 375.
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
    // The setting holds one criterion at a time, so a click must also replace what the round
    // before it ticked.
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
    // "Big" is chosen because the loop ended on "Crooked": a stray tick would change the setting
    // and show.
    label_pixel(BUTTON_BIG, 1.5f, &x, &y);
    press_mouse_button(0, x, y);
    release_mouse_button(0, x, y);
    EXPECT_EQ(mate_attraction_setting_from_interface(), CROOKED_ATTRACTION);
}

// A clock the tests move by hand.
uint32_t hand_clock = 0;
uint32_t read_hand_clock(void*) { return hand_clock; }
// Moves the clock on instead of waiting, so a sleep in the pacing costs the tests no real time.
void sleep_on_hand_clock(uint32_t milliseconds, void*) { hand_clock += milliseconds; }

// Puts the pacing on the hand clock for as long as the object lives. The destructor takes the
// clock away again when the test body ends, even after a failed assertion, so that later tests are
// not left with a clock that stands still.
class HandClock {
public:
    HandClock()
    {
        // The clock is a global, so it is set back here; a test does not inherit the time another
        // one has used up.
        hand_clock = 5000;
        const pacing_clock_type clock = {read_hand_clock, sleep_on_hand_clock, nullptr};
        set_pacing_clock(&clock);
    }
    ~HandClock() { set_pacing_clock(nullptr); }
};

// What a key can change that a user would see.
std::string visible_state()
{
    // Packs the switches, speed and view into one string, so that two moments can be compared in a
    // single step. Velocities are added to size and centre so that a key that has only begun a
    // motion counts too: a size of 2000 with a zoom velocity of -5 prints as 1995.000.
    const interface_type* ui = get_interface();
    const microscope_type m = view();
    char text[256];
    std::snprintf(text, sizeof text, "%d%d%d%d%d%d%d%d %d %d %d %d %.3f %.3f %.3f", ui->file_screen.on_off_switch,
                  ui->stats_screen.on_off_switch, ui->help_screen.on_off_switch, ui->help_screen.page,
                  ui->view_screen.on_off_switch, ui->mate_screen.on_off_switch,
                  ui->microscope_screen.on_off_switch, ui->showing_title, pond_paused(), pond_speed(),
                  key_overlay_shown(), attraction_criterion(), m.size + m.zoom_velocity, m.center.x + m.velocity.x,
                  m.center.y + m.velocity.y);
    return text;
}

// Checks the table in itself first, then tries the keys one by one against it. The second check
// runs one way only: a key that changes something must be listed, but a listed key that changes
// nothing visible here still passes.
TEST_F(ComfortsTest, EveryKeyThatDoesSomethingIsInTheKeyList)
{
    std::vector<uint16_t> listed;
    int count = 0;
    const key_command_type* table = key_commands(&count);
    for (int i = 0; i < count; i++) {
        EXPECT_STRNE(table[i].shown, "");
        EXPECT_STRNE(table[i].what, "");
        for (uint16_t k : table[i].keys) {
            // A row has a fixed number of places for keys; zero marks an unused one and may occur
            // many times.
            if (k == 0) continue;
            for (uint16_t seen : listed) EXPECT_NE(seen, k) << "key " << k << " in two rows";
            listed.push_back(k);
        }
    }
    // Starts at 1 because 0 stands for an unused place in the table.
    for (int key = 1; key < 256; key++) {
        SCOPED_TRACE(key);
        // The same start for every key: a pond with the help open on page 2.
        turn_off_all_interface_screens();
        hide_key_overlay();
        reset_time_control();
        switch_help_screen(1);
        // On page 2 a key that turns the pages has somewhere to go, and with the help open a key
        // that closes a screen shows its effect.
        forward_help_screen();
        microscope_type m = view();
        // With tracking off and both velocities at zero the view stays put by itself. Otherwise it
        // would drift during the three turns and keys that do nothing would seem to act.
        m.autotracking_style = MicroscopeAutotrackingStyleNull;
        m.size = 2000.0f;
        m.velocity = {0.0f, 0.0f};
        m.zoom_velocity = 0.0f;
        set_microscope_data(&m);
        turns(3);
        const std::string before = visible_state();
        press_host_key(static_cast<uint16_t>(key));
        turns(3);
        const std::string after = visible_state();
        // The state is compared before the table is asked, so keys without an effect need no
        // entry.
        if (before != after) {
            EXPECT_NE(key_command_of(static_cast<uint16_t>(key)), nullptr) << "key " << key << " acts but is not listed";
        }
    }
}

TEST_F(ComfortsTest, TheKeyListOpensWithQuestionMarkAndAnyKeyOrClickClosesIt)
{
    struct case_type {
        uint16_t open;
        uint16_t close;  // 0: a click instead
    };
    const case_type cases[] = {{KEY_QUESTION, KEY_QUESTION}, {KEY_QUESTION, KEY_ESCAPE}, {KEY_QUESTION, KEY_F1}, {KEY_QUESTION, 0}};
    for (const case_type& c : cases) {
        SCOPED_TRACE(std::to_string(c.open) + " then " + std::to_string(c.close));
        press_key(c.open);
        EXPECT_TRUE(key_overlay_shown());
        if (c.close != 0) {
            press_key(c.close);
        } else {
            // The pond's clock is noted to show that closing the list with a click does not move
            // the pond on.
            const uint32_t tick = control_time();
            press_mouse_button(0, WIDTH / 2, HEIGHT / 2);
            release_mouse_button(0, WIDTH / 2, HEIGHT / 2);
            EXPECT_EQ(Wexo_get_mouse_button_status(), WEXO_MOUSE_UP) << "the click reached the pond";
            EXPECT_EQ(control_time(), tick);
        }
        EXPECT_FALSE(key_overlay_shown());
    }
    // I still opens the help.
    press_key(KEY_I);
    EXPECT_TRUE(help_screen_on());
}

// The pond point under a window pixel.
vector_2D_type pond_point_at(int x, int y)
{
    float wx = 0.0f;
    float wy = 0.0f;
    map_screen_coordinate_to_world_coordinate(x, y, &wx, &wy);
    return {wx, wy};
}

TEST_F(ComfortsTest, TheWheelZoomsAboutThePointerAndAFewNotchesSpanThePond)
{
    press_key(KEY_ESCAPE);
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
    get_pond_edges(&left, &bottom, &right, &top);
    microscope_type m = view();
    m.autotracking_style = MicroscopeAutotrackingStyleNull;
    // A middling size at the pond's centre leaves room on all sides, so the pond's edge does not
    // push the view aside and spoil the comparison.
    m.size = 1500.0f;
    m.center = {0.5f * (left + right), 0.5f * (bottom + top)};
    set_microscope_data(&m);
    turns(1);
    struct case_type {
        int notches, x, y;
    };
    // The points lie off the centre except for the notch outwards, because a zoom about the
    // window's middle would look right only at the middle.
    const case_type cases[] = {{1, 150, 120}, {2, 450, 380}, {-1, 300, 250}, {1, 80, 400}};
    for (const case_type& c : cases) {
        SCOPED_TRACE(std::to_string(c.notches) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        const float size_before = view().size;
        // The same pixel is looked up before and after the notch with no turn between them, so the
        // zoom has to take effect at once.
        const vector_2D_type under = pond_point_at(c.x, c.y);
        turn_mouse_wheel(c.notches, c.x, c.y);
        const vector_2D_type after = pond_point_at(c.x, c.y);
        if (c.notches > 0) {
            EXPECT_LT(view().size, size_before);
        } else {
            EXPECT_GT(view().size, size_before);
        }
        // Within a pixel's width of the pond, unless the pond's edge held the view.
        float per_x = 0.0f, per_y = 0.0f;
        // Asked after the zoom, so the tolerance is one pixel at the new scale.
        world_units_per_pixel(&per_x, &per_y);
        EXPECT_NEAR(after.x, under.x, per_x);
        EXPECT_NEAR(after.y, under.y, per_y);
        turns(5);
        EXPECT_NEAR(pond_point_at(c.x, c.y).x, under.x, per_x) << "the view glides on after a notch";
    }
    // W shows the whole pond at once; six notches go there from the closest view.
    press_key(KEY_W);
    const float whole = view().size;
    EXPECT_GT(whole, 0.9f * (top - bottom));
    // Twenty notches are more than the range holds, so the size must stop exactly at its lower
    // limit.
    turn_mouse_wheel(20, 300, 250);
    EXPECT_EQ(view().size, MICROSCOPE_MIN_SIZE);
    for (int i = 0; i < 6; i++) turn_mouse_wheel(-1, 300, 250);
    EXPECT_EQ(view().size, whole);
    // Over an open screen the wheel does nothing.
    switch_help_screen(1);
    turns(SETTLE_TICKS);
    // Read after the screen has settled, so that only the wheel could change it.
    const float size = view().size;
    turn_mouse_wheel(3, WIDTH / 2, HEIGHT / 2);
    EXPECT_EQ(view().size, size);
}

// Globals, because the window commands are plain function pointers without a context argument
// through which a test could pass its own data.
int fullscreen_toggles = 0;
bool picture_writes_succeed = true;
std::vector<std::string> pictures;
void count_fullscreen() { fullscreen_toggles++; }
// Stands in for the window's picture writer. The name is recorded even when the write is made to
// fail.
bool write_test_picture(const char* name)
{
    pictures.push_back(name);
    // The file is really created, since the next free name depends on what lies in the folder:
    // without picture 3 on disk the second press would choose 3 again.
    if (picture_writes_succeed) std::ofstream(name) << "png";
    return picture_writes_succeed;
}

TEST_F(ComfortsTest, F11AndF12AskTheWindowAndPicturesNeverOverwrite)
{
    // Without a window's commands the keys do nothing.
    press_key(KEY_F12);
    // F12 must not even report a failure when there is nobody to ask for a picture.
    EXPECT_STREQ(current_notice(), "");
    const window_commands_type commands = {count_fullscreen, write_test_picture};
    set_window_commands(&commands);
    press_key(KEY_F11);
    press_key(KEY_F11);
    EXPECT_EQ(fullscreen_toggles, 2);
    // A file and a folder hold the first two names.
    std::ofstream("tidemarl_picture_1.png") << "mine";
    ::mkdir("tidemarl_picture_2.png", 0755);
    press_key(KEY_F12);
    press_key(KEY_F12);
    // An assertion that stops the test, because the next lines index both entries.
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0], "tidemarl_picture_3.png");
    EXPECT_EQ(pictures[1], "tidemarl_picture_4.png");
    EXPECT_STREQ(current_notice(), "Picture saved as tidemarl_picture_4.png");
    std::ifstream first("tidemarl_picture_1.png");
    std::string kept;
    first >> kept;
    EXPECT_EQ(kept, "mine");
    // Pictures 1 to 4 are taken by now, so the failing attempt is the one for number 5.
    picture_writes_succeed = false;
    press_key(KEY_F12);
    EXPECT_STREQ(current_notice(), "Could not save the picture tidemarl_picture_5.png");
    // The commands are shared by the whole process, so they are taken back before another test
    // presses these keys.
    set_window_commands(nullptr);
    picture_writes_succeed = true;
}

TEST_F(ComfortsTest, FreeFileNamesSkipEverythingThatIsThere)
{
    char name[32];
    ASSERT_TRUE(first_free_file_name("shot_", ".png", name, sizeof name));
    EXPECT_STREQ(name, "shot_1.png");
    // A check that follows links would find nothing behind this one and offer shot_1.png again;
    // the link itself has to count as taken.
    ASSERT_EQ(::symlink("nowhere", "shot_1.png"), 0);  // dangling
    ASSERT_TRUE(first_free_file_name("shot_", ".png", name, sizeof name));
    EXPECT_STREQ(name, "shot_2.png");
    // shot_2.png needs 11 bytes with its end mark. In 6 the function must fail and leave an empty
    // string, not a cut-off name that could be used by mistake.
    char tiny[6];
    EXPECT_FALSE(first_free_file_name("shot_", ".png", tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
}

// The middle of a part of the time bar.
void bar_pixel(time_bar_part_type part, int* x, int* y)
{
    // The box is already in window pixels counted from the top, so unlike a button's position it
    // needs no scaling or flip.
    const time_bar_box_type b = time_bar_box(part);
    *x = (b.left + b.right) / 2;
    *y = (b.top + b.bottom) / 2;
}

TEST_F(ComfortsTest, TheTimeBarComesUpWhenItIsWantedAndOnlyThen)
{
    // The bar's waking time after a speed key is measured on this clock, so it runs out when the
    // test says so.
    HandClock clock;
    turn_off_all_interface_screens();
    switch_microscope_screen(1);
    struct case_type {
        const char* what;
        // Brings about the one condition of the row, starting from a bar and a time control that
        // have just been reset.
        std::function<void()> make;
        bool up;
    };
    const case_type cases[] = {
        {"nothing", [] {}, false},
        {"the pointer high up", [] { move_mouse(300, 100); }, false},
        {"the pointer at the lower edge", [] { move_mouse(300, HEIGHT - 5); }, true},
        {"the pointer on the view controls", [] { move_mouse(WIDTH - 20, HEIGHT - 5); }, false},
        {"the pointer gone out through the lower edge",
         [] {
             move_mouse(300, HEIGHT - 5);
             pointer_left_window();
         },
         false},
        {"paused", [] { toggle_pause(); }, true},
        {"fast", [] { set_pond_speed(POND_SPEED_4); }, true},
        {"half speed", [] { set_pond_speed(POND_SPEED_HALF); }, true},
        {"a speed key just now", [] { press_key(KEY_COMMA); press_key(KEY_PERIOD); }, true},
        {"a speed key long ago",
         [] {
             // The two keys cancel out and leave the speed normal. Only the memory of the key
             // press could hold the bar up, and moving the clock by the full waking time ends
             // that.
             press_key(KEY_PERIOD);
             press_key(KEY_COMMA);
             hand_clock += TIME_BAR_WAKE_MILLISECONDS;
         },
         false},
    };
    for (const case_type& c : cases) {
        SCOPED_TRACE(c.what);
        // Both resets are needed: a pause, a speed or a pointer left over from the row before
        // could bring the bar up by itself.
        reset_time_bar();
        reset_time_control();
        c.make();
        // Six turns let the slide finish, so the bar is compared with exactly 1 or 0 and must no
        // longer be sliding.
        turns(6);
        EXPECT_EQ(time_bar_shown(), c.up ? 1.0f : 0.0f);
        EXPECT_FALSE(time_bar_sliding());
    }
}

TEST_F(ComfortsTest, TheTimeBarsPartsWorkAndItsPressesAreItsOwn)
{
    HandClock clock;
    press_key(KEY_ESCAPE);
    toggle_pause();
    turns(6);
    ASSERT_EQ(time_bar_shown(), 1.0f);
    char text[64];
    time_bar_text(text, sizeof text);
    // A find result of 0 means that the text begins with the word, not merely that it contains it.
    EXPECT_EQ(std::string(text).find("paused"), 0u) << text;
    struct case_type {
        time_bar_part_type part;
        bool paused;
        pond_speed_type speed;
        const char* words;
    };
    // The rows form one sequence, each starting from the state the last one left. The pond begins
    // paused; the first press resumes it, two go up to 4 times, three come down to half speed. The
    // last two press the text, which pauses and resumes without losing the half speed.
    const case_type cases[] = {
        {TIME_BAR_PAUSE, false, POND_SPEED_NORMAL, "normal"},  {TIME_BAR_FASTER, false, POND_SPEED_2, "2 times"},
        {TIME_BAR_FASTER, false, POND_SPEED_4, "4 times"},     {TIME_BAR_SLOWER, false, POND_SPEED_2, "2 times"},
        {TIME_BAR_SLOWER, false, POND_SPEED_NORMAL, "normal"}, {TIME_BAR_SLOWER, false, POND_SPEED_HALF, "half speed"},
        {TIME_BAR_TEXT, true, POND_SPEED_HALF, "paused"},      {TIME_BAR_TEXT, false, POND_SPEED_HALF, "half speed"},
    };
    for (const case_type& c : cases) {
        SCOPED_TRACE(c.words);
        int x = 0;
        int y = 0;
        bar_pixel(c.part, &x, &y);
        move_mouse(x, y);
        press_mouse_button(0, x, y);
        // Looked at between press and release, while a press passed on to the pond would still
        // show as held.
        EXPECT_EQ(Wexo_get_mouse_button_status(), WEXO_MOUSE_UP) << "the press reached the pond";
        release_mouse_button(0, x, y);
        EXPECT_EQ(pond_paused(), c.paused);
        EXPECT_EQ(pond_speed(), c.speed);
        time_bar_text(text, sizeof text);
        EXPECT_EQ(std::string(text).find(c.words), 0u) << text;
        turns(2);
    }
    // The clock in ticks, with commas between thousands.
    start_fresh_pond(SWIMMER_INITIALIZATION_RANDOM);
    set_pond_speed(POND_SPEED_32);
    // The new pond starts its count at zero, so 40 turns of 32 ticks make 1280, enough to need the
    // comma.
    for (int i = 0; i < 40; i++) advance_pond();
    time_bar_text(text, sizeof text);
    EXPECT_NE(std::string(text).find("tick 1,280"), std::string::npos) << text;
    // Away, the bar takes no presses: they go to the pond.
    reset_time_control();
    reset_time_bar();
    move_mouse(300, 100);
    // The bar has to finish sliding away before its place is pressed.
    turns(6);
    int x = 0;
    int y = 0;
    bar_pixel(TIME_BAR_FASTER, &x, &y);
    press_mouse_button(0, x, y);
    EXPECT_NE(Wexo_get_mouse_button_status(), WEXO_MOUSE_UP);
    release_mouse_button(0, x, y);
    EXPECT_EQ(pond_speed(), POND_SPEED_NORMAL);
}

// The window pixel at a button's centre.
void button_centre(uint16_t button, int* x, int* y)
{
    // The centre comes as fractions of the window counted up from the bottom, so it is scaled to
    // pixels and its height is flipped.
    const vector_2D_type c = Wexo_button_center(button);
    *x = static_cast<int>(c.x * WIDTH);
    *y = static_cast<int>((1.0f - c.y) * HEIGHT);
}

TEST_F(ComfortsTest, ATooltipSaysWhatAControlDoesAfterARest)
{
    HandClock clock;
    press_key(KEY_ESCAPE);
    press_key(KEY_ESCAPE);
    int x = 0;
    int y = 0;
    button_centre(BUTTON_POOL, &x, &y);
    move_mouse(x, y);
    // A turn must see the pointer at its new place before the clock is moved, because the rest is
    // counted from there.
    turns(1);
    // Ten milliseconds short of the rest; the 20 added further down carry it past.
    hand_clock += TOOLTIP_REST_MILLISECONDS - 10;
    turns(1);
    EXPECT_STREQ(tooltip_text(), "");
    EXPECT_TRUE(tooltip_waiting());
    // A wait of 0 keeps the turns coming while a tooltip is due.
    EXPECT_EQ(advance_pond(), 0u) << "a paused window would sleep through the tooltip";
    hand_clock += 20;
    turns(1);
    EXPECT_STREQ(tooltip_text(), tooltip_of_button(BUTTON_POOL));
    EXPECT_NE(std::string(tooltip_text()).find("(or P)"), std::string::npos);
    pointer_left_window();
    turns(1);
    EXPECT_STREQ(tooltip_text(), "") << "a tooltip for a pointer that has left";
    move_mouse(x, y);
    turns(1);
    hand_clock += TOOLTIP_REST_MILLISECONDS;
    turns(1);
    EXPECT_STREQ(tooltip_text(), tooltip_of_button(BUTTON_POOL));
    // A move ends it, and the rest starts afresh.
    move_mouse(x + 1, y);
    // One pixel is enough to count as a move.
    turns(1);
    EXPECT_STREQ(tooltip_text(), "");
    // Over the water nothing is said.
    move_mouse(300, 250);
    turns(1);
    // Twice the rest, so the silence cannot be put down to too short a wait.
    hand_clock += 2 * TOOLTIP_REST_MILLISECONDS;
    turns(1);
    EXPECT_STREQ(tooltip_text(), "");
    // A pool slot names its file.
    press_key(KEY_P);
    turns(SETTLE_TICKS);
    // Slot numbers begin at 1, so two buttons past the first one is slot 3.
    button_centre(BUTTON_LOAD_FILE_1 + 2, &x, &y);
    move_mouse(x, y);
    turns(1);
    hand_clock += TOOLTIP_REST_MILLISECONDS;
    turns(1);
    EXPECT_NE(std::string(tooltip_text()).find("pool_3.tdm"), std::string::npos) << tooltip_text();
    // Every control of the interface has its line.
    for (uint16_t b = 0; b <= BUTTON_BRING_BACK; b++) {
        if (b == 14 || b == 21) continue;  // no such buttons
        EXPECT_STRNE(tooltip_of_button(b), "") << "button " << b;
    }
}

TEST_F(ComfortsTest, ThePoolScreenTellsWhatEachSlotHolds)
{
    ASSERT_TRUE(save_pond_to_file("pool_2.tdm"));
    std::ofstream("pool_3.tdm") << "not a pond at all";
    // The files were put there behind the program's back, so the slots have to be read again
    // before they are described.
    read_pool_slots();
    char first[64];
    char second[64];
    describe_pool_slot(pool_slot(1), first, second, sizeof first);
    EXPECT_STREQ(first, "empty");
    EXPECT_STREQ(second, "");
    describe_pool_slot(pool_slot(2), first, second, sizeof first);
    // No turn has run since the save, so the living pond still has the time and count that the
    // file should hold.
    const std::string expected = "tick " + std::to_string(control_time()) + ", " +
                                 std::to_string(get_swimmer_count()) + " swimbots";
    EXPECT_EQ(first, expected);
    EXPECT_EQ(std::string(second).find(mate_criterion_label(BUTTON_LONG)), 0u) << second;
    describe_pool_slot(pool_slot(3), first, second, sizeof first);
    // A file that cannot be read as a pond must look neither free nor like a saved pond, since
    // saving there would replace something.
    EXPECT_STRNE(first, "empty");
    EXPECT_EQ(std::string(first).find("tick"), std::string::npos);
    // Slots run from 1 to 4; numbers just outside give a null pointer.
    EXPECT_EQ(pool_slot(0), nullptr);
    EXPECT_EQ(pool_slot(5), nullptr);
    // A save says where the pond went; the screen reads the slots afresh.
    press_key(KEY_P);
    turns(SETTLE_TICKS);
    // Only records the choice; process_file_choices carries it out.
    set_interface_file_IO_action(FileActionSave, 4);
    const uint32_t saved_at = control_time();
    process_file_choices();
    EXPECT_STREQ(current_notice(), "Saved as pool_4.tdm");
    press_key(KEY_P);
    turns(1);
    EXPECT_EQ(pool_slot(4)->status, FileLoadingStatusOK);
    EXPECT_EQ(pool_slot(4)->time, saved_at);
    // A slot's tooltips say what a load brings and what a save replaces.
    const std::string load_tip = tooltip_of_button(BUTTON_LOAD_FILE_1 + 3);
    EXPECT_NE(load_tip.find(std::string(mate_criterion_label(BUTTON_LONG)) + ", "), std::string::npos) << load_tip;
    const std::string save_tip = tooltip_of_button(BUTTON_SAVE_FILE_1 + 3);
    EXPECT_NE(save_tip.find("replaces tick " + std::to_string(saved_at)), std::string::npos) << save_tip;
    EXPECT_EQ(std::string(tooltip_of_button(BUTTON_SAVE_FILE_1)).find("replaces"), std::string::npos)
        << "an empty slot replaces nothing";
}

}  // namespace

// The Bring Back offer needs the folder's pond kept, as the desktop program keeps it.
class BringBackTest : public ComfortsTest {
protected:
    // Lets the base class make the folder and start the program, then ends it and starts it again
    // in the same folder with the keeping of the pond switched on. The base TearDown ends this
    // second run.
    void SetUp() override
    {
        ComfortsTest::SetUp();
        terminate();
        turn_off_all_interface_screens();
        const control_options_type options = {70, true, false};
        initialize_with_options(&window, &options);
        resize_screen(&window);
    }
};

namespace {

TEST_F(BringBackTest, AFreshStartCanBeUndoneAndTheUndoToo)
{
    // Gives the first pond an age of its own, because the test tells the two ponds apart by their
    // clocks.
    for (int i = 0; i < 30; i++) compute();
    press_key(KEY_P);
    turns(SETTLE_TICKS);
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_BRING_BACK)) << "nothing to bring back yet";
    // Read right before the pond is replaced; the previous pond must come back with exactly this
    // time.
    const uint32_t old_time = control_time();
    start_fresh_pond_keeping_the_old(SWIMMER_INITIALIZATION_RANDOM);
    press_key(KEY_P);
    turns(SETTLE_TICKS);
    ASSERT_TRUE(Wexo_button_enabled(BUTTON_BRING_BACK));
    EXPECT_EQ(previous_pond_slot()->time, old_time);
    const uint32_t fresh_time = control_time();
    int x = 0;
    int y = 0;
    button_centre(BUTTON_BRING_BACK, &x, &y);
    press_mouse_button(0, x, y);
    release_mouse_button(0, x, y);
    // The clock is compared before any further turn, while it still has the restored value.
    EXPECT_EQ(control_time(), old_time);
    EXPECT_FALSE(get_interface()->file_screen.on_off_switch);
    EXPECT_NE(std::string(current_notice()).find("back"), std::string::npos) << current_notice();
    // The pond it replaced is the previous one now.
    EXPECT_EQ(restore_newest_previous_pond(), FileLoadingStatusOK);
    EXPECT_EQ(control_time(), fresh_time);
    // A damaged previous pond is refused and the running one stays.
    char newest[64];
    ASSERT_TRUE(newest_previous_pond_name(newest, sizeof newest));
    // Overwrites the newest kept pond with text that is no pond, so the next restore has a file to
    // open but nothing to load.
    std::ofstream(newest, std::ios::trunc) << "broken";
    EXPECT_NE(restore_newest_previous_pond(), FileLoadingStatusOK);
    // The refusal must come before the running pond is touched.
    EXPECT_EQ(control_time(), fresh_time);
    press_key(KEY_P);
    turns(SETTLE_TICKS);
    EXPECT_FALSE(Wexo_button_enabled(BUTTON_BRING_BACK)) << "a damaged pond is not offered";
}

}  // namespace
