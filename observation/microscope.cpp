// The microscope's view: motion with inertia, the pond constraint, the
// projection onto level 0 and autotracking.
#include "observation/microscope.h"

#include <cassert>
#include <cmath>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "Wexo_Graphics/Wexo_vector_tools.h"
#include "environment/pond.h"
#include "swimbots/swimmers.h"

namespace {

// Side of the square view that the activity, outstanding-swimmer and selected styles settle on;
// the group styles derive theirs from how far apart the members are.
constexpr float TRACKING_SIZE = 513.0f;
// The clock is compared with "greater than", so a limit of 10 gives a search on each 11th tracked
// tick, and 30 gives one on each 31st.
constexpr unsigned REQUERY_TICKS = 10;
constexpr unsigned MOST_LOVED_REQUERY_TICKS = 30;
constexpr int MAX_GROUP_MEMBERS = 6;

microscope_type microscope;
rectangle_type pond_edge;
// Counts ticks since the last search for an outstanding swimmer. It is kept outside the microscope
// record, so it is read and restored separately, together with the group.
uint32_t most_fit_clock = 0;
swimmer_group_type group;
int global_view = 0;
// A square window until the first resize tells us otherwise.
float aspect = 1.0f;
// Both are derived from aspect and must change with it. Zero, the value for a square window, means
// nothing is cut from that direction.
float one_minus_aspect = 0.0f;
float one_minus_aspect_recip = 0.0f;
// Mouse position at the last push; the next push turns the difference into velocity.
int old_x = 0;
int old_y = 0;

vector_2D_type pond_center() {
    vector_2D_type c;
    c.x = (pond_edge.left + pond_edge.right) * 0.5f;
    c.y = (pond_edge.bottom + pond_edge.top) * 0.5f;
    return c;
}

// The sides follow from center and size, so this must run after either changes and before the pond
// constraint, which tests the sides.
void compute_sides() {
    microscope.left = microscope.center.x - microscope.size * 0.5;
    microscope.right = microscope.center.x + microscope.size * 0.5;
    microscope.bottom = microscope.center.y - microscope.size * 0.5;
    microscope.top = microscope.center.y + microscope.size * 0.5;
}

// Expects sides fresh from compute_sides. At an edge it moves the whole square back inside and
// stops the motion on that axis only. With the pond's left edge at 0, size 400 and center.x 150,
// left is -50; it becomes 0, center.x 200 and right 400, while velocity.y is untouched.
void constrain_to_pond_boundaries() {
    if (microscope.size > pond_edge.height) microscope.size = pond_edge.height;
    if (microscope.size < MICROSCOPE_MIN_SIZE) microscope.size = MICROSCOPE_MIN_SIZE;

    if (microscope.left < pond_edge.left) {
        microscope.left = pond_edge.left;
        microscope.center.x = pond_edge.left + microscope.size * 0.5;
        microscope.right = pond_edge.left + microscope.size;
        microscope.velocity.x = 0.0f;
    }
    if (microscope.right > pond_edge.right) {
        microscope.right = pond_edge.right;
        microscope.center.x = pond_edge.right - microscope.size * 0.5;
        microscope.left = pond_edge.right - microscope.size;
        microscope.velocity.x = 0.0f;
    }
    if (microscope.bottom < pond_edge.bottom) {
        microscope.bottom = pond_edge.bottom;
        microscope.center.y = pond_edge.bottom + microscope.size * 0.5;
        microscope.top = pond_edge.bottom + microscope.size;
        microscope.velocity.y = 0.0f;
    }
    if (microscope.top > pond_edge.top) {
        microscope.top = pond_edge.top;
        microscope.center.y = pond_edge.top - microscope.size * 0.5;
        microscope.bottom = pond_edge.top - microscope.size;
        microscope.velocity.y = 0.0f;
    }
}

// The graphics library scales x by the client height, so a region of equal
// width and height shows at equal scale; the band is cut to the window's shape.
void project_microscope_view() {
    // The global view changes only what is projected; the microscope's own region stays as it is
    // and shows again when the mode is turned off.
    if (global_view) {
        ortho2(pond_edge.left, pond_edge.right, pond_edge.bottom, pond_edge.top);
        return;
    }
    double h = microscope.size * 0.5;
    // In a wide window the full width shows and the height is cut evenly. With aspect 2 and size
    // 400, t is 100: the mapped region is the left 200 by the middle 200, and the window, twice as
    // wide as high, extends it to the full 400.
    if (aspect > 1.0f) {
        double t = h * one_minus_aspect_recip;
        ortho2(microscope.left, microscope.right - microscope.size * one_minus_aspect_recip,
               microscope.bottom + t, microscope.top - t);
    } else {
        // A tall window shows the full height and the middle of the width. With aspect 0.5 and
        // size 400, t is 100, so the visible band runs from left + 100 to left + 300.
        double t = h * one_minus_aspect;
        ortho2(microscope.left + t, microscope.right + t, microscope.bottom, microscope.top);
    }
}

// A target far outside the view is reached at once rather than swum to.
void jump_if_far(vector_2D_type d) {
    if (Wexo_magnitude_2D(d) > 2.0 * microscope.size) microscope.center = microscope.autotracking_focus;
}

// Sets the velocity instead of adding to it, so following never builds up speed. A target 100 away
// gives velocity 6, which the coast damps to 4.8 before moving. Clearing the timer keeps the view
// awake while it follows.
void track_focus(vector_2D_type d, float target_size, double size_rate) {
    microscope.timer = 0;
    microscope.velocity.x = d.x * 0.06;
    microscope.velocity.y = d.y * 0.06;
    microscope.size -= (microscope.size - target_size) * size_rate;
}

void track_activity() {
    microscope.timer = 0;
    bool found = false;
    vector_2D_type centroid = centroid_of_swimmers_in_area(&microscope.center, microscope.size, &found);
    // With no swimmer in view there is no centroid to drift toward, so the view cuts straight to a
    // dense clump at the tracking size.
    if (!found) {
        microscope.size = TRACKING_SIZE;
        microscope.center = get_centroid_of_dense_clump_of_swimmers(TRACKING_SIZE);
        return;
    }
    microscope.autotracking_focus = centroid;
    microscope.velocity.x = (centroid.x - microscope.center.x) * 0.01;
    microscope.velocity.y = (centroid.y - microscope.center.y) * 0.01;
    microscope.size -= (microscope.size - TRACKING_SIZE) * 0.05;
}

// The search runs only when the clock passes its limit. In between, the view goes on easing toward
// the last position found, even if that swimmer has moved on.
void track_outstanding_swimmer(MicroscopeAutotrackingStyle style) {
    most_fit_clock += 1;
    unsigned limit = style == MicroscopeAutotrackingStyleMostLoved ? MOST_LOVED_REQUERY_TICKS : REQUERY_TICKS;
    if (most_fit_clock > limit) {
        most_fit_clock = 0;
        if (style == MicroscopeAutotrackingStyleBestLover)
            microscope.autotracking_focus = position_of_best_mate_pursuer();
        else if (style == MicroscopeAutotrackingStyleMostHungry)
            microscope.autotracking_focus = position_of_biggest_eater();
        else
            microscope.autotracking_focus = position_of_most_pursued();
    }
    vector_2D_type d = Wexo_subtract_2D(microscope.autotracking_focus, microscope.center);
    jump_if_far(d);
    track_focus(d, TRACKING_SIZE, 0.1);
}

void track_selected() {
    int found = 0;
    microscope.autotracking_focus = position_of_selected_swimmer(&found);
    // Without a selected swimmer the timer is not cleared, so the view coasts to rest instead of
    // being held awake.
    if (!found) return;
    vector_2D_type d = Wexo_subtract_2D(microscope.autotracking_focus, microscope.center);
    track_focus(d, TRACKING_SIZE, 0.1);
}

// Aims at the mean position of the members, not the middle of their box, and sizes the view from
// the box.
void track_group() {
    get_swimmer_group(&group);
    vector_2D_type sum = {0.0f, 0.0f};
    // Starts inverted so that the first member sets every side.
    float box_left = pond_edge.right;
    float box_right = pond_edge.left;
    float box_bottom = pond_edge.top;
    float box_top = pond_edge.bottom;
    int count = 0;
    int members = group.num_swimmers < MAX_GROUP_MEMBERS ? group.num_swimmers : MAX_GROUP_MEMBERS;
    for (int m = 0; m < members; m++) {
        int id = group.swimmer_ID[m];
        // Slots without a valid swimmer number are skipped, and the mean divides by the members
        // actually counted.
        if (id < 0 || id >= MAX_SWIMMERS) continue;
        vector_2D_type p = position_of_swimmer(id);
        sum = Wexo_add_2D(sum, p);
        if (p.x < box_left) box_left = p.x;
        if (p.x > box_right) box_right = p.x;
        if (p.y < box_bottom) box_bottom = p.y;
        if (p.y > box_top) box_top = p.y;
        count++;
    }
    if (count == 0) return;
    microscope.autotracking_focus = Wexo_scale_2D(sum, 1.0 / count);

    float horizontal = std::fabs(box_right - box_left);
    float vertical = std::fabs(box_top - box_bottom);
    // The longer side of the box plus half as much again. Members 300 apart across and 100 apart
    // vertically ask for a view of 450. A single member asks for 0, and the pond constraint then
    // holds the view at its minimum size.
    float target = 1.5 * (horizontal > vertical ? horizontal : vertical);

    if (microscope.size < MICROSCOPE_MIN_SIZE) microscope.size = MICROSCOPE_MIN_SIZE;
    vector_2D_type d = Wexo_subtract_2D(microscope.autotracking_focus, microscope.center);
    jump_if_far(d);
    track_focus(d, target, 0.01);
}

void compute_autotracking() {
    switch (microscope.autotracking_style) {
    case MicroscopeAutotrackingStyleActivity:
        track_activity();
        break;
    case MicroscopeAutotrackingStyleBestLover:
    case MicroscopeAutotrackingStyleMostHungry:
    case MicroscopeAutotrackingStyleMostLoved:
        track_outstanding_swimmer(microscope.autotracking_style);
        break;
    case MicroscopeAutotrackingStyleSelected:
        track_selected();
        break;
    case MicroscopeAutotrackingStyleMutualLove:
    case MicroscopeAutotrackingStyleLoveTriangle:
    case MicroscopeAutotrackingStyleResources:
        track_group();
        break;
    // Styles without a case, Null among them, steer nothing and leave the view to its own glide.
    default:
        break;
    }
}

}  // namespace

void initialize_microscope() {
    get_pond_edges(&pond_edge.left, &pond_edge.bottom, &pond_edge.right, &pond_edge.top);
    compute_sides();
    microscope.timer = 0;
    // Width and height must be set before set_microscope_magnification below, whose constraint
    // caps the size at the pond's height; a height of 0 would force the view to its minimum size.
    pond_edge.width = pond_edge.right - pond_edge.left;
    pond_edge.height = pond_edge.top - pond_edge.bottom;
    microscope.center = pond_center();
    microscope.velocity = {0.0f, 0.0f};
    microscope.zoom_velocity = 0.0f;
    most_fit_clock = 0;
    global_view = 0;
    microscope.autotracking_focus = microscope.center;
    set_microscope_magnification(pond_edge.height);
}

void initialize_microscope_timer() { microscope.timer = 0; }

void get_microscope_tracking(uint32_t* search_clock, swimmer_group_type* tracked) {
    *search_clock = most_fit_clock;
    *tracked = group;
}

void set_microscope_tracking(uint32_t search_clock, const swimmer_group_type* tracked) {
    most_fit_clock = search_clock;
    group = *tracked;
}

// Tracking goes first so that the velocity, size and cleared timer it sets take effect in the same
// tick's coast.
void compute_microscope() {
    compute_autotracking();
    coast_microscope();
}

void coast_microscope() {
    if (microscope.timer >= MICROSCOPE_AWAKE_TICKS) return;

    microscope.timer += 1;
    // Velocity is damped before it is applied, so a single push of 10 moves the view 8, then 6.4,
    // and so on, about 39.5 in the 20 ticks before it rests.
    microscope.velocity.x *= 0.8;
    microscope.velocity.y *= 0.8;
    microscope.zoom_velocity *= 0.8;
    microscope.center.x += microscope.velocity.x;
    microscope.center.y += microscope.velocity.y;
    microscope.size += microscope.zoom_velocity;
    // The order matters: the sides come from the new center and size, the constraint corrects
    // them, and the projection reads the result.
    compute_sides();
    constrain_to_pond_boundaries();
    project_microscope_view();
}

void translate_microscope(float x, float y) {
    microscope.timer = 0;
    // Scaling by size makes a push cover the same share of the view at any zoom. With x = 1 and
    // size 400 the velocity grows by 4.
    microscope.velocity.x += x * microscope.size * 0.01;
    microscope.velocity.y += y * microscope.size * 0.01;
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
}

void zoom_microscope(float amount) {
    microscope.timer = 0;
    // A positive amount widens the view and a negative one narrows it, in proportion to the
    // present size.
    microscope.zoom_velocity += amount * microscope.size * 0.01;
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
}

void zoom_microscope_about(float factor, vector_2D_type about) {
    // Written as a negated comparison so that a NaN factor is rejected along with zero and
    // negative ones.
    if (!(factor > 0.0f) || !std::isfinite(about.x) || !std::isfinite(about.y)) return;
    float size = microscope.size * factor;
    if (size > pond_edge.height) size = pond_edge.height;
    if (size < MICROSCOPE_MIN_SIZE) size = MICROSCOPE_MIN_SIZE;
    // The ratio comes from the limited size, not from factor, so the center does not drift once a
    // limit is reached. With size 400, factor 0.5, center.x 1000 and about.x 1100, the center
    // moves to 1050: the point stays a quarter of the view right of center. Near the pond's edge
    // the constraint may still shift it.
    const float ratio = size / microscope.size;
    microscope.center.x = about.x + (microscope.center.x - about.x) * ratio;
    microscope.center.y = about.y + (microscope.center.y - about.y) * ratio;
    microscope.size = size;
    stop_microscope_glide();
    microscope.timer = 0;
    microscope.autotracking_style = MicroscopeAutotrackingStyleNull;
    compute_sides();
    constrain_to_pond_boundaries();
    project_microscope_view();
}

void push_microscope_view(int mouse_x, int mouse_y) {
    // A drag that starts after a rest only records where the mouse is, so the
    // view never leaps by the distance the mouse travelled while nobody dragged.
    if (microscope.timer < 2 && microscope.autotracking_style == MicroscopeAutotrackingStyleNull) {
        // A drag of 10 pixels at size 400 adds 2 to the velocity. The first push after
        // autotracking adds nothing: it records the mouse and sets the Null style, which lets the
        // next one count.
        microscope.velocity.x -= (mouse_x - old_x) * microscope.size * 0.0005;
        microscope.velocity.y += (mouse_y - old_y) * microscope.size * 0.0005;
    }
    old_x = mouse_x;
    old_y = mouse_y;
    microscope.timer = 0;
    microscope.autotracking_style = MicroscopeAutotrackingStyleNull;
}

// The center is set after the constraint, so the view ends up in the middle of the pond. The
// cleared timer lets the next coast bring the sides and the projection up to date.
void set_microscope_magnification(double size) {
    microscope.size = size;
    constrain_to_pond_boundaries();
    microscope.center = pond_center();
    microscope.timer = 0;
}

void stop_microscope_glide() {
    microscope.velocity = {0.0f, 0.0f};
    microscope.zoom_velocity = 0.0f;
}

// Changes only size and center; limits, sides and projection follow at the next coast that finds
// the view awake.
void aim_microscope_at_dense_area_of_swimmers(double size) {
    microscope.size = size;
    microscope.center = get_centroid_of_dense_clump_of_swimmers(size);
}

void aim_microscope_at_best_mate_pursuer(double size) {
    microscope.center = position_of_best_mate_pursuer();
    microscope.size = size;
    constrain_to_pond_boundaries();
    microscope.center = pond_center();
    microscope.timer = 0;
    release_grabbed_swimmer();
}

int set_microscope_autotracking_style(MicroscopeAutotrackingStyle style) {
    // The style is stored before the group is sought, so it stands even when the search returns 0.
    microscope.autotracking_style = style;
    switch (style) {
    case MicroscopeAutotrackingStyleMutualLove:
        return set_swimmer_group(SwimmerGroupKindMutualLove);
    case MicroscopeAutotrackingStyleLoveTriangle:
        return set_swimmer_group(SwimmerGroupKindLoveTriangle);
    case MicroscopeAutotrackingStyleResources:
        return set_swimmer_group(SwimmerGroupKindResources);
    default:
        return 0;
    }
}

MicroscopeAutotrackingStyle microscope_autotracking_style() { return microscope.autotracking_style; }

void set_global_view_of_microscope(int on) {
    microscope.timer = 0;
    global_view = on;
    // The cap applies when turning the mode on and off alike: in a pond 8000 wide the view is at
    // most 4000 afterwards.
    if (microscope.size > pond_edge.width * 0.5) microscope.size = pond_edge.width * 0.5;
}

int global_view_of_microscope() { return global_view; }

void adjust_microscope_to_resize() {
    int width = 0;
    int height = 0;
    get_graphics_window_size(&width, &height);
    // An empty client area (a minimised window) has no shape; keep the last one.
    if (width > 0 && height > 0) {
        // A window of 1600 by 800 gives aspect 2, one_minus_aspect -1 and one_minus_aspect_recip
        // 0.5.
        aspect = static_cast<float>(width) / static_cast<float>(height);
        one_minus_aspect = 1.0 - aspect;
        one_minus_aspect_recip = 1.0 - 1.0 / aspect;
    }
    // Wakes the view so that the next coast projects it with the new shape.
    microscope.timer = 0;
}

// Gives the full square region, not the band the window's shape leaves visible, and does so in the
// global view too.
void get_microscope_view(rectangle_type* view) {
    assert(view != nullptr);
    view->left = microscope.left;
    view->right = microscope.right;
    view->bottom = microscope.bottom;
    view->top = microscope.top;
}

void get_microscope_data_for_saving_file(microscope_type* out) {
    assert(out != nullptr);
    *out = microscope;
}

void set_microscope_data(const microscope_type* in) {
    assert(in != nullptr);
    // Replaces the whole state, including timer, velocity and style, so a saved glide or tracking
    // carries on. The saved sides are projected as they stand, without being recomputed or
    // constrained here.
    microscope = *in;
    // A view saved at rest would otherwise leave the old region on screen
    // until something woke it.
    project_microscope_view();
}
