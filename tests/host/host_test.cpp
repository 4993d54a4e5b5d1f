// The window host on SDL's dummy video driver: the key table, and the real
// event pump fed with pushed events, checked through the driver's state.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "Wexo_Graphics/Wexo_mouse.h"
#include "control/control.h"
#include "control/control_internal.h"
#include "control/keys.h"
#include "control/time_control.h"
#include "interface/interface.h"
#include "observation/microscope.h"
#include "platform/raster.h"
#include "platform/sdl_host.h"

namespace {

constexpr const char* RECOVERY_FILE = "recent_pool_version_3.tdm";
constexpr long EMPTY_POOL_FILE_BYTES = 44216;

struct key_case {
    SDL_Keycode key;
    uint16_t code;
};

TEST(HostKeys, EveryCommandKeyGetsItsCodeAndOthersGetNone) {
    const key_case cases[] = {
        {SDLK_ESCAPE, KEY_ESCAPE},        {SDLK_PAGEUP, KEY_PAGE_UP},      {SDLK_PAGEDOWN, KEY_PAGE_DOWN},
        {SDLK_LEFT, KEY_LEFT},            {SDLK_UP, KEY_UP},               {SDLK_RIGHT, KEY_RIGHT},
        {SDLK_DOWN, KEY_DOWN},            {SDLK_a, 'A'},                   {SDLK_i, KEY_I},
        {SDLK_l, KEY_L},                  {SDLK_p, KEY_P},                 {SDLK_s, KEY_S},
        {SDLK_z, 'Z'},                    {SDLK_KP_PLUS, KEY_KEYPAD_PLUS}, {SDLK_KP_MINUS, KEY_KEYPAD_MINUS},
        {SDLK_F1, KEY_F1},                {SDLK_F12, KEY_F12},             {SDLK_EQUALS, KEY_PLUS_EQUALS},
        {SDLK_MINUS, KEY_MINUS},          {SDLK_SPACE, KEY_SPACE},         {SDLK_PERIOD, KEY_PERIOD},
        {SDLK_GREATER, KEY_PERIOD},       {SDLK_COMMA, KEY_COMMA},         {SDLK_LESS, KEY_COMMA},
        // Keys with no command.
        {SDLK_UNKNOWN, 0},  {SDLK_LSHIFT, 0},    {SDLK_TAB, 0},        {SDLK_KP_MULTIPLY, 0},
        {SDLK_KP_ENTER, 0}, {SDLK_HOME, 0},
    };
    for (const key_case& c : cases) {
        EXPECT_EQ(virtual_key_from_sdl(c.key), c.code) << SDL_GetKeyName(c.key);
    }
}

// Steps run one at a time at the start of a pump turn when the queue is
// empty: the events a step pushes have all been handled before the next step
// runs, and no tick has run in between. A step that pushes nothing lets one
// tick and one frame run before the next.
struct pump_script_type {
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    int turns_after_last_step = 0;
};

void run_next_step_when_idle(void* user) {
    auto* script = static_cast<pump_script_type*>(user);
    if (script->next == script->steps.size()) {
        script->turns_after_last_step += 1;
        return;
    }
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    script->steps[script->next++]();
}

void push(const SDL_Event& event) {
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}

void push_key_down(SDL_Keycode key, bool repeat) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(host_sdl_window());
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    push(event);
}

void push_button(uint32_t type, uint8_t button, int x, int y) {
    SDL_Event event = {};
    event.type = type;
    event.button.windowID = SDL_GetWindowID(host_sdl_window());
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    push(event);
}

void push_motion(int x, int y) {
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(host_sdl_window());
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = x;
    event.motion.y = y;
    push(event);
}

void push_size_change(int width, int height) {
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(host_sdl_window());
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    event.window.data1 = width;
    event.window.data2 = height;
    push(event);
}

void push_quit() {
    SDL_Event event = {};
    event.type = SDL_QUIT;
    push(event);
}

microscope_type microscope_now() {
    microscope_type m;
    get_microscope_data_for_saving_file(&m);
    return m;
}

// Each test runs the host in a fresh working directory, so the recovery file
// it writes is its own and none is loaded at start.
class HostPump : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        original_directory = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "tidemarl_host_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        std::filesystem::current_path(directory);
    }
    void TearDown() override {
        std::filesystem::current_path(original_directory);
        std::filesystem::remove_all(directory);
    }

    // Runs the host until the script pushes a quit (or a generous tick limit
    // stops a script that never does).
    int run(pump_script_type* script, uint32_t recovery_save_milliseconds = RECOVERY_SAVE_MILLISECONDS) {
        host_options_type options = default_host_options();
        options.recovery_save_milliseconds = recovery_save_milliseconds;
        options.control.seed_clock = 4321;
        options.control.use_recovery_file = true;
        options.control.pace_frames = false;
        options.turn_hook = run_next_step_when_idle;
        options.user = script;
        options.max_ticks = 5000;
        return run_host_with(&options);
    }

    std::filesystem::path original_directory;
    std::filesystem::path directory;
};

TEST_F(HostPump, HeldArrowKeysMoveTheViewOncePerRepeat) {
    struct arrow_case {
        SDL_Keycode key;
        float dx, dy;
    };
    const arrow_case arrows[] = {
        {SDLK_LEFT, -1, 0}, {SDLK_RIGHT, 1, 0}, {SDLK_UP, 0, 1}, {SDLK_DOWN, 0, -1}};
    constexpr int REPEATS = 3;
    pump_script_type script;
    microscope_type before = {};
    for (const arrow_case& arrow : arrows) {
        script.steps.push_back([&before, arrow] {
            before = microscope_now();
            push_key_down(arrow.key, false);
            for (int i = 1; i < REPEATS; i++) push_key_down(arrow.key, true);
        });
        script.steps.push_back([&before, arrow] {
            const microscope_type after = microscope_now();
            const double step = before.size * 0.01;
            EXPECT_NEAR(after.velocity.x - before.velocity.x, REPEATS * arrow.dx * step, 1e-3 * step)
                << SDL_GetKeyName(arrow.key);
            EXPECT_NEAR(after.velocity.y - before.velocity.y, REPEATS * arrow.dy * step, 1e-3 * step)
                << SDL_GetKeyName(arrow.key);
            EXPECT_EQ(after.autotracking_style, MicroscopeAutotrackingStyleNull);
        });
    }
    script.steps.push_back(push_quit);
    EXPECT_EQ(run(&script), 0);
    EXPECT_EQ(script.next, script.steps.size());
}

TEST_F(HostPump, RepeatedKeysEachReachTheDispatch) {
    pump_script_type script;
    script.steps.push_back([] { push_key_down(SDLK_i, false); });
    script.steps.push_back([] {
        ASSERT_TRUE(help_screen_on());
        EXPECT_EQ(get_interface()->help_screen.page, 1);
        push_key_down(SDLK_PAGEDOWN, false);
        push_key_down(SDLK_PAGEDOWN, true);
        push_key_down(SDLK_PAGEDOWN, true);
    });
    script.steps.push_back([] {
        EXPECT_EQ(get_interface()->help_screen.page, 4);
        // A key with no command changes nothing; Escape closes the page.
        push_key_down(SDLK_LSHIFT, false);
    });
    script.steps.push_back([] {
        EXPECT_TRUE(help_screen_on());
        EXPECT_EQ(get_interface()->help_screen.page, 4);
        push_key_down(SDLK_ESCAPE, false);
    });
    script.steps.push_back([] {
        EXPECT_FALSE(help_screen_on());
        push_quit();
    });
    EXPECT_EQ(run(&script), 0);
    EXPECT_EQ(script.next, script.steps.size());
}

TEST_F(HostPump, LeftAndRightButtonsPressAndReleaseAlikeAndOthersAreIgnored) {
    struct button_case {
        uint8_t button;
        bool handled;
    };
    const button_case buttons[] = {
        {SDL_BUTTON_LEFT, true}, {SDL_BUTTON_RIGHT, true}, {SDL_BUTTON_MIDDLE, false}, {SDL_BUTTON_X1, false}};
    pump_script_type script;
    int x = 200;
    for (const button_case& b : buttons) {
        x += 20;
        script.steps.push_back([b, x] {
            // A tick has run since the last release, so the button is up.
            ASSERT_EQ(Wexo_get_mouse_button_status(), WEXO_MOUSE_UP);
            push_button(SDL_MOUSEBUTTONDOWN, b.button, x, 150);
        });
        script.steps.push_back([b, x] {
            const mouse_type* mouse = Wexo_get_mouse();
            if (b.handled) {
                EXPECT_EQ(mouse->button_status, WEXO_MOUSE_JUST_PRESSED) << int(b.button);
                EXPECT_EQ(mouse->click.x, x);
                EXPECT_EQ(mouse->click.y, 150);
            } else {
                EXPECT_EQ(mouse->button_status, WEXO_MOUSE_UP) << int(b.button);
            }
            push_button(SDL_MOUSEBUTTONUP, b.button, x + 5, 160);
        });
        script.steps.push_back([b, x] {
            const mouse_type* mouse = Wexo_get_mouse();
            if (b.handled) {
                EXPECT_EQ(mouse->button_status, WEXO_MOUSE_JUST_RELEASED) << int(b.button);
                EXPECT_EQ(mouse->unclick.x, x + 5);
                EXPECT_EQ(mouse->unclick.y, 160);
            } else {
                EXPECT_EQ(mouse->button_status, WEXO_MOUSE_UP) << int(b.button);
            }
        });
    }
    script.steps.push_back(push_quit);
    EXPECT_EQ(run(&script), 0);
    EXPECT_EQ(script.next, script.steps.size());
}

TEST_F(HostPump, ADragBeyondTheTopLeftKeepsNegativePositions) {
    pump_script_type script;
    script.steps.push_back([] {
        push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 200);
        push_motion(-1, 200);
    });
    script.steps.push_back([] {
        EXPECT_EQ(control_state::mouse_x, -1);
        EXPECT_EQ(Wexo_get_mouse()->position.x, -1.0f);
        push_motion(-300, -20);
    });
    script.steps.push_back([] {
        EXPECT_EQ(control_state::mouse_x, -300);
        EXPECT_EQ(control_state::mouse_y, -20);
        push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, -310, -25);
    });
    script.steps.push_back([] {
        EXPECT_EQ(control_state::mouse_x, -310);
        EXPECT_EQ(control_state::mouse_y, -25);
        EXPECT_EQ(Wexo_get_mouse()->unclick.x, -310.0f);
        EXPECT_EQ(Wexo_get_mouse()->unclick.y, -25.0f);
        push_quit();
    });
    EXPECT_EQ(run(&script), 0);
    EXPECT_EQ(script.next, script.steps.size());
}

// A window of no size is drawn without failing, and once it has a size again
// the window shows the whole frame at that size.
TEST_F(HostPump, ASizeOfZeroDrawsNothingAndDrawingResumesAtTheNextSize) {
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 200;
    uint32_t time_at_zero = 0;
    pump_script_type script;
    script.steps.push_back([] { push_size_change(0, 0); });
    script.steps.push_back([&time_at_zero] {
        EXPECT_EQ(get_back_buffer_width(), 0);
        EXPECT_EQ(get_back_buffer_height(), 0);
        time_at_zero = control_time();
    });
    // A tick and a frame at size 0 have run before this step.
    script.steps.push_back([&time_at_zero] {
        EXPECT_EQ(control_time(), time_at_zero + 1);
        SDL_SetWindowSize(host_sdl_window(), WIDTH, HEIGHT);
    });
    script.steps.push_back([] {
        EXPECT_EQ(get_back_buffer_width(), WIDTH);
        EXPECT_EQ(get_back_buffer_height(), HEIGHT);
    });
    script.steps.push_back([] {
        std::vector<uint16_t> shown(WIDTH * HEIGHT, 0);
        const int pitch = WIDTH * static_cast<int>(sizeof(uint16_t));
        // Shown through a renderer, or straight on the window's surface.
        SDL_Renderer* renderer = SDL_GetRenderer(host_sdl_window());
        if (renderer != nullptr) {
            int output_width = 0, output_height = 0;
            ASSERT_EQ(SDL_GetRendererOutputSize(renderer, &output_width, &output_height), 0);
            EXPECT_EQ(output_width, WIDTH);
            EXPECT_EQ(output_height, HEIGHT);
            ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB555, shown.data(), pitch), 0)
                << SDL_GetError();
        } else {
            SDL_Surface* surface = SDL_GetWindowSurface(host_sdl_window());
            ASSERT_NE(surface, nullptr) << SDL_GetError();
            EXPECT_EQ(surface->w, WIDTH);
            EXPECT_EQ(surface->h, HEIGHT);
            ASSERT_EQ(SDL_ConvertPixels(WIDTH, HEIGHT, surface->format->format, surface->pixels, surface->pitch,
                                        SDL_PIXELFORMAT_RGB555, shown.data(), pitch),
                      0)
                << SDL_GetError();
        }
        const uint16_t* drawn = get_back_buffer_pixels();
        int differing = 0;
        for (int i = 0; i < WIDTH * HEIGHT; i++) differing += shown[i] != drawn[i];
        EXPECT_EQ(differing, 0);
        push_quit();
    });
    EXPECT_EQ(run(&script), 0);
    EXPECT_EQ(script.next, script.steps.size());
}

TEST_F(HostPump, QuitShutsDownAtOnceAndSavesThePond) {
    uint32_t time_at_quit = 0;
    pump_script_type script;
    script.steps.push_back([] {});
    script.steps.push_back([] {});
    script.steps.push_back([&time_at_quit] {
        EXPECT_FALSE(std::filesystem::exists(RECOVERY_FILE));
        time_at_quit = control_time();
        push_quit();
    });
    EXPECT_EQ(run(&script), 0);
    EXPECT_EQ(script.next, script.steps.size());
    EXPECT_EQ(control_time(), time_at_quit);
    // The turn that reads the quit is the last one.
    EXPECT_EQ(script.turns_after_last_step, 0);
    ASSERT_TRUE(std::filesystem::exists(RECOVERY_FILE));
    EXPECT_GT(static_cast<long>(std::filesystem::file_size(RECOVERY_FILE)), EMPTY_POOL_FILE_BYTES);
    EXPECT_EQ(host_sdl_window(), nullptr);
}

// An interrupt from the terminal, a polite kill, a closed terminal or the
// quit key end the program the same way as closing the window.
TEST_F(HostPump, InterruptAndTerminateSignalsShutDownAndSaveThePond) {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        std::filesystem::remove(RECOVERY_FILE);
        pump_script_type script;
        script.steps.push_back([signal_number] { std::raise(signal_number); });
        EXPECT_EQ(run(&script), 0) << signal_number;
        EXPECT_EQ(script.next, script.steps.size());
        EXPECT_LT(control_time(), 10u) << signal_number;
        EXPECT_TRUE(std::filesystem::exists(RECOVERY_FILE)) << signal_number;
    }
}

// A save at quit that fails keeps the window, which says what failed; a
// second quit leaves anyway with a failing status, or saves once the fault
// is mended.
TEST_F(HostPump, AFailedSaveAtQuitKeepsTheWindowAndSaysSo) {
    for (bool mended : {false, true}) {
        SCOPED_TRACE(mended ? "mended" : "left anyway");
        std::filesystem::remove(RECOVERY_FILE);
        pump_script_type first;
        first.steps.push_back([] { push_quit(); });
        ASSERT_EQ(run(&first), 0);
        ASSERT_EQ(chmod(RECOVERY_FILE, 0444), 0);
        const auto before = std::filesystem::last_write_time(RECOVERY_FILE);

        pump_script_type script;
        script.steps.push_back([] { std::raise(SIGHUP); });
        script.steps.push_back([mended] {
            ASSERT_NE(host_sdl_window(), nullptr);
            const interface_type* ui = get_interface();
            EXPECT_TRUE(ui->file_screen.on_off_switch);
            EXPECT_EQ(ui->file_screen.loading_status, FileLoadingStatusQuitSaveFailed);
            EXPECT_STREQ(interface_loading_subject()->file_name, RECOVERY_FILE);
            EXPECT_STREQ(interface_loading_subject()->failure, "it is write-protected");
            if (mended) chmod(RECOVERY_FILE, 0644);
            push_quit();
        });
        EXPECT_EQ(run(&script), mended ? 0 : 1);
        EXPECT_EQ(script.next, script.steps.size());
        EXPECT_EQ(std::filesystem::last_write_time(RECOVERY_FILE) != before, mended);
        chmod(RECOVERY_FILE, 0644);
    }
}

// The recovery file is saved every few minutes while the program runs (that
// the save leaves the pond's course alone is the driver's test).
TEST_F(HostPump, TheRecoveryFileIsSavedWhileRunning) {
    for (uint32_t every : {1u, RECOVERY_SAVE_MILLISECONDS}) {
        std::filesystem::remove(RECOVERY_FILE);
        pump_script_type script;
        bool saved_while_running = false;
        for (int i = 0; i < 10; i++) script.steps.push_back([] { SDL_Delay(1); });
        script.steps.push_back([&saved_while_running] {
            saved_while_running = std::filesystem::exists(RECOVERY_FILE);
            push_quit();
        });
        ASSERT_EQ(run(&script, every), 0);
        EXPECT_EQ(saved_while_running, every == 1u) << every;
        EXPECT_TRUE(std::filesystem::exists(RECOVERY_FILE));
    }
}

// A huge window: what is drawn and shown is capped at the raster's size,
// and a normal size afterwards draws as before.
TEST_F(HostPump, AHugeWindowDrawsACappedPicture) {
    pump_script_type script;
    script.steps.push_back([] { push_size_change(32767, 32767); });
    script.steps.push_back([] {});
    script.steps.push_back([] {
        EXPECT_LE(get_back_buffer_width(), RASTER_MAX_WIDTH);
        EXPECT_LE(get_back_buffer_height(), RASTER_MAX_HEIGHT);
        EXPECT_GT(get_back_buffer_width(), 0);
        push_size_change(640, 480);
    });
    script.steps.push_back([] {});
    script.steps.push_back([] {
        EXPECT_EQ(get_back_buffer_width(), 640);
        EXPECT_EQ(get_back_buffer_height(), 480);
        push_quit();
    });
    EXPECT_EQ(run(&script), 0);
    EXPECT_EQ(script.next, script.steps.size());
}

// A paused pond whose screen stands still lets the window sleep between
// frames until input comes; input wakes it at once, and space runs it again.
TEST_F(HostPump, APausedStillPondSleepsUntilInput) {
    pump_script_type script;
    uint32_t paused_at = 0;
    uint32_t start = 0;
    uint32_t woken = 0;
    script.steps.push_back([] { push_key_down(SDLK_SPACE, false); });
    script.steps.push_back([&paused_at] {
        ASSERT_TRUE(pond_paused());
        paused_at = control_time();
        // A view that tracks nothing and glides nowhere.
        microscope_type m = microscope_now();
        m.autotracking_style = MicroscopeAutotrackingStyleNull;
        m.velocity = {0.0f, 0.0f};
        m.zoom_velocity = 0.0f;
        m.timer = MICROSCOPE_AWAKE_TICKS;
        set_microscope_data(&m);
    });
    script.steps.push_back([] {});  // a turn to settle
    script.steps.push_back([&start] { start = SDL_GetTicks(); });
    for (int i = 0; i < 3; i++) script.steps.push_back([] {});
    script.steps.push_back([&start, &woken] {
        // Three idle turns, each a frame and a nap of PAUSED_IDLE_MILLISECONDS.
        EXPECT_GE(SDL_GetTicks() - start, 3 * PAUSED_IDLE_MILLISECONDS - 20);
        woken = SDL_GetTicks();
        push_motion(100, 100);
    });
    script.steps.push_back([&woken, &paused_at] {
        EXPECT_LT(SDL_GetTicks() - woken, PAUSED_IDLE_MILLISECONDS / 2) << "input wakes the window";
        EXPECT_EQ(control_time(), paused_at);
        push_key_down(SDLK_SPACE, false);
    });
    script.steps.push_back([] {});
    script.steps.push_back([&paused_at] {
        EXPECT_FALSE(pond_paused());
        EXPECT_GT(control_time(), paused_at);
        push_quit();
    });
    EXPECT_EQ(run(&script), 0);
    EXPECT_EQ(script.next, script.steps.size());
}

}  // namespace
