// The web page's platform code that runs the same anywhere: its key table,
// its colour table, its event pump's pacing, and the save it makes when the
// tab is hidden. The page itself is tested in a real browser (tests/web).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "control/control.h"
#include "control/control_internal.h"
#include "control/keys.h"
#include "control/pacing.h"
#include "control/time_control.h"
#include "observation/microscope.h"
#include "persistence/save_load.h"
#include "platform/web_keys.h"
#include "platform/web_present.h"
#include "platform/web_pump.h"

namespace {

namespace fs = std::filesystem;

struct dom_key_case {
    const char* key;
    const char* code;
    uint16_t expected;
};

TEST(WebKeys, CommandKeysGetTheDesktopCodesAndOthersNone) {
    const dom_key_case cases[] = {
        {"Escape", "Escape", KEY_ESCAPE},  {"PageUp", "PageUp", KEY_PAGE_UP},  {"PageDown", "PageDown", KEY_PAGE_DOWN},
        {"ArrowLeft", "ArrowLeft", KEY_LEFT}, {"ArrowUp", "ArrowUp", KEY_UP}, {"ArrowRight", "ArrowRight", KEY_RIGHT},
        {"ArrowDown", "ArrowDown", KEY_DOWN}, {"F1", "F1", KEY_F1},           {"F12", "F12", KEY_F12},
        {"i", "KeyI", KEY_I},              {"I", "KeyI", KEY_I},              {"l", "KeyL", KEY_L},
        {"p", "KeyP", KEY_P},              {"s", "KeyS", KEY_S},              {" ", "Space", KEY_SPACE},
        {"Enter", "Enter", KEY_RETURN},    {"7", "Digit7", '7'},
        // Plus and minus: the keypad's by position, the main keyboard's by
        // character, wherever the layout puts them (shifted or not); the
        // speed keys likewise.
        {"+", "NumpadAdd", KEY_KEYPAD_PLUS}, {"-", "NumpadSubtract", KEY_KEYPAD_MINUS},
        {"=", "Equal", KEY_PLUS_EQUALS},   {"+", "Equal", KEY_PLUS_EQUALS},   {"+", "BracketRight", KEY_PLUS_EQUALS},
        {"-", "Minus", KEY_MINUS},         {"-", "Slash", KEY_MINUS},
        {".", "Period", KEY_PERIOD},       {">", "Period", KEY_PERIOD},       {",", "Comma", KEY_COMMA},
        {"<", "IntlBackslash", KEY_COMMA},
        // No command: the other keypad keys, modifiers, unknown keys and characters.
        {"1", "Numpad1", 0},               {"Enter", "NumpadEnter", 0},       {"*", "NumpadMultiply", 0},
        {"Shift", "ShiftLeft", 0},         {"Tab", "Tab", 0},                 {"Home", "Home", 0},
        {"F13", "F13", 0},                 {"F0", "", 0},                     {"Fn", "", 0},
        {"Dead", "BracketLeft", 0},        {"\xc3\xa9", "Digit2", 0},         {"", "", 0},
        {nullptr, nullptr, 0},
    };
    for (const dom_key_case& c : cases) {
        EXPECT_EQ(virtual_key_from_dom(c.key, c.code), c.expected)
            << (c.key ? c.key : "(null)") << " / " << (c.code ? c.code : "(null)");
    }
}

TEST(WebPresent, ChannelsSpreadToFullRangeInCanvasByteOrder) {
    struct colour_case {
        uint16_t pixel;
        uint8_t rgba[4];
    };
    const colour_case cases[] = {
        {0x0000, {0, 0, 0, 255}},        {0x7FFF, {255, 255, 255, 255}}, {31u << 10, {255, 0, 0, 255}},
        {31u << 5, {0, 255, 0, 255}},    {31u, {0, 0, 255, 255}},        {1u << 10 | 16u << 5 | 15u, {8, 132, 123, 255}},
        {0x8000 | 31u, {0, 0, 255, 255}},  // the unused top bit is ignored
    };
    const uint32_t* table = web_rgba_table();
    for (const colour_case& c : cases) {
        uint8_t bytes[4];
        const uint32_t word = web_rgba_of_pixel(c.pixel);
        std::memcpy(bytes, &word, 4);
        EXPECT_EQ(std::memcmp(bytes, c.rgba, 4), 0) << std::hex << c.pixel;
        EXPECT_EQ(table[c.pixel & 0x7FFF], word) << std::hex << c.pixel;
    }
}

// The pump's clock: the animation frame's time stamp, which the driver's
// pacing also reads. Each reading may let time pass, as a fast frame's
// ticks do.
uint32_t fake_now = 0;
uint32_t fake_step = 0;
uint32_t read_fake(void*) {
    const uint32_t now = fake_now;
    fake_now += fake_step;
    return now;
}
void sleep_fake(uint32_t, void*) { ADD_FAILURE() << "the page must never wait"; }

int frames_presented = 0;
void count_frame(const uint16_t*, int, int, void*) { ++frames_presented; }

class WebDriverTest : public ::testing::Test {
protected:
    window_type window{600, 500, count_frame, nullptr};
    fs::path old_directory;
    fs::path directory;

    void SetUp() override {
        old_directory = fs::current_path();
        char name[] = "/tmp/tidemarl_web_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        directory = name;
        fs::current_path(directory);
        const pacing_clock_type clock = {read_fake, sleep_fake, nullptr};
        set_pacing_clock(&clock);
        fake_step = 0;
        frames_presented = 0;
    }

    void TearDown() override {
        terminate();
        set_pacing_clock(nullptr);
        fs::current_path(old_directory);
        fs::remove_all(directory);
    }

    void start(bool use_recovery_file) {
        Wexo_restart_random_stream();
        turn_off_all_interface_screens();
        // As the page starts the driver: pacing is the pump's business.
        const control_options_type options = {70, use_recovery_file, false};
        initialize_with_options(&window, &options);
        resize_screen(&window);
        web_pump_reset();
    }

    // A turn at `now`: whether it ran, and the ticks it ran; every turn that
    // runs draws exactly one frame.
    bool turn(uint32_t now, uint32_t* ticks) {
        fake_now = now;
        const uint32_t time_before = control_time();
        const int frames_before = frames_presented;
        const bool ran = web_pump_turn(&window, now);
        *ticks = control_time() - time_before;
        EXPECT_EQ(frames_presented - frames_before, ran ? 1 : 0);
        return ran;
    }
};

// Turns come at the display's rate; at normal speed a tick and its frame run
// only once the wait the previous tick would have made is over (at least
// 33 ms from the reading the tick before it took), and at the first turn
// that allows it.
TEST_F(WebDriverTest, PumpKeepsThePacingRuleBySkippingTurns) {
    struct rate_case {
        uint32_t start;
        uint32_t turn_ms;
    };
    // 60 Hz, 144 Hz, a slow 20 Hz display, and a counter about to wrap.
    const rate_case cases[] = {{1000, 16}, {1000, 7}, {1000, 50}, {0xFFFFFF00u, 16}};
    start(false);
    for (const rate_case& c : cases) {
        web_pump_reset();
        std::vector<uint32_t> tick_times;
        for (int n = 0; n < 200; ++n) {
            const uint32_t now = c.start + static_cast<uint32_t>(n) * c.turn_ms;
            uint32_t ticks = 0;
            const bool ran = turn(now, &ticks);
            EXPECT_EQ(ticks, ran ? 1u : 0u);
            // Due: the first turn, and any turn 33 ms past the tick before the last.
            const size_t k = tick_times.size();
            const bool due = k < 2 || now - tick_times[k - 2] >= static_cast<uint32_t>(FRAME_TIME_LIMIT);
            EXPECT_EQ(ran, due) << "turn " << n << " every " << c.turn_ms << " ms";
            if (ran) tick_times.push_back(now);
        }
        // Over two ticks the period averages between half the limit and the limit.
        const double period = static_cast<double>(tick_times.back() - tick_times.front()) / (tick_times.size() - 1);
        EXPECT_GE(period, std::max(FRAME_TIME_LIMIT / 2.0, static_cast<double>(c.turn_ms)) - 1.0) << c.turn_ms;
        EXPECT_LE(period, std::max(static_cast<double>(FRAME_TIME_LIMIT), static_cast<double>(c.turn_ms)) + 1.0) << c.turn_ms;
    }
}

// The speed and pause keys reach the page's pump through the driver: more
// ticks per frame, none while paused, and a paused still pond lets the page
// rest until input comes.
TEST_F(WebDriverTest, PumpRunsTheDriversSpeedsAndRestsWhilePaused) {
    start(false);
    uint32_t now = 1000;
    uint32_t ticks = 0;
    set_pond_speed(POND_SPEED_8);
    for (int n = 0; n < 6; ++n, now += 40) {
        ASSERT_TRUE(turn(now, &ticks));
        EXPECT_EQ(ticks, 8u);
    }

    // As fast as possible: the turn fills the frame's budget with ticks and
    // is never held back by the pacing.
    set_pond_speed(POND_SPEED_MAX);
    fake_step = 1;  // each clock reading costs a millisecond
    for (int n = 0; n < 4; ++n, now += 16) {
        ASSERT_TRUE(turn(now, &ticks));
        EXPECT_GT(ticks, 8u);
        EXPECT_LE(ticks, FASTEST_FRAME_MILLISECONDS);
        now = fake_now;
    }
    fake_step = 0;

    set_pond_speed(POND_SPEED_NORMAL);
    // A view that follows nobody comes to rest.
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
    press_key(KEY_SPACE);
    ASSERT_TRUE(pond_paused());
    // Frames go on while the screen still moves, then the page rests.
    uint32_t rest = 0, longest_rest = 0;
    for (int n = 0; n < 300; ++n, now += 16) {
        rest = turn(now, &ticks) ? 0 : rest + 16;
        longest_rest = std::max(longest_rest, rest);
        EXPECT_EQ(ticks, 0u);
    }
    EXPECT_GE(longest_rest, PAUSED_IDLE_MILLISECONDS - 16) << "a paused, still pond keeps drawing";
    // Input ends the rest at once.
    while (turn(now, &ticks)) now += 16;
    now += 16;
    web_pump_wake();
    EXPECT_TRUE(turn(now, &ticks));
    // The space bar, as the host passes it on: input, then the key.
    web_pump_wake();
    press_key(KEY_SPACE);
    now += 40;
    EXPECT_TRUE(turn(now, &ticks));
    EXPECT_EQ(ticks, 1u);
}

std::vector<char> file_bytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Hiding the tab saves as shut-down does, perhaps many times in a session.
// A refused recovery file is moved aside once; later saves must never move
// the program's own file over the user's old one.
TEST_F(WebDriverTest, RepeatedHideSavesKeepTheRefusedRecoveryFileAside) {
    std::vector<char> refused(16, 0);
    const int32_t other_version = 2;
    std::memcpy(refused.data(), &other_version, 4);
    {
        std::ofstream out(RECOVERY_POOL_FILE_NAME, std::ios::binary);
        out.write(refused.data(), static_cast<std::streamsize>(refused.size()));
    }
    start(true);
    for (int hide = 0; hide < 3; ++hide) {
        for (int i = 0; i < 5; ++i) compute();
        save_recovery_pond();
        EXPECT_EQ(file_bytes(RECOVERY_FILE_SET_ASIDE_NAME), refused) << "hide " << hide;
        static pool_file_info_type info;
        ASSERT_TRUE(read_pool_file_info(RECOVERY_POOL_FILE_NAME, &info)) << "hide " << hide;
        EXPECT_EQ(info.time, control_time());
    }
}

}  // namespace
