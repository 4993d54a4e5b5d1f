// The microscope: the user's square view onto the pond. It moves and zooms
// with inertia, stays inside the pond, can follow something interesting by
// itself, and sets the level-0 mapping that all pond drawing and all mouse
// mapping go through.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Wexo_Graphics/Wexo_types.h"
#include "swimbots/swimmer_record.h"

enum MicroscopeAutotrackingStyle : int8_t {
    MicroscopeAutotrackingStyleNull = -1,
    MicroscopeAutotrackingStyleFittest = 0,
    MicroscopeAutotrackingStyleSelected = 1,
    MicroscopeAutotrackingStyleActivity = 2,
    MicroscopeAutotrackingStyleMostHungry = 3,
    MicroscopeAutotrackingStyleMutualLove = 4,
    MicroscopeAutotrackingStyleMostLoved = 5,
    MicroscopeAutotrackingStyleBestLover = 6,
    MicroscopeAutotrackingStyleLoveTriangle = 7,
    MicroscopeAutotrackingStyleResources = 8,
    MicroscopeAutotrackingStyleNumMicroscopeAutotrackingStyles = 9,
};

// Also the pool file's record, byte for byte.
struct microscope_type {
    int32_t timer;  // ticks since the view was disturbed; it moves while below 20
    MicroscopeAutotrackingStyle autotracking_style;
    float size;  // side of the square region, 200 to the pond's height
    float zoom_velocity;
    vector_2D_type center;
    vector_2D_type autotracking_focus;
    vector_2D_type velocity;
    float left;
    float bottom;
    float right;
    float top;
};

static_assert(sizeof(microscope_type) == 56);
static_assert(offsetof(microscope_type, timer) == 0);
static_assert(offsetof(microscope_type, autotracking_style) == 4);
static_assert(offsetof(microscope_type, size) == 8);
static_assert(offsetof(microscope_type, zoom_velocity) == 12);
static_assert(offsetof(microscope_type, center) == 16);
static_assert(offsetof(microscope_type, autotracking_focus) == 24);
static_assert(offsetof(microscope_type, velocity) == 32);
static_assert(offsetof(microscope_type, left) == 40);
static_assert(offsetof(microscope_type, bottom) == 44);
static_assert(offsetof(microscope_type, right) == 48);
static_assert(offsetof(microscope_type, top) == 52);

constexpr float MICROSCOPE_MIN_SIZE = 200.0f;
constexpr int MICROSCOPE_AWAKE_TICKS = 20;

void initialize_microscope();
void initialize_microscope_timer();
void compute_microscope();
// The view's own glide only, without following anything: it comes to rest
// within MICROSCOPE_AWAKE_TICKS of the last push, as a paused pond's view must.
void coast_microscope();

// User actions; each wakes the view and ends autotracking.
void translate_microscope(float x, float y);
void zoom_microscope(float amount);
void push_microscope_view(int mouse_x, int mouse_y);
// Scales the view's side by factor at once (within its limits), keeping the
// pond point `about` where it is in the window; the glide stops.
void zoom_microscope_about(float factor, vector_2D_type about);

void set_microscope_magnification(double size);
// The view's glide and zoom stop where they are.
void stop_microscope_glide();
void aim_microscope_at_dense_area_of_swimmers(double size);
void aim_microscope_at_best_mate_pursuer(double size);

// Returns non-zero only for a group style whose group was found.
int set_microscope_autotracking_style(MicroscopeAutotrackingStyle style);
MicroscopeAutotrackingStyle microscope_autotracking_style();

void set_global_view_of_microscope(int on);
int global_view_of_microscope();

void adjust_microscope_to_resize();

// Writes left, right, bottom and top only.
void get_microscope_view(rectangle_type* view);

void get_microscope_data_for_saving_file(microscope_type* out);
void set_microscope_data(const microscope_type* in);
// What the pool file does not keep of the view's tracking: the clock of its
// next search and the group it follows.
void get_microscope_tracking(uint32_t* search_clock, swimmer_group_type* tracked);
void set_microscope_tracking(uint32_t search_clock, const swimmer_group_type* tracked);
