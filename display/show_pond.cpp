// The pond's furniture: the ring that marks a touch, glints on the water,
// the wall with its handles and, in global view, where the microscope is.
#include "display/show_pond.h"

#include <cassert>
#include <cmath>
#include <numbers>

#include "Wexo_Graphics/Wexo_exact_sine.h"
#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "Wexo_Graphics/Wexo_randomizer.h"
#include "observation/microscope.h"

namespace {

constexpr int NUM_SPARKLES = 50;
constexpr int BLACK = 0;
constexpr int WHITE = 1;
constexpr int FRAME_GRAY = 20;
constexpr int EARLY_RING_COLOR = 31;
constexpr int SPARKLE_COLOR = 29;
constexpr int WALL_COLOR = 31;

display_pond_type display_pond;
rectangle_type microscope;
float max_cursor_dab_radius = 0.0f;

void display_cursor_dab(const cursor_dab_type& dab) {
    int k = dab.clock;
    // A grab pulls the ring in from full size; a touch or release spreads it out.
    if (dab.in) k = CURSOR_DAB_STEPS - k;
    color(k < 3.5 ? EARLY_RING_COLOR : SPARKLE_COLOR);
    float one_seventh = 1.0f / 7.0f;
    circ(dab.position.x, dab.position.y, k * one_seventh * max_cursor_dab_radius);
}

void display_sparkles() {
    assert(display_pond.num_sparkles <= MAX_POND_SPARKLES && "display_pond.num_sparkles <= MAX_POND_SPARKLES");
    color(SPARKLE_COLOR);
    for (int i = 0; i < display_pond.num_sparkles; i++) {
        sparkle_type& sparkle = display_pond.sparkle[i];
        sparkle.age += 1;
        if (sparkle.age > display_pond.num_sparkles) {
            // Two separate draws, x first: the order is part of the random stream.
            float r1 = Wexo_random();
            float r2 = Wexo_random();
            sparkle.position.x = microscope.left + (microscope.right - microscope.left) * r1;
            sparkle.position.y = microscope.bottom + (microscope.top - microscope.bottom) * r2;
            sparkle.age = 0;
            sparkle.size = (microscope.right - microscope.left) * 0.03;
        }
        double h = sparkle.size * display_pond.sine_table[sparkle.age];
        move2(sparkle.position.x - h, sparkle.position.y);
        draw2(sparkle.position.x + h, sparkle.position.y);
    }
}

void display_wall_handles(const pond_obstacle_type& wall) {
    // The square of the grab ratio: a small mark, not the reach of a grab.
    double radius = wall.grab_radius_ratio * wall.grab_radius_ratio * (microscope.right - microscope.left);
    if (wall.grabbed_status == 1) {
        color(WHITE);
        circf(wall.end1.x, wall.end1.y, radius);
        color(FRAME_GRAY);
        circ(wall.end2.x, wall.end2.y, radius);
    } else if (wall.grabbed_status == 2) {
        color(WHITE);
        circf(wall.end2.x, wall.end2.y, radius);
        color(FRAME_GRAY);
        circ(wall.end1.x, wall.end1.y, radius);
    } else {
        color(FRAME_GRAY);
        circ(wall.end2.x, wall.end2.y, radius);
        circ(wall.end1.x, wall.end1.y, radius);
    }
}

}  // namespace

void initialize_display_pond(const pond_type* /*pond*/) {
    display_pond.num_sparkles = NUM_SPARKLES;
    for (int i = 0; i < MAX_POND_SPARKLES; i++) {
        display_pond.sparkle[i].position = {0.0f, 0.0f};
        display_pond.sparkle[i].size = 0.0f;
        // Staggered ages make the first sparkles appear one frame apart.
        display_pond.sparkle[i].age = i;
        // Our own sine: C libraries differ in the last bit for some of these.
        display_pond.sine_table[i] =
            Wexo_exact_sine(static_cast<double>(i) / display_pond.num_sparkles * std::numbers::pi);
    }
}

void display_pond_graphics(const pond_type* pond) {
    assert(pond != nullptr);
    get_microscope_view(&microscope);
    max_cursor_dab_radius = (microscope.right - microscope.left) * 0.03;

    if (global_view_of_microscope()) {
        linewidth(2.0);
        color(FRAME_GRAY);
        rect(microscope.left, microscope.bottom, microscope.right, microscope.top);
        // The global mapping shows empty space right of the pond; black it out.
        // The width of 2 stays in force for the rest of this frame's world drawing.
        color(BLACK);
        rectf(pond->edge.right, pond->edge.top, pond->edge.right + 10000.0, pond->edge.bottom);
    }

    if (pond->cursor_dab.clock < CURSOR_DAB_STEPS) display_cursor_dab(pond->cursor_dab);

    display_sparkles();

    color(WALL_COLOR);
    draw_2D_line(&pond->obstacle.end1, &pond->obstacle.end2);
    display_wall_handles(pond->obstacle);
}

void map_screen_coordinate_to_pond_coordinate(int mouse_x, int mouse_y, float* x, float* y) {
    map_screen_coordinate_to_world_coordinate(mouse_x, mouse_y, x, y);
}
