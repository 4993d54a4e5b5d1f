// A whole frame of a living pond, drawn by the driver with every screen in
// turn and at every distance, allocates nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>

#include "control/control.h"
#include "interface/interface.h"
#include "observation/microscope.h"

namespace {
// Counts calls of the replaced operator new across the whole process. Memory taken directly with
// malloc is not counted.
long allocations = 0;
}

// Array new is counted too, since its default form calls this one. Zero bytes become one because
// new must not return null.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Both forms of delete must use free, to match the malloc above.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void ticks(int n) {
    for (int i = 0; i < n; i++) compute();
}

// Only show_graphics runs between the two readings, so ticks, screen switches and test messages
// may allocate without affecting the result.
long allocations_while_drawing(window_type* window, int frames) {
    const long before = allocations;
    for (int i = 0; i < frames; i++) show_graphics(window);
    return allocations - before;
}

TEST(Frame, DrawingAWholeFrameAllocatesNothing) {
    // No recovery file is read or written, but keep the directory clean anyway.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tidemarl_frame_test";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);

    window_type window = {600, 500, nullptr, nullptr};
    control_options_type options = default_control_options();
    // A fixed seed clock gives the same pond on each run.
    options.seed_clock = 4270;
    options.use_recovery_file = false;
    options.pace_frames = false;
    initialize_with_options(&window, &options);
    resize_screen(&window);
    ticks(300);

    struct view_case_type {
        const char* name;
        double size;
        int global;
    };
    const view_case_type views[] = {{"very close", 300.0, 0}, {"close", 1200.0, 0},
                                    {"far", 6000.0, 0}, {"global", 1000.0, 1}};
    // Each function takes 1 to open its screen and 0 to close it, so the screens are shown one at
    // a time.
    void (*const screens[])(int) = {switch_title,       switch_file_screen, switch_mate_screen,
                                    switch_stats_screen, switch_help_screen, switch_view_screen,
                                    switch_message_screen};
    for (const view_case_type& view : views) {
        SCOPED_TRACE(view.name);
        set_microscope_magnification(view.size);
        set_global_view_of_microscope(view.global);
        for (void (*screen)(int) : screens) {
            screen(1);
            ticks(10);  // past the opening animation
            // The first frame after opening counts as well, so a buffer allocated lazily on first
            // use would fail here.
            EXPECT_EQ(allocations_while_drawing(&window, 3), 0);
            screen(0);
        }
    }
    terminate();
}

}  // namespace
