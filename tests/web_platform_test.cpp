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
#include "control/pacing.h"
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
        {"Escape", "Escape", 27},   {"PageUp", "PageUp", 33},       {"PageDown", "PageDown", 34},
        {"ArrowLeft", "ArrowLeft", 37}, {"ArrowUp", "ArrowUp", 38}, {"ArrowRight", "ArrowRight", 39},
        {"ArrowDown", "ArrowDown", 40}, {"F1", "F1", 112},          {"F12", "F12", 123},
        {"i", "KeyI", 73},          {"I", "KeyI", 73},              {"l", "KeyL", 76},
        {"p", "KeyP", 80},          {"s", "KeyS", 83},              {" ", "Space", 32},
        // Plus and minus: the keypad's by position, the main keyboard's by
        // character, wherever the layout puts them (shifted or not).
        {"+", "NumpadAdd", 107},    {"-", "NumpadSubtract", 109},   {"=", "Equal", 187},
        {"+", "Equal", 187},        {"+", "BracketRight", 187},     {"-", "Minus", 189},
        {"-", "Slash", 189},
        // No command: the other keypad keys, modifiers, unknown characters.
        {"1", "Numpad1", 0},        {"Enter", "NumpadEnter", 0},    {"*", "NumpadMultiply", 0},
        {"Shift", "ShiftLeft", 0},  {"Tab", "Tab", 0},              {"Home", "Home", 0},
        {"Dead", "BracketLeft", 0}, {"\xc3\xa9", "Digit2", 0},      {"", "", 0},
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

// The pump's clock: the animation frame's time stamp, which the tick's own
// pacing reading also sees.
uint32_t fake_now = 0;
uint32_t read_fake(void*) { return fake_now; }
void sleep_fake(uint32_t, void*) { ADD_FAILURE() << "the page's tick must never wait"; }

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
};

// Turns come at the display's rate; a tick and its frame run only once the
// wait the previous tick would have made is over (at least 33 ms from the
// reading the tick before it took), and at the first turn that allows it.
TEST_F(WebDriverTest, PumpKeepsThePacingRuleBySkippingTurns) {
    struct rate_case {
        uint32_t start;
        uint32_t turn_ms;
    };
    // 60 Hz, 144 Hz, a slow 20 Hz display, and a counter about to wrap.
    const rate_case cases[] = {{1000, 16}, {1000, 7}, {1000, 50}, {0xFFFFFF00u, 16}};
    for (const rate_case& c : cases) {
        start(false);
        std::vector<uint32_t> tick_times;
        for (int turn = 0; turn < 200; ++turn) {
            fake_now = c.start + static_cast<uint32_t>(turn) * c.turn_ms;
            const uint32_t time_before = control_time();
            const int frames_before = frames_presented;
            const bool ticked = web_pump_turn(&window, fake_now);
            EXPECT_EQ(control_time() - time_before, ticked ? 1u : 0u);
            EXPECT_EQ(frames_presented - frames_before, ticked ? 1 : 0);
            // Due: the first turn, and any turn 33 ms past the tick before the last.
            const size_t n = tick_times.size();
            const bool due = n < 2 || fake_now - tick_times[n - 2] >= static_cast<uint32_t>(FRAME_TIME_LIMIT);
            EXPECT_EQ(ticked, due) << "turn " << turn << " every " << c.turn_ms << " ms";
            if (ticked) tick_times.push_back(fake_now);
        }
        // Over two ticks the period averages between half the limit and the limit.
        const double period = static_cast<double>(tick_times.back() - tick_times.front()) / (tick_times.size() - 1);
        EXPECT_GE(period, std::max(FRAME_TIME_LIMIT / 2.0, static_cast<double>(c.turn_ms)) - 1.0) << c.turn_ms;
        EXPECT_LE(period, std::max(static_cast<double>(FRAME_TIME_LIMIT), static_cast<double>(c.turn_ms)) + 1.0) << c.turn_ms;
        terminate();
    }
    start(false);  // for TearDown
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
